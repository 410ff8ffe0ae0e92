#include "http_client.h"

#include "internal_address.h"
#include "string_sink.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <vector>

#ifdef __linux__
#include <linux/tcp.h>
#include <netinet/in.h>
#endif
#include <sys/socket.h>
#include <unistd.h>

namespace vorla {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

constexpr long kMaxRedirects = 15;
constexpr long kCachedConnections = 5;    // libcurl's own default
constexpr long kConnectTimeoutMs = 30000; // connection and TLS set-up; libcurl's own 300 s would look frozen
// While the callbacks are handed data the transfer is not silent; the sockets are asked for bytes not handed on yet
// only once the callbacks have been quiet this long. A silence is thus noticed that much later at most, never sooner.
constexpr std::chrono::milliseconds kQuietBeforeLooking{100};
// Room made for a body of a client without a limit at most, whatever length its reply claims.
constexpr std::size_t kLargestAnnouncedLength = 64u << 20;

void append(HeaderList& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    (void)list.release();
    list.reset(grown);
}

// Exactly the profile's headers. The empty "Expect:" and "Pragma:" remove what libcurl might add by itself.
HeaderList buildHeaders(const RequestProfile& profile, const std::string& userAgent) {
    HeaderList list;
    append(list, "Connection: Keep-Alive");
    append(list, "User-Agent: " + userAgent);
    append(list, "Accept: */*");
    append(list, "Accept-Language: " + profile.acceptLanguage);
    append(list, "Cache-Control: no-cache");
    if (profile.sendFormContentType) {
        append(list, "Content-Type: application/x-www-form-urlencoded");
    }
    append(list, "Expect:");
    append(list, "Pragma:");
    return list;
}

// Bytes that arrived on a socket so far, whether or not libcurl has handed them on yet (it hands a reply's head on
// line by line only); nothing where the system does not say.
std::uint64_t bytesReceived(curl_socket_t socket) {
#ifdef __linux__
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
        size >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return info.tcpi_bytes_received;
#else
    (void)socket;
#endif
    return 0;
}

bool hasControlCharacter(std::string_view address) {
    return std::any_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

struct HttpClient::Impl {
    using Clock = std::chrono::steady_clock;

    // Declared before the easy handle so that the cookie store outlives it.
    std::shared_ptr<CookieJar::Impl> jar;
    void* share = nullptr;
    RequestProfile profile;
    std::string userAgent;
    HeaderList headers;
    HeaderList connectTo;
    std::string caInfo;
    std::string caPath;
    EasyHandle easy;
    std::array<char, CURL_ERROR_SIZE> errorText{};

    BodySink* body = nullptr;
    std::size_t received = 0; // body bytes of the current reply
    bool announced = false;   // the sink has been told the current reply's length
    bool tooLarge = false;
    bool sinkRefused = false;
    std::string finalAddress;
    // The read time-out is the longest silence from the moment a request has been sent; connecting is not timed.
    // Any byte that arrives on one of the client's connections ends a silence, header bytes included.
    bool waitingForData = false;
    bool timedOut = false;
    Clock::time_point lastData;
    std::vector<curl_socket_t> sockets;
    std::uint64_t bytesSeen = 0;
    // The deadline runs from the start of get(), redirects included.
    Clock::time_point started;
    bool pastDeadline = false;
    bool freshConnection = false;
    std::stop_token stop;
    bool stopped = false;
    // Redirects from outside the user's machine and network never lead into it: by the address's host, and by
    // the address each request is sent to.
    int hop = 0;
    bool originInternal = false;
    bool internalRedirect = false;

    // The handle goes first: closing it closes its connections, which calls onCloseSocket on the members above.
    ~Impl() { easy.reset(); }

    void setUp(const TransportTemplate& transport);
    HttpResult perform(const std::string& address, BodySink& target, const std::string* errorBody);
    CURLcode performOnce(const std::string& address, BodySink& target);
    HttpFailure transportFailure(CURLcode code) const;

    void announceLength();
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int onNewSocket(void* self, curl_socket_t socket, curlsocktype);
    static int onCloseSocket(void* self, curl_socket_t socket);
    bool bytesArrived();
    static int onRequestReady(void* self, char*, char*, int, int);
    long retryAfterSeconds() const;
};

// The last reply's Retry-After: a number of seconds, or an HTTP date counted from now; 0 when absent or past.
long HttpClient::Impl::retryAfterSeconds() const {
    curl_header* header = nullptr;
    if (curl_easy_header(easy.get(), "Retry-After", 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header)
        return 0;
    const std::string value = header->value;
    if (!value.empty() && std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
        return value.size() > 9 ? 0 : std::stol(value);
    const time_t when = curl_getdate(value.c_str(), nullptr);
    const time_t now = time(nullptr);
    return when > now ? static_cast<long>(when - now) : 0;
}

// The reply's Content-Length, once per reply, so that the sink can make room for the whole body at once. A length
// past the limit is announced as the limit: such a body fails anyway once the limit is passed.
void HttpClient::Impl::announceLength() {
    announced = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0)
        return;
    const auto bytes = static_cast<std::uint64_t>(length);
    const std::size_t limit = profile.bodyLimit != 0 ? profile.bodyLimit : kLargestAnnouncedLength;
    body->expect(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, limit)));
}

size_t HttpClient::Impl::onBody(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    impl->lastData = Clock::now();
    const std::size_t length = size * count;
    const std::size_t limit = impl->profile.bodyLimit;
    if (limit != 0 && (impl->received > limit || length > limit - impl->received)) {
        impl->tooLarge = true;
        return 0; // a short count ends the transfer with a write error
    }
    impl->received += length;
    try {
        if (!impl->announced)
            impl->announceLength();
        if (impl->body->write(std::string_view(data, length))) {
            return length;
        }
    } catch (...) {
        // no exception may cross libcurl
    }
    impl->sinkRefused = true;
    return 0;
}

size_t HttpClient::Impl::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    impl->lastData = Clock::now();
    // A new status line starts a new reply (after an interim 1xx one): only the last reply's body counts.
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        impl->received = 0;
        impl->announced = false;
        impl->body->restart();
    }
    return size * count;
}

