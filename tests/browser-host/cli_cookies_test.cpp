// vorla-cli --cookies: the cookies of a cookies.txt file go with the product page and its pictures, to their own
// hosts only.
#include "cli_process.h"
#include "temp_folder.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorla {
namespace {

std::string eellyPage() {
    std::ifstream in(std::string(VORLA_FIXTURES_DIR) + "/sites/eelly/page.html", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kWall = "<html><body><h1>Access Denied</h1>Reference #18.2f3c1002.1700000000</body></html>";

class CliCookiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string page = eellyPage();
        m_shop.handle("/goods/3012345.html", [page](const test::RecordedRequest& request) {
            test::TestServer::Reply reply;
            if (request.header("Cookie").find("login=s3cret") == std::string::npos) {
                reply.status = 403;
                reply.body = kWall;
            } else {
                reply.body = page;
                reply.contentType = "text/html; charset=gbk";
            }
            return reply;
        });
        m_folder.write("cookies.txt", "# Netscape HTTP Cookie File\n"
                                      "#HttpOnly_.eelly.com\tTRUE\t/\tTRUE\t0\tlogin\ts3cret\n"
                                      ".taobao.com\tTRUE\t/\tTRUE\t0\tother\tsite\n");
    }
    TransportTemplate transport() const { return m_shop.transport({"www.eelly.com", "img.eelly.com"}); }

    test::TestServer m_shop{test::TestServer::Scheme::Https};
    test::TempFolder m_folder;
};

TEST_F(CliCookiesTest, TheFilesCookiesOpenTheWall) {
    const std::string address = "https://www.eelly.com/goods/3012345.html";
    test::CliProcess with({"list", "--cookies", m_folder.file("cookies.txt"), address}, transport(), m_folder.path());
    EXPECT_EQ(with.wait(), 0) << with.err();
    EXPECT_NE(with.out().find("img.eelly.com/G02/M00/1A/2B/o1a.jpg"), std::string::npos) << with.out();
    for (const test::RecordedRequest& request : m_shop.requests())
        EXPECT_EQ(request.header("Cookie"), "login=s3cret") << "the other site's cookie stays home";

    test::CliProcess without({"list", address}, transport(), m_folder.path());
    EXPECT_EQ(without.wait(), 1);
    EXPECT_EQ(without.out().find("o1a.jpg"), std::string::npos);
}

TEST_F(CliCookiesTest, ThePicturesAreFetchedWithTheCookiesToo) {
    m_shop.handle("/G02/M00/1A/2B/o1a.jpg", [](const test::RecordedRequest& request) {
        test::TestServer::Reply reply;
        reply.status = request.header("Cookie").empty() ? 403 : 200;
        reply.body = "picture";
        reply.contentType = "image/jpeg";
        return reply;
    });
    test::CliProcess get({"get", "--cookies", m_folder.file("cookies.txt"), "-o", m_folder.file("out"),
                          "https://www.eelly.com/goods/3012345.html"},
                         transport(), m_folder.path());
    get.wait();
    const std::vector<test::RecordedRequest> pictures = m_shop.requestsFor("/G02/M00/1A/2B/o1a.jpg");
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures[0].header("Cookie"), "login=s3cret");
    const std::string manifest = m_folder.read("out/eelly-3012345/manifest.json");
    EXPECT_FALSE(manifest.empty());
    EXPECT_EQ(manifest.find("s3cret"), std::string::npos) << "no cookie in the manifest";
}

TEST_F(CliCookiesTest, AFileThatCannotBeReadIsAUsageError) {
    test::CliProcess cli({"list", "--cookies", m_folder.file("missing.txt"), "https://www.eelly.com/goods/1.html"},
                         transport(), m_folder.path());
    EXPECT_EQ(cli.wait(), 2);
    EXPECT_NE(cli.err().find("--cookies"), std::string::npos) << cli.err();
}

} // namespace
} // namespace vorla
