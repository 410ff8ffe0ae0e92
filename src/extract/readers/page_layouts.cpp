#include "page_layouts.h"

#include "site_hosts.h"

#include <map>

namespace vorla {

namespace {

using enum LayoutSection;

LayoutRule fromJson(LayoutSection section, std::string_view path, LayoutFixUp fixUp = LayoutFixUp::None) {
    return {.section = section, .path = path, .fixUp = fixUp};
}

// Every value of an attribute of the tags of a name, read as an HTML parser reads it.
LayoutRule fromAttribute(LayoutSection section, std::string_view tag, std::string_view attribute,
                         LayoutFixUp fixUp = LayoutFixUp::None) {
    return {.section = section, .tag = {.name = tag, .attribute = attribute}, .fixUp = fixUp};
}

LayoutRule fromTokens(LayoutSection section, std::string startToken, std::string_view endToken,
                      LayoutFixUp fixUp = LayoutFixUp::None) {
    return {.section = section, .startToken = std::move(startToken), .endToken = endToken, .fixUp = fixUp};
}

// A description address that begins at its host, read like the site's own anchors: up to the quote, "http:" first.
LayoutRule descriptionAnchor(std::string anchor, std::string_view quote) {
    return {.section = DescriptionAddress,
            .startToken = std::move(anchor),
            .endToken = quote,
            .valueFromStartToken = true,
            .prefix = "http:"};
}

// A copy of the page that the browser saved after its scripts ran: the gallery the site's rules read from the
// served page, with the attributes written as the browser writes them (in double quotes, quotes inside them as
// &quot;). The first section is the gallery, the second (if any) the colours; each ends at "</ul>".
PageLayout browserCopyGallery(std::string startToken, std::string_view endToken,
                              std::vector<std::string_view> sections) {
    PageLayout layout{.name = "browser copy"};
    const LayoutSection kinds[] = {Gallery, Colour};
    for (std::size_t n = 0; n < sections.size() && n < std::size(kinds); ++n)
        layout.rules.push_back({.section = kinds[n],
                                .sectionStart = sections[n],
                                .sectionEnd = "</ul>",
                                .startToken = startToken,
                                .endToken = endToken});
    return layout;
}

// Tmall and Taobao, 2025/26: the page's data is a JSON object after the application context.
PageLayout iceLayout() {
    return {.name = "2025/26",
            .json = {.marker = "window.__ICE_APP_CONTEXT__", .leadIn = "var b"},
            .rules = {fromJson(Gallery, "loaderData.home.data.res.item.images[]"),
                      fromJson(Colour, "loaderData.home.data.res.skuBase.props[].values[].image"),
                      fromJson(Video, "loaderData.home.data.res.componentsVO.headImageVO.videos[].url")}};
}

// Tmall and Taobao, 2020–2023: the description address on the newer description hosts, quoted as before.
PageLayout descriptionHostsLayout(std::string_view quote) {
    return {.name = "2020–2023",
            .rules = {descriptionAnchor("//" + std::string(hosts::kTaobaoDescriptionNew), quote),
                      descriptionAnchor("//" + std::string(hosts::kTaobaoDescriptionNewAlt), quote),
                      descriptionAnchor("//" + std::string(hosts::kTmallItemCdn) + "/desc/icoss!", quote)}};
}

std::vector<PageLayout> tmallLayouts() {
    PageLayout older = descriptionHostsLayout("\"");
    // Tmall's video of these years is named by its id, like Taobao's.
    older.rules.push_back({.section = Video,
                           .startToken = "\"videoId\":\"",
                           .endToken = "\"",
                           .prefix = "http://" + std::string(hosts::kTaobaoVideoInfo) + "/videoapi/info.php?vid="});
    return {iceLayout(), older};
}

std::vector<PageLayout> taobaoLayouts() {
    return {iceLayout(), descriptionHostsLayout("'")};
}

// 1688, 2025/26: window.context = (function(b,d){…})(window.contextPath, {…});
std::vector<PageLayout> offerLayouts() {
    return {{.name = "2025/26",
             .json = {.marker = "(window.contextPath,"},
             .rules = {fromJson(Gallery, "result.data.gallery.fields.offerImgList[]"),
                       fromJson(Colour, "result.data.Root.fields.dataJson.skuModel.skuProps[].value[].imageUrl"),
                       fromJson(Video, "result.data.gallery.fields.video"),
                       fromJson(DescriptionAddress, "result.data.description.fields.detailUrl")}},
            browserCopyGallery("original&quot;:&quot;", "&quot;", {"nav nav-tabs fd-clr", "list-leading"})};
}

std::vector<PageLayout> aliExpressLayouts() {
    return {{.name = "2019–2022",
             .json = {.marker = "window.runParams", .innerKey = "data:"},
             .rules = {fromJson(Gallery, "imageModule.imagePathList[]"),
                       fromJson(Colour, "skuModule.productSKUPropertyList[].skuPropertyValues[].skuPropertyImagePath",
                                LayoutFixUp::StripSizeSuffix),
                       fromJson(DescriptionAddress, "descriptionModule.descriptionUrl")}},
            // Colours and description are left to the site's own scripts: the page holds the gallery only.
            {.name = "2023–2025",
             .json = {.marker = "window._d_c_.DCData"},
             .rules = {fromJson(Gallery, "imagePathList[]")}}};
}

// eBay, 2026: the description frame is named only in the page's JSON, {"_type":"IFrame","URL":"…"}, on the
// description host. The video, an HLS playlist on eBay's video host, is found by what every page carries
// (page_standards.h).
PageLayout ebay2026Layout() {
    return {.name = "2026",
            .json = {.marker = "\"iFrame\":"},
            .rules = {{.section = DescriptionAddress, .path = "URL", .host = hosts::kEbayItemDescription}}};
}

std::vector<PageLayout> ebayLayouts() {
    return {
        {.name = "carousel",
         .sign = "ux-image-carousel-item",
         .rules = {fromAttribute(Gallery, "img", "data-zoom-src", LayoutFixUp::LargestEbayPicture)}},
        {.name = "description frame",
         .rules = {{.section = DescriptionAddress, .tag = {.name = "iframe", .id = "desc_ifr", .attribute = "src"}}}},
        ebay2026Layout()};
}

// JD's description from its https-only host: a JSON or JSONP reply whose "content" holds the HTML, pictures
// also as CSS backgrounds.
std::vector<PageLayout> jdLayouts() {
    // The browser's copy of the gallery: the thumbnails' data-url below the picture zone, however it quotes them.
    PageLayout copy{.name = "browser copy",
                    .rules = {{.section = Gallery,
                               .tag = {.name = "img", .attribute = "data-url"},
                               .sectionStart = "img-hover",
                               .sectionEnd = "</ul>",
                               .prefix = JDPictureZone()}}};
    return {{.name = "description api",
             .rules = {fromAttribute(DescriptionPictures, "img", "src"),
                       fromAttribute(DescriptionPictures, "img", "data-lazyload"),
                       fromTokens(DescriptionPictures, "background-image:url(", ")", LayoutFixUp::TrimQuotes),
                       fromTokens(DescriptionPictures, "background-image: url(", ")", LayoutFixUp::TrimQuotes)},
             .documentField = "content"},
            copy};
}

} // namespace

const std::vector<PageLayout>& PageLayouts(SiteCode site) {
    static const std::map<SiteCode, std::vector<PageLayout>> table = {
        {kSiteAliExpress, aliExpressLayouts()},
        {kSiteTmall, tmallLayouts()},
        {kSiteTaobao, taobaoLayouts()},
        {kSite1688, offerLayouts()},
        {kSiteJD, jdLayouts()},
        {kSiteEbay, ebayLayouts()},
    };
    static const std::vector<PageLayout> none;
    auto found = table.find(site);
    return found == table.end() ? none : found->second;
}

} // namespace vorla
