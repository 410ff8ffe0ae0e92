#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vorla {

// What a refusal page is, in the words the refusal reports.
inline constexpr std::string_view kLoginReason = "登录页面";
inline constexpr std::string_view kRiskCheckReason = "风险验证页面";
inline constexpr std::string_view kSecurityCheckReason = "安全验证页面";
inline constexpr std::string_view kAccessDeniedReason = "拒绝访问页面";

// What a page that is no product page is: a login or security check, a product the site says is gone, or an
// error page of the site's own.
enum class RefusalKind { Check, Gone, SiteError };

inline constexpr std::string_view kGoneReason = "商品已删除或下架的页面";
inline constexpr std::string_view kSiteErrorReason = "网站的出错页面";

// One row of a refusal table. A row matches when the reply came from its host (and, with a path, from an
// address whose path starts with it), or when the page holds every one of its texts.
struct RefusalMarker {
    std::string_view reason = {};
    std::string_view host = {};               // final address's host, compared without letter case; empty: a page row
    std::string_view pathStart = {};          // with host: the final address's path must start with it
    std::vector<std::string_view> texts = {}; // page row: all of them must occur (exact case)
    std::size_t longestPage = 0;              // page row: only pages of at most this many bytes (0: any)
    RefusalKind kind = RefusalKind::Check;
};

// The rows that apply to every site: the login and check hosts of all sites (a site may send its visitors to a
// sister site's login), and the denial page of the content networks.
const std::vector<RefusalMarker>& EverySiteHostRefusals();
const std::vector<RefusalMarker>& EverySitePageRefusals();

} // namespace vorla
