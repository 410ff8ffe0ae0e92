#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Yhd() {
    static const SiteProfile profile{
        .code = kSiteYhd,
        .name = "yhd",
        .markers = {marker(hosts::kYhdItem, "/item/")},
        .pickUpMarkers = {marker(hosts::kYhdItem, "/item/")},
        .rules = pageRules({{"mBox clearfix", "</div>", "src=\"", "\"", kMain, kPlain}},
                           {inPage("proDescVideo", "prodDescDijiaAds", "original=\"", "\"")}),
        .pictureAddress = {.edits = {{AddressEdit::Kind::Replace, "_50x50.jpg", ".jpg"}}},
    };
    return profile;
}

} // namespace vorla::sites
