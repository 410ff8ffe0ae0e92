#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// What every client's transport starts from. The window holds one; tests extend it to reach their local servers
// (host overrides in CURLOPT_CONNECT_TO form "host:port:127.0.0.1:port", and an extra trusted certificate file).
struct TransportTemplate {
    std::vector<std::string> connectTo;
    std::string caInfo; // extra CA bundle file, trusted besides the system's certificates; empty: the system's only
};

// The window's cookie jar, shared by every page-fetch client for the life of the program. Safe across threads.
// A client that uses the jar keeps its cookie store alive, so a job still running when the window has gone is safe.
class CookieJar {
public:
    CookieJar();
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;
    void* share() const; // the CURLSH handle

private:
    friend class HttpClient;
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

// Why a GET failed: an HTTP error reply (status not 2xx after the redirects the profile follows; message holds
// the reply's body as the bytes that arrived, for the caller to decode as it decodes pages) or a transport error
// (message holds libcurl's text; also a read time-out and a 16th redirect in a row).
struct HttpFailure {
    enum class Kind { Http, Transport };
    Kind kind = Kind::Transport;
    long status = 0;
    std::string message;
};

// One libcurl easy handle with one profile and one User-Agent text, owned by one job on one thread.
// Usage: create, call get() as often as needed (connections are kept open between calls), let it go.
class HttpClient {
public:
    HttpClient(const RequestProfile& profile, const TransportTemplate& transport, CookieJar* sharedJar = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GETs the address into body (emptied first). Returns nothing on success, the failure otherwise; on failure
    // body holds whatever arrived and must not be trusted. Only http and https addresses are fetched.
    std::optional<HttpFailure> get(const std::string& address, std::string& body);
    // Closes the client's open connections; the next get() opens a new one.
    void dropConnection();
    const std::string& userAgent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorla
