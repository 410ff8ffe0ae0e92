#pragma once

#include "test_server.h"
#include "test_transport.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vorla::test {

// "https://host/path?query" -> "/path?query"
inline std::string targetOf(const std::string& address) {
    std::size_t slash = address.find('/', address.find("://") + 3);
    return slash == std::string::npos ? "/" : address.substr(slash);
}

// "https://host/path?query" -> "/path"
inline std::string pathOf(const std::string& address) {
    std::string target = targetOf(address);
    return target.substr(0, target.find('?'));
}

// The shops' web on this machine: an HTTPS and an HTTP test server that answer for every host name, so that the
// real addresses of product pages and description documents reach them. Routes match the path of an address.
class LocalWeb {
public:
    TestServer https{TestServer::Scheme::Https};
    TestServer http{TestServer::Scheme::Http};

    TestServer& serverFor(const std::string& address) { return address.rfind("https:", 0) == 0 ? https : http; }
    void serve(const std::string& address, std::string bytes,
               std::vector<std::pair<std::string, std::string>> headers = {}) {
        serverFor(address).serveBytes(pathOf(address), std::move(bytes), "text/html", std::move(headers));
    }
    void serveFile(const std::string& address, const std::filesystem::path& file) {
        serverFor(address).serveFile(pathOf(address), file, "text/html");
    }
    void serveStatus(const std::string& address, int status, std::string body) {
        serverFor(address).serveStatus(pathOf(address), status, std::move(body));
    }
    TransportTemplate transport() const { return mergeTransports({https.transport(), http.transport()}); }

    // Every request both servers received (the HTTPS server's first).
    std::vector<RecordedRequest> requests() const {
        std::vector<RecordedRequest> all = https.requests();
        for (RecordedRequest& request : http.requests())
            all.push_back(std::move(request));
        return all;
    }
    std::vector<std::string> targets() const {
        std::vector<std::string> result;
        for (const RecordedRequest& request : requests())
            result.push_back(request.target);
        return result;
    }
};

} // namespace vorla::test
