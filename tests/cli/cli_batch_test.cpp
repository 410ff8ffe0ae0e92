// vorla-cli get on real batch work, run as a process against the local shops' web: one run per output folder,
// pages served as pictures, honest reruns, files that went or changed, one folder per product, phone pictures
// of finished products, redirects and 429 replies, a full disk, several pictures at once.
#include "cli_get_support.h"
#include "cli_process.h"
#include "internal_address.h"
#include "sha256_digest.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

using namespace vorla;
using namespace vorla::test;

namespace {

const fs::path kJdFolder = "jd-100012345678";

const fs::path kNghttpd = "/usr/sbin/nghttpd";

// A port nothing listens on now.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

bool accepts(int port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

// nghttpd serving a folder over TLS with the tests' certificate; it speaks HTTP/2 and nothing else.
class Http2Server {
public:
    explicit Http2Server(const fs::path& documents) : m_port(freePort()) {
        const std::string tls = std::string(VORLA_FIXTURES_DIR) + "/tls/";
        m_pid = ::fork();
        if (m_pid == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execl(kNghttpd.c_str(), "nghttpd", "-d", documents.c_str(), std::to_string(m_port).c_str(),
                    (tls + "server.key").c_str(), (tls + "server.pem").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!accepts(m_port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Http2Server() {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    int port() const { return m_port; }

private:
    int m_port;
    pid_t m_pid = -1;
};

class CliBatch : public ::testing::Test {
protected:
    LocalWeb web;
    TempFolder temp;
    fs::path folder() const { return temp.path() / "out" / kJdFolder; }
    void serve(const std::string& address, std::string bytes, const std::string& type = "image/jpeg") {
        web.serverFor(address).serveBytes(pathOf(address), std::move(bytes), type);
    }
};

TEST_F(CliBatch, ASecondRunOnTheSameOutputFolderIsRefusedPlainly) {
    const ServedSite jd = serveSite(web, "jd");
    HeldPicture held(web, jd.rows[0].address, encodedPicture(50, 20, ".jpg"));
    CliProcess first(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_TRUE(held.waitForRequest());
    const fs::path second = temp.path() / "second";
    fs::create_directories(second);
    CliProcess other(getArguments({jd.address}, "../out"), web.transport(), second);
    EXPECT_EQ(other.wait(), 4);
    EXPECT_NE(other.err().find("另一个 vorla-cli 正在使用输出文件夹"), std::string::npos) << other.err();
    held.release();
    EXPECT_EQ(first.wait(), 0) << first.out();
    EXPECT_EQ(requestsFor(web, jd.address), 1u);
    EXPECT_EQ(manifestOf(folder())["status"], "complete");
}

TEST_F(CliBatch, APageServedAsAPictureFailsWithThatReason) {
    const ServedSite jd = serveSite(web, "jd");
    serve(jd.rows[1].address, "<html><body>403 Forbidden / Hotlinking is not allowed</body></html>", "image/jpeg");
    CliProcess cli(getArguments({jd.address}), web.transport(), temp.path());
    EXPECT_EQ(cli.wait(), 1);
    const json row = manifestOf(folder())["rows"][1];
    EXPECT_EQ(row["status"], "failed");
    EXPECT_EQ(row["reason_code"], "not-a-picture");
    EXPECT_EQ(row["reason"], "不是图片：text/html");
    EXPECT_FALSE(fs::exists(folder() / "2-主图.jpg"));
    EXPECT_EQ(manifestOf(folder())["status"], "incomplete");
}

// A rerun does not call a product with failed rows complete: it says how many still fail and exits 1, until
// --retry-failed fetches them.
TEST_F(CliBatch, ARerunSaysHowManyRowsStillFailUntilTheyAreFetched) {
    const ServedSite jd = serveSite(web, "jd");
    web.serverFor(jd.rows[1].address).serveStatus(pathOf(jd.rows[1].address), 404, "gone");
    CliProcess first(getArguments({jd.address}), web.transport(), temp.path());
    EXPECT_EQ(first.wait(), 1);
    CliProcess again(getArguments({jd.address}), web.transport(), temp.path());
    EXPECT_EQ(again.wait(), 1);
    EXPECT_NE(again.out().find("失败：1 张图片失败（用 --retry-failed 重新获取）"), std::string::npos) << again.out();
    EXPECT_EQ(manifestOf(folder())["status"], "incomplete");
    EXPECT_EQ(manifestOf(folder())["rows"][1]["reason_code"], "http-404");

    serve(jd.rows[1].address, encodedPicture(30, 15, ".jpg"));
    CliProcess retried(getArguments({"--retry-failed", jd.address}), web.transport(), temp.path());
    EXPECT_EQ(retried.wait(), 0) << retried.out();
    EXPECT_EQ(manifestOf(folder())["status"], "complete");
    EXPECT_EQ(requestsFor(web, jd.rows[0].address), 1u);
}

// A rerun fetches again a file that went or whose size changed; a change of the bytes alone is found with --verify.
TEST_F(CliBatch, ARerunFetchesFilesThatWentOrChanged) {
    const ServedSite jd = serveSite(web, "jd");
    CliProcess first(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(first.wait(), 0);
    const std::string original = readFile(folder() / "5.jpg");
    fs::remove(folder() / "1-主图.jpg");
    writeFile(folder() / "3-主图.jpg", "shorter");
    writeFile(folder() / "5.jpg", std::string(original.size(), 'x'));

    CliProcess sized(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(sized.wait(), 0) << sized.out();
    EXPECT_NE(sized.out().find("2 个文件缺失或已改变"), std::string::npos) << sized.out();
    EXPECT_TRUE(fs::exists(folder() / "1-主图.jpg"));
    EXPECT_EQ(requestsFor(web, jd.rows[0].address), 2u);
    EXPECT_EQ(requestsFor(web, jd.rows[2].address), 2u);
    EXPECT_EQ(requestsFor(web, jd.rows[4].address), 1u);

    CliProcess verified(getArguments({"--verify", jd.address}), web.transport(), temp.path());
    ASSERT_EQ(verified.wait(), 0);
    EXPECT_EQ(readFile(folder() / "5.jpg"), original);
    EXPECT_EQ(requestsFor(web, jd.rows[4].address), 2u);
    EXPECT_EQ(requestsFor(web, jd.rows[5].address), 1u);
    EXPECT_EQ(manifestOf(folder())["rows"][4]["sha256"], Sha256Hex(original));
}

// Another address of the same product (other query parameters), in the same run or a later one, is the same
// folder; a note after an address in the list file is a note.
TEST_F(CliBatch, AProductIsItsSiteAndItemId) {
    const ServedSite jd = serveSite(web, "jd");
    const std::string other = jd.address + "?spm=a1z10.1-c.w4.3&ns=1";
    web.serve(other, readFile(fs::path(VORLA_FIXTURES_DIR) / "sites" / "jd" / "page.html"));
    writeFile(temp.path() / "list.txt", jd.address + "\t# the black one\n" + other + "\n");
    CliProcess cli(getArguments({"-i", "list.txt"}), web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out();
    EXPECT_EQ(entryNames(temp.path() / "out"), (std::set<std::string>{kJdFolder.string()}));
    EXPECT_EQ(requestsFor(web, jd.address), 1u);
    EXPECT_EQ(requestsFor(web, jd.rows[0].address), 1u);
    EXPECT_EQ(manifestOf(folder())["address"], jd.address);

    CliProcess later(getArguments({other}), web.transport(), temp.path());
    ASSERT_EQ(later.wait(), 0) << later.out();
    EXPECT_EQ(entryNames(temp.path() / "out"), (std::set<std::string>{kJdFolder.string()}));
    EXPECT_EQ(requestsFor(web, jd.address), 1u);
}

// --phone converts a product finished in an earlier run too, records the phone files and says how many.
TEST_F(CliBatch, PhonePicturesOfFinishedProductsAreMadeAndRecorded) {
    const ServedSite jd = serveSite(web, "jd");
    CliProcess first(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(first.wait(), 0);
    CliProcess phone(getArguments({"--phone", "16", jd.address}), web.transport(), temp.path());
    ASSERT_EQ(phone.wait(), 0) << phone.out() << phone.err();
    std::set<std::string> made;
    for (const std::string& name : pictureFiles(folder())) {
        if (name.starts_with("Phone_"))
            made.insert(name);
    }
    ASSERT_EQ(made.size(), jd.rows.size());
    std::set<std::string> recorded;
    const json manifest = manifestOf(folder());
    for (const json& file : manifest["phone"]) {
        recorded.insert(file["file"].get<std::string>());
        EXPECT_EQ(file["bytes"], fs::file_size(folder() / file["file"].get<std::string>()));
    }
    EXPECT_EQ(recorded, made);
    EXPECT_NE(phone.out().find("手机图片 8 张"), std::string::npos) << phone.out();
}

TEST_F(CliBatch, PictureRedirectsAreFollowedAndA429IsTriedAgain) {
    const ServedSite jd = serveSite(web, "jd");
    const std::string& moved = jd.rows[2].address;
    web.serverFor(moved).redirect(pathOf(moved), "/moved/here.jpg");
    web.serverFor(moved).serveBytes("/moved/here.jpg", encodedPicture(33, 11, ".jpg"), "image/jpeg");
    const std::string& busy = jd.rows[3].address;
    auto calls = std::make_shared<int>(0);
    web.serverFor(busy).handle(pathOf(busy), [calls](const RecordedRequest&) {
        return ++*calls == 1 ? TestServer::Reply{429, "slow down", "text/plain", {{"Retry-After", "0"}}}
                             : TestServer::Reply{200, encodedPicture(10, 10, ".jpg"), "image/jpeg", {}};
    });
    CliProcess cli(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out();
    const json manifest = manifestOf(folder());
    EXPECT_EQ(manifest["rows"][2]["width"], 33);
    EXPECT_EQ(manifest["rows"][3]["tries"], 2);
}

// A file that cannot grow (here a file size limit, as on a full disk) stops the run at once with exit code 4:
// no further picture is started, of this product or the next.
TEST_F(CliBatch, AFullDiskStopsTheRunAtOnceWithExitCodeFour) {
    const ServedSite jd = serveSite(web, "jd");
    const ServedSite suning = serveSite(web, "suning");
    serve(jd.rows[0].address, "\xFF\xD8\xFF\xE0" + std::string(200000, '\0'));
    std::signal(SIGXFSZ, SIG_IGN); // the limit then fails the write instead of ending the process
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 100000;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    CliProcess cli(getArguments({"--connections", "1", jd.address, suning.address}), web.transport(), temp.path());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(cli.wait(), 4);
    const json manifest = manifestOf(folder());
    EXPECT_EQ(manifest["rows"][0]["reason_code"], "file-too-large");
    EXPECT_EQ(manifest["rows"][1]["status"], "pending");
    for (const ServedSite::Row& row : suning.rows)
        EXPECT_EQ(requestsFor(web, row.address), 0u);
    EXPECT_NE(cli.out().find("输出无法写入，运行已停止"), std::string::npos) << cli.out();
}

// An output folder that cannot be written is found before any page is fetched: exit code 4.
TEST_F(CliBatch, AnOutputFolderThatCannotBeWrittenStopsTheRunBeforeAnyPage) {
    const ServedSite jd = serveSite(web, "jd");
    writeFile(temp.path() / "taken", "a file where the folder should be");
    CliProcess cli(getArguments({jd.address}, "taken"), web.transport(), temp.path());
    EXPECT_EQ(cli.wait(), 4);
    EXPECT_NE(cli.err().find("输出文件夹 taken 无法写入"), std::string::npos) << cli.err();
    EXPECT_EQ(requestsFor(web, jd.address), 0u);
}

// While the first picture's reply is held, the next three are requested; the manifest keeps list order.
TEST_F(CliBatch, APicturesRowsAreFetchedSeveralAtOnceAndRecordedInListOrder) {
    const ServedSite jd = serveSite(web, "jd");
    HeldPicture held(web, jd.rows[0].address, encodedPicture(50, 20, ".jpg"));
    CliProcess cli(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_TRUE(held.waitForRequest());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto othersAsked = [&] {
        return requestsFor(web, jd.rows[1].address) + requestsFor(web, jd.rows[2].address) +
                   requestsFor(web, jd.rows[3].address) ==
               3u;
    };
    while (!othersAsked() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(othersAsked());
    held.release();
    ASSERT_EQ(cli.wait(), 0);
    const json manifest = manifestOf(folder());
    for (std::size_t i = 0; i < jd.rows.size(); ++i) {
        EXPECT_EQ(manifest["rows"][i]["number"], i + 1);
        EXPECT_EQ(manifest["rows"][i]["address"], jd.rows[i].address);
    }
}

// A connection left free by a product whose last picture is still on its way goes on with the next product's
// pictures; what the run prints of the next product still comes after the first has ended, its failures included.
TEST_F(CliBatch, TheNextProductsPicturesAreFetchedWhileTheLastOfOneIsHeld) {
    const ServedSite jd = serveSite(web, "jd");
    const ServedSite suning = serveSite(web, "suning");
    HeldPicture held(web, jd.rows.back().address, encodedPicture(50, 20, ".jpg"));
    const std::string& missing = suning.rows[0].address;
    web.serverFor(missing).serveStatus(pathOf(missing), 404, "gone");
    CliProcess cli(getArguments({"--connections", "2", jd.address, suning.address}), web.transport(), temp.path());
    ASSERT_TRUE(held.waitForRequest());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto nextAsked = [&] { return requestsFor(web, missing) > 0 && requestsFor(web, suning.rows[1].address) > 0; };
    while (!nextAsked() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(nextAsked());
    held.release();
    EXPECT_EQ(cli.wait(), 1) << cli.out();
    EXPECT_EQ(manifestOf(folder())["status"], "complete");
    const std::string out = cli.out();
    const std::size_t firstDone = out.find("[1/2] 完成");
    const std::size_t secondStarted = out.find("[2/2] " + suning.address);
    const std::size_t secondFailure = out.find("[2/2] 第 1 张失败");
    ASSERT_NE(firstDone, std::string::npos) << out;
    EXPECT_LT(firstDone, secondStarted) << out;
    EXPECT_LT(secondStarted, secondFailure) << out;
    EXPECT_NE(secondFailure, std::string::npos) << out;
    EXPECT_EQ(out.find("[1/2] 第 1 张失败"), std::string::npos) << out;
}

// The pages of a batch go over one connection to their site, kept open from one product to the next.
TEST_F(CliBatch, ThePagesOfOneSiteShareTheirConnection) {
    const ServedSite suning = serveSite(web, "suning");
    const std::string page = readFile(kSitesDir / "suning" / "page.html");
    std::vector<std::string> arguments = getArguments({"--connections", "1"});
    std::set<std::string> pictureHosts;
    for (const ServedSite::Row& row : suning.rows)
        pictureHosts.insert(HostOf(row.address));
    for (int product = 1; product <= 3; ++product) {
        const std::string address =
            "https://product.suning.com/0070067633/1060395000" + std::to_string(product) + ".html";
        web.serve(address, page);
        arguments.push_back(address);
    }
    CliProcess cli(arguments, web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out();
    // One connection for the pages, and the picture worker's one to each picture host.
    EXPECT_EQ(web.https.connectionCount(), 1 + static_cast<int>(pictureHosts.size()));
}

// The size of a picture of every usual format is in its row, read by whichever worker fetched it.
TEST_F(CliBatch, EveryPicturesSizeIsRecordedWhateverItsFormat) {
    const ServedSite jd = serveSite(web, "jd");
    const std::vector<std::string> formats = {".png", ".gif", ".webp", ".jpg"};
    for (std::size_t i = 0; i < formats.size(); ++i)
        serve(jd.rows[i].address, encodedPicture(31 + static_cast<int>(i), 17, formats[i]), "image/" + formats[i]);
    CliProcess cli(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out();
    const json manifest = manifestOf(folder());
    for (std::size_t i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(manifest["rows"][i]["width"], 31 + static_cast<int>(i)) << formats[i];
        EXPECT_EQ(manifest["rows"][i]["height"], 17) << formats[i];
    }
}

// A picture server that speaks HTTP/2 only is fetched from over HTTP/2.
TEST_F(CliBatch, PicturesComeOverHttp2WhereTheServerOffersIt) {
    if (!fs::exists(kNghttpd))
        GTEST_SKIP() << "nghttpd is missing: scripts/setup.sh installs it";
    const fs::path documents = temp.path() / "h2";
    fs::create_directories(documents / "p");
    writeFile(documents / "p" / "1.jpg", encodedPicture(40, 20, ".jpg"));
    writeFile(documents / "p" / "2.jpg", encodedPicture(41, 20, ".jpg"));
    Http2Server h2(documents);
    const std::string address = "https://product.suning.com/0070067633/10603950001.html";
    web.serve(address, "<html><head><meta charset=\"UTF-8\"><title>h2</title></head><body>"
                       "<div class=\"imgzoom-thumb-main\"><ul></ul></div><div id=\"productDetail\">"
                       "<p><img src2=\"//image.suning.cn/p/1.jpg\"></p><p><img src2=\"//image.suning.cn/p/2.jpg\"></p>"
                       "</div><div class=\"vertical-line\"></div></body></html>");
    TransportTemplate transport = web.transport();
    transport.connectTo.insert(transport.connectTo.begin(),
                               "image.suning.cn:443:127.0.0.1:" + std::to_string(h2.port()));
    CliProcess cli(getArguments({address}), transport, temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out() << cli.err();
    const json manifest = manifestOf(temp.path() / "out" / "suning-10603950001");
    ASSERT_EQ(manifest["rows"].size(), 2u);
    EXPECT_EQ(manifest["rows"][0]["width"], 40);
    EXPECT_EQ(manifest["rows"][1]["width"], 41);
}

// A video given as a file is saved as it is; one given as an HLS playlist is the master playlist's best variant,
// its segments (relative and absolute addresses) fetched in order and joined as they are, named by their bytes
// (MPEG-TS here). Both are recorded like pictures.
TEST_F(CliBatch, AVideoFileIsSavedAndAnHlsVideoIsItsSegmentsJoined) {
    const ServedSite tmall = serveSite(web, "tmall");
    const fs::path product = temp.path() / "out" / "tmall-600100200300";
    CliProcess file(getArguments({tmall.address}), web.transport(), temp.path());
    ASSERT_EQ(file.wait(), 0) << file.out() << file.err();
    EXPECT_EQ(manifestOf(product)["rows"][6]["file"], "07-视频.mp4");
    EXPECT_EQ(readFile(product / "07-视频.mp4"), kSmallVideo);

    const std::string& video = tmall.rows[6].address;
    const std::string folder = pathOf(video).substr(0, pathOf(video).rfind('/'));
    const std::string packet = std::string("G\x40\x00\x10", 4) + std::string(184, '\xff'); // MPEG-TS
    TestServer& server = web.serverFor(video);
    server.serveBytes(folder + "/master.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=200000\nlow/index.m3u8\n"
                                               "#EXT-X-STREAM-INF:BANDWIDTH=900000\nhigh/index.m3u8\n");
    server.serveBytes(folder + "/high/index.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\nseg1.ts\n"
                                                   "#EXTINF:4,\n/abs/seg2.ts\n#EXT-X-ENDLIST\n");
    server.serveBytes(folder + "/high/seg1.ts", packet + packet + packet, "video/mp2t");
    server.serveBytes("/abs/seg2.ts", packet + packet, "video/mp2t");
    std::string page = readFile(fs::path(VORLA_FIXTURES_DIR) / "sites" / "tmall" / "page.html");
    const std::string listed = video.substr(video.find("//"));
    ASSERT_NE(page.find(listed), std::string::npos);
    page.replace(page.find(listed), listed.size(), listed.substr(0, listed.rfind('/')) + "/master.m3u8");
    web.serve(tmall.address, page);

    CliProcess hls(getArguments({"--name", "hls", tmall.address}, "other"), web.transport(), temp.path());
    ASSERT_EQ(hls.wait(), 0) << hls.out() << hls.err();
    const json row = manifestOf(temp.path() / "other" / "hls")["rows"][6];
    EXPECT_EQ(row["status"], "downloaded");
    EXPECT_EQ(row["file"], "07-视频.ts");
    EXPECT_EQ(row["content_type"], "video/MP2T");
    EXPECT_EQ(readFile(temp.path() / "other" / "hls" / "07-视频.ts"), packet + packet + packet + packet + packet);
    EXPECT_EQ(server.requestsFor(folder + "/low/index.m3u8").size(), 0u);
}

// --dry-run lists each product and tells which rows a run would fetch and which it would skip; it writes nothing
// and fetches no picture.
TEST_F(CliBatch, ADryRunTellsWhatWouldBeFetchedAndWritesNothing) {
    const ServedSite jd = serveSite(web, "jd");
    CliProcess fresh(getArguments({"--dry-run", jd.address}), web.transport(), temp.path());
    ASSERT_EQ(fresh.wait(), 0) << fresh.out() << fresh.err();
    EXPECT_FALSE(fs::exists(temp.path() / "out"));
    EXPECT_NE(fresh.out().find("将获取第 1 张：" + jd.rows[0].address), std::string::npos) << fresh.out();
    EXPECT_NE(fresh.out().find("试运行：将获取 8 张，跳过 0 张"), std::string::npos) << fresh.out();

    CliProcess first(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(first.wait(), 0);
    fs::remove(folder() / "2-主图.jpg");
    const std::string before = readFile(folder() / "manifest.json");
    CliProcess again(getArguments({"--dry-run", jd.address}), web.transport(), temp.path());
    ASSERT_EQ(again.wait(), 0);
    EXPECT_NE(again.out().find("将获取第 2 张"), std::string::npos) << again.out();
    EXPECT_NE(again.out().find("跳过第 1 张（downloaded）"), std::string::npos) << again.out();
    EXPECT_NE(again.out().find("试运行：将获取 1 张，跳过 7 张"), std::string::npos) << again.out();
    EXPECT_EQ(readFile(folder() / "manifest.json"), before);
    EXPECT_FALSE(fs::exists(folder() / "2-主图.jpg"));
    EXPECT_EQ(requestsFor(web, jd.rows[1].address), 1u);
}

} // namespace
