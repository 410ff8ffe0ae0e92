#include "check_files.h"
#include "fault_server.h"
#include "test_server.h"
#include "usage_request.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorla;
using namespace vorla::test;

namespace {

class RecordingPort : public CheckFilesPort {
public:
    void showMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

} // namespace

TEST(CheckFiles, ShowsTheFiveLineBoxOnlyWhenTlsIsMissing) {
    RecordingPort port;
    EXPECT_FALSE(CheckFiles(port, true));
    EXPECT_TRUE(port.shown.empty());

    EXPECT_TRUE(CheckFiles(port, false));
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].substr(0, port.shown[0].rfind("\r\n")),
              "您使用的软件不完整,请重新下载本软件的最新版。\r\n"
              "这将导致软件的部分功能不可用！\r\n"
              "软件缺少必要的库文件：ssleay32.dll  libeay32.dll\r\n"
              "库文件必须与主程序放在同一文件夹内");
    EXPECT_EQ(port.shown[0].substr(port.shown[0].rfind("\r\n") + 2).rfind("更新方法：", 0), 0u);
}

TEST(CheckFiles, PassesWithTheLibcurlOfThisBuild) {
    RecordingPort port;
    EXPECT_TRUE(LoadedCurlHasTls());
    EXPECT_FALSE(CheckFiles(port));
    EXPECT_TRUE(port.shown.empty());
}

TEST(SendUsageRequest, SendsOneUsageProfileGetOnTheCallingThread) {
    FaultServer server;
    server.on("/usage", FaultServer::ok("counted"));
    ASSERT_TRUE(SendUsageRequest(server.transport({"share.example.com"}), "http://share.example.com/usage?u=1"));
    ASSERT_EQ(server.requests().size(), 1u) << "the request is over when the call returns";
    const RecordedRequest request = server.requests()[0];
    EXPECT_EQ(request.target, "/usage?u=1");
    EXPECT_EQ(request.header("Host"), "share.example.com");
    EXPECT_EQ(request.header("Accept-Language"), "zh-CN");
}

TEST(SendUsageRequest, EmptyAddressSendsNothingAndFailuresStaySilent) {
    TestServer server;
    EXPECT_FALSE(SendUsageRequest(server.transport(), ""));
    int closedPort = 0;
    {
        FaultServer gone;
        closedPort = gone.port();
    }
    EXPECT_TRUE(SendUsageRequest({}, "http://127.0.0.1:" + std::to_string(closedPort) + "/usage"));
    server.serveStatus("/usage", 500, "broken");
    EXPECT_TRUE(SendUsageRequest(server.transport(), server.url("/usage")));
    EXPECT_EQ(server.requests().size(), 1u);
}
