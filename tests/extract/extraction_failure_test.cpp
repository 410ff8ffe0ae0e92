// Every way an extraction can end early, and what the window sees of it.
#include "extraction_fake_port.h"
#include "extraction_job.h"
#include "extraction_local_web.h"
#include "fault_server.h"
#include "gbk_text.h"
#include "peak_memory.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::string kFetching = "status 获取网络数据中,请稍候...";
const std::string kHelpAddress = "https://help.example.invalid/1688";

// A Taobao page with two thumbnails, a video id and its description address, and that description document.
const std::string kTaobaoAddress = "https://item.taobao.com/item.htm?id=1";
const std::string kTaobaoDescription = "http://desc.alicdn.com/i1/1/desc.desc?var=desc";
const std::string kTaobaoPage = R"(<ul id="J_UlThumb"><li><img src="//img.alicdn.com/a/m1.jpg_50x50.jpg"></li>
<li><img src="//img.alicdn.com/a/m2.jpg_50x50.jpg"></li></ul>
<script>g.video = {"videoId":"77"}; descUrl: '//desc.alicdn.com/i1/1/desc.desc?var=desc'</script>)";
const std::string kTaobaoDocument = R"(var desc='<p><img src="https://img.alicdn.com/a/d1.jpg"></p>';)";
const std::vector<std::string> kTaobaoPageRows = {"1 https://img.alicdn.com/a/m1.jpg",
                                                  "1 https://img.alicdn.com/a/m2.jpg",
                                                  "3 http://cloud.video.taobao.com/videoapi/info.php?vid=77"};

// A 1688 page with one main picture whose description document is at kOfferDescription.
const std::string kOfferAddress = "https://detail.1688.com/offer/1.html";
const std::string kOfferDescription = "http://itemcdn.tmall.com/1688offer/icoss1.html";
const std::string kOfferPage =
    R"(<ul class="nav nav-tabs fd-clr"><li data-imgs='{"original":"https://cbu01.alicdn.com/img/ibank/m1.jpg"}'></li></ul>
<div id="desc-lazyload-container" data-tfs-url="http://itemcdn.tmall.com/1688offer/icoss1.html"></div>)";

std::vector<std::string> rowsOf(const PictureList& list) {
    std::vector<std::string> rows;
    for (const PictureRow& row : list.rows())
        rows.push_back(std::to_string(static_cast<int>(row.kind)) + " " + row.address);
    return rows;
}

std::string status(std::string_view text) {
    return "status " + std::string(text);
}

// The product page fails with an HTTP error reply that says neither that the product is gone nor that the site
// failed: its body, read in the site's character set, becomes the status text (the window shows its line breaks
// as "："), and nothing is listed.
struct HttpErrorCase {
    const char* name;
    SiteCode site;
    std::string address;
    int status;
    std::string body;
    std::string text;
};

class ProductPageHttpError : public testing::TestWithParam<HttpErrorCase> {};

TEST_P(ProductPageHttpError, ShowsTheErrorPageAndEnablesTheButton) {
    const HttpErrorCase& c = GetParam();
    LocalWeb web;
    web.serveStatus(c.address, c.status, c.body);
    FakeExtractionPort port;
    CookieJar jar;

    ExtractAndShow(c.address, c.site, port, web.transport(), jar);

    EXPECT_EQ(port.log, (std::vector<std::string>{kFetching, "enabled 1", "status " + c.text}));
    EXPECT_EQ(web.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProductPageHttpError,
    testing::Values(HttpErrorCase{"taobao_400_gbk", kSiteTaobao, kTaobaoAddress, 400,
                                  "<h1>\xD2\xB3\xC3\xE6\xB2\xBB\xB4\xE6\xD4\xDA</h1>\r\n<p>400</p>",
                                  "<h1>页面不存在</h1>\r\n<p>400</p>"},
                    HttpErrorCase{"suning_403_utf8", kSiteSuning, "https://product.suning.com/0070067633/1.html", 403,
                                  "商品已下架\r\n请稍后再试", "商品已下架\r\n请稍后再试"},
                    // An error page without text shows its status rather than a blank status line.
                    HttpErrorCase{"vancl_401_blank", kSiteVancl, "https://item.vancl.com/1.html", 401, " \r\n",
                                  "HTTP 401"}),
    [](const testing::TestParamInfo<HttpErrorCase>& info) { return info.param.name; });

// A product that is gone (404, 410, a redirect to the site's home page, the site's own notice) and a site that
// failed on its side (5xx, 429, its own error page) are each told in a box that says what happened and what to do,
// then on the status line; the error page's text is not shown.
struct NamedEndingCase {
    const char* name;
    SiteCode site;
    std::string address;
    int status;           // of the product page's reply
    std::string redirect; // with status 302: where the product's address leads
    std::string page;     // the reply's body
    ExtractionEnding ending;
    std::string boxHolds; // a part of the box's text
    long retryAfter = 0;
};

class NamedEnding : public testing::TestWithParam<NamedEndingCase> {};

TEST_P(NamedEnding, IsToldInABoxAndOnTheStatusLine) {
    const NamedEndingCase& c = GetParam();
    LocalWeb web;
    if (!c.redirect.empty()) {
        web.serverFor(c.address).redirect(pathOf(c.address), c.redirect);
        web.serve(c.redirect, c.page);
    } else if (c.status == 200) {
        web.serve(c.address, c.page);
    } else {
        std::vector<std::pair<std::string, std::string>> headers;
        if (c.retryAfter > 0)
            headers.push_back({"Retry-After", std::to_string(c.retryAfter)});
        web.serverFor(c.address).handle(pathOf(c.address), [c, headers](const RecordedRequest&) {
            return TestServer::Reply{c.status, c.page, "text/html", headers};
        });
    }
    FakeExtractionPort port;
    CookieJar jar;

    const ExtractionResult result = ExtractAndShow(c.address, c.site, port, web.transport(), jar);

    EXPECT_EQ(result.ending, c.ending);
    EXPECT_EQ(result.failure.retryAfter, c.retryAfter);
    const std::string status(c.ending == ExtractionEnding::Gone ? kGoneStatus : kSiteErrorStatus);
    ASSERT_EQ(port.talk().size(), 4u);
    EXPECT_EQ(port.talk()[1], "enabled 1");
    EXPECT_EQ(port.talk()[2].rfind("message ", 0), 0u);
    EXPECT_NE(port.talk()[2].find(c.boxHolds), std::string::npos) << port.talk()[2];
    EXPECT_EQ(port.talk()[3], "status " + status);
    EXPECT_EQ(port.list.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedEnding,
    testing::Values(
        NamedEndingCase{"taobao_404", kSiteTaobao, kTaobaoAddress, 404, "", "<h1>404</h1>", ExtractionEnding::Gone,
                        "HTTP 404"},
        NamedEndingCase{"vancl_410", kSiteVancl, "https://item.vancl.com/1.html", 410, "", "", ExtractionEnding::Gone,
                        "HTTP 410"},
        NamedEndingCase{"jd_to_home", kSiteJD, "https://item.jd.com/1.html", 302, "https://www.jd.com/",
                        "<html><title>京东</title></html>", ExtractionEnding::Gone, "首页"},
        NamedEndingCase{"taobao_notice", kSiteTaobao, kTaobaoAddress, 200, "",
                        toGbk("<html><body>很抱歉，您查看的宝贝不存在，可能已下架或者被转移。</body></html>"),
                        ExtractionEnding::Gone, "删除或下架"},
        NamedEndingCase{"suning_503", kSiteSuning, "https://product.suning.com/0070067633/1.html", 503, "",
                        "<html>busy</html>", ExtractionEnding::SiteError, "HTTP 503"},
        NamedEndingCase{"taobao_429_retry_after", kSiteTaobao, kTaobaoAddress, 429, "", "slow down",
                        ExtractionEnding::SiteError, "120 秒", 120},
        NamedEndingCase{"ebay_error_page", kSiteEbay, "https://www.ebay.com/itm/1", 200, "",
                        "<html><head><title>Error Page | eBay</title></head><body>Something went wrong on our end"
                        "</body></html>",
                        ExtractionEnding::SiteError, "出错页面"}),
    [](const testing::TestParamInfo<NamedEndingCase>& info) { return std::string(info.param.name); });

// The product page fails without a reply: libcurl's message becomes the status text.
void expectTransportFailure(const std::string& address, const TransportTemplate& transport) {
    FakeExtractionPort port;
    CookieJar jar;
    ExtractAndShow(address, kSiteTaobao, port, transport, jar);

    ASSERT_EQ(port.log.size(), 3u);
    EXPECT_EQ(port.log[0], kFetching);
    EXPECT_EQ(port.log[1], "enabled 1");
    EXPECT_EQ(port.log[2].rfind("status ", 0), 0u);
    EXPECT_GT(port.log[2].size(), std::string("status ").size() + 5);
    EXPECT_NE(port.log[2], kFetching);
    EXPECT_EQ(port.list.count(), 0);
}

TEST(ProductPageTransportError, ConnectionResetMidBody) {
    FaultServer server;
    server.on("/item.htm", FaultServer::resetAfter(kTaobaoPage, 20));
    expectTransportFailure("http://item.taobao.com/item.htm?id=1", server.transport());
}

TEST(ProductPageTransportError, CertificateForAnotherHost) {
    TestServer server(TestServer::Scheme::Https, TestServer::Certificate::WrongHost);
    server.serveBytes("/item.htm", kTaobaoPage, "text/html");
    expectTransportFailure(kTaobaoAddress, server.transport());
    EXPECT_TRUE(server.requests().empty());
}

TEST(ProductPageTransportError, NothingListening) {
    int port = 0;
    {
        TestServer gone(TestServer::Scheme::Https);
        port = gone.port();
    }
    expectTransportFailure(kTaobaoAddress, localTransport(443, port));
}

// A product page or description document longer than any real one is given up with its own status text; an endless
// page costs the process no more than the limit and its buffer's growth.
TEST(OversizedPages, EndWithThePageTooLargeText) {
    const std::string piece(1u << 20, ' ');
    FaultServer server;
    server.on("/item.htm", FaultServer::endless(piece, true));
    server.on("/page.htm", FaultServer::ok(kTaobaoPage));
    server.on("/i1/1/desc.desc", FaultServer::endless(piece, false));
    CookieJar jar;
    FakeExtractionPort page;
    const bool measured = ResetPeakMemory() && PeakMemoryKiB() >= 0;
    const long before = PeakMemoryKiB();
    ExtractAndShow("http://item.taobao.com/item.htm?id=1", kSiteTaobao, page, server.transport(), jar);
    EXPECT_EQ(page.log, (std::vector<std::string>{kFetching, "enabled 1", status(kPageTooLargeStatus)}));
    if (measured) {
        const long grownKiB = PeakMemoryKiB() - before;
        EXPECT_LT(grownKiB, 160 * 1024) << "peak memory grew by " << grownKiB << " KiB";
        std::cout << "[ memory   ] endless page: peak grew by " << grownKiB << " KiB\n";
    }

    FakeExtractionPort document;
    ExtractAndShow("http://item.taobao.com/page.htm?id=1", kSiteTaobao, document, server.transport(), jar);
    const std::vector<std::string> talk = document.talk();
    ASSERT_FALSE(talk.empty());
    EXPECT_EQ(talk.back(), status(kPageTooLargeStatus));
}

// What the status line is given for each failure of the product page; an error page is cut on the job's side.
TEST(PageFailureText, GivesEachFailureItsTextAndCutsLongErrorPages) {
    using Kind = HttpFailure::Kind;
    const std::string longPage = "<p>" + std::string(3 * kStatusTextLimit, 'x');
    const std::string longGbk = [] {
        std::string page;
        for (std::size_t i = 0; i < 3 * kStatusTextLimit; ++i)
            page += "\xD2\xB3"; // 页
        return page;
    }();
    std::string gbkCut;
    for (std::size_t i = 0; i < kStatusTextLimit; ++i)
        gbkCut += "页";
    // The table holds views only: a table of strings built in place makes GCC's optimiser doubt, in the clean-up
    // of a half-built table, that every string in it was made.
    struct Case {
        const char* name;
        Kind kind;
        long status;
        std::string_view message;
        TextEncoding encoding;
        std::string_view text;
    };
    const Case cases[] = {
        {"short error page", Kind::Http, 404, "<h1>gone</h1>", TextEncoding::Utf8, "<h1>gone</h1>"},
        {"long error page", Kind::Http, 500, longPage, TextEncoding::Utf8,
         std::string_view(longPage).substr(0, kStatusTextLimit)},
        {"long gbk error page", Kind::Http, 500, longGbk, TextEncoding::Gbk, gbkCut},
        {"blank error page", Kind::Http, 410, " \r\n", TextEncoding::Utf8, "HTTP 410"},
        {"transport", Kind::Transport, 0, "Connection refused", TextEncoding::Utf8, "Connection refused"},
        {"too large", Kind::TooLarge, 0, "Reply longer than 1 bytes", TextEncoding::Utf8, kPageTooLargeStatus},
        {"deadline", Kind::Deadline, 0, "No complete reply", TextEncoding::Utf8, kPageDeadlineStatus},
        {"control character", Kind::BadAddress, 0, "control", TextEncoding::Utf8, kBadAddressStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpFailure failure{c.kind, c.status, std::string(c.message)};
        EXPECT_EQ(PageFailureText(failure, c.encoding), c.text);
    }
}

// No description address can be found: the gallery rows stay, no video row is made, nothing more is fetched.
struct NoAddressCase {
    const char* name;
    SiteCode site;
    std::string address;
    std::string page;
    std::vector<std::string> rows;
};

class NoDescriptionAddress : public testing::TestWithParam<NoAddressCase> {};

TEST_P(NoDescriptionAddress, KeepsTheGalleryAndSaysTheAddressIsEmpty) {
    const NoAddressCase& c = GetParam();
    LocalWeb web;
    web.serve(c.address, c.page);
    FakeExtractionPort port;
    CookieJar jar;

    ExtractAndShow(c.address, c.site, port, web.transport(), jar);

    EXPECT_EQ(rowsOf(port.list), c.rows);
    EXPECT_EQ(port.talk(),
              (std::vector<std::string>{kFetching, "option main 1", status(kNoDescriptionAddressStatus), "enabled 1"}));
    EXPECT_EQ(web.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoDescriptionAddress,
    testing::Values(
        // 1688 takes the value as it stands: an empty attribute is an empty address.
        NoAddressCase{
            "offer_empty_attribute",
            kSite1688,
            kOfferAddress,
            R"(<ul class="nav nav-tabs fd-clr"><li data-imgs='{"original":"https://cbu01.alicdn.com/m1.jpg"}'></ul>
<div data-tfs-url=""></div>)",
            {"1 https://cbu01.alicdn.com/m1.jpg"}},
        // The address after the description host runs on to the next single quote: over 300 characters, so it
        // is empty, and the page's video id is not listed.
        NoAddressCase{"taobao_address_too_long",
                      kSiteTaobao,
                      kTaobaoAddress,
                      R"(<ul id="J_UlThumb"><li><img src="//img.alicdn.com/a/m1.jpg_50x50.jpg"></li></ul>)"
                      R"(<script>g.video = {"videoId":"77"}; descUrl: '//desc.alicdn.com/i1/1/)" +
                          std::string(300, 'd') + R"(';</script>)",
                      {"1 https://img.alicdn.com/a/m1.jpg"}}),
    [](const testing::TestParamInfo<NoAddressCase>& info) { return info.param.name; });

// A page without the site's description anchor names no document. Nothing is requested for an address made up
// from the wrong part of the page; the user sees what a description that cannot be fetched shows: the video row
// where the page names one, the message box, its status text, and for 1688 the help page.
struct MissingAnchorCase {
    const char* name;
    SiteCode site;
    std::string address;
    std::string page;
    std::vector<std::string> rows;
    bool opensHelp;
};

class MissingDescriptionAnchor : public testing::TestWithParam<MissingAnchorCase> {};

TEST_P(MissingDescriptionAnchor, ShowsTheDescriptionFailureWithoutARequest) {
    const MissingAnchorCase& c = GetParam();
    LocalWeb web;
    web.serve(c.address, c.page);
    FakeExtractionPort port;
    CookieJar jar;

    ExtractionResult outcome = ExtractAndShow(c.address, c.site, port, web.transport(), jar, kHelpAddress);

    EXPECT_EQ(rowsOf(port.list), c.rows);
    std::vector<std::string> ending = {"enabled 1", "message " + std::string(kDescriptionFailedMessage),
                                       status(kDescriptionFailedStatus)};
    if (c.opensHelp)
        ending.push_back("open " + kHelpAddress);
    std::vector<std::string> talk = port.talk();
    ASSERT_GE(talk.size(), ending.size());
    EXPECT_EQ(std::vector<std::string>(talk.end() - static_cast<long>(ending.size()), talk.end()), ending);
    EXPECT_EQ(web.targets(), (std::vector<std::string>{targetOf(c.address)}));
    EXPECT_EQ(outcome.ending, ExtractionEnding::DescriptionNotNamed);
    EXPECT_EQ(outcome.listedAny(), !c.rows.empty());
    EXPECT_EQ(port.lastStatus(), kDescriptionFailedStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingDescriptionAnchor,
    testing::Values(
        // Neither description host: the thumbnails and the video id are listed.
        MissingAnchorCase{"taobao", kSiteTaobao, kTaobaoAddress,
                          R"(<ul id="J_UlThumb"><li><img src="//img.alicdn.com/a/m1.jpg_50x50.jpg"></li>
<li><img src="//img.alicdn.com/a/m2.jpg_50x50.jpg"></li></ul><script>g.video = {"videoId":"77"}; x = 'y';</script>)",
                          kTaobaoPageRows, false},
        MissingAnchorCase{
            "offer_opens_help",
            kSite1688,
            kOfferAddress,
            R"(<ul class="nav nav-tabs fd-clr"><li data-imgs='{"original":"https://cbu01.alicdn.com/img/ibank/m1.jpg"}'></li></ul>)",
            {"1 https://cbu01.alicdn.com/img/ibank/m1.jpg"},
            true},
        MissingAnchorCase{
            "jd_nothing_listed", kSiteJD, "https://item.jd.com/1.html", "<html><body></body></html>", {}, false}),
    [](const testing::TestParamInfo<MissingAnchorCase>& info) { return info.param.name; });

// The description document cannot be fetched: the message box, then the status text, then for 1688 the help page.
struct DocumentFailureCase {
    const char* name;
    SiteCode site;
    std::string address;
    std::string page;
    std::string description;
    bool resetByServer; // otherwise a 404 reply
    std::string helpAddress;
    std::vector<std::string> rows;
    bool opensHelp;
};

class DescriptionFetchFails : public testing::TestWithParam<DocumentFailureCase> {};

TEST_P(DescriptionFetchFails, ShowsTheBoxThenTheStatus) {
    const DocumentFailureCase& c = GetParam();
    LocalWeb web;
    web.serve(c.address, c.page);
    web.serveStatus(c.description, 404, "<h1>Not Found</h1>");
    FaultServer fault;
    fault.on(pathOf(c.description), FaultServer::resetAfter(kTaobaoDocument, 10));
    TransportTemplate transport =
        c.resetByServer ? mergeTransports({web.https.transport(), fault.transport()}) : web.transport();
    FakeExtractionPort port;
    CookieJar jar;

    ExtractAndShow(c.address, c.site, port, transport, jar, c.helpAddress);

    EXPECT_EQ(rowsOf(port.list), c.rows);
    std::vector<std::string> talk = port.talk();
    std::vector<std::string> ending = {"enabled 1", "message " + std::string(kDescriptionFailedMessage),
                                       status(kDescriptionFailedStatus)};
    if (c.opensHelp)
        ending.push_back("open " + c.helpAddress);
    ASSERT_GE(talk.size(), ending.size());
    EXPECT_EQ(std::vector<std::string>(talk.end() - static_cast<long>(ending.size()), talk.end()), ending);
    EXPECT_EQ(std::count(talk.begin(), talk.end(), "enabled 1"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionFetchFails,
    testing::Values(DocumentFailureCase{"taobao_404", kSiteTaobao, kTaobaoAddress, kTaobaoPage, kTaobaoDescription,
                                        false, kHelpAddress, kTaobaoPageRows, false},
                    DocumentFailureCase{"taobao_reset", kSiteTaobao, kTaobaoAddress, kTaobaoPage, kTaobaoDescription,
                                        true, kHelpAddress, kTaobaoPageRows, false},
                    DocumentFailureCase{"offer_404_opens_help",
                                        kSite1688,
                                        kOfferAddress,
                                        kOfferPage,
                                        kOfferDescription,
                                        false,
                                        kHelpAddress,
                                        {"1 https://cbu01.alicdn.com/img/ibank/m1.jpg"},
                                        true},
                    DocumentFailureCase{"offer_404_without_help_address",
                                        kSite1688,
                                        kOfferAddress,
                                        kOfferPage,
                                        kOfferDescription,
                                        false,
                                        "",
                                        {"1 https://cbu01.alicdn.com/img/ibank/m1.jpg"},
                                        false}),
    [](const testing::TestParamInfo<DocumentFailureCase>& info) { return info.param.name; });

// An empty description document lists nothing more, and the job still ends with the count message rather than
// leaving the fetching text on the status line.
TEST(EmptyDescriptionDocument, EndsWithTheCountMessage) {
    LocalWeb web;
    web.serve(kTaobaoAddress, kTaobaoPage);
    web.serve(kTaobaoDescription, "");
    FakeExtractionPort port;
    CookieJar jar;

    ExtractAndShow(kTaobaoAddress, kSiteTaobao, port, web.transport(), jar);

    EXPECT_EQ(rowsOf(port.list), kTaobaoPageRows);
    EXPECT_EQ(port.talk(), (std::vector<std::string>{kFetching, "option main 1", "option main 1", "count 3",
                                                     status(ExtractionCountMessage(3)), "enabled 1"}));
}

// Pages and documents without the expected sections or tokens: only the count message, with no rows.
struct NothingFoundCase {
    const char* name;
    SiteCode site;
    std::string address;
    std::string page;
    std::string description; // empty: the site keeps its description in the page
    std::string document;
};

class NothingFound : public testing::TestWithParam<NothingFoundCase> {};

TEST_P(NothingFound, CountsZeroPictures) {
    const NothingFoundCase& c = GetParam();
    LocalWeb web;
    web.serve(c.address, c.page);
    if (!c.description.empty())
        web.serve(c.description, c.document);
    FakeExtractionPort port;
    port.background = true;
    CookieJar jar;

    ExtractAndShow(c.address, c.site, port, web.transport(), jar);

    EXPECT_EQ(port.list.count(), 0);
    std::vector<std::string> talk = port.talk();
    EXPECT_NE(std::find(talk.begin(), talk.end(), status("图片链接提取完毕！提取到图片 0 张。")), talk.end());
    EXPECT_EQ(std::count(talk.begin(), talk.end(), "enabled 1"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingFound,
    testing::Values(NothingFoundCase{"taobao", kSiteTaobao, kTaobaoAddress,
                                     "<p>J_UlThumb</p>descUrl: '//desc.alicdn.com/i1/1/desc.desc?var=desc'",
                                     kTaobaoDescription, "var desc='<p>no pictures here</p>';"},
                    NothingFoundCase{"vancl", kSiteVancl, "https://item.vancl.com/1.html",
                                     "<html><body>no gallery, no description</body></html>", "", ""}),
    [](const testing::TestParamInfo<NothingFoundCase>& info) { return info.param.name; });

// Any other failure inside the job: the rows listed so far stay, the button comes back, nothing else is said.
TEST(OtherFailure, KeepsTheRowsAndEnablesTheButton) {
    LocalWeb web;
    web.serve(kTaobaoAddress, kTaobaoPage);
    web.serve(kTaobaoDescription, kTaobaoDocument);
    FakeExtractionPort port;
    port.failOn("row ", FakeExtractionPort::Failure::Error);
    CookieJar jar;

    ExtractAndShow(kTaobaoAddress, kSiteTaobao, port, web.transport(), jar);

    EXPECT_EQ(rowsOf(port.list), (std::vector<std::string>{kTaobaoPageRows[0], kTaobaoPageRows[1]}));
    EXPECT_EQ(port.log.back(), "enabled 1");
    std::vector<std::string> talk = port.talk();
    EXPECT_EQ(std::count_if(talk.begin(), talk.end(), [](const std::string& e) { return e.rfind("status ", 0) == 0; }),
              1);
    EXPECT_EQ(web.requests().size(), 1u);
}

// The window goes away while the job runs: the job ends at once and quietly, whatever it was waiting for.
struct WindowGoneCase {
    const char* name;
    std::string failingCall;
    std::size_t requests;
};

class WindowGone : public testing::TestWithParam<WindowGoneCase> {};

TEST_P(WindowGone, EndsWithoutAnotherCall) {
    const WindowGoneCase& c = GetParam();
    LocalWeb web;
    web.serve(kTaobaoAddress, kTaobaoPage);
    web.serve(kTaobaoDescription, kTaobaoDocument);
    FakeExtractionPort port;
    port.failOn(c.failingCall, FakeExtractionPort::Failure::WindowGone);
    CookieJar jar;

    ExtractAndShow(kTaobaoAddress, kSiteTaobao, port, web.transport(), jar);

    ASSERT_FALSE(port.log.empty());
    EXPECT_EQ(port.log.back().rfind("failed " + c.failingCall, 0), 0u);
    EXPECT_EQ(std::count_if(port.log.begin(), port.log.end(),
                            [](const std::string& e) { return e.rfind("failed ", 0) == 0; }),
              1);
    EXPECT_EQ(web.requests().size(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowGone,
                         testing::Values(WindowGoneCase{"option", "option main", 1},
                                         WindowGoneCase{"append", "append ", 1}, WindowGoneCase{"video", "row ", 1},
                                         WindowGoneCase{"count", "count", 2}),
                         [](const testing::TestParamInfo<WindowGoneCase>& info) { return info.param.name; });

} // namespace
