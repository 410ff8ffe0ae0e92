#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Alibaba() {
    static const SiteProfile profile{
        .code = kSiteAlibaba,
        .name = "alibaba",
        .markers = {marker(hosts::kAlibabaWww, "/product-detail/")},
        .pickUpMarkers = {marker(hosts::kAlibabaWww, "/product-detail/")},
        .rules = pageRules({{"inav util-clearfix", "</ul>", "src=\"", "\"", kMain, kCut}},
                           {inPage("J-rich-text-description", "id=\"J-ls-feedback\"", "src=\"", "\"")}),
        .pictureAddress = {.rejectEndings = {"img-placeholder.png"}},
        .containers = {".J-rich-text-description", "#J-rich-text-description"},
        .refusals = AlibabaGroupRefusals(),
    };
    return profile;
}

} // namespace vorla::sites
