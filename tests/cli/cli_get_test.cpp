// vorla-cli get, run as a process against the local shops' web: folders, manifests, names by content, resume,
// Ctrl+C, retries and a list file with bad entries.
#include "cli_get_support.h"
#include "cli_process.h"
#include "fault_server.h"
#include "refusal_markers.h"
#include "sha256_digest.h"
#include "shop_web.h"
#include "site_fixture.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <thread>

using namespace vorla;
using namespace vorla::test;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A Tmall HK address (its path differs from the other products' pages) whose page is the site's security check instead
// of the product.
const std::string kCheckedAddress = "https://detail.tmall.hk/hk/item.htm?id=601200300411";
const std::string kCheckPage = "<html><head><title>验证</title></head><body><!--rgv587_flag:sm--></body></html>";

class CliGet : public ::testing::Test {
protected:
    LocalWeb web;
    TempFolder temp;
    fs::path out() const { return temp.path() / "out"; }
};

TEST_F(CliGet, WritesAFolderAndAManifestPerProduct) {
    const ServedSite taobao = serveSite(web, "taobao");
    const ServedSite jd = serveSite(web, "jd", 40);
    CliProcess cli(getArguments({"--phone", "16", taobao.address, jd.address}), web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out() << cli.err();

    const fs::path jdFolder = out() / "jd-100012345678";
    const json manifest = manifestOf(jdFolder);
    EXPECT_EQ(manifest["address"], jd.address);
    EXPECT_EQ(manifest["site"], "jd");
    EXPECT_EQ(manifest["item_id"], "100012345678");
    EXPECT_EQ(manifest["status"], "complete");
    ASSERT_EQ(manifest["rows"].size(), jd.rows.size());
    // Row 3's address ends in ".png" and row 8's too, but both serve JPEG bytes: they are named by their content.
    EXPECT_EQ(pictureFiles(jdFolder),
              (std::set<std::string>{"1-主图.jpg", "2-主图.jpg", "3-主图.jpg", "4-主图.jpg", "5.jpg", "6.jpg", "7.jpg",
                                     "8.jpg", "Phone_1-主图.jpg", "Phone_2-主图.jpg", "Phone_3-主图.jpg",
                                     "Phone_4-主图.jpg", "Phone_5.jpg", "Phone_6.jpg", "Phone_7.jpg", "Phone_8.jpg"}));
    const json& third = manifest["rows"][2];
    EXPECT_EQ(third["number"], 3);
    EXPECT_EQ(third["kind"], "main");
    EXPECT_EQ(third["address"], jd.rows[2].address);
    EXPECT_EQ(third["file"], "3-主图.jpg");
    EXPECT_EQ(third["status"], "downloaded");
    const std::string bytes = readFile(jdFolder / "3-主图.jpg");
    EXPECT_EQ(third["bytes"], bytes.size());
    EXPECT_EQ(third["sha256"], Sha256Hex(bytes));
    EXPECT_EQ(third["content_type"], "image/jpeg");
    EXPECT_EQ(third["width"], 42);
    EXPECT_EQ(third["height"], 21);
    EXPECT_EQ(third["tries"], 1);

    const json taobaoManifest = manifestOf(out() / "taobao-601200300400");
    std::vector<std::string> expected(taobao.rows.size(), "downloaded");
    expected[6] = "skipped"; // the video row: its address is the video's information, not a file
    EXPECT_EQ(rowStatuses(taobaoManifest), expected);
    EXPECT_EQ(taobaoManifest["rows"][6]["kind"], "video");
    EXPECT_NE(cli.out().find("商品：完成 2 个，被拦截 0 个，失败 0 个"), std::string::npos) << cli.out();
}

TEST_F(CliGet, IdenticalPicturesAreMarkedAndDedupeRemovesTheLaterCopies) {
    const ServedSite jd = serveSite(web, "jd");
    const std::string same = encodedPicture(30, 30, ".png");
    for (int row : {1, 4, 6})
        web.serverFor(jd.rows[row].address).serveBytes(pathOf(jd.rows[row].address), same, "image/png");

    CliProcess marked(getArguments({jd.address}, "kept"), web.transport(), temp.path());
    ASSERT_EQ(marked.wait(), 0) << marked.out();
    const json kept = manifestOf(temp.path() / "kept" / "jd-100012345678");
    EXPECT_FALSE(kept["rows"][1].contains("duplicate_of"));
    EXPECT_EQ(kept["rows"][4]["duplicate_of"], 2);
    EXPECT_EQ(kept["rows"][6]["duplicate_of"], 2);
    EXPECT_EQ(kept["rows"][1]["file"], "2-主图.png");
    EXPECT_TRUE(fs::exists(temp.path() / "kept" / "jd-100012345678" / "5.png"));

    CliProcess deduped(getArguments({"--dedupe", "--name", "{site}.{id}", jd.address}), web.transport(), temp.path());
    ASSERT_EQ(deduped.wait(), 0) << deduped.out();
    const json removed = manifestOf(out() / "jd.100012345678");
    EXPECT_EQ(removed["rows"][4]["status"], "skipped");
    EXPECT_EQ(removed["rows"][4]["duplicate_of"], 2);
    EXPECT_FALSE(removed["rows"][4].contains("file"));
    EXPECT_EQ(pictureFiles(out() / "jd.100012345678"),
              (std::set<std::string>{"1-主图.jpg", "2-主图.png", "3-主图.jpg", "4-主图.jpg", "6.jpg", "8.jpg"}));
}

// A run killed in the middle of a product leaves whole files, the hidden part file of the picture in hand, and a
// manifest that says which; the next run fetches only what is missing, without listing the product again, and
// leaves no part file; a third run finds it complete and fetches nothing.
TEST_F(CliGet, ARunKilledMidProductIsCompletedByTheNextRun) {
    const ServedSite jd = serveSite(web, "jd");
    auto held = std::make_unique<HeldPicture>(web, jd.rows[4].address, encodedPicture(50, 20, ".jpg"));
    CliProcess killed(getArguments({"--connections", "1", jd.address}), web.transport(), temp.path());
    ASSERT_TRUE(held->waitForRequest());
    killed.signal(SIGKILL);
    EXPECT_EQ(killed.wait(), 128 + SIGKILL);
    held.reset();

    const fs::path folder = out() / "jd-100012345678";
    const json cut = manifestOf(folder);
    EXPECT_EQ(cut["status"], "incomplete");
    EXPECT_EQ(rowStatuses(cut), (std::vector<std::string>{"downloaded", "downloaded", "downloaded", "downloaded",
                                                          "pending", "pending", "pending", "pending"}));
    EXPECT_EQ(pictureFiles(folder),
              (std::set<std::string>{"1-主图.jpg", "2-主图.jpg", "3-主图.jpg", "4-主图.jpg", ".5.jpg.part"}));

    web.serverFor(jd.rows[4].address).serveBytes(pathOf(jd.rows[4].address), encodedPicture(50, 20, ".jpg"));
    CliProcess resumed(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(resumed.wait(), 0) << resumed.out();
    const json whole = manifestOf(folder);
    EXPECT_EQ(whole["status"], "complete");
    EXPECT_EQ(rowStatuses(whole), std::vector<std::string>(jd.rows.size(), "downloaded"));
    EXPECT_FALSE(fs::exists(folder / ".5.jpg.part"));
    EXPECT_EQ(requestsFor(web, jd.address), 1u);
    for (std::size_t row = 0; row < jd.rows.size(); ++row)
        EXPECT_EQ(requestsFor(web, jd.rows[row].address), row == 4 ? 2u : 1u) << row;

    CliProcess again(getArguments({jd.address}), web.transport(), temp.path());
    ASSERT_EQ(again.wait(), 0);
    EXPECT_NE(again.out().find("跳过：已完成"), std::string::npos) << again.out();
    EXPECT_EQ(requestsFor(web, jd.address), 1u);
    EXPECT_EQ(requestsFor(web, jd.rows[0].address), 1u);
}

TEST_F(CliGet, CtrlCEndsThePictureInHandAndLeavesATruthfulManifest) {
    const ServedSite jd = serveSite(web, "jd");
    HeldPicture held(web, jd.rows[4].address, encodedPicture(50, 20, ".jpg"));
    CliProcess cli(getArguments({"--connections", "1", jd.address}), web.transport(), temp.path());
    ASSERT_TRUE(held.waitForRequest());
    cli.signal(SIGINT);
    // The signal reaches the process when the system gets to it: the run says when it has seen it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (cli.err().find("收到中断") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    held.release();
    EXPECT_EQ(cli.wait(), 130);
    EXPECT_NE(cli.err().find("收到中断，正在停止（再按一次 Ctrl+C 立即退出）"), std::string::npos) << cli.err();

    const fs::path folder = out() / "jd-100012345678";
    const json manifest = manifestOf(folder);
    EXPECT_EQ(manifest["status"], "incomplete");
    EXPECT_EQ(rowStatuses(manifest), (std::vector<std::string>{"downloaded", "downloaded", "downloaded", "downloaded",
                                                               "downloaded", "pending", "pending", "pending"}));
    EXPECT_EQ(manifest["rows"][4]["width"], 50);
    EXPECT_TRUE(fs::exists(folder / "5.jpg"));
    EXPECT_EQ(requestsFor(web, jd.rows[5].address), 0u);
}

// 5xx replies and resets are tried three times, a 4xx reply once; --retry-failed later fetches only the failed rows.
TEST_F(CliGet, RetriesTransientFailuresOnlyAndRetryFailedFetchesOnlyThose) {
    const ServedSite jd = serveSite(web, "jd");
    const std::string& unavailable = jd.rows[0].address;
    const std::string& missing = jd.rows[1].address;
    const std::string& flaky = jd.rows[3].address;
    const std::string& reset = jd.rows[5].address; // http://img11.360buyimg.com/...
    web.serverFor(unavailable).serveStatus(pathOf(unavailable), 503, "busy");
    web.serverFor(missing).serveStatus(pathOf(missing), 404, "gone");
    auto flakyCalls = std::make_shared<int>(0);
    web.serverFor(flaky).handle(pathOf(flaky), [flakyCalls](const RecordedRequest&) {
        return ++*flakyCalls == 1 ? TestServer::Reply{500, "oops", "text/plain", {}}
                                  : TestServer::Reply{200, encodedPicture(10, 10, ".jpg"), "image/jpeg", {}};
    });
    FaultServer faults;
    faults.on(pathOf(reset), FaultServer::resetAfter(encodedPicture(10, 10, ".jpg"), 10));
    const TransportTemplate transport = mergeTransports({faults.transport({"img11.360buyimg.com"}), web.transport()});

    CliProcess first(getArguments({jd.address}), transport, temp.path());
    EXPECT_EQ(first.wait(), 1);
    const json manifest = manifestOf(out() / "jd-100012345678");
    EXPECT_EQ(rowStatuses(manifest), (std::vector<std::string>{"failed", "failed", "downloaded", "downloaded",
                                                               "downloaded", "failed", "downloaded", "downloaded"}));
    EXPECT_EQ(manifest["rows"][0]["reason"], "HTTP 503");
    EXPECT_EQ(manifest["rows"][1]["reason"], "HTTP 404");
    EXPECT_EQ(requestsFor(web, unavailable), 3u);
    EXPECT_EQ(requestsFor(web, missing), 1u);
    EXPECT_EQ(requestsFor(web, flaky), 2u);
    EXPECT_EQ(manifest["rows"][3]["tries"], 2);
    EXPECT_EQ(faults.requests().size(), 3u);
    EXPECT_EQ(manifest["rows"][5]["tries"], 3);

    web.serverFor(unavailable).serveBytes(pathOf(unavailable), encodedPicture(12, 12, ".jpg"), "image/jpeg");
    CliProcess retried(getArguments({"--retry-failed", jd.address}), transport, temp.path());
    EXPECT_EQ(retried.wait(), 1); // the 404 and the reset still fail
    EXPECT_EQ(rowStatuses(manifestOf(out() / "jd-100012345678")),
              (std::vector<std::string>{"downloaded", "failed", "downloaded", "downloaded", "downloaded", "failed",
                                        "downloaded", "downloaded"}));
    EXPECT_EQ(requestsFor(web, unavailable), 4u);
    EXPECT_EQ(requestsFor(web, missing), 2u);
    EXPECT_EQ(requestsFor(web, flaky), 2u);
    EXPECT_EQ(requestsFor(web, jd.rows[2].address), 1u);
    EXPECT_EQ(requestsFor(web, jd.address), 1u);
}

// A list file with a comment, a blank line, an address of no shop, one that is no web address, a product page
// that fails and one where the site asks for a security check: the good products still complete, and the exit
// code says that some did not.
TEST_F(CliGet, AListFileWithBadEntriesCompletesTheGoodOnes) {
    const ServedSite jd = serveSite(web, "jd");
    const ServedSite suning = serveSite(web, "suning", 60);
    const std::string gone = "https://item.taobao.com/item.htm?id=999999999";
    web.serveStatus(gone, 404, "<html>gone</html>");
    web.serve(kCheckedAddress, kCheckPage);
    writeFile(temp.path() / "list.txt", "# products of the week\n" + jd.address + "\n\n  ftp://files.example.com/x\n" +
                                            "https://www.example.com/item/12345.html\n" + gone + "\n" +
                                            kCheckedAddress + "\n" + suning.address + "\n");

    CliProcess cli(getArguments({"-i", "list.txt"}), web.transport(), temp.path());
    EXPECT_EQ(cli.wait(), 1);
    EXPECT_EQ(manifestOf(out() / "jd-100012345678")["status"], "complete");
    EXPECT_EQ(manifestOf(out() / "suning-10603950580")["status"], "complete");
    const json failed = manifestOf(out() / "taobao-999999999");
    EXPECT_EQ(failed["status"], "failed");
    EXPECT_EQ(failed["reason_code"], "gone");
    EXPECT_NE(cli.out().find("商品已下架"), std::string::npos) << cli.out(); // told apart from a failure
    EXPECT_EQ(failed["reason"], "商品已删除或下架（HTTP 404）");
    const json blocked = manifestOf(out() / "tmall-601200300411");
    EXPECT_EQ(blocked["status"], "blocked");
    EXPECT_EQ(blocked["reason_code"], "refused");
    EXPECT_NE(blocked["reason"].get<std::string>().find("安全验证页面"), std::string::npos);
    EXPECT_NE(cli.out().find("商品：完成 2 个，被拦截 1 个，失败 3 个"), std::string::npos) << cli.out();
}

TEST_F(CliGet, StopWhenBlockedEndsTheRunAtTheFirstRefusal) {
    const ServedSite jd = serveSite(web, "jd");
    web.serve(kCheckedAddress, kCheckPage);
    CliProcess cli(getArguments({"--stop-when-blocked", kCheckedAddress, jd.address}), web.transport(), temp.path());
    EXPECT_EQ(cli.wait(), 3);
    EXPECT_EQ(requestsFor(web, jd.address), 0u);
    EXPECT_NE(cli.out().find("完成 0 个，被拦截 1 个，失败 0 个，跳过 0 个，停止 1 个"), std::string::npos)
        << cli.out();
}

TEST_F(CliGet, TheNamePatternTakesThePagesTitle) {
    const ServedSite jd = serveSite(web, "jd");
    CliProcess cli(getArguments({"--name", "{title}", jd.address}), web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), 0) << cli.out();
    const std::string title = "【华为畅享10】华为 HUAWEI 畅享10 4GB+64GB 幻夜黑 全网通【行情 报价 价格 评测】-京东";
    ASSERT_EQ(entryNames(out()).size(), 1u);
    const std::string folder = *entryNames(out()).begin();
    EXPECT_TRUE(title.starts_with(folder)) << folder; // cut to a safe length at a character boundary
    EXPECT_EQ(manifestOf(out() / folder)["title"], title);
}

// Taobao's pages are decoded as GBK for the site's rules, but today's are served in UTF-8: the title is read from
// the page as it reads right, not as those rules read it.
TEST_F(CliGet, TheTitleOfAPageServedInUtf8OnASiteDecodedAsGbk) {
    const ServedSite taobao = serveSite(web, "../layouts/taobao-2025");
    CliProcess cli(getArguments({"--name", "{title}", taobao.address}), web.transport(), temp.path());
    cli.wait();
    const std::string title = "纯棉短袖T恤-淘宝网";
    ASSERT_EQ(entryNames(out()), (std::set<std::string>{title})) << cli.out();
    EXPECT_EQ(manifestOf(out() / title)["title"], title);
}

TEST_F(CliGet, JsonEventsForScripts) {
    const ServedSite jd = serveSite(web, "jd");
    CliProcess cli(getArguments({"--json", jd.address}), web.transport(), temp.path());
    ASSERT_EQ(cli.wait(), 0);
    std::vector<json> events;
    std::istringstream lines(cli.out());
    for (std::string line; std::getline(lines, line);)
        events.push_back(json::parse(line));
    ASSERT_EQ(events.size(), 1 + 1 + jd.rows.size() + 1 + 1);
    EXPECT_EQ(events.front()["event"], "product");
    EXPECT_EQ(events[1]["event"], "listed");
    EXPECT_EQ(events[1]["to_fetch"], jd.rows.size());
    std::set<std::string> files; // the pictures end in any order, several being fetched at once
    for (std::size_t i = 2; i < 2 + jd.rows.size(); ++i) {
        EXPECT_EQ(events[i]["event"], "picture");
        files.insert(events[i]["file"].get<std::string>());
    }
    EXPECT_TRUE(files.contains("1-主图.jpg"));
    EXPECT_EQ(files.size(), jd.rows.size());
    EXPECT_EQ(events[events.size() - 2]["outcome"], "done");
    EXPECT_EQ(events.back()["event"], "summary");
    EXPECT_EQ(events.back()["pictures"], jd.rows.size());
}

} // namespace

namespace {

// A product whose description cannot be had is listed in part: its pictures are fetched, the run says what is
// missing and exits 1, and the next run lists the product again.
TEST_F(CliGet, AProductListedWithoutItsDescriptionIsAPartialResult) {
    const ServedSite jd = serveSite(web, "jd");
    const SiteFixture fixture = loadFixture("jd");
    web.serveStatus(fixture.documentAddress, 404, "gone");
    CliProcess cli(getArguments({jd.address}), web.transport(), temp.path());
    EXPECT_EQ(cli.wait(), 1) << cli.out();
    EXPECT_NE(cli.out().find("只列出了部分图片"), std::string::npos) << cli.out();
    const json manifest = manifestOf(out() / "jd-100012345678");
    EXPECT_EQ(manifest["reason_code"], "description-unavailable");
    EXPECT_FALSE(manifest["rows"].empty());
    EXPECT_TRUE(fs::exists(out() / "jd-100012345678" / "1-主图.jpg"));

    const std::size_t pageRequests = web.requests().size();
    CliProcess again(getArguments({jd.address}), web.transport(), temp.path());
    EXPECT_EQ(again.wait(), 1) << again.out();
    EXPECT_GT(web.requests().size(), pageRequests); // listed again, not skipped as complete
}

} // namespace

namespace {

// A product page is tried again like a picture: after a 503, after a 429 (as long as the site asks, here one
// second), but a 403 only once.
TEST_F(CliGet, APageIsTriedAgainAfterA5xxOrA429ButNotAfterAnother4xx) {
    const ServedSite jd = serveSite(web, "jd");
    auto calls = std::make_shared<int>(0);
    web.serverFor(jd.address)
        .handle(pathOf(jd.address), [calls, page = readFile(kSitesDir / "jd" / "page.html")](const RecordedRequest&) {
            ++*calls;
            if (*calls == 1)
                return TestServer::Reply{503, "busy", "text/html", {}};
            if (*calls == 2)
                return TestServer::Reply{429, "slow down", "text/html", {{"Retry-After", "1"}}};
            return TestServer::Reply{200, page, "text/html", {}};
        });
    const std::string refused = "https://item.taobao.com/item.htm?id=403403403";
    web.serveStatus(refused, 403, "no");
    const auto started = std::chrono::steady_clock::now();
    CliProcess cli(getArguments({jd.address, refused}), web.transport(), temp.path());
    EXPECT_EQ(cli.wait(), 1) << cli.out();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)); // the site's own wait
    EXPECT_EQ(*calls, 3);
    EXPECT_EQ(manifestOf(out() / "jd-100012345678")["status"], "complete");
    EXPECT_EQ(web.serverFor(refused).requestsFor(pathOf(refused)).size(), 1u);
}

} // namespace

namespace {

// A page the browser saved is taken as a path or a file:// address, as the window takes it: its rows are those of
// the saved page, its folder is the product's of the address the page names.
TEST_F(CliGet, ASavedPageIsTakenAsThePathOrAddressOfItsFile) {
    const fs::path saved = fs::path(VORLA_FIXTURES_DIR) / "saved" / "jd";
    const SiteFixture fixture = LoadSiteFixture(saved / "expected-complete.txt");
    for (const std::string& row : fixture.rows)
        web.serve(row.substr(2), encodedPicture(20, 10, ".jpg"));
    const std::string path = (saved / "complete.html").string();
    CliProcess list({"list", "--delay", "0", "file://" + path}, web.transport(), temp.path());
    EXPECT_EQ(list.wait(), 0) << list.out() << list.err();
    for (const std::string& row : fixture.rows)
        EXPECT_NE(list.out().find(row.substr(2)), std::string::npos) << list.out();

    CliProcess get(getArguments({path}), web.transport(), temp.path());
    EXPECT_EQ(get.wait(), 0) << get.out() << get.err();
    const json manifest = manifestOf(out() / "jd-100012043978");
    EXPECT_EQ(manifest["address"], fixture.address);
    EXPECT_EQ(manifest["rows"].size(), fixture.rows.size());
    EXPECT_EQ(manifest["status"], "complete");
}

} // namespace

