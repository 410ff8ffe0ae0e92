// How the extraction job uses the options, the cookie jar and its one client.
#include "extraction_fake_port.h"
#include "extraction_job.h"
#include "extraction_local_web.h"

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

const std::string kTmallAddress = "https://detail.tmall.com/item.htm?id=2";
const std::string kTmallDescription = "http://dsc.taobaocdn.com/i2/2/desc.desc";
const std::string kTmallPage = R"page(<ul id="J_UlThumb"><li><img src="//img.alicdn.com/t/m1.jpg_60x60.jpg"></li></ul>
<ul class="J_TSaleProp tb-img"><li><a style="background:url(//img.alicdn.com/t/c1.jpg_40x40.jpg)"></a></li></ul>
<script>{"descUrl":"//dsc.taobaocdn.com/i2/2/desc.desc","valFlashUrl":"//cloud.video.taobao.com/play/v.mp4"}</script>)page";
const std::string kTmallDocument = R"(var desc='<img src="https://img.alicdn.com/t/d1.jpg">)"
                                   R"(<table background="https://img.alicdn.com/t/bg.jpg"><tr><td>)"
                                   R"(<img src="https://img.alicdn.com/t/d2.jpg"></td></tr></table>';)";

std::vector<std::string> rowsOf(const PictureList& list) {
    std::vector<std::string> rows;
    for (const PictureRow& row : list.rows())
        rows.push_back(std::to_string(static_cast<int>(row.kind)) + " " + row.address);
    return rows;
}

std::size_t indexOf(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

class TmallExtraction : public testing::Test {
protected:
    void SetUp() override {
        web.serve(kTmallAddress, kTmallPage);
        web.serve(kTmallDescription, kTmallDocument);
    }
    void run() { ExtractAndShow(kTmallAddress, kSiteTmall, port, web.transport(), jar); }

    LocalWeb web;
    FakeExtractionPort port;
    CookieJar jar;
};

TEST_F(TmallExtraction, ListsGalleryThenVideoThenDescription) {
    run();
    EXPECT_EQ(rowsOf(port.list),
              (std::vector<std::string>{"1 https://img.alicdn.com/t/m1.jpg", "2 https://img.alicdn.com/t/c1.jpg",
                                        "3 http://cloud.video.taobao.com/play/v.mp4",
                                        "0 https://img.alicdn.com/t/d1.jpg", "0 https://img.alicdn.com/t/d2.jpg"}));
    EXPECT_EQ(port.talk(), (std::vector<std::string>{"status 获取网络数据中,请稍候...", "option main 1",
                                                     "option main 1", "option background 0", "count 5",
                                                     "status " + ExtractionCountMessage(5), "enabled 1"}));
}

TEST_F(TmallExtraction, WithoutTheMainOptionListsOnlyTheDescription) {
    port.mainAndColour = false;
    run();
    EXPECT_EQ(rowsOf(port.list),
              (std::vector<std::string>{"0 https://img.alicdn.com/t/d1.jpg", "0 https://img.alicdn.com/t/d2.jpg"}));
}

// The background option is read when its rule is reached, after the rows of the rule before it.
TEST_F(TmallExtraction, ReadsTheBackgroundOptionWhenItsRuleIsReached) {
    port.background = true;
    run();
    EXPECT_EQ(rowsOf(port.list).back(), "0 https://img.alicdn.com/t/bg.jpg");
    std::size_t read = indexOf(port.log, "option background 1");
    EXPECT_LT(indexOf(port.log, "append 0 https://img.alicdn.com/t/d2.jpg 1"), read);
    EXPECT_GT(indexOf(port.log, "append 0 https://img.alicdn.com/t/bg.jpg 1"), read);
}

// Both requests of one extraction come from one client: one User-Agent, and the cookies the product page set go
// out with the description document and with the next extraction's page.
TEST_F(TmallExtraction, OneClientPerJobAndOneCookieJarForAll) {
    web.serve(kTmallAddress, kTmallPage, {{"Set-Cookie", "cna=abc123; Path=/; Domain=.tmall.com"}});
    web.serve(kTmallDescription, kTmallDocument, {{"Set-Cookie", "thw=cn; Path=/"}});
    run();
    FakeExtractionPort second;
    ExtractAndShow(kTmallAddress, kSiteTmall, second, web.transport(), jar);

    std::vector<RecordedRequest> pages = web.https.requests();
    std::vector<RecordedRequest> documents = web.http.requests();
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(pages[0].header("User-Agent"), documents[0].header("User-Agent"));
    EXPECT_FALSE(pages[0].hasHeader("Cookie"));
    EXPECT_EQ(pages[1].header("Cookie"), "cna=abc123");
    EXPECT_EQ(documents[1].header("Cookie"), "thw=cn");
}

// The description document is fetched on a new connection, also when it lives on the product page's server.
TEST(ExtractionJob, FetchesTheDescriptionOnAFreshConnection) {
    LocalWeb web;
    const std::string address = "https://www.dhgate.com/product/dress/1.html";
    web.serve(address, R"(<div data-url="https://www.dhgate.com/product/getdesc.do?itemcode=1"></div>)");
    web.serve("https://www.dhgate.com/product/getdesc.do", R"(<img src="https://www.dhresource.com/d1.jpg">)");
    FakeExtractionPort port;
    CookieJar jar;

    ExtractAndShow(address, kSiteDHgate, port, web.transport(), jar);

    std::vector<RecordedRequest> requests = web.https.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/product/getdesc.do?itemcode=1");
    EXPECT_NE(requests[0].connection, requests[1].connection);
    EXPECT_EQ(rowsOf(port.list), (std::vector<std::string>{"0 https://www.dhresource.com/d1.jpg"}));
}

} // namespace
