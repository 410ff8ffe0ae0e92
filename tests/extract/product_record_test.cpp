// The product record of each fixture of tests/fixtures/records/<page>/: the page read as the site serves it must
// give exactly the record of its product.json (whose address and site say where the page came from), each colour's
// picture being one the job listed as a colour picture.
#include "extraction_fake_port.h"
#include "page_extraction.h"
#include "product_record.h"
#include "site_fixture.h"
#include "site_profile.h"
#include "text_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::filesystem::path kRecordsDir = std::filesystem::path(VORLA_FIXTURES_DIR) / "records";

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class NoDocuments : public DocumentSource {
public:
    std::optional<std::string> fetch(const std::string&) override { return std::nullopt; }
};

SiteCode siteNamed(const std::string& name) {
    for (const SiteProfile* site : AllSites()) {
        if (site->name == name)
            return site->code;
    }
    return kSiteUnknown;
}

std::vector<std::string> recordFolders() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kRecordsDir)) {
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RecordFixture : public testing::TestWithParam<std::string> {};

TEST_P(RecordFixture, ReadsExactlyWhatThePageStates) {
    const std::filesystem::path folder = kRecordsDir / GetParam();
    const std::string expectedText = readFile(folder / "product.json");
    const std::optional<ProductRecord> expected = ParseProductRecord(expectedText);
    ASSERT_TRUE(expected) << "product.json is no record";
    const SiteCode site = siteNamed(expected->site);
    ASSERT_NE(site, kSiteUnknown);
    const std::string page = readFile(folder / "page.html");
    const std::string text = DecodeText(page, ReplyEncoding(site));
    FakeExtractionPort port;
    NoDocuments documents;

    const ExtractionResult result = ShowFromPage({text, expected->address, "", site, page}, port, documents);

    ASSERT_TRUE(result.record) << "no record; ending " << static_cast<int>(result.ending);
    EXPECT_EQ(ProductRecordText(*result.record), expectedText);
    for (const RecordColour& colour : result.record->colours) {
        const auto& rows = port.list.rows();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [&](const PictureRow& row) {
                                    return row.kind == PictureKind::ColourPicture && row.address == colour.picture;
                                }))
            << colour.name << " beside " << colour.picture << ", which is no listed colour picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Records, RecordFixture, testing::ValuesIn(recordFolders()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return "record_" + name;
                         });

// A page of no layout and no standard data states nothing: no record, and the rows are what they were.
TEST(ProductRecord, NoneWhereThePageStatesNothing) {
    const std::string page = R"(<ul id="J_UlThumb"><li><img src="//img.alicdn.com/old/m1.jpg_60x60.jpg"></li></ul>)";
    FakeExtractionPort port;
    NoDocuments documents;
    const ExtractionResult result =
        ShowFromPage({page, "https://detail.tmall.com/item.htm?id=1", "", kSiteTmall}, port, documents);
    EXPECT_FALSE(result.record);
    EXPECT_EQ(port.list.rows().size(), 1u);
}

// A page the site refused holds no product: no record is read from it.
TEST(ProductRecord, NoneFromARefusal) {
    const std::string page = R"(<!--rgv587_flag:sm--><meta property="og:title" content="x">)";
    FakeExtractionPort port;
    NoDocuments documents;
    const ExtractionResult result =
        ShowFromPage({page, "https://detail.tmall.com/item.htm?id=1", "", kSiteTmall}, port, documents);
    EXPECT_EQ(result.ending, ExtractionEnding::Refused);
    EXPECT_FALSE(result.record);
}

// The layout's data comes before the standard data, which fills only what the layout left empty.
TEST(ProductRecord, StandardDataFillsOnlyWhatTheLayoutLeftEmpty) {
    const std::string page =
        R"(<meta property="og:title" content="OG title"><meta property="product:price:amount" content="5">)"
        R"(<meta property="product:price:currency" content="CNY">)"
        R"(<script>window.__ICE_APP_CONTEXT__ = {};var b = {"loaderData":{"home":{"data":{"res":{"item":)"
        R"({"title":"页面标题","images":["//img.alicdn.com/m.jpg"]}}}}}};</script>)";
    FakeExtractionPort port;
    NoDocuments documents;
    const ExtractionResult result =
        ShowFromPage({page, "https://detail.tmall.com/item.htm?id=9", "", kSiteTmall, page}, port, documents);
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.record->title, "页面标题");
    EXPECT_EQ(result.record->price, "5");
    EXPECT_EQ(result.record->currency, "CNY");
}

TEST(ProductRecord, TextReadsBackAsTheSameRecord) {
    ProductRecord record;
    record.title = "a \"b\"\n=c";
    record.lowPrice = "1";
    record.colours = {{"白色", "https://x/a.jpg", "2", "9", "05-颜色图.jpg"}};
    record.options = {{"尺码", {"S", "M"}}};
    record.attributes = {{"z", "1"}, {"a", "2"}};
    const std::string text = ProductRecordText(record);
    const std::optional<ProductRecord> back = ParseProductRecord(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(ProductRecordText(*back), text);
    EXPECT_LT(text.find("\"z\""), text.find("\"a\""));
    EXPECT_FALSE(ParseProductRecord("[1]"));
    EXPECT_FALSE(ParseProductRecord("{"));
}

} // namespace
