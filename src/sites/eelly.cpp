#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Eelly() {
    static const SiteProfile profile{
        .code = kSiteEelly,
        .name = "eelly",
        .markers = {marker(hosts::kEellyWww, "/goods/")},
        .pickUpMarkers = {marker(hosts::kEellyWww, "/goods/")},
        .rules = pageRules({{kWholeText, "", "bimg=\"", "\"", kMain, kPlain}},
                           {inPage("goods-view", "main_rdiv", "lazy_src=\"", "\"")}),
        .containers = {".goods-view", "#goods-view"},
    };
    return profile;
}

} // namespace vorla::sites
