#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Dangdang() {
    static const SiteProfile profile{
        .code = kSiteDangdang,
        .name = "dangdang",
        .markers = {marker(hosts::kDangdangProduct, "/")},
        .pickUpMarkers = {marker(hosts::kDangdangProduct, "/")},
        .rules = pageRules({{"pic_list clearfix", "</ul>", "id=\"", "\"", kMain, kPlain}},
                           {inPage("<!-- 商品详情 begin -->", "<!-- 商品详情 end -->", "src=\"", "\"")}),
        .pictureAddress = {.edits = {{AddressEdit::Kind::ReplaceAnyCaseWhenPresent, "_w_", "_u_"}}},
    };
    return profile;
}

} // namespace vorla::sites
