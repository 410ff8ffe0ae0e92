#include "site_rows.h"

namespace vorla::sites {

const SiteProfile& Vancl() {
    static const SiteProfile profile{
        .code = kSiteVancl,
        .name = "vancl",
        .markers = {marker(hosts::kVanclItem, "/")},
        .pickUpMarkers = {marker(hosts::kVanclItem, "/")},
        .rules = pageRules({{"<ul id=\"imageMenu\">", "</ul>", "SpriteSmallImgs\" name=\"", "\"", kMain, kPlain}},
                           {inPage(kWholeText, "", "<img original=\"", "\""),
                            inPage("itemtagcontentpart", "<script type=\"text/jscript\">", "<img src=\"", "\"")}),
        .pictureAddress = {.edits = {{AddressEdit::Kind::ReplaceAnyCaseWhenPresent, "/small/", "/big/"}}},
        .completions = {{kMain, TokenCompletion::How::NormaliseAgain}},
        .containers = {"#itemtagcontentpart", ".itemtagcontentpart"},
    };
    return profile;
}

} // namespace vorla::sites
