// The batch's parts that need no server: list files, the retry rule, the polite order of products.
#include "address_list.h"
#include "command_line_locations.h"
#include "retrying_fetcher.h"
#include "site_scheduler.h"
#include "stop_request.h"
#include "string_sink.h"
#include "temp_folder.h"
#include "video_download.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vorla;
using namespace vorla::test;
namespace fs = std::filesystem;

namespace {

TEST(AddressList, SkipsBlankLinesAndCommentsAndTrimsEachLine) {
    std::istringstream in("\xEF\xBB\xBFhttps://a.example/1\r\n\n   \n# a comment\n\t https://b.example/2  \n#\n"
                          "https://c.example/3\t# the red one\nhttps://d.example/4#top  # a note\n");
    EXPECT_EQ(ReadAddressList(in), (std::vector<std::string>{"https://a.example/1", "https://b.example/2",
                                                             "https://c.example/3", "https://d.example/4#top"}));
}

// Answers with the scripted failures in turn, each after part of a body, then success.
class ScriptedFetcher : public PictureFetcher {
public:
    explicit ScriptedFetcher(std::vector<HttpFailure> failures) : m_failures(std::move(failures)) {}
    HttpResult get(const std::string&, BodySink& body) override {
        ++calls;
        if (static_cast<std::size_t>(calls) <= m_failures.size()) {
            body.write("cut short ");
            return fail(m_failures[static_cast<std::size_t>(calls) - 1]);
        }
        body.write("picture");
        return {};
    }
    int calls = 0;

private:
    std::vector<HttpFailure> m_failures;
};

HttpFailure http(long status) {
    return HttpFailure{HttpFailure::Kind::Http, status, "reply", false};
}

HttpFailure transport(bool transient) {
    return HttpFailure{HttpFailure::Kind::Transport, 0, transient ? "timed out" : "TLS failure", transient};
}

struct RetryCase {
    const char* name;
    HttpFailure failure;
    int requests; // when the failure comes every time
};

TEST(RetryingFetcher, RetriesTimeOutsResets429And5xxUpToThreeTimesAndNothingElse) {
    const RetryCase cases[] = {
        {"503", http(503), 3},        {"500", http(500), 3}, {"599", http(599), 3}, {"404", http(404), 1},
        {"403", http(403), 1},        {"429", http(429), 3}, {"302", http(302), 1}, {"time-out", transport(true), 3},
        {"TLS", transport(false), 1},
    };
    for (const RetryCase& c : cases) {
        auto scripted = std::make_unique<ScriptedFetcher>(std::vector<HttpFailure>(5, c.failure));
        ScriptedFetcher* inner = scripted.get();
        RetryingFetcher fetcher(std::move(scripted), 3, std::chrono::milliseconds(1));
        std::string body;
        StringSink sink(body);
        EXPECT_FALSE(fetcher.get("https://img.example/1.jpg", sink)) << c.name;
        EXPECT_EQ(inner->calls, c.requests) << c.name;
        EXPECT_EQ(fetcher.lastTries(), c.requests) << c.name;
    }
}

TEST(RetryingFetcher, ASuccessAfterAFailureEndsTheTries) {
    auto scripted = std::make_unique<ScriptedFetcher>(std::vector<HttpFailure>{http(502)});
    RetryingFetcher fetcher(std::move(scripted), 3, std::chrono::milliseconds(1));
    std::string body;
    StringSink sink(body);
    EXPECT_TRUE(fetcher.get("https://img.example/1.jpg", sink));
    EXPECT_EQ(body, "picture"); // nothing of the failed try is left before it
    EXPECT_EQ(fetcher.lastTries(), 2);
}

TEST(RetryingFetcher, NoRetryStartsOnceAStopIsRequested) {
    auto scripted = std::make_unique<ScriptedFetcher>(std::vector<HttpFailure>(5, http(503)));
    ScriptedFetcher* inner = scripted.get();
    RetryingFetcher fetcher(std::move(scripted), 3, std::chrono::milliseconds(1));
    StopRequest::request();
    std::string body;
    StringSink sink(body);
    EXPECT_FALSE(fetcher.get("https://img.example/1.jpg", sink));
    StopRequest::reset();
    EXPECT_EQ(inner->calls, 1);
}

// Two Taobao products around a JD one: the second Taobao product waits for the pause after the first, while the
// JD product goes meanwhile; an address of no site holds nobody up.
TEST(SiteScheduler, OtherSitesGoFirstWhileASiteRests) {
    using namespace std::chrono;
    SiteScheduler scheduler({kSiteTaobao, kSiteTaobao, kSiteJD, kSiteUnknown}, milliseconds(200), seconds(60));
    std::vector<std::size_t> order;
    std::vector<SiteCode> waitedFor;
    steady_clock::time_point firstDone;
    steady_clock::time_point secondStart;
    while (auto next = scheduler.next([&](SiteCode site, double) { waitedFor.push_back(site); })) {
        order.push_back(*next);
        if (*next == 1)
            secondStart = steady_clock::now();
        scheduler.finished(*next, false);
        if (*next == 0)
            firstDone = steady_clock::now();
    }
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 2, 3, 1}));
    EXPECT_EQ(waitedFor, std::vector<SiteCode>{kSiteTaobao});
    EXPECT_GE(secondStart - firstDone, milliseconds(150)); // 200 ms less the jitter
}

