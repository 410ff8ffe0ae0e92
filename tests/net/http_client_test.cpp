#include "fault_server.h"
#include "gbk_text.h"
#include "http_client.h"
#include "internal_address.h"
#include "local_servers.h"
#include "test_server.h"
#include "test_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace vorla;
using namespace vorla::test;
using namespace std::chrono_literals;

namespace {

struct ProfileCase {
    const char* name;
    RequestProfile (*make)();
    const char* acceptLanguage;
    bool formContentType;
    std::chrono::milliseconds readTimeout;
    bool followRedirects;
    bool sharedJar;
    std::size_t bodyLimit;
    std::chrono::milliseconds deadline;
};

constexpr std::size_t kMiB = 1u << 20;

const ProfileCase kProfiles[] = {
    {"page", PageRequestProfile, "zh-CN,zh;q=0.8", false, 8000ms, true, true, 64 * kMiB, 120s},
    {"picture", PictureRequestProfile, "zh-cn", true, 15000ms, false, false, 512 * kMiB, 300s},
    {"usage", UsageRequestProfile, "zh-CN", false, 5000ms, true, false, 64 * kMiB, 120s},
};

// A page profile whose read time-out is short enough for tests of waiting.
RequestProfile quickProfile(std::chrono::milliseconds readTimeout) {
    RequestProfile profile = PageRequestProfile();
    profile.readTimeout = readTimeout;
    return profile;
}

} // namespace

TEST(RequestProfiles, HoldTheirSettings) {
    for (const ProfileCase& c : kProfiles) {
        SCOPED_TRACE(c.name);
        const RequestProfile profile = c.make();
        EXPECT_EQ(profile.acceptLanguage, c.acceptLanguage);
        EXPECT_EQ(profile.sendFormContentType, c.formContentType);
        EXPECT_EQ(profile.readTimeout, c.readTimeout);
        EXPECT_EQ(profile.followRedirects, c.followRedirects);
        EXPECT_EQ(profile.useSharedCookieJar, c.sharedJar);
        EXPECT_EQ(profile.bodyLimit, c.bodyLimit);
        EXPECT_EQ(profile.deadline, c.deadline);
    }
}

namespace {

// Splits an agent text at its four numbers; the literal pieces between them must match exactly. Empty when the
// shape differs.
std::vector<std::string> agentNumbers(const std::string& agent) {
    static const char* const kPieces[] = {"Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/", ".",
                                          " (KHTML, like Gecko) Chrome/", ".0.0.0 Safari/", ".0"};
    std::vector<std::string> numbers;
    size_t at = 0;
    for (size_t piece = 0; piece < std::size(kPieces); ++piece) {
        const std::string_view literal = kPieces[piece];
        if (agent.compare(at, literal.size(), literal) != 0) {
            return {};
        }
        at += literal.size();
        if (piece + 1 == std::size(kPieces)) {
            break;
        }
        const size_t end = agent.find_first_not_of("0123456789", at);
        if (end == at || end == std::string::npos) {
            return {};
        }
        numbers.push_back(agent.substr(at, end - at));
        at = end;
    }
    return at == agent.size() ? numbers : std::vector<std::string>{};
}

} // namespace

TEST(BuildUserAgent, HasTheFixedPartsAndDrawsEveryNumberOverItsWholeRange) {
    const int low[4] = {500, 0, 0, 500};
    const int high[4] = {549, 29, 59, 549};
    int seenLow[4] = {1000, 1000, 1000, 1000};
    int seenHigh[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 5000; ++i) {
        const std::string agent = BuildUserAgent();
        const std::vector<std::string> parts = agentNumbers(agent);
        ASSERT_EQ(parts.size(), 4u) << agent;
        for (int n = 0; n < 4; ++n) {
            const std::string& digits = parts[n];
            ASSERT_TRUE(digits == "0" || digits[0] != '0') << agent; // no leading zeros
            const int value = std::stoi(digits);
            ASSERT_GE(value, low[n]) << agent;
            ASSERT_LE(value, high[n]) << agent;
            seenLow[n] = std::min(seenLow[n], value);
            seenHigh[n] = std::max(seenHigh[n], value);
        }
    }
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(seenLow[n], low[n]) << "number " << n; // Chrome 0 included: "Chrome/0.0.0.0"
        EXPECT_EQ(seenHigh[n], high[n]) << "number " << n;
    }
}

