#pragma once

#include "http_client.h"
#include "recorded_request.h"
#include "test_transport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorla::test {

// An HTTP or HTTPS server on 127.0.0.1 (ephemeral port) inside the test process, for tests of anything that
// fetches. It listens from construction to destruction; routes may be added at any time and match the path
// exactly (the query is ignored for matching); other paths get 404 "Not Found".
// Usage:
//   TestServer server(TestServer::Scheme::Https);
//   server.serveBytes("/item.htm", pageBytes, "text/html; charset=gbk");
//   server.redirect("/old", "/item.htm");
//   HttpClient client(PageRequestProfile(), server.transport({"item.taobao.com"}), &jar);
//   client.get("https://item.taobao.com/item.htm?id=1", body);   // reaches this server, TLS checked
//   server.requests()[0].header("Accept-Language"); server.connectionCount();
// The HTTPS server presents a certificate of the test authority for the shop hosts, localhost and 127.0.0.1
// (Certificate::Shops) or for a host name no test uses (Certificate::WrongHost).
class TestServer {
public:
    enum class Scheme { Http, Https };
    enum class Certificate { Shops, WrongHost };

    // What a handler answers. Headers are added as given; the content type goes into Content-Type.
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/html";
        std::vector<std::pair<std::string, std::string>> headers;
    };
    using Handler = std::function<Reply(const RecordedRequest&)>;

    explicit TestServer(Scheme scheme = Scheme::Http, Certificate certificate = Certificate::Shops);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const;
    Scheme scheme() const;
    // "http://127.0.0.1:<port>" + path (or https).
    std::string url(const std::string& path) const;
    // Requests for these host names on the scheme's usual port (80 or 443) come here; no names: every host.
    // The transport also trusts the test certificate authority.
    TransportTemplate transport(const std::vector<std::string>& hosts = {}) const;

    // Serves these bytes with status 200, every request from the one stored copy, e.g.
    // serveBytes("/desc.js", gbkText, "text/javascript; charset=gbk").
    // Extra headers such as {"Set-Cookie", "a=1"} or {"Content-Encoding", "identity"} are sent as given.
    void serveBytes(const std::string& path, std::string bytes, std::string contentType = "application/octet-stream",
                    std::vector<std::pair<std::string, std::string>> headers = {});
    // Serves a file's bytes as they are on disk (read now).
    void serveFile(const std::string& path, const std::filesystem::path& file, std::string contentType);
    void serveStatus(const std::string& path, int status, std::string body, std::string contentType = "text/html");
    // Answers with a redirect to location (absolute address or path).
    void redirect(const std::string& path, const std::string& location, int status = 302);
    // prefix + "/1" redirects to prefix + "/2", ..., prefix + "/<count>" redirects to finalLocation. Returns the
    // first path of the chain: a fetch of it meets count redirects in a row.
    std::string redirectChain(const std::string& prefix, int count, const std::string& finalLocation);
    void handle(const std::string& path, Handler handler);

    // Every request received so far, in order of arrival.
    std::vector<RecordedRequest> requests() const;
    // The requests for this path (query ignored).
    std::vector<RecordedRequest> requestsFor(const std::string& path) const;
    // Connections that carried at least one request.
    int connectionCount() const;
    void clearRequests();

private:
    // Answers every request for the path with this reply, its body sent from the one stored copy.
    void serveFixed(const std::string& path, Reply reply);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorla::test
