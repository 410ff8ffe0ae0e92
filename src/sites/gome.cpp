#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Gome() {
    static const SiteProfile profile{
        .code = kSiteGome,
        .name = "gome",
        .markers = {marker(hosts::kGomeItem, "/")},
        .pickUpMarkers = {marker(hosts::kGomeItem, "/")},
        .rules = documentRules({{"pic-list j-listroll", "</ul>", "bpic=\"", "\"", kMain, kPlain}},
                               {wholeText("gome-src='", "'")}),
        .description = anchoredAt({"htmlHref:\""}, DescriptionAnchor::Begin::AfterAnchor, '"', ""),
    };
    return profile;
}

} // namespace vorla::sites