// Each profile's request exactly as the server received it, over HTTPS to a real shop host name.
TEST(HttpClient, SendsEachProfilesRequestExactly) {
    TestServer server(TestServer::Scheme::Https);
    server.serveBytes("/item.htm", "page", "text/html");
    CookieJar jar;
    for (const ProfileCase& c : kProfiles) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        HttpClient client(c.make(), server.transport({"item.taobao.com"}), &jar);
        std::string body;
        ASSERT_TRUE(client.get("https://item.taobao.com/item.htm?id=42&ns=1", body));
        EXPECT_EQ(body, "page");

        const std::vector<RecordedRequest> seen = server.requests();
        ASSERT_EQ(seen.size(), 1u);
        const RecordedRequest& request = seen[0];
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/item.htm?id=42&ns=1");
        EXPECT_EQ(request.version, "HTTP/1.1");
        std::vector<std::string> names = {"accept", "accept-language", "cache-control", "connection",
                                          "host",   "user-agent"};
        if (c.formContentType) {
            names.push_back("content-type");
            std::sort(names.begin(), names.end());
        }
        EXPECT_EQ(request.headerNames(), names);
        EXPECT_EQ(request.header("Host"), "item.taobao.com");
        EXPECT_EQ(request.header("Connection"), "Keep-Alive");
        EXPECT_EQ(request.header("User-Agent"), client.userAgent());
        EXPECT_EQ(request.header("Accept"), "*/*");
        EXPECT_EQ(request.header("Accept-Language"), c.acceptLanguage);
        EXPECT_EQ(request.header("Cache-Control"), "no-cache");
        if (c.formContentType) {
            EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
        }
    }
}

TEST(HttpClient, OneClientKeepsItsUserAgentAndItsConnection) {
    TestServer server;
    server.serveBytes("/a", "A");
    server.serveBytes("/b", "B");
    HttpClient client(PageRequestProfile(), server.transport());
    HttpClient other(PageRequestProfile(), server.transport());
    std::string body;
    ASSERT_TRUE(client.get(server.url("/a"), body));
    ASSERT_TRUE(client.get(server.url("/b"), body));
    EXPECT_EQ(body, "B");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].header("User-Agent"), seen[1].header("User-Agent"));
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_NE(client.userAgent(), other.userAgent());
}

TEST(HttpClient, DroppedConnectionIsReplacedByANewOne) {
    TestServer server;
    server.serveBytes("/page", "page");
    server.serveBytes("/desc", "desc");
    HttpClient client(PageRequestProfile(), server.transport());
    std::string body;
    ASSERT_TRUE(client.get(server.url("/page"), body));
    client.dropConnection();
    ASSERT_TRUE(client.get(server.url("/desc"), body));
    ASSERT_TRUE(client.get(server.url("/desc"), body));
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].connection, 1);
    EXPECT_EQ(seen[1].connection, 2);
    EXPECT_EQ(seen[2].connection, 2); // the new connection is kept again
}

TEST(HttpClient, KeepsHttp11AfterAnHttp10Reply) {
    FaultServer server;
    server.on("/old", FaultServer::http10("old"));
    server.on("/moved", FaultServer::reply("HTTP/1.0 302 Found", "", {"Location: /next"}));
    server.on("/next", FaultServer::ok("next"));
    HttpClient client(PageRequestProfile(), server.transport({"item.jd.com"}));
    std::string body;
    ASSERT_TRUE(client.get("http://item.jd.com/old", body));
    EXPECT_EQ(body, "old");
    ASSERT_TRUE(client.get("http://item.jd.com/next", body));
    ASSERT_TRUE(client.get("http://item.jd.com/moved", body)); // an HTTP/1.0 redirect, followed
    EXPECT_EQ(body, "next");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 4u);
    for (const RecordedRequest& request : seen) {
        EXPECT_EQ(request.version, "HTTP/1.1") << request.target;
    }
}

// A connection that answered with HTTP/1.0 and offered to stay open is not used again: libcurl would send the next
// request over it as HTTP/1.0.
TEST(HttpClient, KeepsHttp11AfterAnHttp10KeepAliveReply) {
    FaultServer server;
    server.on("/old", FaultServer::keptOpen(FaultServer::http10("old", {"Connection: keep-alive"})));
    server.on("/moved", FaultServer::keptOpen(FaultServer::reply("HTTP/1.0 302 Found", "moved",
                                                                 {"Location: /next", "Connection: keep-alive"})));
    server.on("/next", FaultServer::keptOpen(FaultServer::reply("HTTP/1.1 200 OK", "next", {})));
    HttpClient client(PageRequestProfile(), server.transport({"item.jd.com"}));
    std::string body;
    ASSERT_TRUE(client.get("http://item.jd.com/old", body));
    ASSERT_TRUE(client.get("http://item.jd.com/next", body));
    ASSERT_TRUE(client.get("http://item.jd.com/moved", body)); // the hop after an HTTP/1.0 redirect
    EXPECT_EQ(body, "next");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 4u);
    for (const RecordedRequest& request : seen) {
        EXPECT_EQ(request.version, "HTTP/1.1") << request.target;
    }
    EXPECT_NE(seen[0].connection, seen[1].connection);
    EXPECT_NE(seen[2].connection, seen[3].connection);
}

// The 16th redirect in a row is an HTTP error holding that reply's body, as any error reply.
TEST(HttpClient, SixteenthRedirectIsAnHttpErrorWithItsBody) {
    FaultServer server;
    server.on("/loop", FaultServer::reply("HTTP/1.1 302 Found", "<p>还在跳转</p>", {"Location: /loop"}));
    HttpClient client(PageRequestProfile(), server.transport());
    std::string body;
    const auto got = client.get(server.url("/loop"), body);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, HttpFailure::Kind::Http);
    EXPECT_EQ(got.error().status, 302);
    EXPECT_EQ(got.error().message, "<p>还在跳转</p>");
    EXPECT_EQ(server.requests().size(), 16u);
}

TEST(HttpClient, FollowsUpToFifteenRedirectsForPagesAndUsageAndNoneForPictures) {
    TestServer server;
    server.serveBytes("/final", "arrived");
    const std::string fifteen = server.redirectChain("/r15", 15, "/final");
    const std::string sixteen = server.redirectChain("/r16", 16, "/final");
    struct Case {
        const char* name;
        RequestProfile profile;
        std::string path;
        std::optional<HttpFailure::Kind> failure;
    };
    const Case cases[] = {
        {"page, 15", PageRequestProfile(), fifteen, std::nullopt},
        {"page, 16", PageRequestProfile(), sixteen, HttpFailure::Kind::Http},
        {"usage, 15", UsageRequestProfile(), fifteen, std::nullopt},
        {"usage, 16", UsageRequestProfile(), sixteen, HttpFailure::Kind::Http},
        {"picture, 1", PictureRequestProfile(), "/r15/15", HttpFailure::Kind::Http},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client(c.profile, server.transport());
        std::string body;
        const HttpResult got = client.get(server.url(c.path), body);
        ASSERT_EQ(!got, c.failure.has_value()) << (got ? body : got.error().message);
        if (!got) {
            EXPECT_EQ(got.error().kind, *c.failure);
            EXPECT_FALSE(got.error().message.empty());
        } else {
            EXPECT_EQ(body, "arrived"); // the redirect replies' own bodies are not part of it
        }
    }
    HttpClient picture(PictureRequestProfile(), server.transport());
    std::string body;
    const HttpResult got = picture.get(server.url("/r15/15"), body);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().status, 302);
    EXPECT_EQ(server.requestsFor("/final").size(), 2u); // only the two complete chains got there
}