TEST(SiteScheduler, ARefusedProductMakesItsSiteWaitTheLongerPause) {
    using namespace std::chrono;
    SiteScheduler scheduler({kSiteTmall, kSiteTmall}, milliseconds(0), milliseconds(300));
    ASSERT_EQ(scheduler.next([](SiteCode, double) {}), 0u);
    scheduler.finished(0, true);
    double announced = 0;
    const auto before = steady_clock::now();
    EXPECT_EQ(scheduler.next([&](SiteCode, double seconds) { announced = seconds; }), 1u);
    EXPECT_GE(steady_clock::now() - before, milliseconds(250));
    EXPECT_GT(announced, 0.2);
}

TEST(HlsPlaylist, SegmentsResolveAgainstThePlaylistAndAnInitSectionComesFirst) {
    const std::string base = "https://v.example/a/b/index.m3u8?sig=1";
    const HlsPlaylist media =
        ReadHlsPlaylist("#EXTM3U\r\n#EXT-X-MAP:URI=\"init.mp4\"\r\n#EXTINF:4,\r\nseg1.m4s\r\n#EXTINF:4,\r\n"
                        "/c/seg2.m4s\r\n#EXTINF:4,\r\n//cdn.example/seg3.m4s\r\nhttp://o.example/seg4.m4s\r\n",
                        base);
    EXPECT_FALSE(media.variant);
    EXPECT_FALSE(media.encrypted);
    EXPECT_EQ(media.segments,
              (std::vector<std::string>{"https://v.example/a/b/init.mp4", "https://v.example/a/b/seg1.m4s",
                                        "https://v.example/c/seg2.m4s", "https://cdn.example/seg3.m4s",
                                        "http://o.example/seg4.m4s"}));
    const HlsPlaylist master = ReadHlsPlaylist("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=900,RESOLUTION=1x1\nhi.m3u8\n"
                                               "#EXT-X-STREAM-INF:BANDWIDTH=100\nlo.m3u8\n",
                                               base);
    EXPECT_TRUE(master.variant);
    EXPECT_EQ(master.segments, (std::vector<std::string>{"https://v.example/a/b/hi.m3u8"}));
    EXPECT_TRUE(ReadHlsPlaylist("#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\nseg.ts\n", base).encrypted);
    EXPECT_FALSE(ReadHlsPlaylist("#EXTM3U\n#EXT-X-KEY:METHOD=NONE\nseg.ts\n", base).encrypted);
    EXPECT_TRUE(IsHlsAddress("https://v.example/x.M3U8?a=b"));
    EXPECT_FALSE(IsHlsAddress("https://v.example/x.mp4?m3u8"));
    EXPECT_EQ(VideoFileName("7", 2, ".mp4"), "07-视频.mp4");
    EXPECT_EQ(VideoFileName("x", 2, ".mp4"), std::nullopt);
}

// In a build folder the command line reads the window's Config.ini from the window's folder.
TEST(CommandLineLocations, TheBuildFoldersCommandLineUsesTheWindowsFolder) {
    TempFolder temp;
    const fs::path src = temp.path() / "build" / "src";
    fs::create_directories(src / "cli");
    EXPECT_EQ(WindowProgramFolder((src / "cli").string() + "/"), (src / "cli").string() + "/");
    fs::create_directories(src / "app");
    writeFile(src / "app" / "vorla", "the window");
    EXPECT_EQ(WindowProgramFolder((src / "cli").string() + "/"), (src / "app").string() + "/");
    EXPECT_EQ(WindowProgramFolder("/usr/bin/"), "/usr/bin/");
}

} // namespace
