// Today's layouts read on their own: the fix-ups of their values, the addresses they name, and the description
// documents they read.
#include "page_layout_reader.h"

#include <gtest/gtest.h>

using namespace vorla;

namespace {

std::vector<std::string> rowsOf(const PictureList& list) {
    std::vector<std::string> rows;
    for (const PictureRow& row : list.rows())
        rows.push_back(std::to_string(static_cast<int>(row.kind)) + " " + row.address);
    return rows;
}

struct FixUpCase {
    const char* name;
    LayoutFixUp fixUp;
    SiteCode site;
    std::string raw;
    std::string address;
};

class LayoutFixUps : public testing::TestWithParam<FixUpCase> {};

TEST_P(LayoutFixUps, ComeAfterTheNormaliser) {
    const FixUpCase& c = GetParam();
    LayoutRule rule{.section = LayoutSection::Gallery, .fixUp = c.fixUp};
    EXPECT_EQ(LayoutPictureAddress(c.raw, rule, c.site), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutFixUps,
    testing::Values(
        FixUpCase{"ebay_jpg", LayoutFixUp::LargestEbayPicture, kSiteEbay,
                  "https://i.ebayimg.com/images/g/Ab/s-l500.jpg", "https://i.ebayimg.com/images/g/Ab/s-l1600.jpg"},
        FixUpCase{"ebay_webp_protocol_relative", LayoutFixUp::LargestEbayPicture, kSiteEbay,
                  "//i.ebayimg.com/images/g/Ab/s-l64.webp", "https://i.ebayimg.com/images/g/Ab/s-l1600.webp"},
        FixUpCase{"ebay_other_name_stays", LayoutFixUp::LargestEbayPicture, kSiteEbay,
                  "https://i.ebayimg.com/images/g/Ab/s-lx500.jpg", "https://i.ebayimg.com/images/g/Ab/s-lx500.jpg"},
        FixUpCase{"ebay_folder_named_like_a_size_stays", LayoutFixUp::LargestEbayPicture, kSiteEbay,
                  "https://h/s-l500/a.jpg", "https://h/s-l500/a.jpg"},
        FixUpCase{"size_suffix", LayoutFixUp::StripSizeSuffix, kSiteAliExpress, "https://h/kf/Ha.jpg_640x640.jpg",
                  "https://h/kf/Ha.jpg"},
        FixUpCase{"size_suffix_with_quality", LayoutFixUp::StripSizeSuffix, kSiteAliExpress,
                  "https://h/kf/Ha_b.png_220x220q75.png", "https://h/kf/Ha_b.png"},
        FixUpCase{"size_suffix_then_the_format_sent", LayoutFixUp::StripSizeSuffix, kSiteAliExpress,
                  "https://ae-pic-a1.aliexpress-media.com/kf/S1.jpg_220x220q75.jpg_.avif",
                  "https://ae-pic-a1.aliexpress-media.com/kf/S1.jpg"},
        FixUpCase{"underscore_without_size_stays", LayoutFixUp::StripSizeSuffix, kSiteAliExpress,
                  "https://h/kf/Ha_b.jpg", "https://h/kf/Ha_b.jpg"},
        FixUpCase{"size_without_own_extension_stays", LayoutFixUp::StripSizeSuffix, kSiteAliExpress,
                  "https://h/kf/Ha_640x640.jpg", "https://h/kf/Ha_640x640.jpg"},
        FixUpCase{"underscore_in_a_folder_stays", LayoutFixUp::StripSizeSuffix, kSiteAliExpress,
                  "https://h/a_1x1.b/c.jpg", "https://h/a_1x1.b/c.jpg"},
        FixUpCase{"single_quotes", LayoutFixUp::TrimQuotes, kSiteJD, " '//img1.360buyimg.com/a.jpg' ",
                  "https://img1.360buyimg.com/a.jpg"},
        FixUpCase{"entity_quotes", LayoutFixUp::TrimQuotes, kSiteJD, "&quot;//img1.360buyimg.com/a.jpg&quot;",
                  "https://img1.360buyimg.com/a.jpg"},
        // Addresses that are no web addresses are never listed.
        FixUpCase{"file_address", LayoutFixUp::None, kSiteTaobao, "file:///etc/passwd", ""},
        FixUpCase{"script_address", LayoutFixUp::None, kSiteTmall, "javascript:alert(1)", ""},
        FixUpCase{"data_address", LayoutFixUp::None, kSite1688, "data:image/png;base64,iVBORw0KGgo=", ""},
        FixUpCase{"web_address_in_capitals", LayoutFixUp::None, kSite1688, "HTTPS://cbu01.alicdn.com/a.jpg",
                  "HTTPS://cbu01.alicdn.com/a.jpg"},
        // The site's own normaliser rules apply: Taobao drops its QR-code pictures.
        FixUpCase{"site_rules_apply", LayoutFixUp::None, kSiteTaobao, "//gqrcode.alicdn.com/img?text=x", ""},
        FixUpCase{"blank_dropped", LayoutFixUp::None, kSiteTmall, "  ", ""},
        FixUpCase{"too_long_dropped", LayoutFixUp::None, kSiteTmall, "//h/" + std::string(5000, 'a') + ".jpg", ""}),
    [](const testing::TestParamInfo<FixUpCase>& info) { return info.param.name; });

struct AddressCase {
    const char* name;
    SiteCode site;
    std::string page;
    LayoutSection section;
    std::string address;
};

class LayoutAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(LayoutAddresses, FirstUsableAddress) {
    const AddressCase& c = GetParam();
    PageLayoutReader layouts(c.page, c.site);
    EXPECT_EQ(layouts.address(c.section), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutAddresses,
    testing::Values(
        AddressCase{"tmall_itemcdn", kSiteTmall, R"({"descUrl":"//itemcdn.tmall.com/desc/icoss!0123?var=desc"})",
                    LayoutSection::DescriptionAddress, "http://itemcdn.tmall.com/desc/icoss!0123?var=desc"},
        AddressCase{"tmall_first_host_first", kSiteTmall,
                    R"(a "//descnew.taobao.com/i1/d.desc" b "//dscnew.taobao.com/i2/d.desc")",
                    LayoutSection::DescriptionAddress, "http://dscnew.taobao.com/i2/d.desc"},
        // A value longer than a description address may be is no address.
        AddressCase{"too_long", kSiteTaobao, "'//dscnew.taobao.com/" + std::string(300, 'a') + "'",
                    LayoutSection::DescriptionAddress, ""},
        AddressCase{
            "json_protocol_relative", kSite1688,
            R"(})(window.contextPath, {"result":{"data":{"description":{"fields":{"detailUrl":"//itemcdn.tmall.com/1688offer/icoss1.html"}}}}});)",
            LayoutSection::DescriptionAddress, "https://itemcdn.tmall.com/1688offer/icoss1.html"},
        AddressCase{"json_video_not_a_string", kSite1688,
                    R"(})(window.contextPath, {"result":{"data":{"gallery":{"fields":{"video":{"id":1}}}}}});)",
                    LayoutSection::Video, ""},
        AddressCase{
            "ebay_frame_among_others", kSiteEbay,
            R"(<iframe src="https://h/other"></iframe><iframe id="desc_ifr" src="https://vi.vipr.ebaydesc.com/ws/x?a=1&amp;b=2">)",
            LayoutSection::DescriptionAddress, "https://vi.vipr.ebaydesc.com/ws/x?a=1&b=2"},
        AddressCase{
            "ebay_frame_source_before_id_single_quotes", kSiteEbay,
            R"(<div id="desc_ifr" src="https://h/not-a-frame"></div><IFRAME SRC='https://h/d?a=1&#38;b=2' ID='desc_ifr'>)",
            LayoutSection::DescriptionAddress, "https://h/d?a=1&b=2"},
        // A saved page's frame names its local copy: the page's JSON names the document on the web.
        AddressCase{"ebay_frame_saved_as_a_local_copy", kSiteEbay,
                    R"(<iframe id="desc_ifr" src="./Boots_files/itmdesc.html"></iframe><script>x = )"
                    R"({"iFrame":{"_type":"IFrame","URL":"https://itm.ebaydesc.com/itmdesc/2?t=3"}}</script>)",
                    LayoutSection::DescriptionAddress, "https://itm.ebaydesc.com/itmdesc/2?t=3"},
        AddressCase{"ebay_frame_without_source", kSiteEbay,
                    R"(<iframe id="desc_ifr" title="x"></iframe><img src="https://h/a.jpg">)",
                    LayoutSection::DescriptionAddress, ""},
        AddressCase{
            "ebay_2026_frame_in_json", kSiteEbay,
            R"({"iFrame":{"_type":"IFrame","URL":"https:\u002F\u002FITM.ebaydesc.com\u002Fitmdesc\u002F1?t=2"}})",
            LayoutSection::DescriptionAddress, "https://ITM.ebaydesc.com/itmdesc/1?t=2"},
        // A frame of the page's JSON on another host is no description.
        AddressCase{"ebay_2026_frame_on_another_host", kSiteEbay,
                    R"({"iFrame":{"_type":"IFrame","URL":"https://itm.ebaydesc.com.example.invalid/itmdesc/1"}})",
                    LayoutSection::DescriptionAddress, ""},
        AddressCase{"site_without_layouts", kSiteSuning, R"("descUrl":"//dscnew.taobao.com/a")",
                    LayoutSection::DescriptionAddress, ""}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

// JD's description reply as plain JSON, as JSONP, and a document that is no such reply at all.
TEST(LayoutDescriptionPictures, ReadTheContentOfAJsonReplyOrTheDocumentItself) {
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"json", R"({"date":1,"content":"<img src=\"https:\/\/img1.360buyimg.com\/a.jpg\">"})"},
        {"jsonp", R"(showdesc({"content":"<img src=\"https:\/\/img1.360buyimg.com\/a.jpg\">"}))"},
        {"html", R"(<style>p{margin:0}</style><img src="https://img1.360buyimg.com/a.jpg">)"},
    };
    for (const auto& [name, document] : documents) {
        PictureList list;
        DirectPictureListPort port(list);
        PageLayoutReader layouts("<html></html>", kSiteJD);
        EXPECT_TRUE(layouts.listDescriptionPictures(port, document)) << name;
        EXPECT_EQ(rowsOf(list), (std::vector<std::string>{"0 https://img1.360buyimg.com/a.jpg"})) << name;
    }
}

// Each section takes the first layout that yields anything for it; a later layout is not read for it.
TEST(LayoutPictures, FirstLayoutWithPicturesServesTheSection) {
    const std::string page = R"(window.runParams = { data: {"imageModule":{"imagePathList":["https://h/r1.jpg"]}} };)"
                             R"(window._d_c_.DCData = {"imagePathList":["https://h/d1.jpg"]};)";
    PictureList list;
    DirectPictureListPort port(list);
    PageLayoutReader layouts(page, kSiteAliExpress);
    EXPECT_TRUE(layouts.listPictures(port, LayoutSection::Gallery));
    EXPECT_FALSE(layouts.listPictures(port, LayoutSection::Colour));
    EXPECT_EQ(rowsOf(list), (std::vector<std::string>{"1 https://h/r1.jpg"}));
}

// The object is found whether or not the script goes on after it with braces of its own, and a "}" inside one of
// its strings does not end it.
TEST(LayoutPictures, ObjectFoundWhateverFollowsItInTheScript) {
    const std::string object = R"({"loaderData":{"home":{"data":{"res":{"item":{"title":"a } b",)"
                               R"("images":["//img.alicdn.com/a/1.jpg"]}}}}}})";
    for (const std::string& after : {std::string(";</script>"), std::string(";if (b) { run(b); }</script>"),
                                     std::string(";"), std::string("; var c = '}';</script>")}) {
        PictureList list;
        DirectPictureListPort port(list);
        const std::string page = "<script>window.__ICE_APP_CONTEXT__ || {};var b = " + object + after;
        PageLayoutReader layouts(page, kSiteTmall);
        EXPECT_TRUE(layouts.listPictures(port, LayoutSection::Gallery)) << after;
        EXPECT_EQ(rowsOf(list), (std::vector<std::string>{"1 https://img.alicdn.com/a/1.jpg"})) << after;
    }
}

