#include "refusal_markers.h"

#include "site_profile.h"
#include "text_util.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace vorla {

namespace {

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

bool pageMatches(const RefusalMarker& marker, std::string_view page) {
    if (marker.texts.empty() || (marker.longestPage != 0 && page.size() > marker.longestPage))
        return false;
    return std::all_of(marker.texts.begin(), marker.texts.end(),
                       [page](std::string_view text) { return text::contains(page, text); });
}

} // namespace

std::vector<const RefusalMarker*> RefusalMarkers(SiteCode site) {
    std::vector<const RefusalMarker*> rows;
    for (const auto* table : {&EverySiteHostRefusals(), &ProfileOf(site).refusals, &EverySitePageRefusals()})
        for (const RefusalMarker& marker : *table)
            rows.push_back(&marker);
    return rows;
}

std::optional<Refusal> FindRefusal(std::string_view finalAddress, std::string_view page, SiteCode site) {
    const HostAndPath where = hostAndPath(finalAddress);
    for (const RefusalMarker* marker : RefusalMarkers(site)) {
        if (!marker->host.empty()) {
            if (where.host == marker->host && where.path.starts_with(marker->pathStart))
                return Refusal{std::string(marker->reason) + " " + where.host + std::string(marker->pathStart), true,
                               marker->kind};
        } else if (pageMatches(*marker, page)) {
            return Refusal{std::string(marker->reason), false, marker->kind};
        }
    }
    return std::nullopt;
}

} // namespace vorla
