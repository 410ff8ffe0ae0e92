#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Mogujie() {
    static const SiteProfile profile{
        .code = kSiteMogujie,
        .name = "mogujie",
        .markers = {marker(hosts::kMogujieShop, "/detail/")},
        .pickUpMarkers = {marker(hosts::kMogujieShop, "/detail/")},
        .rules = MeilishuoMogujieRules(),
        .description = {.itemDataHost = hosts::kMogujieShop},
        .renderedDescription = {"#J_ModuleGraphic"},
    };
    return profile;
}

} // namespace vorla::sites