// The address a page came from after its redirects, for telling a login page from the product page: an absolute
// location and a relative one, and an address without redirects.
TEST(HttpClient, KnowsTheFinalAddressAfterRedirects) {
    TestServer server(TestServer::Scheme::Https);
    server.redirect("/item.htm", "https://login.taobao.com/member/login.jhtml?redirectURL=x");
    server.redirect("/member/login.jhtml", "/member/signin.htm");
    server.serveBytes("/member/signin.htm", "login");
    server.serveStatus("/gone", 404, "gone");
    HttpClient client(PageRequestProfile(), server.transport());
    std::string body;
    EXPECT_EQ(client.finalAddress(), "");
    ASSERT_TRUE(client.get("https://item.taobao.com/item.htm?id=1", body));
    EXPECT_EQ(body, "login");
    EXPECT_EQ(client.finalAddress(), "https://login.taobao.com/member/signin.htm");
    ASSERT_TRUE(client.get("https://login.taobao.com/member/signin.htm", body));
    EXPECT_EQ(client.finalAddress(), "https://login.taobao.com/member/signin.htm");
    ASSERT_FALSE(client.get("https://item.taobao.com/gone", body));
    EXPECT_EQ(client.finalAddress(), "https://item.taobao.com/gone");
}

// A page on a site's own host that redirects into the user's machine or network is not followed there: to a
// loopback, link-local or private address, written as an address or as localhost. A page on the machine itself
// (a local address to begin with) may redirect there.
TEST(HttpClient, RedirectsFromASiteIntoTheLocalNetworkAreRefused) {
    TestServer server;
    server.serveBytes("/inside", "inside");
    const std::string port = server.url("/").substr(server.url("/").rfind(':'));
    const std::vector<std::string> inside = {
        server.url("/inside"), "http://localhost" + port + "/inside", "http://169.254.169.254/latest/meta-data/",
        "http://192.168.1.1/", "http://[::1]" + port + "/inside",     "http://10.0.0.8/admin"};
    for (std::size_t n = 0; n < inside.size(); ++n)
        server.redirect("/item" + std::to_string(n) + ".htm", inside[n]);
    server.redirect("/local", "/inside");
    HttpClient client(PageRequestProfile(), server.transport({"item.taobao.com"}));
    for (std::size_t n = 0; n < inside.size(); ++n) {
        SCOPED_TRACE(inside[n]);
        std::string body;
        const HttpResult got = client.get("http://item.taobao.com/item" + std::to_string(n) + ".htm", body);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind, HttpFailure::Kind::InternalRedirect);
    }
    EXPECT_TRUE(server.requestsFor("/inside").empty());
    std::string body;
    ASSERT_TRUE(client.get(server.url("/local"), body));
    EXPECT_EQ(body, "inside");
}

TEST(InternalAddress, TellsTheMachineAndItsNetworkFromTheRest) {
    for (const char* host : {"127.0.0.1", "127.8.9.1", "localhost", "LocalHost.", "shop.localhost", "10.1.2.3",
                             "172.16.0.1", "172.31.255.255", "192.168.0.1", "169.254.169.254", "0.0.0.0", "[::1]",
                             "::1", "fe80::1", "fd00::5", "::ffff:127.0.0.1", "100.64.0.1"})
        EXPECT_TRUE(IsInternalHost(host)) << host;
    for (const char* host : {"item.taobao.com", "8.8.8.8", "172.32.0.1", "192.169.0.1", "2001:db8::1", "::ffff:8.8.8.8",
                             "localhost.example.com", ""})
        EXPECT_FALSE(IsInternalHost(host)) << host;
}

TEST(HttpClient, HttpErrorHoldsTheErrorReplysBody) {
    TestServer server;
    server.serveStatus("/gone", 404, "<html>\r\n没有这个页面\r\n</html>", "text/html; charset=utf-8");
    HttpClient client(PageRequestProfile(), server.transport());
    std::string body;
    const HttpResult got = client.get(server.url("/gone"), body);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, HttpFailure::Kind::Http);
    EXPECT_EQ(got.error().status, 404);
    EXPECT_EQ(got.error().message, "<html>\r\n没有这个页面\r\n</html>");
}

TEST(HttpClient, TransportFailuresCarryAMessage) {
    FaultServer faults;
    faults.on("/reset", FaultServer::resetAfter(std::string(4000, 'x'), 100));
    TestServer wrongHost(TestServer::Scheme::Https, TestServer::Certificate::WrongHost);
    TestServer shops(TestServer::Scheme::Https);
    wrongHost.serveBytes("/item.htm", "page");
    shops.serveBytes("/item.htm", "page");
    TransportTemplate untrusted = shops.transport({"item.taobao.com"});
    untrusted.caInfo.clear();
    int closedPort = 0;
    {
        FaultServer gone;
        closedPort = gone.port();
    }
    struct Case {
        const char* name;
        TransportTemplate transport;
        std::string address;
    };
    const Case cases[] = {
        {"reset mid-body", faults.transport(), faults.url("/reset")},
        {"certificate for another host", wrongHost.transport({"item.taobao.com"}), "https://item.taobao.com/item.htm"},
        {"certificate of an untrusted authority", untrusted, "https://item.taobao.com/item.htm"},
        {"nobody listening", {}, "http://127.0.0.1:" + std::to_string(closedPort) + "/"},
        {"not a web address", {}, "file:///etc/hostname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client(PageRequestProfile(), c.transport);
        std::string body;
        const HttpResult got = client.get(c.address, body);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind, HttpFailure::Kind::Transport);
        EXPECT_FALSE(got.error().message.empty());
    }
    // The same server with its authority trusted works: the failures above are the checks, not the set-up.
    HttpClient trusted(PageRequestProfile(), shops.transport({"item.taobao.com"}));
    std::string body;
    EXPECT_TRUE(trusted.get("https://item.taobao.com/item.htm", body));
}

// The read time-out is the longest silence, not a limit on the whole transfer.
TEST(HttpClient, ReadTimeoutLimitsSilenceNotTheWholeTransfer) {
    FaultServer server;
    const std::string body = "0123456789";
    server.on("/trickle", FaultServer::trickle(body, 50ms)); // longer than the time-out, never silent for long
    server.on("/stall", FaultServer::stallAfter(body, 5));
    HttpClient client(quickProfile(300ms), server.transport());
    std::string received;
    const HttpResult trickled = client.get(server.url("/trickle"), received);
    EXPECT_TRUE(trickled) << trickled.error().message;
    EXPECT_EQ(received, body);

    const HttpResult stalled = client.get(server.url("/stall"), received);
    ASSERT_FALSE(stalled);
    EXPECT_EQ(stalled.error().kind, HttpFailure::Kind::Transport);
    EXPECT_NE(stalled.error().message.find("300"), std::string::npos) << stalled.error().message;
}

// Header bytes end a silence too: a head that arrives a byte at a time, never silent for as long as the time-out
// but slower than it line by line, is received.
TEST(HttpClient, ReadTimeoutCountsHeaderBytes) {
    FaultServer server;
    server.on("/drip", FaultServer::dripHead(FaultServer::http10("whole"), 12ms));
    HttpClient client(quickProfile(200ms), server.transport());
    std::string received;
    const auto got = client.get(server.url("/drip"), received);
    EXPECT_TRUE(got) << (got ? "" : got.error().message);
    EXPECT_EQ(received, "whole");
}

