// A site that shows a login or security check instead of the product: the job says so and lists nothing.
#include "extraction_fake_port.h"
#include "extraction_job.h"
#include "extraction_local_web.h"
#include "refusal_markers.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::filesystem::path kRefusalsDir = std::filesystem::path(VORLA_FIXTURES_DIR) / "refusals";
const std::string kFetching = "status 获取网络数据中,请稍候...";

std::string readFixture(const std::string& name) {
    std::ifstream in(kRefusalsDir / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const std::vector<std::string> kRefusalTalk = {kFetching, "enabled 1", "message " + std::string(kRefusalMessage),
                                               "status " + std::string(kRefusalStatus)};

struct RefusedCase {
    const char* name;
    SiteCode site;
    std::string address;
    std::string fixture;
    int status;               // of the product page's reply
    std::string redirectedTo; // empty: the page itself is the refusal
};

class RefusedPage : public testing::TestWithParam<RefusedCase> {};

// Nothing is listed and nothing more is fetched: no option is read, no description is requested.
TEST_P(RefusedPage, ShowsTheBoxAndListsNothing) {
    const RefusedCase& c = GetParam();
    LocalWeb web;
    std::string servedAt = c.address;
    if (!c.redirectedTo.empty()) {
        web.serverFor(c.address).redirect(pathOf(c.address), c.redirectedTo);
        servedAt = c.redirectedTo;
    }
    if (c.status == 200)
        web.serve(servedAt, readFixture(c.fixture));
    else
        web.serveStatus(servedAt, c.status, readFixture(c.fixture));
    FakeExtractionPort port;
    CookieJar jar;

    ExtractionResult outcome = ExtractAndShow(c.address, c.site, port, web.transport(), jar);

    EXPECT_EQ(port.log, kRefusalTalk);
    EXPECT_EQ(port.list.count(), 0);
    EXPECT_EQ(web.requests().size(), c.redirectedTo.empty() ? 1u : 2u);
    EXPECT_EQ(outcome.ending, ExtractionEnding::Refused);
    EXPECT_EQ(port.lastStatus(), kRefusalStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPage,
    testing::Values(
        RefusedCase{"taobao_login_redirect", kSiteTaobao, "https://item.taobao.com/item.htm?id=1", "login.html", 200,
                    "https://login.taobao.com/member/login.jhtml?redirectURL=item"},
        RefusedCase{"jd_risk_handler_redirect", kSiteJD, "https://item.jd.com/1.html", "login.html", 200,
                    "https://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=x"},
        RefusedCase{"ebay_signin_redirect", kSiteEbay, "https://www.ebay.com/itm/1", "login.html", 200,
                    "https://signin.ebay.com/ws/eBayISAPI.dll?SignIn"},
        RefusedCase{"tmall_security_check", kSiteTmall, "https://detail.tmall.com/item.htm?id=2", "security_check.html",
                    200, ""},
        RefusedCase{"tmall_punish", kSiteTmall, "https://detail.tmall.com/item.htm?id=2", "punish.html", 200, ""},
        // The denial page comes with an error status: it is a refusal, not an error page for the status line.
        RefusedCase{"ebay_access_denied_403", kSiteEbay, "https://www.ebay.com/itm/1", "access_denied.html", 403, ""},
        RefusedCase{"jd_access_denied_200", kSiteJD, "https://item.jd.com/1.html", "access_denied_plain.html", 200,
                    ""}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// An ordinary Taobao page whose scripts carry punish, x5secdata and _____tmd_____ is read as usual.
TEST(OrdinaryPage, WithTheWordsOfARefusalInItsScriptsIsListed) {
    LocalWeb web;
    const std::string address = "https://item.taobao.com/item.htm?id=5";
    web.serve(address, readFixture("ordinary_taobao.html"));
    web.serve("http://desc.alicdn.com/i5/5/desc.desc", R"(var desc='<img src="https://img.alicdn.com/d/5.jpg">';)");
    FakeExtractionPort port;
    CookieJar jar;

    ExtractionResult outcome = ExtractAndShow(address, kSiteTaobao, port, web.transport(), jar);

    std::vector<std::string> rows;
    for (const PictureRow& row : port.list.rows())
        rows.push_back(std::to_string(static_cast<int>(row.kind)) + " " + row.address);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 https://img.alicdn.com/imgextra/i1/5/O1CN01aa.jpg",
                                              "3 http://cloud.video.taobao.com/videoapi/info.php?vid=501",
                                              "0 https://img.alicdn.com/d/5.jpg"}));
    EXPECT_EQ(outcome.ending, ExtractionEnding::Listed);
    EXPECT_EQ(port.lastStatus(), ExtractionCountMessage(3));
}

// A product page whose own rules list it is no refusal, though a script in it carries a refusal's words within the
// size they are looked for in: each marker in turn, in a site fixture's page, which lists what it always lists.
struct MarkedPageCase {
    const char* name;
    const char* site; // the fixture under tests/fixtures/sites
    std::string script;
    std::size_t padTo; // bytes of the page in all
};

class MarkedProductPage : public testing::TestWithParam<MarkedPageCase> {};

TEST_P(MarkedProductPage, IsListedAsUsual) {
    const MarkedPageCase& c = GetParam();
    const std::filesystem::path dir = std::filesystem::path(VORLA_FIXTURES_DIR) / "sites" / c.site;
    SiteFixture fixture = LoadSiteFixture(dir / "expected.txt");
    std::string page = readSiteFile(c.site, fixture.pageFile);
    const std::size_t body = page.rfind("</body>");
    std::string script = "<script>" + c.script + "</script>";
    if (page.size() + script.size() < c.padTo)
        script += std::string(c.padTo - page.size() - script.size(), ' ');
    page.insert(body == std::string::npos ? page.size() : body, script);
    LocalWeb web;
    web.serve(fixture.address, page);
    if (!fixture.documentFile.empty())
        web.serveFile(fixture.documentAddress, dir / fixture.documentFile);
    FakeExtractionPort port;
    CookieJar jar;

    ExtractionResult outcome = ExtractAndShow(fixture.address, fixture.site, port, web.transport(), jar);

    EXPECT_EQ(outcome.ending, ExtractionEnding::Listed);
    EXPECT_EQ(RowsOf(port.list), fixture.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkedProductPage,
    testing::Values(MarkedPageCase{"punish", "taobao",
                                   "window._config_ = {\"action\":\"captcha\",\"url\":\"/punish\"};", 300 * 1024},
                    MarkedPageCase{"rgv587", "tmall", "document.write('<!--rgv587_flag:sm-->');", 100 * 1024},
                    MarkedPageCase{"access_denied", "opple", "var e='Access Denied'; var r='Reference #18.1';",
                                   8 * 1024}),
    [](const testing::TestParamInfo<MarkedPageCase>& info) { return std::string(info.param.name); });

// An error page that is no refusal still shows its text on the status line, and the job failed.
TEST(OrdinaryPage, ErrorPageIsAFailure) {
    LocalWeb web;
    const std::string address = "https://www.ebay.com/itm/1";
    web.serveStatus(address, 400, "<h1>Not Found</h1>");
    FakeExtractionPort port;
    CookieJar jar;

    ExtractionResult outcome = ExtractAndShow(address, kSiteEbay, port, web.transport(), jar);

    EXPECT_EQ(port.log, (std::vector<std::string>{kFetching, "enabled 1", "status <h1>Not Found</h1>"}));
    EXPECT_EQ(outcome.ending, ExtractionEnding::PageFailed);
    EXPECT_EQ(port.lastStatus(), "<h1>Not Found</h1>");
}

} // namespace
