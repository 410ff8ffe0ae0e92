#include "test_server.h"

#include "test_transport.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vorla::test {

namespace {

constexpr std::size_t kWorkers = 32;

// Headers the server library adds to its own view of a request; they never came over the wire.
bool isLibraryHeader(const std::string& name) {
    static const std::array<std::string, 4> added = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
    return std::find(added.begin(), added.end(), name) != added.end();
}

std::string pathOf(const std::string& target) {
    return target.substr(0, target.find('?'));
}

std::unique_ptr<httplib::Server> makeServer(TestServer::Scheme scheme, TestServer::Certificate certificate) {
    if (scheme == TestServer::Scheme::Http) {
        return std::make_unique<httplib::Server>();
    }
    const std::string name = certificate == TestServer::Certificate::Shops ? "server" : "wrong_host";
    const std::string base = std::string(VORLA_TLS_DIR) + "/" + name;
    auto server = std::make_unique<httplib::SSLServer>((base + ".pem").c_str(), (base + ".key").c_str());
    if (!server->is_valid()) {
        throw std::runtime_error("test HTTPS server: cannot load " + base + ".pem");
    }
    return server;
}

} // namespace

struct TestServer::Impl {
    Scheme scheme;
    std::unique_ptr<httplib::Server> server;
    int port = 0;
    std::thread listener;

    mutable std::mutex mutex;
    // Each path has a handler, or a fixed reply that every request shares.
    struct Route {
        Handler handler;
        std::shared_ptr<const Reply> fixed;
    };
    std::map<std::string, Route> routes;
    std::vector<RecordedRequest> log;
    std::map<int, int> connectionOfPort; // client port -> connection number

    RecordedRequest record(const httplib::Request& request);
    void answer(const httplib::Request& request, httplib::Response& response);
};

namespace {

// A shared reply's body is written straight from its buffer; a handler's reply is copied into the response.
void send(const TestServer::Reply& reply, std::shared_ptr<const TestServer::Reply> shared,
          httplib::Response& response) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
        response.set_header(name, value);
    }
    if (!shared || reply.body.empty()) {
        response.set_content(reply.body, reply.contentType);
        return;
    }
    response.set_content_provider(reply.body.size(), reply.contentType,
                                  [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(shared->body.data() + offset, length);
                                  });
}

} // namespace

RecordedRequest TestServer::Impl::record(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.version = request.version;
    for (const auto& [name, value] : request.headers) {
        if (!isLibraryHeader(name)) {
            recorded.headers.emplace_back(name, value);
        }
    }
    std::lock_guard lock(mutex);
    auto [it, added] = connectionOfPort.try_emplace(request.remote_port, 0);
    if (added) {
        it->second = static_cast<int>(connectionOfPort.size());
    }
    recorded.connection = it->second;
    log.push_back(recorded);
    return recorded;
}

void TestServer::Impl::answer(const httplib::Request& request, httplib::Response& response) {
    const RecordedRequest recorded = record(request);
    Route found;
    {
        std::lock_guard lock(mutex);
        auto route = routes.find(pathOf(request.target));
        if (route != routes.end()) {
            found = route->second;
        }
    }
    if (found.fixed) {
        send(*found.fixed, found.fixed, response);
        return;
    }
    send(found.handler ? found.handler(recorded) : Reply{404, "Not Found", "text/plain", {}}, nullptr, response);
}

TestServer::TestServer(Scheme scheme, Certificate certificate) : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    impl.scheme = scheme;
    impl.server = makeServer(scheme, certificate);
    // Every kept-alive connection holds one worker, so leave room for many clients at once.
    impl.server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    impl.server->set_keep_alive_max_count(1000);
    impl.server->set_keep_alive_timeout(10);
    impl.server->set_tcp_nodelay(true);
    auto answer = [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.answer(request, response);
    };
    impl.server->Get(".*", answer);
    impl.server->Post(".*", answer);
    impl.server->Options(".*", answer);
    impl.port = impl.server->bind_to_any_port("127.0.0.1");
    if (impl.port <= 0) {
        throw std::runtime_error("test server: cannot bind to 127.0.0.1");
    }
    impl.listener = std::thread([&impl] { impl.server->listen_after_bind(); });
    // stop() only works once the server runs; wait for it (bounded).
    for (int i = 0; i < 1000 && !impl.server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TestServer::~TestServer() {
    m_impl->server->stop();
    m_impl->listener.join();
}

int TestServer::port() const {
    return m_impl->port;
}

TestServer::Scheme TestServer::scheme() const {
    return m_impl->scheme;
}

std::string TestServer::url(const std::string& path) const {
    const char* scheme = m_impl->scheme == Scheme::Http ? "http" : "https";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_impl->port) + path;
}

TransportTemplate TestServer::transport(const std::vector<std::string>& hosts) const {
    return localTransport(m_impl->scheme == Scheme::Http ? 80 : 443, m_impl->port, hosts);
}

void TestServer::serveBytes(const std::string& path, std::string bytes, std::string contentType,
                            std::vector<std::pair<std::string, std::string>> headers) {
    serveFixed(path, Reply{200, std::move(bytes), std::move(contentType), std::move(headers)});
}

void TestServer::serveFile(const std::string& path, const std::filesystem::path& file, std::string contentType) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("test server: cannot read " + file.string());
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    serveBytes(path, std::move(bytes), std::move(contentType));
}

void TestServer::serveStatus(const std::string& path, int status, std::string body, std::string contentType) {
    serveFixed(path, Reply{status, std::move(body), std::move(contentType), {}});
}

void TestServer::redirect(const std::string& path, const std::string& location, int status) {
    serveFixed(path, Reply{status, "Moved", "text/html", {{"Location", location}}});
}

std::string TestServer::redirectChain(const std::string& prefix, int count, const std::string& finalLocation) {
    for (int i = 1; i <= count; ++i) {
        redirect(prefix + "/" + std::to_string(i), i == count ? finalLocation : prefix + "/" + std::to_string(i + 1));
    }
    return prefix + "/1";
}

void TestServer::handle(const std::string& path, Handler handler) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[path] = Impl::Route{std::move(handler), nullptr};
}

void TestServer::serveFixed(const std::string& path, Reply reply) {
    auto shared = std::make_shared<const Reply>(std::move(reply));
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[path] = Impl::Route{nullptr, std::move(shared)};
}

std::vector<RecordedRequest> TestServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

std::vector<RecordedRequest> TestServer::requestsFor(const std::string& path) const {
    std::vector<RecordedRequest> matching;
    for (RecordedRequest& request : requests()) {
        if (pathOf(request.target) == path) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

int TestServer::connectionCount() const {
    std::lock_guard lock(m_impl->mutex);
    return static_cast<int>(m_impl->connectionOfPort.size());
}

void TestServer::clearRequests() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
    m_impl->connectionOfPort.clear();
}

} // namespace vorla::test
