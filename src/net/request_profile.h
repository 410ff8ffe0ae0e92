#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace vorla {

// The fixed settings applied to a new client: headers, time-outs, redirects, cookie handling, body size.
struct RequestProfile {
    std::string acceptLanguage;
    bool sendFormContentType = false; // Content-Type "application/x-www-form-urlencoded" with the GET
    std::chrono::milliseconds readTimeout{0};
    bool followRedirects = false; // when true, at most 15 in a row; when false, any redirect reply fails
    bool useSharedCookieJar = false;
    std::size_t bodyLimit = 0;             // a longer body fails the request; 0: no limit
    std::chrono::milliseconds deadline{0}; // a request not done by then fails, however steadily data arrives; 0: none
    bool http2 = false; // HTTP/2 where the server offers it over TLS; otherwise, and by default, HTTP/1.1
};

RequestProfile PageRequestProfile();
RequestProfile PictureRequestProfile();
RequestProfile UsageRequestProfile();

// A fresh browser-like User-Agent text on every call; safe from any thread.
std::string BuildUserAgent();

} // namespace vorla