namespace {

// Ctrl+C while a product page stalls ends its transfer at once, not after the page's read time-out.
TEST_F(CliGet, CtrlCEndsAStalledPageAtOnce) {
    FaultServer faults;
    faults.on("/item.htm", FaultServer::stallAfter(std::string(4000, 'x'), 100));
    CliProcess cli(getArguments({"http://item.taobao.com/item.htm?id=1"}), faults.transport({"item.taobao.com"}),
                   temp.path());
    for (int wait = 0; wait < 500 && faults.requests().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(faults.requests().empty());
    const auto asked = std::chrono::steady_clock::now();
    cli.signal(SIGINT);
    EXPECT_EQ(cli.wait(), 130) << cli.out();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(4)); // the read time-out is 8 s
}

} // namespace

namespace {

// With --proxy every request goes through the proxy, the page and its pictures alike; the shop's own address is
// never looked up.
TEST_F(CliGet, EveryRequestGoesThroughTheProxyGiven) {
    const std::string address = "http://www.opple.com.cn/index.php/product/detail/id/7.html";
    const std::string picture = "http://www.opple.com.cn/uploads/goods/7.jpg";
    FaultServer proxy;
    proxy.on("http://www.opple.com.cn/index.php/product/detail/id/7.html",
             FaultServer::http10("<div class=\"slideshow productsldieshow\"><img src=\"" + picture + "\"></div>"));
    proxy.on(picture, FaultServer::http10(encodedPicture(20, 10, ".jpg")));
    CliProcess cli(getArguments({"--proxy", proxy.url(""), address}), TransportTemplate{}, temp.path());
    EXPECT_EQ(cli.wait(), 0) << cli.out() << cli.err();
    EXPECT_TRUE(fs::exists(out() / "opple-7" / "1-主图.jpg")) << cli.out();
    std::vector<std::string> targets;
    for (const RecordedRequest& request : proxy.requests())
        targets.push_back(request.target);
    EXPECT_EQ(targets, (std::vector<std::string>{address, picture}));
}

} // namespace
