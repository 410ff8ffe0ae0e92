#pragma once

#include "http_client.h"
#include "recorded_request.h"
#include "test_transport.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vorla::test {

// A plain-socket HTTP server on 127.0.0.1 (ephemeral port) that misbehaves on purpose: it writes each reply byte
// for byte as the test scripted it, one request per connection (unless a reply keeps it open), then closes. It records
// every request and counts every accepted connection. Waits end when the server is destroyed, so no test outlives its
// own time. Usage:
//   FaultServer server;
//   server.on("/stall", FaultServer::stallAfter(body, 100));   // sends 100 bytes of body, then silence
//   server.on("/old", FaultServer::http10("hello"));          // an HTTP/1.0 reply
//   client.get(server.url("/stall"), body);                    // or a real host through server.transport()
class FaultServer {
public:
    enum class Fault {
        None,     // the whole reply, then close
        Stall,    // the head and `sendFirst` body bytes, then silence until the server is destroyed
        Reset,    // the head and `sendFirst` body bytes, then a connection reset
        Trickle,  // the head, then one body byte per `interval`
        Pause,    // the head and `sendFirst` body bytes, silence for `interval`, then the rest
        DripHead, // the head one byte per `interval`, then the body
        Repeat,   // the head, then the body `repeat` times (0: until the client leaves), as chunks when `chunked`
    };
    struct Reply {
        std::string head; // status line and headers, each ending in CRLF, and the empty line
        std::string body;
        Fault fault = Fault::None;
        std::size_t sendFirst = 0;
        std::chrono::milliseconds interval{0};
        bool keepOpen = false; // after the reply the connection waits for the next request instead of closing
        std::size_t repeat = 0;
        bool chunked = false;
    };

    // A reply with the given status line ("HTTP/1.1 200 OK"), Content-Length for the body, "Connection: close"
    // unless the status line is HTTP/1.0, plus the given extra header lines ("Location: /next").
    static Reply reply(const std::string& statusLine, std::string body, const std::vector<std::string>& headers = {});
    static Reply ok(std::string body);
    static Reply http10(std::string body, const std::vector<std::string>& headers = {});
    static Reply stallAfter(std::string body, std::size_t sendFirst);
    static Reply resetAfter(std::string body, std::size_t sendFirst);
    static Reply trickle(std::string body, std::chrono::milliseconds interval);
    static Reply pauseAfter(std::string body, std::size_t sendFirst, std::chrono::milliseconds pause);
    static Reply dripHead(Reply reply, std::chrono::milliseconds interval);
    // The reply, with the connection kept open for further requests.
    static Reply keptOpen(Reply reply);
    // A 200 reply of `piece` sent `times` times, with its whole length in Content-Length.
    static Reply repeated(std::string piece, std::size_t times);
    // A 200 reply that never ends: `piece` again and again, without a length, or as chunks of a chunked reply.
    static Reply endless(std::string piece, bool chunked);

    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    int port() const;
    std::string url(const std::string& path) const; // "http://127.0.0.1:<port>" + path
    // Requests for these host names on port 80 come here; no names: every host.
    TransportTemplate transport(const std::vector<std::string>& hosts = {}) const;

    // The reply for this path (query ignored); other paths get a 404.
    void on(const std::string& path, Reply reply);

    std::vector<RecordedRequest> requests() const;
    int connectionCount() const; // every connection accepted, whether or not it sent a request

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorla::test
