#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Suning() {
    static const SiteProfile profile{
        .code = kSiteSuning,
        .name = "suning",
        .markers = {marker(hosts::kSuningProduct, "/")},
        .pickUpMarkers = {marker(hosts::kSuningProduct, "/")},
        .encoding = TextEncoding::Utf8,
        .rules = pageRules({{"imgzoom-thumb-main", "</ul>", "src-large=\"", "\"", kMain, kPlain}},
                           {inPage("productDetail", "vertical-line", "src2=\"", "\"")}),
        .containers = {"#productDetail", ".productDetail"},
    };
    return profile;
}

} // namespace vorla::sites
