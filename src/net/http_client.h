#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "body_sink.h"
#include "cookie_jar.h"
#include "request_profile.h"
#include "result.h"
#include "transport_template.h"

namespace vorla {

// Why a GET failed: an HTTP error reply (status not 2xx after the redirects the profile follows; message holds
// the reply's body as the bytes that arrived, for the caller to decode as it decodes pages), a transport error
// (message holds libcurl's text; also a read time-out), a body longer than the profile's limit, a request past the
// profile's deadline, an address with control characters (never sent), a stop that was asked for, or a redirect
// from an address outside the user's machine and network into it (loopback, private, link-local: never followed). A
// 16th redirect in a row is an HTTP error of that reply. Messages of the last three are English, for logs; callers show
// their own texts for them.
struct HttpFailure {
    enum class Kind { Http, Transport, TooLarge, Deadline, BadAddress, Stopped, InternalRedirect };
    Kind kind = Kind::Transport;
    long status = 0;
    std::string message;
    // A transport failure that may pass on its own: a time-out, or a connection reset or cut short mid-reply.
    bool transient = false;
    // An HTTP error's Retry-After, in seconds from the reply (a date is counted from now); 0: none given.
    long retryAfter = 0;
};

// What a GET gives: success (the reply is in the caller's body), or why it failed.
using HttpResult = Result<void, HttpFailure>;

// One libcurl easy handle with one profile and one User-Agent text, owned by one job on one thread.
// Usage: create, call get() as often as needed (connections are kept open between calls), let it go.
class HttpClient {
public:
    HttpClient(const RequestProfile& profile, const TransportTemplate& transport, CookieJar* sharedJar = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GETs the address into body (emptied first). True on success, the failure otherwise; on failure body holds
    // whatever arrived and must not be trusted. Only http and https addresses are fetched.
    HttpResult get(const std::string& address, std::string& body);
    // The same, with the body handed to the sink piece by piece as it arrives; an HTTP error's message is empty.
    HttpResult get(const std::string& address, BodySink& sink);
    // The same, for a sink that keeps the body in `kept`: an HTTP error's message is what it kept.
    HttpResult get(const std::string& address, BodySink& sink, const std::string& kept);
    // The address the last get() ended at: after the redirects it followed, the last one it requested (the address
    // given when there were none). Empty before the first get().
    const std::string& finalAddress() const;
    // A get() under way when the stop is asked for ends at once with a Stopped failure, and so does every later one.
    void setStop(std::stop_token stop);
    // Closes the client's open connections; the next get() opens a new one.
    void dropConnection();
    const std::string& userAgent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorla
