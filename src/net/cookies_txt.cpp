#include "cookies_txt.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <memory>
#include <system_error>

namespace vorla {

namespace {

constexpr std::uintmax_t kLargestCookiesFile = 16u * 1024 * 1024;
constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        parts.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos)
            return parts;
        at = tab + 1;
    }
}

std::optional<Cookie> cookieOf(std::string_view line) {
    Cookie cookie;
    if (line.starts_with(kHttpOnlyPrefix)) {
        cookie.httpOnly = true;
        line.remove_prefix(kHttpOnlyPrefix.size());
    } else if (line.starts_with("#")) {
        return std::nullopt;
    }
    const std::vector<std::string_view> parts = fields(line);
    if (parts.size() != 7)
        return std::nullopt;
    std::string_view domain = parts[0];
    if (domain.starts_with("."))
        domain.remove_prefix(1);
    if (domain.empty() || parts[5].empty() || !parts[2].starts_with("/"))
        return std::nullopt;
    const auto [end, error] = std::from_chars(parts[4].data(), parts[4].data() + parts[4].size(), cookie.expires);
    if (error != std::errc() || end != parts[4].data() + parts[4].size() || cookie.expires < 0)
        return std::nullopt;
    cookie.domain = domain;
    cookie.includeSubdomains = parts[1] == "TRUE";
    cookie.path = parts[2];
    cookie.secure = parts[3] == "TRUE";
    cookie.name = parts[5];
    cookie.value = parts[6];
    return cookie;
}

} // namespace

bool WritableCookie(const Cookie& cookie) {
    for (std::string_view field : {std::string_view(cookie.domain), std::string_view(cookie.path),
                                   std::string_view(cookie.name), std::string_view(cookie.value)}) {
        if (hasControl(field))
            return false;
    }
    return !cookie.domain.empty() && !cookie.name.empty() && cookie.path.starts_with("/") && cookie.expires >= 0;
}

std::string CookiesTxtLine(const Cookie& cookie) {
    std::string line = cookie.httpOnly ? std::string(kHttpOnlyPrefix) : std::string();
    line += (cookie.includeSubdomains ? "." : "") + cookie.domain + "\t";
    line += std::string(cookie.includeSubdomains ? "TRUE" : "FALSE") + "\t" + cookie.path + "\t";
    line += std::string(cookie.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(cookie.expires) + "\t";
    return line + cookie.name + "\t" + cookie.value;
}

std::vector<Cookie> ParseCookiesTxt(std::string_view text) {
    std::vector<Cookie> cookies;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (std::optional<Cookie> cookie = cookieOf(line); cookie && WritableCookie(*cookie))
            cookies.push_back(std::move(*cookie));
    }
    return cookies;
}

std::optional<std::vector<Cookie>> ReadCookiesTxt(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(kLargestCookiesFile + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) > kLargestCookiesFile)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseCookiesTxt(text);
}

bool CookieMatchesHost(const Cookie& cookie, std::string_view host) {
    if (host == cookie.domain)
        return true;
    return cookie.includeSubdomains && host.size() > cookie.domain.size() && host.ends_with(cookie.domain) &&
           host[host.size() - cookie.domain.size() - 1] == '.';
}

int AddCookies(CookieJar& jar, const std::vector<Cookie>& cookies) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle)
        return 0;
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_SHARE, jar.share());
    curl_easy_setopt(handle.get(), CURLOPT_COOKIEFILE, "");
    int added = 0;
    for (const Cookie& cookie : cookies) {
        if (!WritableCookie(cookie))
            continue;
        const std::string line = CookiesTxtLine(cookie);
        if (curl_easy_setopt(handle.get(), CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK)
            ++added;
    }
    return added;
}

} // namespace vorla
