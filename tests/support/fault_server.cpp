#include "fault_server.h"

#include "test_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vorla::test {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMaxHead = 64 * 1024;
constexpr auto kLongestStall = 120s; // a stall ends at the latest here, even if the server lives on

RecordedRequest parseHead(const std::string& head) {
    RecordedRequest request;
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::istringstream requestLine(line);
    requestLine >> request.method >> request.target >> request.version;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto colon = line.find(':');
        if (line.empty() || colon == std::string::npos) {
            continue;
        }
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        request.headers.emplace_back(line.substr(0, colon), value);
    }
    return request;
}

} // namespace

struct FaultServer::Impl {
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::map<std::string, Reply> routes;
    std::vector<RecordedRequest> log;
    std::vector<int> sockets;
    std::vector<std::thread> workers;
    int accepted = 0;

    void acceptLoop();
    void serve(int socket, int connection);
    bool script(int socket, int connection, Fault& fault);
    bool readHead(int socket, std::string& head);
    bool sendAll(int socket, const char* data, std::size_t size);
    void sendRepeated(int socket, const Reply& reply);
    void waitFor(std::chrono::milliseconds duration);
};

void FaultServer::Impl::acceptLoop() {
    while (!stopping) {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) {
            continue;
        }
        const int socket = accept(listener, nullptr, nullptr);
        if (socket < 0) {
            continue;
        }
        std::lock_guard lock(mutex);
        sockets.push_back(socket);
        const int connection = ++accepted;
        workers.emplace_back([this, socket, connection] { serve(socket, connection); });
    }
}

bool FaultServer::Impl::readHead(int socket, std::string& head) {
    char buffer[4096];
    while (!stopping && head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
        pollfd ready{socket, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) {
            continue;
        }
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head.find("\r\n\r\n") != std::string::npos;
}

bool FaultServer::Impl::sendAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

void FaultServer::Impl::sendRepeated(int socket, const Reply& reply) {
    std::string piece = reply.body;
    if (reply.chunked) {
        std::ostringstream size;
        size << std::hex << reply.body.size();
        piece = size.str() + "\r\n" + reply.body + "\r\n";
    }
    for (std::size_t sent = 0; !stopping && (reply.repeat == 0 || sent < reply.repeat); ++sent) {
        if (!sendAll(socket, piece.data(), piece.size())) {
            return;
        }
    }
    if (reply.chunked) {
        sendAll(socket, "0\r\n\r\n", 5);
    }
}

void FaultServer::Impl::waitFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex);
    wake.wait_for(lock, duration, [this] { return stopping.load(); });
}

void FaultServer::Impl::serve(int socket, int connection) {
    Fault fault = Fault::None;
    while (script(socket, connection, fault)) {
    }
    std::lock_guard lock(mutex);
    if (fault == Fault::Reset) {
        linger abort{1, 0}; // closing with a zero linger time sends a reset
        setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    std::erase(sockets, socket);
    close(socket);
}

// Answers one request; true when the connection stays open for the next one.
bool FaultServer::Impl::script(int socket, int connection, Fault& fault) {
    std::string head;
    if (!readHead(socket, head)) {
        return false;
    }
    RecordedRequest request = parseHead(head);
    request.connection = connection;
    Reply reply = FaultServer::reply("HTTP/1.1 404 Not Found", "Not Found");
    {
        std::lock_guard lock(mutex);
        log.push_back(request);
        auto route = routes.find(request.target.substr(0, request.target.find('?')));
        if (route != routes.end()) {
            reply = route->second;
        }
    }
    fault = reply.fault;
    if (fault == Fault::DripHead) {
        for (std::size_t i = 0; i < reply.head.size() && !stopping; ++i) {
            if (i > 0) {
                waitFor(reply.interval);
            }
            if (!sendAll(socket, reply.head.data() + i, 1)) {
                return false;
            }
        }
        reply.head.clear();
        fault = Fault::None;
    }
    const std::size_t first = fault == Fault::None ? reply.body.size() : std::min(reply.sendFirst, reply.body.size());
    if (!sendAll(socket, reply.head.data(), reply.head.size()) ||
        (fault != Fault::Trickle && !sendAll(socket, reply.body.data(), first))) {
        return false;
    }
    if (fault == Fault::Repeat) {
        sendRepeated(socket, reply);
    }
    if (fault == Fault::Stall) {
        waitFor(kLongestStall);
    }
    if (fault == Fault::Pause) {
        waitFor(reply.interval);
        if (stopping || !sendAll(socket, reply.body.data() + first, reply.body.size() - first)) {
            return false;
        }
    }
    if (fault == Fault::Trickle) {
        for (std::size_t i = 0; i < reply.body.size() && !stopping; ++i) {
            if (i > 0) {
                waitFor(reply.interval);
            }
            if (!sendAll(socket, reply.body.data() + i, 1)) {
                return false;
            }
        }
    }
    if (reply.keepOpen && fault == Fault::None) {
        return true;
    }
    if (fault != Fault::Reset) {
        shutdown(socket, SHUT_WR);
    }
    return false;
}

FaultServer::Reply FaultServer::reply(const std::string& statusLine, std::string body,
                                      const std::vector<std::string>& headers) {
    std::string head = statusLine + "\r\n";
    head += "Content-Type: text/html\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!statusLine.starts_with("HTTP/1.0")) {
        head += "Connection: close\r\n";
    }
    for (const std::string& header : headers) {
        head += header + "\r\n";
    }
    head += "\r\n";
    return Reply{std::move(head), std::move(body)};
}