// A browser's copy of a 1688 page writes the gallery's and the colours' data with &quot;: both sections are read
// so, each inside its own list.
TEST(LayoutPictures, BrowserCopyOf1688ReadsGalleryAndColoursWrittenWithEntities) {
    const std::string item =
        R"(<li data-imgs="{&quot;preview&quot;:&quot;https://h/p.jpg&quot;,&quot;original&quot;:&quot;https://h/)";
    const std::string page = R"(<ul class="nav nav-tabs fd-clr">)" + item + R"(m.jpg&quot;}"></li></ul>)" +
                             R"(<ul class="list-leading">)" + item + R"(c.jpg&quot;}"></li></ul>)" + item +
                             R"(after.jpg&quot;}">)";
    PictureList list;
    DirectPictureListPort port(list);
    PageLayoutReader layouts(page, kSite1688);
    EXPECT_TRUE(layouts.listPictures(port, LayoutSection::Gallery));
    EXPECT_TRUE(layouts.listPictures(port, LayoutSection::Colour));
    EXPECT_EQ(rowsOf(list), (std::vector<std::string>{"1 https://h/m.jpg", "2 https://h/c.jpg"}));
}

} // namespace

namespace {

// eBay's gallery of 2026 writes its zoom addresses without quotes: the ten of the carousel are all listed, mapped
// to the largest rendition; an address in a script's text is no attribute of the page and is not listed.
TEST(LayoutPictures, EbayCarouselAttributesWithoutQuotes) {
    std::string page = "<div class=ux-image-carousel-container><script>var t = '<img "
                       "data-zoom-src=\"https://i.ebayimg.com/images/g/Script00/s-l1600.jpg\">';</script>";
    std::vector<std::string> expected;
    for (int n = 0; n < 10; ++n) {
        const std::string id = "Pic" + std::to_string(n) + "AbCdEfGhIjK";
        page += "<div class=\"ux-image-carousel-item image-treatment" + std::string(n == 0 ? " active" : "") +
                "\" data-idx=" + std::to_string(n) +
                "><img alt='Boots' loading=lazy data-zoom-src=" + "https://i.ebayimg.com/images/g/" + id + "/s-l" +
                (n % 2 ? "960" : "1600") + ".webp></div>";
        expected.push_back("1 https://i.ebayimg.com/images/g/" + id + "/s-l1600.webp");
    }
    PictureList list;
    DirectPictureListPort port(list);
    page += "</div>";
    PageLayoutReader layouts(page, kSiteEbay);
    EXPECT_TRUE(layouts.listPictures(port, LayoutSection::Gallery));
    EXPECT_EQ(rowsOf(list), expected);
}

} // namespace
