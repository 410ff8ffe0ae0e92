#pragma once

#include "cookie_jar.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// One cookie as a browser holds it. Kept in memory only: nothing in this program writes a cookie anywhere.
struct Cookie {
    std::string domain;             // without a leading "."
    bool includeSubdomains = false; // sent to every host under the domain, not only to the domain itself
    std::string path = "/";
    bool secure = false;
    bool httpOnly = false;
    std::int64_t expires = 0; // seconds since 1970; 0: a session cookie
    std::string name;
    std::string value;
};

// Reads the cookies of a cookies.txt file (the Netscape format that cookie-export extensions write: seven
// fields separated by tabs, "#HttpOnly_" before the domain of an HttpOnly cookie, other lines starting with "#"
// are comments). Lines that do not have that form are left out; so are cookies with control characters.
std::vector<Cookie> ParseCookiesTxt(std::string_view text);

// The same for a file; nothing when it cannot be read or is larger than 16 MB.
std::optional<std::vector<Cookie>> ReadCookiesTxt(const std::filesystem::path& file);

// True when the cookie may be sent to the host: its domain is the host, or (includeSubdomains) a parent of it.
bool CookieMatchesHost(const Cookie& cookie, std::string_view host);

// True when the cookie can be written as one cookies.txt line: a domain, a name, a path from "/", and no control
// character (tab, line break) in any field.
bool WritableCookie(const Cookie& cookie);

// The cookie as one line of a cookies.txt file (no line break at its end).
std::string CookiesTxtLine(const Cookie& cookie);

// Puts the cookies into the jar, where every client that shares it sends them by the usual rules (domain, path,
// secure, expiry). A cookie with a field that cannot be written as one cookies.txt line is left out. Returns
// how many went in.
int AddCookies(CookieJar& jar, const std::vector<Cookie>& cookies);

} // namespace vorla
