#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Meilishuo() {
    static const SiteProfile profile{
        .code = kSiteMeilishuo,
        .name = "meilishuo",
        .markers = {marker(hosts::kMeilishuoItem, "/detail/")},
        .pickUpMarkers = {marker(hosts::kMeilishuoItem, "/detail/")},
        .encoding = TextEncoding::Utf8,
        .rules = MeilishuoMogujieRules(),
        .description = {.itemDataHost = hosts::kMeilishuoItem},
    };
    return profile;
}

} // namespace vorla::sites
