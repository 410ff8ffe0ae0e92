#include "refusal_markers.h"

#include "site_hosts.h"
#include "text_util.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace vorla {

namespace {

constexpr std::string_view kLoginPage = "登录页面";
constexpr std::string_view kRiskCheckPage = "风险验证页面";
constexpr std::string_view kSecurityCheckPage = "安全验证页面";
constexpr std::string_view kAccessDeniedPage = "拒绝访问页面";

// The denial page of a content network is a few hundred bytes, a security check page some ten kilobytes; a
// product page that merely mentions their words is far longer, and is not searched for them.
constexpr std::size_t kLongestDenialPage = 16 * 1024;
constexpr std::size_t kLongestCheckPage = 512 * 1024;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* part) const { curl_free(part); }
};

// The host (lower case) and path of an address, or empty texts when it cannot be read.
struct HostAndPath {
    std::string host;
    std::string path;
};

std::string urlPart(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK)
        return {};
    std::unique_ptr<char, CurlTextDeleter> part(raw);
    return part.get();
}

HostAndPath hostAndPath(std::string_view address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url ||
        curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return {};
    HostAndPath result{urlPart(url.get(), CURLUPART_HOST), urlPart(url.get(), CURLUPART_PATH)};
    std::transform(result.host.begin(), result.host.end(), result.host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool appliesTo(const RefusalMarker& marker, SiteCode site) {
    return marker.sites.empty() || std::find(marker.sites.begin(), marker.sites.end(), site) != marker.sites.end();
}

bool pageMatches(const RefusalMarker& marker, std::string_view page) {
    if (marker.texts.empty() || (marker.longestPage != 0 && page.size() > marker.longestPage))
        return false;
    return std::all_of(marker.texts.begin(), marker.texts.end(),
                       [page](std::string_view text) { return text::contains(page, text); });
}

} // namespace

const std::vector<RefusalMarker>& RefusalMarkers() {
    static const std::vector<RefusalMarker> markers = [] {
        const std::vector<SiteCode> alibabaGroup = {kSiteAliExpress, kSiteTmall, kSiteTaobao, kSite1688, kSiteAlibaba};
        std::vector<RefusalMarker> rows;
        for (std::string_view host : {hosts::kTaobaoLogin, hosts::kTmallLogin, hosts::k1688Login, hosts::kJDPassport,
                                      hosts::kJDMobileLogin, hosts::kAliExpressLogin, hosts::kEbaySignIn})
            rows.push_back({kLoginPage, host, "", {}, 0, {}});
        rows.push_back({kRiskCheckPage, hosts::kJDRiskCheck, "/privatedomain/risk_handler", {}, 0, {}});
        rows.push_back({kSecurityCheckPage, "", "", {"<!--rgv587_flag:sm-->"}, kLongestCheckPage, alibabaGroup});
        rows.push_back({kSecurityCheckPage,
                        "",
                        "",
                        {"window._config_ = {\"action\":", "punish"},
                        kLongestCheckPage,
                        alibabaGroup});
        // The denial page writes its reference number either plainly or with character references.
        rows.push_back({kAccessDeniedPage, "", "", {"Access Denied", "Reference #"}, kLongestDenialPage, {}});
        rows.push_back({kAccessDeniedPage, "", "", {"Access Denied", "Reference&#32;&#35;"}, kLongestDenialPage, {}});
        return rows;
    }();
    return markers;
}

std::optional<Refusal> FindRefusal(std::string_view finalAddress, std::string_view page, SiteCode site) {
    const HostAndPath where = hostAndPath(finalAddress);
    for (const RefusalMarker& marker : RefusalMarkers()) {
        if (!appliesTo(marker, site))
            continue;
        if (!marker.host.empty()) {
            if (where.host == marker.host && where.path.starts_with(marker.pathStart))
                return Refusal{std::string(marker.reason) + " " + where.host + std::string(marker.pathStart)};
        } else if (pageMatches(marker, page)) {
            return Refusal{std::string(marker.reason)};
        }
    }
    return std::nullopt;
}

} // namespace vorla