bool HttpClient::Impl::bytesArrived() {
    std::uint64_t total = 0;
    for (curl_socket_t socket : sockets) {
        total += bytesReceived(socket);
    }
    const bool arrived = total != bytesSeen;
    bytesSeen = total;
    return arrived;
}

int HttpClient::Impl::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* impl = static_cast<Impl*>(self);
    const Clock::time_point now = Clock::now();
    if (now - impl->lastData >= kQuietBeforeLooking && impl->bytesArrived()) {
        impl->lastData = now;
    }
    if (impl->stop.stop_requested()) {
        impl->stopped = true;
        return 1;
    }
    if (impl->waitingForData && now - impl->lastData > impl->profile.readTimeout) {
        impl->timedOut = true;
        return 1;
    }
    if (impl->profile.deadline.count() > 0 && now - impl->started > impl->profile.deadline) {
        impl->pastDeadline = true;
        return 1;
    }
    return 0;
}

int HttpClient::Impl::onNewSocket(void* self, curl_socket_t socket, curlsocktype) {
    auto* impl = static_cast<Impl*>(self);
    impl->waitingForData = false;
    impl->sockets.push_back(socket);
    return CURL_SOCKOPT_OK;
}

int HttpClient::Impl::onCloseSocket(void* self, curl_socket_t socket) {
    auto* impl = static_cast<Impl*>(self);
    std::erase(impl->sockets, socket);
    impl->bytesSeen = 0; // counted afresh over the connections left
    for (curl_socket_t open : impl->sockets) {
        impl->bytesSeen += bytesReceived(open);
    }
    return close(socket);
}