// A body longer than the profile's limit ends the request, however it is sent; one of exactly the limit is whole.
TEST(HttpClient, BodyLimitEndsEndlessAndOversizedReplies) {
    FaultServer server;
    const std::string piece(64 * 1024, 'x');
    server.on("/endless", FaultServer::endless(piece, false));
    server.on("/chunks", FaultServer::endless(piece, true));
    server.on("/over", FaultServer::repeated(piece, 17));
    server.on("/exact", FaultServer::repeated(piece, 16));
    RequestProfile profile = PageRequestProfile();
    profile.bodyLimit = 16 * piece.size();
    HttpClient client(profile, server.transport());
    for (const char* path : {"/endless", "/chunks", "/over"}) {
        SCOPED_TRACE(path);
        std::string body;
        const HttpResult failure = client.get(server.url(path), body);
        ASSERT_FALSE(failure);
        EXPECT_EQ(failure.error().kind, HttpFailure::Kind::TooLarge);
        EXPECT_LE(body.size(), profile.bodyLimit);
    }
    std::string body;
    EXPECT_TRUE(client.get(server.url("/exact"), body));
    EXPECT_EQ(body.size(), profile.bodyLimit);
}

// A sink that keeps what the client announces and what it writes.
class AnnouncedSink : public BodySink {
public:
    std::vector<std::size_t> announced;
    std::string body;
    bool write(std::string_view bytes) override {
        body.append(bytes);
        return true;
    }
    void expect(std::size_t bytes) override { announced.push_back(bytes); }
    void restart() override { body.clear(); }
};

// The sink learns each reply's length once, before its body, capped at the limit; a reply without a length says
// nothing.
TEST(HttpClient, TellsTheSinkTheBodysLengthBeforeItArrives) {
    FaultServer server;
    const std::string piece(1000, 'x');
    server.on("/sized", FaultServer::repeated(piece, 5));
    server.on("/over", FaultServer::repeated(piece, 40));
    server.on("/unsized", FaultServer::Reply{"HTTP/1.0 200 OK\r\n\r\n", piece}); // ends where the connection does
    server.on("/moved", FaultServer::reply("HTTP/1.1 302 Found", "Moved", {"Location: /sized"}));
    RequestProfile profile = PageRequestProfile();
    profile.bodyLimit = 20 * piece.size();
    HttpClient client(profile, server.transport());
    struct Case {
        const char* path;
        bool succeeds;
        std::vector<std::size_t> announced;
    };
    for (const Case& c : {Case{"/sized", true, {5000}}, Case{"/over", false, {20000}}, Case{"/unsized", true, {}},
                          Case{"/moved", true, {5, 5000}}}) {
        SCOPED_TRACE(c.path);
        AnnouncedSink sink;
        EXPECT_EQ(static_cast<bool>(client.get(server.url(c.path), sink)), c.succeeds);
        EXPECT_EQ(sink.announced, c.announced);
        if (c.succeeds) {
            EXPECT_EQ(sink.body.size(), c.announced.empty() ? piece.size() : c.announced.back());
        }
    }
}

// A string body gets room for the whole reply at once.
TEST(HttpClient, StringBodyHasRoomForTheWholeReplyAtOnce) {
    FaultServer server;
    server.on("/sized", FaultServer::repeated(std::string(64 * 1024, 'x'), 16));
    HttpClient client(PageRequestProfile(), server.transport());
    std::string body;
    ASSERT_TRUE(client.get(server.url("/sized"), body));
    EXPECT_EQ(body.size(), 16u * 64 * 1024);
    EXPECT_EQ(body.capacity(), body.size());
}

// The deadline ends a request that the read time-out lets go on, because a byte keeps coming.
TEST(HttpClient, DeadlineEndsAReplyThatNeverFinishes) {
    FaultServer server;
    server.on("/trickle", FaultServer::trickle(std::string(1000, 'x'), 50ms));
    server.on("/quick", FaultServer::ok("whole"));
    RequestProfile profile = PageRequestProfile();
    profile.deadline = 600ms;
    HttpClient client(profile, server.transport());
    std::string body;
    const auto started = std::chrono::steady_clock::now();
    const HttpResult failure = client.get(server.url("/trickle"), body);
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.error().kind, HttpFailure::Kind::Deadline);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_LT(body.size(), 1000u);
    // Each request has its own deadline.
    EXPECT_TRUE(client.get(server.url("/quick"), body));
    EXPECT_EQ(body, "whole");
}

