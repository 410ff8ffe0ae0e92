// The description pictures of a page the browser has shown: where they are looked for, which address of a
// picture counts, and how references resolve against the page's own address.
#include "container_pictures.h"
#include "page_address.h"

#include <gtest/gtest.h>

using namespace vorla;

namespace {

const std::string kTaobao = "https://item.taobao.com/item.htm?id=601200300400";

struct ResolveCase {
    std::string page;
    std::string reference;
    std::string expected;
};

class PageReferences : public testing::TestWithParam<ResolveCase> {};

TEST_P(PageReferences, ResolveAgainstThePageNeverTheLocalFile) {
    EXPECT_EQ(ResolvePageReference(GetParam().page, GetParam().reference), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    References, PageReferences,
    testing::Values(
        ResolveCase{kTaobao, "//img.alicdn.com/a.jpg", "https://img.alicdn.com/a.jpg"},
        ResolveCase{"http://item.jd.com/1.html", "//img30.360buyimg.com/a.jpg", "http://img30.360buyimg.com/a.jpg"},
        ResolveCase{kTaobao, "/imgextra/a.jpg", "https://item.taobao.com/imgextra/a.jpg"},
        ResolveCase{"https://www.aliexpress.com/item/1.html", " pic/a.jpg ",
                    "https://www.aliexpress.com/item/pic/a.jpg"},
        ResolveCase{kTaobao, "https://img.alicdn.com/a.jpg?x=1", "https://img.alicdn.com/a.jpg?x=1"},
        ResolveCase{kTaobao, "./商品_files/a.jpg", ""}, ResolveCase{kTaobao, "商品_files/a.jpg", ""},
        ResolveCase{kTaobao, "file:///home/u/a.jpg", ""}, ResolveCase{kTaobao, "data:image/gif;base64,R0lGOD", ""},
        ResolveCase{kTaobao, "javascript:void(0)", ""}, ResolveCase{kTaobao, "", ""}, ResolveCase{"", "/a.jpg", ""}));

struct ContainerCase {
    const char* name;
    SiteCode site;
    std::string body;
    std::vector<std::string> pictures;
    bool backgroundAttribute = false;
};

class ContainerPicturesOf : public testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerPicturesOf, ListsThePicturesOfTheFirstContainerThatHasAny) {
    const std::string page =
        "<!DOCTYPE html><html><head><title>t</title></head><body>" + GetParam().body + "</body></html>";
    EXPECT_EQ(ContainerPictures(page, GetParam().site, kTaobao, GetParam().backgroundAttribute), GetParam().pictures);
}

const std::string kA = "https://img.alicdn.com/imgextra/i1/a.jpg";
const std::string kB = "https://img.alicdn.com/imgextra/i2/b.jpg";

INSTANTIATE_TEST_SUITE_P(
    Pages, ContainerPicturesOf,
    testing::Values(
        ContainerCase{"lazy_address_before_src",
                      kSiteTaobao,
                      "<div id=J_DivItemDesc><img src=\"x_files/a.jpg\" data-ks-lazyload=\"" + kA +
                          "\"><img data-src=\"\" src=\"" + kB + "\"></div>",
                      {kA, kB}},
        ContainerCase{"lazy_mark_is_no_address",
                      kSiteJD,
                      "<div id=J-detail-content><img data-lazyload=done src=\"//img30.360buyimg.com/a.jpg\"></div>",
                      {"https://img30.360buyimg.com/a.jpg"}},
        ContainerCase{"empty_container_gives_way_to_the_next_row",
                      kSiteTaobao,
                      "<div id=J_DivItemDesc>描述加载中</div><div class=\"x descV8-container\"><img src=\"" + kA +
                          "\"></div>",
                      {kA}},
        ContainerCase{"first_row_with_pictures_wins",
                      kSiteTaobao,
                      "<div id=description><img src=\"" + kB + "\"><div id=J_DivItemDesc><img src=\"" + kA +
                          "\"></div></div>",
                      {kA}},
        ContainerCase{"nested_match_taken_once",
                      kSiteTmall,
                      "<div class=descV8-container><div class=descV8-container><img src=\"" + kA +
                          "\"></div></div><div class=descV8-container><img src=\"" + kB + "\"></div>",
                      {kA, kB}},
        ContainerCase{"styles_and_style_sheets",
                      kSiteJD,
                      "<div id=J-detail-content><style>.a{color:red}.b{BACKGROUND:#fff url('//img30.360buyimg.com/"
                      "s.jpg') no-repeat}</style><div style=\"background-image: url(&quot;/p/b.png&quot;); "
                      "border-image: url(x.png)\"></div></div>",
                      {"https://img30.360buyimg.com/s.jpg", "https://item.taobao.com/p/b.png"}},
        ContainerCase{"background_attribute_only_when_asked",
                      kSiteTaobao,
                      "<table id=J_DivItemDesc background=\"" + kA + "\"><tr><td><img src=\"" + kB +
                          "\"></td></tr></table>",
                      {kB}},
        ContainerCase{"background_attribute_when_asked",
                      kSiteTaobao,
                      "<table id=J_DivItemDesc background=\"" + kA + "\"><tr><td><img src=\"" + kB +
                          "\"></td></tr></table>",
                      {kA, kB},
                      true},
        ContainerCase{"site_rules_reject_junk",
                      kSiteTaobao,
                      "<div id=J_DivItemDesc><img src=\"//img.alicdn.com/spaceball.gif\"><img src=\"" + kA +
                          "_.webp?t=1\"></div>",
                      {kA}},
        ContainerCase{"attribute_selector",
                      kSiteAliExpress,
                      "<div data-pl=\"product-description\"><img src=\"//ae01.alicdn.com/kf/H1.jpg\"></div>",
                      {"https://ae01.alicdn.com/kf/H1.jpg"}},
        ContainerCase{"site_without_containers", kSiteDHgate, "<div id=description><img src=\"" + kA + "\"></div>", {}},
        ContainerCase{
            "pictures_outside_the_container", kSiteTaobao, "<img src=\"" + kA + "\"><div id=J_DivItemDesc></div>", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A page nested as deeply as shown pages get is read whole, and so is a far deeper one, without overflowing the
// stack: neither the parser (told to lift its default depth) nor the walk through the tree recurses.
TEST(ContainerPicturesDeepPage, IsReadWithinBounds) {
    auto nested = [](int depth) {
        std::string page = "<html><body><div id=J_DivItemDesc>";
        for (int i = 0; i < depth; ++i)
            page += "<span>";
        return page + "<img src=\"" + kA + "\">";
    };
    EXPECT_EQ(ContainerPictures(nested(200), kSiteTaobao, kTaobao, false), std::vector<std::string>{kA});
    EXPECT_EQ(ContainerPictures(nested(200000), kSiteTaobao, kTaobao, false), std::vector<std::string>{kA});
}

// Shown descriptions wrap their pictures in layer upon layer of formatting left open: thirteen pictures, each under
// a hundred more <span>/<font> elements than the one before, are all read (the parser's default depth of 256 stops
// after the second).
TEST(ContainerPicturesDeepPage, PicturesUnderLayersOfFormattingLeftOpen) {
    std::string page = "<html><body><div id=J_DivItemDesc>";
    std::vector<std::string> pictures;
    for (int n = 1; n <= 13; ++n) {
        for (int layer = 0; layer < 50; ++layer)
            page += "<span style=\"font-size:14px\"><font color=\"#333\">";
        pictures.push_back("https://img.alicdn.com/imgextra/i1/d" + std::to_string(n) + ".jpg");
        page += "<img src=\"" + pictures.back() + "\">";
    }
    EXPECT_EQ(ContainerPictures(page + "</div></body></html>", kSiteTaobao, kTaobao, false), pictures);
}

} // namespace
