#include "site_rows.h"

namespace vorla::sites {

namespace {

// eBay's country sites and its addresses without "www." serve the same item pages.
std::vector<std::string> countrySites() {
    std::vector<std::string> markers = {"ebay.com/itm/"};
    for (const char* domain : {"co.uk", "de", "fr", "it", "es", "nl", "be", "at", "ch", "ie", "pl", "ca", "com.au",
                               "com.hk", "com.sg", "com.my", "ph"})
        markers.push_back("ebay." + std::string(domain) + "/itm/");
    return markers;
}

std::vector<PageLayout> layouts() {
    using enum LayoutSection;
    return {
        {.name = "carousel",
         .sign = "ux-image-carousel-item",
         .rules = {fromAttribute(Gallery, "img", "data-zoom-src", LayoutFixUp::LargestEbayPicture)}},
        {.name = "description frame",
         .rules = {{.section = DescriptionAddress, .tag = {.name = "iframe", .id = "desc_ifr", .attribute = "src"}}}},
        // 2026: the description frame is named only in the page's JSON, {"_type":"IFrame","URL":"…"}, on the
        // description host. The video, an HLS playlist on eBay's video host, is found by what every page
        // carries (page_standards.h).
        {.name = "2026",
         .json = {.marker = "\"iFrame\":"},
         .rules = {{.section = DescriptionAddress, .path = "URL", .host = hosts::kEbayItemDescription}}}};
}

} // namespace

const SiteProfile& Ebay() {
    using Edit = AddressEdit::Kind;
    static const SiteProfile profile{
        .code = kSiteEbay,
        .name = "ebay",
        .markers = {marker(hosts::kEbayWww, "/itm/")},
        .todaysMarkers = countrySites(),
        .pickUpMarkers = {marker(hosts::kEbayWww, "/itm/")},
        .rules = documentRules({{"new enImgCarousel", "});", "maxImageUrl\":\"", "\"", kMain, kPlain}},
                               CommonDocumentRules()),
        .description = anchoredAt({"descUrl\":\""}, DescriptionAnchor::Begin::AfterAnchor, '"', "", true),
        // Script-escaped slashes: deleting "u002F" leaves the backslash, which then becomes "/".
        .pictureAddress = {.edits = {{Edit::Replace, "u002F", ""}, {Edit::Replace, "\\", "/"}},
                           .rejectEndings = {".js", ".htm", ".ashx"},
                           .rejectParts = {"+ path +", "+url+"}},
        .layouts = layouts(),
        .refusals = siteErrorWhen({"<title>Error Page | eBay</title>", "Something went wrong on our end"}),
    };
    return profile;
}

} // namespace vorla::sites