// An address with a control character is never sent, neither cut short at a NUL nor with the byte in it.
TEST(HttpClient, AddressWithAControlCharacterIsNeverRequested) {
    FaultServer server;
    server.on("/a.jpg", FaultServer::ok("picture"));
    const std::string base = server.url("/a.jpg");
    const std::string addresses[] = {base + std::string(1, '\0') + "x", base + "\nHost: other", base + "\t",
                                     base + "\x7f", base.substr(0, 10) + "\r" + base.substr(10)};
    HttpClient client(PictureRequestProfile(), server.transport());
    for (const std::string& address : addresses) {
        SCOPED_TRACE(testing::PrintToString(address));
        std::string body;
        const HttpResult failure = client.get(address, body);
        ASSERT_FALSE(failure);
        EXPECT_EQ(failure.error().kind, HttpFailure::Kind::BadAddress);
    }
    EXPECT_TRUE(server.requests().empty());
    std::string body;
    EXPECT_TRUE(client.get(base, body)); // the same address without the byte is fetched
}

TEST(HttpClient, PageClientsShareTheJarOthersKeepTheirOwn) {
    TestServer server;
    server.serveBytes("/set", "set", "text/html", {{"Set-Cookie", "session=abc; Path=/"}});
    server.serveBytes("/show", "show");
    CookieJar jar;
    auto cookieSent = [&](HttpClient& client) {
        std::string body;
        EXPECT_TRUE(client.get(server.url("/show"), body));
        return server.requests().back().header("Cookie");
    };
    std::string body;
    {
        HttpClient first(PageRequestProfile(), server.transport(), &jar);
        ASSERT_TRUE(first.get(server.url("/set"), body));
        EXPECT_EQ(cookieSent(first), "session=abc");
    }
    HttpClient later(PageRequestProfile(), server.transport(), &jar);
    EXPECT_EQ(cookieSent(later), "session=abc"); // a later extraction sends it again

    HttpClient picture(PictureRequestProfile(), server.transport(), &jar);
    EXPECT_EQ(cookieSent(picture), ""); // never sees the shared jar
    ASSERT_TRUE(picture.get(server.url("/set"), body));
    EXPECT_EQ(cookieSent(picture), "session=abc"); // its own jar, for its own life
    HttpClient usage(UsageRequestProfile(), server.transport(), &jar);
    EXPECT_EQ(cookieSent(usage), "");
}

TEST(CookieJar, OutlivedByAClientThatUsesIt) {
    TestServer server;
    server.serveBytes("/set", "set", "text/html", {{"Set-Cookie", "a=1"}});
    auto jar = std::make_unique<CookieJar>();
    HttpClient client(PageRequestProfile(), server.transport(), jar.get());
    jar.reset(); // the window is gone while a job still runs
    std::string body;
    EXPECT_TRUE(client.get(server.url("/set"), body));
    EXPECT_TRUE(client.get(server.url("/set"), body));
    EXPECT_EQ(server.requests().back().header("Cookie"), "a=1");
}

