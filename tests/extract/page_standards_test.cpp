// What every product page carries, read where a site's rules and today's layouts found nothing.
#include "extraction_fake_port.h"
#include "page_extraction.h"
#include "page_standards.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::string kPage = "https://shop.example.invalid/item/1.html";

std::vector<std::string> galleryOf(const std::string& page) {
    PictureList list;
    DirectPictureListPort port(list);
    PageStandards(page, kPage, kSiteUnknown).listPictures(port);
    std::vector<std::string> rows;
    for (const PictureRow& row : list.rows())
        rows.push_back(row.address);
    return rows;
}

struct StandardsCase {
    const char* name;
    std::string page;
    std::vector<std::string> gallery;
    std::string video;
};

class Standards : public testing::TestWithParam<StandardsCase> {};

TEST_P(Standards, GiveTheGalleryAndTheVideo) {
    const StandardsCase& c = GetParam();
    EXPECT_EQ(galleryOf(c.page), c.gallery);
    EXPECT_EQ(PageStandards(c.page, kPage, kSiteUnknown).videoAddress(), c.video);
}

const StandardsCase kStandardsCases[] = {
    {"product_images_in_every_form_the_logo_not",
     R"(<script type="application/ld+json">{"@context":"https://schema.org","@graph":[{"@type":"Organization",)"
     R"("image":"https://h/logo.png"},{"@type":["Product","Thing"],"image":["https://h/1.jpg","/p/2.jpg",)"
     R"({"@type":"ImageObject","contentUrl":"https://h/3.jpg"}],"video":{"@type":"VideoObject",)"
     R"("embedUrl":"https://player.h/e/1","contentUrl":"https://v.h/1.mp4"}}]}</script>)"
     R"(<meta property="og:image" content="https://h/og.jpg">)",
     {"https://h/1.jpg", "https://shop.example.invalid/p/2.jpg", "https://h/3.jpg"},
     "https://v.h/1.mp4"},
    {"open_graph_where_no_product_names_pictures",
     R"(<meta property="og:image" content="https://h/og1.jpg"><meta name="og:image:secure_url" content=//h/og2.jpg>)"
     R"(<meta property="og:video" content="https://v.h/og.mp4"><video src="https://v.h/element.mp4"></video>)",
     {"https://h/og1.jpg", "https://h/og2.jpg"},
     "https://v.h/og.mp4"},
    {"player_address_when_no_content",
     R"(<script type='application/ld+json'>[{"@type":"schema:VideoObject","embedUrl":"https://player.h/e/2",}]</script>)",
     {},
     "https://player.h/e/2"},
    {"video_element_and_its_sources",
     R"(<picture><source srcset="a.webp" type="image/webp"></picture><video poster=p.jpg>)"
     R"(<source src="blob:https://h/1" type="video/mp4"><source src=/v/clip.m3u8></video>)",
     {},
     "https://shop.example.invalid/v/clip.m3u8"},
    {"video_in_script_data_escaped",
     R"(<script>var d = {"videoUrl":"https:\/\/video.h\/v1\/a\/playlist.m3u8?t=1\u0026s=2","x":"a.mp4x"};</script>)",
     {},
     "https://video.h/v1/a/playlist.m3u8?t=1&s=2"},
    {"only_web_addresses",
     R"(<meta property="og:image" content="data:image/png;base64,AAAA"><meta property="og:image" )"
     R"~(content="javascript:alert(1)"><meta property="og:video" content="file:///v.mp4"><script>"ftp://h/v.mp4"</script>)~",
     {},
     ""},
    {"markup_inside_scripts_is_no_markup",
     R"(<script>document.write('<meta property="og:image" content="https://h/s.jpg">')</script>)",
     {},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Pages, Standards, testing::ValuesIn(kStandardsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptDataAddress, TheFirstOfTheExtensionsInTheText) {
    const std::string text = R"(a = 'https://v.h/late.m3u8'; b = ["\/\/v.h\/early.mp4"]; c = "https://v.h/x.mp4.jpg")";
    EXPECT_EQ(ScriptDataAddress(text, {".m3u8", ".mp4"}), "https://v.h/late.m3u8");
    EXPECT_EQ(ScriptDataAddress(text, {".mp4"}), "https://v.h/early.mp4");
    EXPECT_EQ(ScriptDataAddress(std::string(100000, '.') + ".mp4\"", {".mp4"}), "");
}

class NoDocuments : public DocumentSource {
public:
    std::optional<std::string> fetch(const std::string&) override { return std::nullopt; }
};

// The site's own rules come first: a page whose gallery its rules find gets no rows from its og:image, while the
// video, which the rules do not name, comes from the JSON-LD; a site keeping its description in the page gets it
// between the gallery and the description.
TEST(StandardsInTheExtraction, FillOnlyWhatIsStillEmpty) {
    const std::string page =
        R"(<meta property="og:image" content="https://h/og.jpg"><div class="pic-list j-listroll"><ul>)"
        R"(<li><img bpic="//gfs17.gomein.net.cn/T1a.jpg"></li></ul></div><script type="application/ld+json">)"
        R"({"@type":"Product","image":"https://h/ld.jpg","video":{"@type":"VideoObject","contentUrl":)"
        R"("https://v.h/gome.mp4"}}</script>)";
    FakeExtractionPort port;
    NoDocuments documents;
    ExtractFromPage({page, "https://item.gome.com.cn/1.html", "", kSiteGome}, port, documents);
    ASSERT_GE(port.list.count(), 2);
    EXPECT_EQ(port.list.rows()[0].address, "https://gfs17.gomein.net.cn/T1a.jpg");
    EXPECT_EQ(port.list.rows()[1].kind, PictureKind::ProductVideo);
    EXPECT_EQ(port.list.rows()[1].address, "https://v.h/gome.mp4");
    EXPECT_EQ(port.list.count(), 2);
}

TEST(StandardsInTheExtraction, AGalleryTheRulesMissComesFromTheProductData) {
    const std::string page = R"(<html><script type="application/ld+json">{"@type":"Product","image":)"
                             R"(["https://img.example.invalid/p1.jpg","https://img.example.invalid/p2.jpg"]}</script>)"
                             R"(<div class="productDetail">x</div><div class="vertical-line"></div></html>)";
    FakeExtractionPort port;
    NoDocuments documents;
    ExtractFromPage({page, "https://product.suning.com/0000000000/1.html", "", kSiteSuning}, port, documents);
    ASSERT_EQ(port.list.count(), 2);
    EXPECT_EQ(port.list.rows()[0].kind, PictureKind::MainPicture);
    EXPECT_EQ(port.list.rows()[1].address, "https://img.example.invalid/p2.jpg");
}

} // namespace
