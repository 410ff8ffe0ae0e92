#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Opple() {
    static const SiteProfile profile{
        .code = kSiteOpple,
        .name = "opple",
        .markers = {marker(hosts::kOppleShop, "/index.php/")},
        .pickUpMarkers = {marker(hosts::kOppleShop, "/index.php/")},
        .rules = pageRules({{"slideshow productsldieshow", "</div>", "src=\"", "\"", kMain, kPlain}},
                           {inPage("<div class=\"d-line\">", "<div class=\"toCartBtn\">", "src=\"", "\"")}),
        .containers = {".d-line"},
    };
    return profile;
}

} // namespace vorla::sites
