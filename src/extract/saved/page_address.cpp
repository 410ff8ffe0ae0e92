#include "page_address.h"

#include "address_intake.h"
#include "html_start_tags.h"
#include "text_util.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace vorla {

namespace {

constexpr std::string_view kSavedFromMark = "<!-- saved from url=(";

struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

bool hasToken(std::string_view list, std::string_view token) {
    const std::string lowered = text::lowerAscii(list);
    std::size_t pos = 0;
    while (pos < lowered.size()) {
        std::size_t start = lowered.find_first_not_of(" \t\n\r\f", pos);
        if (start == std::string::npos)
            break;
        std::size_t end = lowered.find_first_of(" \t\n\r\f", start);
        if (std::string_view(lowered).substr(start, end - start) == token)
            return true;
        pos = end == std::string::npos ? lowered.size() : end;
    }
    return false;
}

// "(0043)https://... -->": the address after the count, up to the first blank or the end of the comment.
std::string savedFromAddress(std::string_view text) {
    std::size_t mark = text.find(kSavedFromMark);
    if (mark == std::string_view::npos)
        return {};
    std::string_view rest = text.substr(mark + kSavedFromMark.size());
    std::size_t close = rest.find(')');
    if (close == std::string_view::npos ||
        rest.substr(0, close).find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    rest.remove_prefix(close + 1);
    std::size_t end = std::min(rest.find_first_of(" \t\r\n"), rest.find("-->"));
    return std::string(rest.substr(0, end));
}

void addCandidate(std::vector<std::string>& addresses, std::string_view address) {
    address = text::trimBlank(address);
    std::string full = address.starts_with("//") ? "https:" + std::string(address) : std::string(address);
    if (full.starts_with("http"))
        addresses.push_back(std::move(full));
}

bool isLocalCopy(std::string_view reference) {
    return text::contains(reference, "_files/") || text::startsWithIgnoringCase(reference, "file:");
}

} // namespace

std::vector<std::string> FindPageAddresses(std::string_view text) {
    std::vector<std::string> addresses;
    addCandidate(addresses, savedFromAddress(text));
    std::string canonical;
    std::string openGraph;
    ForEachStartTag(
        text,
        [&](const HtmlStartTag& tag) {
            const std::string* rel = tag.attribute("rel");
            const std::string* href = tag.attribute("href");
            if (tag.name == "link" && canonical.empty() && rel && href && hasToken(*rel, "canonical"))
                canonical = *href;
            const std::string* property = tag.attribute("property");
            const std::string* content = tag.attribute("content");
            if (tag.name == "meta" && openGraph.empty() && property && content &&
                text::lowerAscii(*property) == "og:url")
                openGraph = *content;
            return tag.name != "body" && (canonical.empty() || openGraph.empty());
        },
        HtmlReading::Document);
    addCandidate(addresses, canonical);
    addCandidate(addresses, openGraph);
    return addresses;
}

std::string FirstProductAddress(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses) {
        ExtractAddressCheck check = CheckExtractAddress(address);
        if (check.outcome == ExtractAddressCheck::Outcome::Recognised)
            return check.address;
    }
    return {};
}

std::string ResolvePageReference(std::string_view pageAddress, std::string_view reference) {
    reference = text::trimBlank(reference);
    if (reference.empty() || isLocalCopy(reference))
        return {};
    std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(pageAddress).c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, std::string(reference).c_str(), 0) != CURLUE_OK)
        return {};
    char* scheme = nullptr;
    char* full = nullptr;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        return {};
    std::unique_ptr<char, CurlFree> schemeOwner(scheme);
    const std::string schemeText = text::lowerAscii(scheme);
    if ((schemeText != "http" && schemeText != "https") ||
        curl_url_get(url.get(), CURLUPART_URL, &full, 0) != CURLUE_OK)
        return {};
    std::unique_ptr<char, CurlFree> fullOwner(full);
    return full;
}

} // namespace vorla