int HttpClient::Impl::onRequestReady(void* self, char* primaryIp, char*, int, int) {
    auto* impl = static_cast<Impl*>(self);
    const bool internal = primaryIp != nullptr && IsInternalIp(primaryIp);
    if (impl->hop == 0) {
        impl->originInternal = internal;
    } else if (internal && !impl->originInternal) {
        impl->internalRedirect = true;
        return CURL_PREREQFUNC_ABORT;
    }
    impl->waitingForData = true;
    impl->lastData = Clock::now();
    impl->bytesArrived();
    return CURL_PREREQFUNC_OK;
}

void HttpClient::Impl::setUp(const TransportTemplate& transport) {
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText.data());
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                     static_cast<long>(profile.http2 ? CURL_HTTP_VERSION_2TLS : CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // Addresses come from pages and users: only web addresses may be fetched, and no proxy from the environment
    // (only the one the front end chose).
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_PROXY, transport.proxy.c_str());
    if (!transport.noProxy.empty())
        curl_easy_setopt(h, CURLOPT_NOPROXY, transport.noProxy.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &Impl::onNewSocket);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &Impl::onCloseSocket);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &Impl::onRequestReady);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, this);

    // The cookie engine is on for every client; a page-fetch client keeps its cookies in the shared jar.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    if (share != nullptr) {
        curl_easy_setopt(h, CURLOPT_SHARE, share);
    }

    for (const std::string& entry : transport.connectTo) {
        append(connectTo, entry);
    }
    curl_easy_setopt(h, CURLOPT_CONNECT_TO, connectTo.get());
    if (!transport.caInfo.empty()) {
        // The extra bundle is added to the system's trusted certificates, which stay in force through the path.
        char* systemPath = nullptr;
        if (curl_easy_getinfo(h, CURLINFO_CAPATH, &systemPath) == CURLE_OK && systemPath != nullptr) {
            caPath = systemPath;
        }
        caInfo = transport.caInfo;
        curl_easy_setopt(h, CURLOPT_CAINFO, caInfo.c_str());
        if (!caPath.empty()) {
            curl_easy_setopt(h, CURLOPT_CAPATH, caPath.c_str());
        }
    }
}

CURLcode HttpClient::Impl::performOnce(const std::string& address, BodySink& target) {
    CURL* h = easy.get();
    target.restart();
    body = &target;
    received = 0;
    announced = false;
    tooLarge = false;
    sinkRefused = false;
    errorText[0] = '\0';
    waitingForData = false;
    timedOut = false;
    pastDeadline = false;
    stopped = false;
    internalRedirect = false;
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    if (freshConnection) {
        // A new connection for this request; keeping one connection only closes the old one once it is done.
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(h, CURLOPT_MAXCONNECTS, 1L);
    }
    const CURLcode code = curl_easy_perform(h);
    if (freshConnection) {
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 0L);
        curl_easy_setopt(h, CURLOPT_MAXCONNECTS, kCachedConnections);
        freshConnection = false;
    }
    // libcurl would send every later request on a connection that answered with HTTP/1.0 as HTTP/1.0 too. Such a
    // connection is shut here: libcurl finds it dead and sends the next request (a redirect hop included) over a
    // new one.
    long version = 0;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(h, CURLINFO_HTTP_VERSION, &version) == CURLE_OK && version == CURL_HTTP_VERSION_1_0 &&
        curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD) {
        shutdown(socket, SHUT_RDWR);
    }
    body = nullptr;
    return code;
}

