#pragma once

#include <chrono>
#include <string>

namespace vorla {

// The fixed settings applied to a new client: headers, read time-out, redirects, cookie handling.
struct RequestProfile {
    std::string acceptLanguage;
    bool sendFormContentType = false; // Content-Type "application/x-www-form-urlencoded" with the GET
    std::chrono::milliseconds readTimeout{0};
    bool followRedirects = false; // when true, at most 15 in a row; when false, any redirect reply fails
    bool useSharedCookieJar = false;
};

RequestProfile PageRequestProfile();
RequestProfile PictureRequestProfile();
RequestProfile UsageRequestProfile();

// A fresh browser-like User-Agent text on every call; safe from any thread.
std::string BuildUserAgent();

} // namespace vorla
