#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& DHgate() {
    static const SiteProfile profile{
        .code = kSiteDHgate,
        .name = "dhgate",
        .markers = {marker(hosts::kDHgateDomain, "/store/product/"), marker(hosts::kDHgateDomain, "/product/")},
        .todaysMarkers = {marker(hosts::kDHgateDomain, "/store/products/")},
        .pickUpMarkers = {marker(hosts::kDHgateDomain, "/store/product/"), marker(hosts::kDHgateDomain, "/product/")},
        .rules =
            documentRules({{"<ul id=\"simgList\">", "</ul>", "b-init=\"", "\"", kMain, kPlain}}, CommonDocumentRules()),
        .description = anchoredAt({"data-url=\""}, DescriptionAnchor::Begin::AfterAnchor, '"', ""),
    };
    return profile;
}

} // namespace vorla::sites
