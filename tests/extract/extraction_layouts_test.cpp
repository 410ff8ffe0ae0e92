// One whole extraction per layout of today's pages, against the local test servers under the sites' real host
// names: the product page and description document of tests/fixtures/layouts/<layout>/ must yield exactly the
// rows of its expected.txt.
#include "extraction_fake_port.h"
#include "extraction_job.h"
#include "extraction_local_web.h"
#include "page_extraction.h"
#include "site_fixture.h"
#include "text_decode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::filesystem::path kLayoutsDir = std::filesystem::path(VORLA_FIXTURES_DIR) / "layouts";

class LayoutExtraction : public testing::TestWithParam<std::string> {};

TEST_P(LayoutExtraction, ListsExactlyTheExpectedRowsAndCountsThem) {
    ExpectFixtureExtraction(kLayoutsDir / GetParam());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutExtraction,
                         testing::Values("tmall-2025", "taobao-2025", "tmall-2020", "taobao-2023", "1688-2025",
                                         "1688-2026", "aliexpress-2020", "aliexpress-2024", "ebay-2024", "ebay-2026",
                                         "jd-d3", "jd-api"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return "layout_" + name;
                         });

// Documents by address, for extractions of a page held in memory.
class MapDocuments : public DocumentSource {
public:
    std::map<std::string, std::string> documents;
    std::optional<std::string> fetch(const std::string& address) override {
        auto found = documents.find(address);
        return found == documents.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

std::vector<std::string> rowsOf(const PictureList& list) {
    std::vector<std::string> rows;
    for (const PictureRow& row : list.rows())
        rows.push_back(std::to_string(static_cast<int>(row.kind)) + " " + row.address);
    return rows;
}

std::string readLayoutFile(const std::string& name) {
    std::ifstream in(kLayoutsDir / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Where the site's rules find a section, today's layouts are not read for it: the old thumbnails stay the only
// main pictures, while the colours, which the old rules do not find, come from the JSON.
TEST(LayoutSections, OnlyWhereTheSitesRulesFoundNothing) {
    const std::string page =
        R"(<ul id="J_UlThumb"><li><img src="//img.alicdn.com/old/m1.jpg_60x60.jpg"></li></ul>)"
        R"(<script>window.__ICE_APP_CONTEXT__ = window.__ICE_APP_CONTEXT__ || {};var b = {"loaderData":{"home":)"
        R"({"data":{"res":{"item":{"images":["//img.alicdn.com/new/m2.jpg"]},"skuBase":{"props":[{"values":)"
        R"([{"image":"//img.alicdn.com/new/c1.jpg"}]}]}}}}}};</script>)"
        R"(<script>x = {"descUrl":"//dsc.taobaocdn.com/i1/d.desc"}</script>)";
    FakeExtractionPort port;
    MapDocuments documents;
    documents.documents["http://dsc.taobaocdn.com/i1/d.desc"] =
        R"(var desc='<img src="https://img.alicdn.com/d1.jpg">';)";

    ExtractFromPage({page, "https://detail.tmall.com/item.htm?id=1", "", kSiteTmall}, port, documents);

    EXPECT_EQ(rowsOf(port.list),
              (std::vector<std::string>{"1 https://img.alicdn.com/old/m1.jpg", "2 https://img.alicdn.com/new/c1.jpg",
                                        "0 https://img.alicdn.com/d1.jpg"}));
}

// Without the main-and-colour option a layout lists neither gallery nor colours nor video.
TEST(LayoutSections, OptionOffListsTheDescriptionOnly) {
    const std::string page = readLayoutFile("1688-2025/page.html");
    FakeExtractionPort port;
    port.mainAndColour = false;
    MapDocuments documents;
    documents.documents["https://itemcdn.tmall.com/1688offer/icoss2e5f7a9b1c3d5e7f9.html"] =
        readLayoutFile("1688-2025/desc.js");

    ExtractionOutcome outcome =
        ExtractFromPage({page, "https://detail.1688.com/offer/712345678901.html", "", kSite1688}, port, documents);

    EXPECT_EQ(rowsOf(port.list),
              (std::vector<std::string>{"0 https://cbu01.alicdn.com/img/ibank/O1CN01d1_!!2212345678-0-cib.jpg",
                                        "0 https://cbu01.alicdn.com/img/ibank/O1CN01d2_!!2212345678-0-cib.jpg"}));
    EXPECT_EQ(outcome.kind, ExtractionOutcome::Kind::Listed);
}

// A page of today's layout large enough to be decoded on a second thread while it arrives lists what the same page
// lists when it is decoded first: the site's rule reads the decoded text (its old thumbnails, with
// Chinese text around them), the layout reads the JSON (the colours and the video), and the description follows.
TEST(LayoutSections, LargePageDecodedAlongsideListsWhatItListsDecodedFirst) {
    std::string page = readLayoutFile("1688-2025/page.html");
    const std::string oldGallery = "<ul class=\"nav nav-tabs fd-clr\"><li>主图</li><li data-imgs='{\"original\":"
                                   "\"https://cbu01.alicdn.com/img/ibank/O1CN01old_!!2212345678-0-cib.jpg\"}'>"
                                   "</li></ul>\n";
    std::string filler;
    while (filler.size() < 1024 * 1024)
        filler += "<p>纯棉面料 透气舒适 加厚吸水 <span>9.90</span></p>\n";
    page.insert(page.find("<div id=\"root\">"), oldGallery + filler);
    const std::string address = "https://detail.1688.com/offer/712345678901.html";
    const std::string documentAddress = "https://itemcdn.tmall.com/1688offer/icoss2e5f7a9b1c3d5e7f9.html";
    const std::string document = readLayoutFile("1688-2025/desc.js");

    FakeExtractionPort decodedFirst;
    MapDocuments documents;
    documents.documents[documentAddress] = document;
    const std::string text = DecodeText(page, TextEncoding::Gbk);
    ExtractFromPage({text, address, "", kSite1688, page}, decodedFirst, documents);

    LocalWeb web;
    web.serve(address, page);
    web.serve(documentAddress, document);
    FakeExtractionPort alongside;
    CookieJar jar;
    RunExtraction(address, kSite1688, alongside, web.transport(), jar);

    const std::vector<std::string> rows = rowsOf(decodedFirst.list);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front(), "1 https://cbu01.alicdn.com/img/ibank/O1CN01old_!!2212345678-0-cib.jpg");
    EXPECT_EQ(rowsOf(alongside.list), rows);
    EXPECT_EQ(alongside.log.back(), decodedFirst.log.back());
}

} // namespace