TEST(CookieJar, TakesCookiesFromClientsOnSeveralThreadsAtOnce) {
    TestServer server;
    for (int t = 0; t < 4; ++t) {
        const std::string name = "t" + std::to_string(t);
        server.serveBytes("/" + name, name, "text/html", {{"Set-Cookie", name + "=1; Path=/"}});
    }
    server.serveBytes("/show", "show");
    CookieJar jar;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            HttpClient client(PageRequestProfile(), server.transport(), &jar);
            std::string body;
            for (int i = 0; i < 20; ++i) {
                failures += client.get(server.url("/t" + std::to_string(t)), body) ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    HttpClient reader(PageRequestProfile(), server.transport(), &jar);
    std::string body;
    ASSERT_TRUE(reader.get(server.url("/show"), body));
    const std::string cookies = server.requests().back().header("Cookie");
    for (int t = 0; t < 4; ++t) {
        EXPECT_NE(cookies.find("t" + std::to_string(t) + "=1"), std::string::npos) << cookies;
    }
}

// The profiles' own time-outs: 12 s of silence mid-body is too long for a page (8 s) but not for a picture (15 s).
// Both clients wait at the same time, with the same profiles but shorter time-outs on either side of a shorter
// pause (libcurl looks at a silent transfer about once a second, so the pause stays well above that).
TEST(HttpClient, PageGivesUpOnSilenceThatAPictureSurvives) {
    FaultServer server;
    const std::string body(2000, 'p');
    EXPECT_LT(PageRequestProfile().readTimeout, 12s);
    EXPECT_GT(PictureRequestProfile().readTimeout, 12s);
    const auto waiting = [](RequestProfile profile, std::chrono::milliseconds timeout) {
        profile.readTimeout = timeout;
        return profile;
    };
    server.on("/pause", FaultServer::pauseAfter(body, 500, 2500ms));
    HttpResult pageGot;
    HttpResult pictureGot;
    std::string pictureBody;
    std::thread page([&] {
        HttpClient client(waiting(PageRequestProfile(), 300ms), server.transport());
        std::string received;
        pageGot = client.get(server.url("/pause"), received);
    });
    std::thread picture([&] {
        HttpClient client(waiting(PictureRequestProfile(), 6000ms), server.transport());
        pictureGot = client.get(server.url("/pause"), pictureBody);
    });
    page.join();
    picture.join();
    ASSERT_FALSE(pageGot);
    EXPECT_EQ(pageGot.error().kind, HttpFailure::Kind::Transport);
    EXPECT_TRUE(pictureGot) << pictureGot.error().message;
    EXPECT_EQ(pictureBody, body);
}

TEST(TestSupport, ServesGbkBytesUnchanged) {
    TestServer server;
    const std::string gbk = toGbk("主图颜色图");
    EXPECT_EQ(gbk, "\xD6\xF7\xCD\xBC\xD1\xD5\xC9\xAB\xCD\xBC");
    server.serveBytes("/gbk", gbk, "text/html; charset=gbk");
    HttpClient client(PageRequestProfile(), server.transport());
    std::string body;
    ASSERT_TRUE(client.get(server.url("/gbk"), body));
    EXPECT_EQ(body, gbk);
}

class LocalServersTest : public LocalServers {};

TEST_F(LocalServersTest, RealAddressesReachTheRightServer) {
    http.serveBytes("/p", "plain");
    https.serveBytes("/p", "secure");
    faults.on("/p", FaultServer::ok("fault"));
    HttpClient client(PictureRequestProfile(), transport({"img.alicdn.com"}));
    const std::pair<const char*, const char*> cases[] = {
        {"http://item.yhd.com/p", "plain"},
        {"https://img10.360buyimg.com/p", "secure"},
        {"https://img.alicdn.com/p", "secure"},
        {"http://img.alicdn.com/p", "fault"},
    };
    for (const auto& [address, expected] : cases) {
        std::string body;
        const HttpResult got = client.get(address, body);
        EXPECT_TRUE(got) << address << ": " << got.error().message;
        EXPECT_EQ(body, expected) << address;
    }
}

TEST(TestSupport, ServesManyKeptAliveClientsAtOnce) {
    TestServer server;
    server.serveBytes("/x", "x");
    std::vector<std::unique_ptr<HttpClient>> clients;
    for (int i = 0; i < 20; ++i) {
        clients.push_back(std::make_unique<HttpClient>(PictureRequestProfile(), server.transport()));
        std::string body;
        ASSERT_TRUE(clients.back()->get(server.url("/x"), body)) << i;
    }
    EXPECT_EQ(server.connectionCount(), 20);
}
