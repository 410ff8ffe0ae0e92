// The host between a browser (pipes standing in for its standard input and output) and a window (a socket that
// listens where the window's channel is, in a runtime folder of the test's own).
#include "browser_host.h"
#include "message_frames.h"
#include "temp_folder.h"
#include "window_channel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorla {
namespace {

using nlohmann::json;

TEST(MessageFramesTest, ATooLongFrameIsRefusedBeforeItsBodyIsRead) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::uint32_t length = 1000;
    ASSERT_TRUE(WriteAll(fds[1], reinterpret_cast<const char*>(&length), sizeof length));
    ASSERT_TRUE(WriteAll(fds[1], "body", 4));
    FrameResult frame = ReadFrame(fds[0], 999);
    ASSERT_TRUE(std::holds_alternative<FrameError>(frame));
    EXPECT_EQ(std::get<FrameError>(frame), FrameError::TooLarge);
    char rest[4];
    EXPECT_TRUE(ReadAll(fds[0], rest, 4)) << "the body is left where it was";
    ::close(fds[1]);
    EXPECT_EQ(std::get<FrameError>(ReadFrame(fds[0], 999)), FrameError::End);
    ::close(fds[0]);
}

TEST(MessageFramesTest, FramesInMemory) {
    std::size_t used = 0;
    std::string two;
    const std::uint32_t length = 2;
    two.append(reinterpret_cast<const char*>(&length), 4).append("{}");
    EXPECT_EQ(std::get<std::string>(ReadFrame(two, 10, used)), "{}");
    EXPECT_EQ(used, 6u);
    EXPECT_EQ(std::get<FrameError>(ReadFrame(two.substr(0, 5), 10, used)), FrameError::Cut);
    EXPECT_EQ(std::get<FrameError>(ReadFrame(two.substr(0, 3), 10, used)), FrameError::Cut);
    EXPECT_EQ(std::get<FrameError>(ReadFrame(two, 1, used)), FrameError::TooLarge);
    EXPECT_EQ(std::get<FrameError>(ReadFrame("", 10, used)), FrameError::End);
}

// A window that takes page messages on the channel and answers each with two rows.
class FakeWindow {
public:
    FakeWindow() {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = WindowChannelPath();
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        ::listen(m_fd, 4);
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeWindow() {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    int connections() const { return m_connections; }
    const std::string& received() const { return m_received; }

private:
    void serve() {
        for (;;) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            ++m_connections;
            char command = 0;
            if (ReadAll(client, &command, 1) && command == kPageCommand) {
                FrameResult frame = ReadFrame(client, 1 << 20);
                if (auto* text = std::get_if<std::string>(&frame))
                    m_received = *text;
                WriteFrame(client, json{{"listed", 2}, {"rows", {"a", "b"}}, {"status", "done"}}.dump());
            }
            ::close(client);
        }
    }

    int m_fd = -1;
    std::thread m_thread;
    std::atomic<int> m_connections{0};
    std::string m_received;
};

class BrowserHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old ? old : "";
        ::setenv("XDG_RUNTIME_DIR", m_runtime.str().c_str(), 1);
        ASSERT_EQ(::pipe(m_toHost), 0);
        ASSERT_EQ(::pipe(m_fromHost), 0);
    }
    void TearDown() override {
        ::close(m_fromHost[0]);
        m_oldRuntime.empty() ? ::unsetenv("XDG_RUNTIME_DIR") : ::setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }
    // Sends the frames as the browser does, closes the browser's end, and returns the host's answers.
    std::vector<json> talk(const std::vector<std::string>& frames, int* code = nullptr) {
        std::thread host([&] {
            const int result = ServeBrowser(m_toHost[0], m_fromHost[1]);
            if (code)
                *code = result;
            ::close(m_toHost[0]);
            ::close(m_fromHost[1]);
        });
        for (const std::string& frame : frames)
            WriteAll(m_toHost[1], frame.data(), frame.size());
        ::close(m_toHost[1]);
        std::vector<json> answers;
        for (;;) {
            FrameResult answer = ReadFrame(m_fromHost[0], 1 << 20);
            if (!std::holds_alternative<std::string>(answer))
                break;
            answers.push_back(json::parse(std::get<std::string>(answer)));
        }
        host.join();
        return answers;
    }
    static std::string frame(const std::string& body) {
        const auto length = static_cast<std::uint32_t>(body.size());
        return std::string(reinterpret_cast<const char*>(&length), 4) + body;
    }
    static std::string page(const std::string& address) {
        return json{{"type", "page"},
                    {"address", address},
                    {"title", "t"},
                    {"html", "<html></html>"},
                    {"cookies",
                     {{{"domain", ".eelly.com"}, {"name", "login"}, {"value", "1"}},
                      {{"domain", ".evil.example"}, {"name", "other"}, {"value", "2"}}}}}
            .dump();
    }

    test::TempFolder m_runtime;
    std::string m_oldRuntime;
    int m_toHost[2] = {-1, -1};
    int m_fromHost[2] = {-1, -1};
};

TEST_F(BrowserHostTest, APageGoesToTheWindowCheckedAndItsAnswerComesBack) {
    FakeWindow window;
    const std::vector<json> answers = talk({frame(page("https://www.eelly.com/goods/1.html"))});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[0]["listed"], 2);
    EXPECT_EQ(answers[0]["rows"], json({"a", "b"}));
    const json received = json::parse(window.received());
    EXPECT_EQ(received["address"], "https://www.eelly.com/goods/1.html");
    ASSERT_EQ(received["cookies"].size(), 1u) << "only the site's own cookie goes on";
    EXPECT_EQ(received["cookies"][0]["name"], "login");
}

TEST_F(BrowserHostTest, ARefusedMessageNeverReachesTheWindow) {
    FakeWindow window;
    const std::vector<json> answers =
        talk({frame(page("https://www.eelly.example/goods/1.html")), frame("not json"), frame("{}")});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["error"], kNotProductPageText);
    EXPECT_EQ(answers[1]["error"], kMessageMalformedText);
    EXPECT_EQ(answers[2]["error"], kMessageMalformedText);
    for (const json& answer : answers)
        EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(window.connections(), 0);
}

TEST_F(BrowserHostTest, AFrameTooLargeIsRefusedAndEndsTheTalk) {
    const std::uint32_t length = kLargestBrowserMessage + 1;
    int code = 0;
    const std::vector<json> answers = talk({std::string(reinterpret_cast<const char*>(&length), 4)}, &code);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["error"], kMessageTooLargeText);
    EXPECT_EQ(code, 1);
}

// The channel of the window on this desktop: one window per user and desktop, as the window's guard has it.
TEST_F(BrowserHostTest, TheWindowsChannelIsInTheUsersRuntimeFolder) {
    const std::string user = m_runtime.str() + "/HalvekMutex-" + std::to_string(::geteuid());
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    ::setenv("DISPLAY", ":7.1", 1);
    EXPECT_EQ(WindowChannelPath(), user + "-:7");
    ::unsetenv("DISPLAY");
    EXPECT_EQ(WindowChannelPath(), user);
    if (display != nullptr)
        ::setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
} // namespace vorla