HttpFailure HttpClient::Impl::transportFailure(CURLcode code) const {
    HttpFailure failure{HttpFailure::Kind::Transport, 0, errorText.data()};
    if (tooLarge) {
        return {HttpFailure::Kind::TooLarge, 0, "Reply longer than " + std::to_string(profile.bodyLimit) + " bytes"};
    }
    if (stopped)
        return {HttpFailure::Kind::Stopped, 0, "Stopped"};
    if (internalRedirect)
        return {HttpFailure::Kind::InternalRedirect, 0, "A redirect into the local network was refused"};
    if (pastDeadline) {
        return {HttpFailure::Kind::Deadline, 0,
                "No complete reply within " + std::to_string(profile.deadline.count()) + " milliseconds"};
    }
    failure.transient = timedOut || code == CURLE_OPERATION_TIMEDOUT || code == CURLE_RECV_ERROR ||
                        code == CURLE_SEND_ERROR || code == CURLE_GOT_NOTHING || code == CURLE_PARTIAL_FILE;
    if (timedOut) {
        failure.message =
            "Read timed out: no data for " + std::to_string(profile.readTimeout.count()) + " milliseconds";
    } else if (failure.message.empty()) {
        failure.message = curl_easy_strerror(code);
    }
    return failure;
}

// Redirects are followed here rather than by libcurl, which would send the next request as HTTP/1.0 after an
// HTTP/1.0 redirect reply; every request of a client says HTTP/1.1.
HttpResult HttpClient::Impl::perform(const std::string& address, BodySink& target, const std::string* errorBody) {
    finalAddress = address;
    started = Clock::now();
    const bool originHostInternal = IsInternalHost(HostOf(address));
    for (long redirects = 0;; ++redirects) {
        hop = static_cast<int>(redirects);
        if (stop.stop_requested())
            return fail(HttpFailure{HttpFailure::Kind::Stopped, 0, "Stopped"});
        if (hasControlCharacter(finalAddress)) {
            // libcurl would send such an address cut short at a NUL byte, or with the control bytes in the request.
            return fail(HttpFailure{HttpFailure::Kind::BadAddress, 0, "The address contains control characters"});
        }
        const CURLcode code = performOnce(finalAddress, target);
        if (code != CURLE_OK) {
            return fail(transportFailure(code));
        }
        long status = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location);
        const auto httpError = [&] {
            HttpFailure failure{HttpFailure::Kind::Http, status, errorBody ? *errorBody : std::string()};
            failure.retryAfter = retryAfterSeconds();
            return fail(std::move(failure));
        };
        if (profile.followRedirects && status >= 300 && status <= 399 && location != nullptr) {
            if (redirects == kMaxRedirects)
                return httpError(); // the 16th redirect reply is the error
            if (!originHostInternal && IsInternalHost(HostOf(location)))
                return fail(HttpFailure{HttpFailure::Kind::InternalRedirect, status,
                                        "A redirect to " + HostOf(location) + " in the local network was refused"});
            finalAddress = location;
            continue;
        }
        if (status < 200 || status > 299)
            return httpError();
        return {};
    }
}

HttpClient::HttpClient(const RequestProfile& profile, const TransportTemplate& transport, CookieJar* sharedJar)
    : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    if (profile.useSharedCookieJar && sharedJar != nullptr) {
        impl.jar = sharedJar->m_impl;
        impl.share = sharedJar->share();
    }
    impl.profile = profile;
    impl.userAgent = BuildUserAgent();
    impl.headers = buildHeaders(profile, impl.userAgent);
    impl.easy.reset(curl_easy_init());
    if (!impl.easy) {
        throw std::runtime_error("The HTTP client could not be created");
    }
    impl.setUp(transport);
}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::get(const std::string& address, std::string& body) {
    StringSink sink(body);
    return m_impl->perform(address, sink, &body);
}

HttpResult HttpClient::get(const std::string& address, BodySink& sink) {
    return m_impl->perform(address, sink, nullptr);
}

HttpResult HttpClient::get(const std::string& address, BodySink& sink, const std::string& kept) {
    return m_impl->perform(address, sink, &kept);
}

const std::string& HttpClient::finalAddress() const {
    return m_impl->finalAddress;
}

void HttpClient::setStop(std::stop_token stop) {
    m_impl->stop = std::move(stop);
}

void HttpClient::dropConnection() {
    m_impl->freshConnection = true;
}

const std::string& HttpClient::userAgent() const {
    return m_impl->userAgent;
}

} // namespace vorla
