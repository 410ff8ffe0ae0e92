#include "cookies_txt.h"

#include "http_client.h"
#include "test_server.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

TEST(CookiesTxtTest, ReadsTheNetscapeLinesAndLeavesOutTheRest) {
    const std::string file = "# Netscape HTTP Cookie File\r\n"
                             "\r\n"
                             ".taobao.com\tTRUE\t/\tTRUE\t1900000000\tcna\tabc\r\n"
                             "#HttpOnly_.taobao.com\tTRUE\t/\tFALSE\t0\t_tb_token_\tx=y\n"
                             "item.jd.com\tFALSE\t/cart\tFALSE\t0\tsid\t\n"
                             "# a comment\tTRUE\t/\tFALSE\t0\tno\tno\n"
                             "six.fields\tTRUE\t/\tFALSE\t0\tonly\n"
                             "bad.expiry\tTRUE\t/\tFALSE\tsoon\tn\tv\n"
                             "no.path\tTRUE\tcart\tFALSE\t0\tn\tv\n"
                             "ctl.value\tTRUE\t/\tFALSE\t0\tn\tv\x01";
    const std::vector<Cookie> cookies = ParseCookiesTxt(file);
    ASSERT_EQ(cookies.size(), 3u);
    EXPECT_EQ(cookies[0].domain, "taobao.com");
    EXPECT_TRUE(cookies[0].includeSubdomains);
    EXPECT_TRUE(cookies[0].secure);
    EXPECT_FALSE(cookies[0].httpOnly);
    EXPECT_EQ(cookies[0].expires, 1900000000);
    EXPECT_EQ(cookies[0].name, "cna");
    EXPECT_EQ(cookies[0].value, "abc");
    EXPECT_TRUE(cookies[1].httpOnly);
    EXPECT_EQ(cookies[1].value, "x=y");
    EXPECT_EQ(cookies[2].domain, "item.jd.com");
    EXPECT_FALSE(cookies[2].includeSubdomains);
    EXPECT_EQ(cookies[2].path, "/cart");
    EXPECT_EQ(cookies[2].value, "");
}

TEST(CookiesTxtTest, AMissingFileIsNoList) {
    EXPECT_FALSE(ReadCookiesTxt("/nonexistent/cookies.txt").has_value());
}

TEST(CookiesTxtTest, TheJarSendsEachCookieOnlyWhereItBelongs) {
    test::TestServer server(test::TestServer::Scheme::Https);
    server.serveBytes("/item.htm", "ok", "text/html");
    CookieJar jar;
    const std::vector<Cookie> cookies = ParseCookiesTxt(".taobao.com\tTRUE\t/\tTRUE\t0\tdomain\t1\n"
                                                        "item.taobao.com\tFALSE\t/\tTRUE\t0\thost\t2\n"
                                                        "img.taobao.com\tFALSE\t/\tTRUE\t0\tother\t3\n"
                                                        ".taobao.com\tTRUE\t/cart\tTRUE\t0\tpath\t4\n"
                                                        ".jd.com\tTRUE\t/\tTRUE\t0\tsite\t5\n"
                                                        ".taobao.com\tTRUE\t/\tTRUE\t1000\told\t6\n");
    EXPECT_EQ(AddCookies(jar, cookies), 6);
    HttpClient client(PageRequestProfile(), server.transport({"item.taobao.com"}), &jar);
    std::string body;
    ASSERT_TRUE(client.get("https://item.taobao.com/item.htm?id=1", body));
    const std::string sent = server.requests().at(0).header("Cookie");
    EXPECT_NE(sent.find("domain=1"), std::string::npos) << sent;
    EXPECT_NE(sent.find("host=2"), std::string::npos) << sent;
    for (const char* absent : {"other=", "path=", "site=", "old="})
        EXPECT_EQ(sent.find(absent), std::string::npos) << absent << " in " << sent;
}

TEST(CookiesTxtTest, ASecureCookieIsNotSentInTheClear) {
    test::TestServer server(test::TestServer::Scheme::Http);
    server.serveBytes("/item.htm", "ok", "text/html");
    CookieJar jar;
    AddCookies(jar, ParseCookiesTxt(".taobao.com\tTRUE\t/\tTRUE\t0\tsecret\t1\n"
                                    ".taobao.com\tTRUE\t/\tFALSE\t0\tplain\t2\n"));
    HttpClient client(PageRequestProfile(), server.transport({"item.taobao.com"}), &jar);
    std::string body;
    ASSERT_TRUE(client.get("http://item.taobao.com/item.htm", body));
    EXPECT_EQ(server.requests().at(0).header("Cookie"), "plain=2");
}

} // namespace
} // namespace vorla
