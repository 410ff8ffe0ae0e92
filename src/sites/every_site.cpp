#include "refusal_marker.h"
#include "site_hosts.h"

namespace vorla {

const std::vector<RefusalMarker>& EverySiteHostRefusals() {
    static const std::vector<RefusalMarker> rows = [] {
        std::vector<RefusalMarker> list;
        for (std::string_view host : {hosts::kTaobaoLogin, hosts::kTmallLogin, hosts::k1688Login, hosts::kJDPassport,
                                      hosts::kJDMobileLogin, hosts::kAliExpressLogin, hosts::kEbaySignIn})
            list.push_back({.reason = kLoginReason, .host = host});
        list.push_back(
            {.reason = kRiskCheckReason, .host = hosts::kJDRiskCheck, .pathStart = "/privatedomain/risk_handler"});
        return list;
    }();
    return rows;
}

const std::vector<RefusalMarker>& EverySitePageRefusals() {
    // The denial page of a content network is a few hundred bytes.
    constexpr std::size_t kLongestDenialPage = 16 * 1024;
    // The denial page writes its reference number either plainly or with character references.
    static const std::vector<RefusalMarker> rows = {
        {.reason = kAccessDeniedReason,
         .host = "",
         .texts = {"Access Denied", "Reference #"},
         .longestPage = kLongestDenialPage},
        {.reason = kAccessDeniedReason,
         .host = "",
         .texts = {"Access Denied", "Reference&#32;&#35;"},
         .longestPage = kLongestDenialPage},
    };
    return rows;
}

} // namespace vorla
