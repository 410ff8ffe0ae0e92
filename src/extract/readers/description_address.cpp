#include "description_address.h"

#include "site_hosts.h"
#include "site_profile.h"
#include "text_util.h"

#include <algorithm>
#include <vector>

namespace vorla {

namespace {

// Description hosts that answer over https only: their protocol-relative addresses get "https:".
const std::vector<std::string>& httpsOnlyHosts() {
    static const std::vector<std::string> prefixes = {"//" + std::string(hosts::kJDDescriptionApi) + "/"};
    return prefixes;
}

bool hasWebScheme(std::string_view value) {
    return text::startsWithIgnoringCase(value, "http://") || text::startsWithIgnoringCase(value, "https://");
}

// The scheme put before a value that begins at its host; a value that names its own scheme is kept as it is.
std::string_view schemePrefix(const DescriptionAnchor& rule, std::string_view value) {
    if (rule.prefix != "http:" || hasWebScheme(value))
        return rule.prefix == "http:" ? std::string_view() : rule.prefix;
    const auto& https = httpsOnlyHosts();
    bool httpsOnly =
        std::any_of(https.begin(), https.end(), [value](const std::string& p) { return value.starts_with(p); });
    return httpsOnly ? "https:" : rule.prefix;
}

const DescriptionAnchor* anchorRule(SiteCode site) {
    const auto& anchor = ProfileOf(site).description.anchor;
    return anchor.empty() ? nullptr : &anchor.front();
}

// The host whose description data is built from the item id of the page address (empty: none).
std::string_view itemDataHost(SiteCode site) {
    return ProfileOf(site).description.itemDataHost;
}

std::string fromItemId(std::string_view host, std::string_view pageAddress) {
    constexpr std::string_view kIdMarker = "detail/";
    std::size_t at = pageAddress.find(kIdMarker);
    if (at == std::string_view::npos)
        return {};
    std::string_view id = text::firstChars(pageAddress.substr(at + kIdMarker.size()), 7);
    return "http://" + std::string(host) + "/ajax/mgj.pc.detailinfo/v1?itemId=" + std::string(id);
}

std::string fromAnchor(const DescriptionAnchor& rule, std::string_view page) {
    std::size_t at = std::string_view::npos;
    std::string_view anchor;
    for (const std::string& candidate : rule.anchors) {
        at = text::find(page, candidate);
        anchor = candidate;
        if (at != std::string_view::npos)
            break;
    }
    if (at == std::string_view::npos)
        return {};
    std::size_t begin = at;
    if (rule.begin != DescriptionAnchor::Begin::AtAnchor)
        begin += anchor.size();
    if (rule.begin == DescriptionAnchor::Begin::TwoAfterAnchor)
        begin = text::advanceChars(page, begin, 2);
    std::string_view rest = page.substr(begin);
    std::size_t end = rest.find(rule.endChar);
    std::string_view value = end == std::string_view::npos ? std::string_view{} : rest.substr(0, end);
    std::string result(schemePrefix(rule, value));
    result.append(value);
    if (rule.unescapeSlashes) {
        text::replaceAll(result, "u002F", "", true);
        std::replace(result.begin(), result.end(), '\\', '/');
    }
    return result;
}

} // namespace

std::string FindDescriptionAddress(std::string_view pageText, SiteCode site, std::string_view pageAddress) {
    std::string result;
    if (std::string_view host = itemDataHost(site); !host.empty()) {
        result = fromItemId(host, pageAddress);
    } else if (const DescriptionAnchor* rule = anchorRule(site)) {
        result = fromAnchor(*rule, pageText);
    }
    if (text::longerThan(result, kLongestDescriptionAddress))
        return {};
    return result;
}

bool HasDescriptionAnchor(std::string_view pageText, SiteCode site) {
    if (!itemDataHost(site).empty())
        return true;
    const DescriptionAnchor* rule = anchorRule(site);
    return rule != nullptr && std::any_of(rule->anchors.begin(), rule->anchors.end(),
                                          [pageText](const std::string& a) { return text::contains(pageText, a); });
}

std::string UnescapeScriptSlashes(std::string_view text) {
    std::string result(text);
    text::replaceAll(result, "\\u002F", "/");
    text::replaceAll(result, "\\u003A", ":");
    return result;
}

} // namespace vorla
