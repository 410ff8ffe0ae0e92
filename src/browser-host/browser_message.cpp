#include "browser_message.h"

#include "site_profile.h"

#include "site_table.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace vorla {

namespace {

using nlohmann::json;

// No message of the extension nests deeper than this; deeper values are dropped while reading.
constexpr int kDeepestValue = 4;

struct UrlParts {
    std::string scheme, host, path, user, port;
};

std::string urlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return {};
    std::string result(text);
    curl_free(text);
    return result;
}

std::optional<UrlParts> partsOf(std::string_view address) {
    if (address.size() > kLargestAddress || address.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts{urlPart(url.get(), CURLUPART_SCHEME), urlPart(url.get(), CURLUPART_HOST),
                   urlPart(url.get(), CURLUPART_PATH), urlPart(url.get(), CURLUPART_USER),
                   urlPart(url.get(), CURLUPART_PORT)};
    if (parts.scheme != "http" && parts.scheme != "https")
        return std::nullopt;
    return parts;
}

bool hostIsOrUnder(std::string_view host, std::string_view domain) {
    return host == domain ||
           (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

// The address begins as the marker says: its host is the marker's host (or under it), its path begins with the
// marker's path.
bool markerAtStart(const UrlParts& parts, std::string_view marker) {
    const std::size_t slash = marker.find('/');
    const std::string_view markerHost = marker.substr(0, slash);
    const std::string_view markerPath = slash == std::string_view::npos ? std::string_view() : marker.substr(slash);
    return hostIsOrUnder(parts.host, markerHost) && std::string_view(parts.path).starts_with(markerPath);
}

const std::string* stringField(const json& object, const char* key, std::size_t largest) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return nullptr;
    const std::string& text = found->get_ref<const std::string&>();
    return text.size() <= largest ? &text : nullptr;
}

bool boolField(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

// A cookie as chrome.cookies.getAll gives it: domain (with a leading "." unless hostOnly), hostOnly, path,
// secure, httpOnly, session, expirationDate (seconds, with a fraction), name, value.
std::optional<Cookie> cookieOf(const json& item) {
    if (!item.is_object())
        return std::nullopt;
    const std::string* domain = stringField(item, "domain", 255);
    const std::string* name = stringField(item, "name", 4096);
    const std::string* value = stringField(item, "value", 8192);
    const std::string* path = stringField(item, "path", 4096);
    if (!domain || !name || !value)
        return std::nullopt;
    Cookie cookie;
    cookie.domain = domain->starts_with(".") ? domain->substr(1) : *domain;
    cookie.includeSubdomains = !boolField(item, "hostOnly");
    cookie.path = path && path->starts_with("/") ? *path : "/";
    cookie.secure = boolField(item, "secure");
    cookie.httpOnly = boolField(item, "httpOnly");
    cookie.name = *name;
    cookie.value = *value;
    const auto expires = item.find("expirationDate");
    if (!boolField(item, "session") && expires != item.end() && expires->is_number()) {
        const double seconds = expires->get<double>();
        if (!(seconds >= 1 && seconds < 1e11))
            return std::nullopt;
        cookie.expires = static_cast<std::int64_t>(std::floor(seconds));
    }
    return cookie;
}

// The cookies of the message that belong to one of the hosts; every other one is dropped.
std::vector<Cookie> cookiesFor(const json& message, const std::vector<std::string>& hosts) {
    std::vector<Cookie> cookies;
    const auto list = message.find("cookies");
    if (list == message.end() || !list->is_array())
        return cookies;
    for (const json& item : *list) {
        if (cookies.size() == kMostCookies)
            break;
        std::optional<Cookie> cookie = cookieOf(item);
        if (!cookie)
            continue;
        const bool ours = std::any_of(hosts.begin(), hosts.end(),
                                      [&](const std::string& host) { return CookieMatchesHost(*cookie, host); });
        if (ours && WritableCookie(*cookie))
            cookies.push_back(std::move(*cookie));
    }
    return cookies;
}

BrowserMessage pageOf(const json& message) {
    const std::string* address = stringField(message, "address", kLargestAddress);
    const std::string* html = stringField(message, "html", kLargestBrowserMessage);
    if (!address || !html)
        return MessageRefusal{std::string(kMessageMalformedText)};
    BrowserPage page;
    page.site = ProductPageSite(*address);
    if (page.site == kSiteUnknown)
        return MessageRefusal{std::string(kNotProductPageText)};
    page.address = *address;
    if (const std::string* title = stringField(message, "title", kLargestTitle))
        page.title = *title;
    page.html = *html;
    page.cookies = cookiesFor(message, {AddressHost(page.address)});
    return page;
}

BrowserMessage batchOf(const json& message) {
    const auto pages = message.find("pages");
    if (pages == message.end() || !pages->is_array() || pages->size() > kMostBatchPages)
        return MessageRefusal{std::string(kMessageMalformedText)};
    BrowserBatch batch;
    std::vector<std::string> hosts;
    for (const json& item : *pages) {
        const std::string* address = item.is_object() ? stringField(item, "address", kLargestAddress) : nullptr;
        if (!address)
            return MessageRefusal{std::string(kMessageMalformedText)};
        if (ProductPageSite(*address) == kSiteUnknown) {
            ++batch.refused;
            continue;
        }
        if (std::find(batch.addresses.begin(), batch.addresses.end(), *address) != batch.addresses.end())
            continue;
        batch.addresses.push_back(*address);
        const std::string* html = stringField(item, "html", kLargestBrowserMessage);
        batch.pages.push_back(html ? *html : std::string());
        hosts.push_back(AddressHost(*address));
    }
    if (batch.addresses.empty())
        return MessageRefusal{std::string(kNotProductPageText)};
    batch.cookies = cookiesFor(message, hosts);
    return batch;
}

json cookieJson(const Cookie& cookie) {
    json item = {{"domain", (cookie.includeSubdomains ? "." : "") + cookie.domain},
                 {"hostOnly", !cookie.includeSubdomains},
                 {"path", cookie.path},
                 {"secure", cookie.secure},
                 {"httpOnly", cookie.httpOnly},
                 {"session", cookie.expires == 0},
                 {"name", cookie.name},
                 {"value", cookie.value}};
    if (cookie.expires != 0)
        item["expirationDate"] = cookie.expires;
    return item;
}

} // namespace

std::string AddressHost(std::string_view address) {
    std::optional<UrlParts> parts = partsOf(address);
    return parts ? parts->host : std::string();
}

SiteCode ProductPageSite(std::string_view address) {
    std::optional<UrlParts> parts = partsOf(address);
    if (!parts || parts->host.empty() || !parts->user.empty() || !parts->port.empty())
        return kSiteUnknown;
    for (const SiteProfile* site : AllSites()) {
        for (const auto* markers : {&site->markers, &site->todaysMarkers})
            for (const std::string& marker : *markers) {
                if (markerAtStart(*parts, marker))
                    return RecogniseSite(address) == site->code ? site->code : kSiteUnknown;
            }
    }
    return kSiteUnknown;
}

BrowserMessage ParseBrowserMessage(std::string_view text) {
    if (text.size() > kLargestBrowserMessage)
        return MessageRefusal{std::string(kMessageTooLargeText)};
    const json message = json::parse(
        text.begin(), text.end(), [](int depth, json::parse_event_t, json&) { return depth <= kDeepestValue; }, false);
    if (!message.is_object())
        return MessageRefusal{std::string(kMessageMalformedText)};
    const std::string* type = stringField(message, "type", 16);
    if (type && *type == "page")
        return pageOf(message);
    if (type && *type == "batch")
        return batchOf(message);
    return MessageRefusal{std::string(kMessageMalformedText)};
}

std::string PageMessage(const BrowserPage& page) {
    json cookies = json::array();
    for (const Cookie& cookie : page.cookies)
        cookies.push_back(cookieJson(cookie));
    const json message = {{"type", "page"},
                          {"address", page.address},
                          {"title", page.title},
                          {"html", page.html},
                          {"cookies", std::move(cookies)}};
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace vorla