FaultServer::Reply FaultServer::ok(std::string body) {
    return reply("HTTP/1.1 200 OK", std::move(body));
}

FaultServer::Reply FaultServer::http10(std::string body, const std::vector<std::string>& headers) {
    return reply("HTTP/1.0 200 OK", std::move(body), headers);
}

FaultServer::Reply FaultServer::stallAfter(std::string body, std::size_t sendFirst) {
    Reply stalled = ok(std::move(body));
    stalled.fault = Fault::Stall;
    stalled.sendFirst = sendFirst;
    return stalled;
}

FaultServer::Reply FaultServer::resetAfter(std::string body, std::size_t sendFirst) {
    Reply reset = ok(std::move(body));
    reset.fault = Fault::Reset;
    reset.sendFirst = sendFirst;
    return reset;
}

FaultServer::Reply FaultServer::trickle(std::string body, std::chrono::milliseconds interval) {
    Reply slow = ok(std::move(body));
    slow.fault = Fault::Trickle;
    slow.interval = interval;
    return slow;
}

FaultServer::Reply FaultServer::pauseAfter(std::string body, std::size_t sendFirst, std::chrono::milliseconds pause) {
    Reply paused = ok(std::move(body));
    paused.fault = Fault::Pause;
    paused.sendFirst = sendFirst;
    paused.interval = pause;
    return paused;
}

FaultServer::Reply FaultServer::dripHead(Reply reply, std::chrono::milliseconds interval) {
    reply.fault = Fault::DripHead;
    reply.interval = interval;
    return reply;
}

FaultServer::Reply FaultServer::keptOpen(Reply reply) {
    reply.keepOpen = true;
    return reply;
}

FaultServer::Reply FaultServer::repeated(std::string piece, std::size_t times) {
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(piece.size() * times) +
        "\r\nConnection: close\r\n\r\n";
    Reply many{head, std::move(piece), Fault::Repeat};
    many.repeat = times;
    return many;
}

FaultServer::Reply FaultServer::endless(std::string piece, bool chunked) {
    const std::string head = std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n") +
                             (chunked ? "Transfer-Encoding: chunked\r\n" : "") + "\r\n";
    Reply forever{head, std::move(piece), Fault::Repeat};
    forever.chunked = chunked;
    return forever;
}

FaultServer::FaultServer() : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    impl.listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (impl.listener < 0 || bind(impl.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(impl.listener, 64) != 0 ||
        getsockname(impl.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (impl.listener >= 0) {
            close(impl.listener);
        }
        throw std::runtime_error("fault server: cannot listen on 127.0.0.1");
    }
    impl.port = ntohs(address.sin_port);
    impl.acceptor = std::thread([&impl] { impl.acceptLoop(); });
}

FaultServer::~FaultServer() {
    Impl& impl = *m_impl;
    {
        std::lock_guard lock(impl.mutex);
        impl.stopping = true;
        for (int socket : impl.sockets) {
            shutdown(socket, SHUT_RDWR);
        }
    }
    impl.wake.notify_all();
    impl.acceptor.join();
    for (std::thread& worker : impl.workers) {
        worker.join();
    }
    for (int socket : impl.sockets) {
        close(socket);
    }
    close(impl.listener);
}

int FaultServer::port() const {
    return m_impl->port;
}

std::string FaultServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + path;
}

TransportTemplate FaultServer::transport(const std::vector<std::string>& hosts) const {
    return localTransport(80, m_impl->port, hosts);
}

void FaultServer::on(const std::string& path, Reply reply) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[path] = std::move(reply);
}

std::vector<RecordedRequest> FaultServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

int FaultServer::connectionCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->accepted;
}

} // namespace vorla::test
