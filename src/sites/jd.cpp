#include "site_rows.h"

namespace vorla::sites {

namespace {

// Where JD's thumbnails name their main pictures below: the picture host's zone, which their path follows.
std::string pictureZone() {
    return "http://" + std::string(hosts::kJDPictureServer) + "/imgzone/";
}

// The description from the https-only host: a JSON or JSONP reply whose "content" holds the HTML, pictures also
// as CSS backgrounds.
std::vector<PageLayout> layouts() {
    using enum LayoutSection;
    // The browser's copy of the gallery: the thumbnails' data-url below the picture zone, however it quotes them.
    PageLayout copy{.name = "browser copy",
                    .rules = {{.section = Gallery,
                               .tag = {.name = "img", .attribute = "data-url"},
                               .sectionStart = "img-hover",
                               .sectionEnd = "</ul>",
                               .prefix = pictureZone()}}};
    // The item's own data: its name and id (the price is no part of the page).
    PageLayout item{.name = "page config",
                    .json = {.marker = "var pageConfig", .innerKey = "product:"},
                    .record = {.itemId = "skuid", .title = "name", .shop = "shopName"}};
    return {{.name = "description api",
             .rules = {fromAttribute(DescriptionPictures, "img", "src"),
                       fromAttribute(DescriptionPictures, "img", "data-lazyload"),
                       fromTokens(DescriptionPictures, "background-image:url(", ")", LayoutFixUp::TrimQuotes),
                       fromTokens(DescriptionPictures, "background-image: url(", ")", LayoutFixUp::TrimQuotes)},
             .documentField = "content"},
            copy,
            item};
}

} // namespace

const SiteProfile& JD() {
    using How = TokenCompletion::How;
    static const SiteProfile profile{
        .code = kSiteJD,
        .name = "jd",
        .markers = {marker(hosts::kJDItem, "/")},
        // The mobile item pages and JD Worldwide.
        .todaysMarkers = {"item.m.jd.com/product/", "item.m.jd.com/ware/view.action", "item.jd.hk/"},
        .pickUpMarkers = {marker(hosts::kJDItem, "/")},
        // The description addresses end where a backslash follows them.
        .rules = documentRules({{"img-hover", "</ul>", "data-url='", "'", kMain, kPlain}}, {wholeText("//img", "\\")}),
        .description = anchoredAt({"desc:"}, DescriptionAnchor::Begin::TwoAfterAnchor, '\'', "http:"),
        .pictureAddress = {.edits = {{AddressEdit::Kind::DropTrailing, "'", ""}}},
        // The description token "//img" consumed the beginning of the picture host.
        .completions = {{kMain, How::Prefix, pictureZone()}, {kDesc, How::NormaliseAndPrefix, "http://img"}},
        .layouts = layouts(),
        .containers = {"#J-detail-content"},
        .refusals = goneWhen({"该商品已下柜"}),
    };
    return profile;
}

} // namespace vorla::sites
