// The window with pages from the browser: over the channel as the host sends them, listed at their own
// address, with their cookies for the page's description document and pictures only.
#include "browser_message.h"
#include "browser_page_channel.h"
#include "form_fixture.h"
#include "job_threads.h"
#include "message_frames.h"
#include "single_instance.h"
#include "test_server.h"
#include "window_channel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QStringDecoder>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

using namespace vorla;

namespace {

std::string fixture(const std::string& path) {
    std::ifstream in(std::string(VORLA_FIXTURES_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fixture's rows: every main, colour, video and description line of its expected.txt.
std::vector<std::string> expectedRows(const std::string& site) {
    std::vector<std::string> rows;
    std::istringstream lines(fixture("sites/" + site + "/expected.txt"));
    for (std::string line; std::getline(lines, line);) {
        for (const char* kind : {"main ", "colour ", "video ", "description "}) {
            if (line.starts_with(kind))
                rows.push_back(line.substr(std::strlen(kind)));
        }
    }
    return rows;
}

// The page as the browser shows it: UTF-8, whatever the site sends.
std::string shownPage(const std::string& site) {
    const std::string bytes = fixture("sites/" + site + "/page.html");
    if (site == "suning" || site == "meilishuo")
        return bytes;
    QStringDecoder gbk("GB18030");
    const QString text = gbk.decode(QByteArray::fromStdString(bytes));
    return text.toStdString();
}

BrowserPage browserPage(const std::string& site, const std::string& address, std::vector<Cookie> cookies) {
    BrowserPage page;
    page.address = address;
    page.site = ProductPageSite(address);
    page.title = "t";
    page.html = shownPage(site);
    page.cookies = std::move(cookies);
    return page;
}

Cookie loginCookie(const std::string& domain) {
    Cookie cookie;
    cookie.domain = domain;
    cookie.includeSubdomains = true;
    cookie.name = "login";
    cookie.value = "s3cret";
    return cookie;
}

class BrowserWindowTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        enterWorkPage();
        m_server.listen(QString::fromStdString(m_runtime.file("channel")));
        connect();
    }
    void TearDown() override {
        EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
        FormTest::TearDown();
    }
    void connect() {
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection())
                new BrowserPageChannel(socket, *form);
        });
    }
    // Sends the message as the host does and waits for the window's answer.
    nlohmann::json send(const std::string& message) {
        QLocalSocket client;
        client.connectToServer(m_server.fullServerName());
        EXPECT_TRUE(client.waitForConnected(5000));
        const auto length = static_cast<std::uint32_t>(message.size());
        client.write(QByteArray(1, kPageCommand));
        client.write(reinterpret_cast<const char*>(&length), 4);
        client.write(message.data(), static_cast<qint64>(message.size()));
        QByteArray answer;
        EXPECT_TRUE(waitUntil([&] {
            answer += client.readAll();
            std::size_t used = 0;
            return std::holds_alternative<std::string>(
                ReadFrame(std::string_view(answer.constData(), answer.size()), 1 << 24, used));
        }));
        std::size_t used = 0;
        FrameResult frame = ReadFrame(std::string_view(answer.constData(), answer.size()), 1 << 24, used);
        return nlohmann::json::parse(std::get<std::string>(frame));
    }
    std::vector<std::string> listedRows() {
        std::vector<std::string> rows;
        for (const PictureRow& row : form->pictureList().list().rows())
            rows.push_back(row.address);
        return rows;
    }

    test::TempFolder m_runtime;
    QLocalServer m_server;
};

TEST_F(BrowserWindowTest, APageFromTheBrowserIsListedAtItsOwnAddressAndAnswered) {
    const std::string address = "https://www.eelly.com/goods/3012345.html";
    const nlohmann::json answer = send(PageMessage(browserPage("eelly", address, {})));
    EXPECT_EQ(answer["listed"], 7);
    EXPECT_EQ(answer["rows"].get<std::vector<std::string>>(), expectedRows("eelly"));
    EXPECT_EQ(answer["status"], "图片链接提取完毕！提取到图片 7 张。");
    EXPECT_EQ(listedRows(), expectedRows("eelly"));
    EXPECT_EQ(form->TBURLEdit->text().toStdString(), address);
    EXPECT_EQ(form->siteCode(), 11);
}

TEST_F(BrowserWindowTest, ThePagesCookiesGoWithItsDescriptionDocument) {
    // Gome keeps its description apart, on a host of its own domain.
    test::TestServer documents(test::TestServer::Scheme::Http);
    documents.serveBytes("/html/prodhtml/productDesc/descHtml/201908/desc09/9140012345/1130543210.html",
                         fixture("sites/gome/desc.html"), "text/html; charset=gbk");
    form->setTransport(documents.transport({"desc.gome.com.cn"}));
    form->BackgroundChkbox->setChecked(true);
    const std::string address = "https://item.gome.com.cn/9140012345-1130543210.html";
    const nlohmann::json answer = send(PageMessage(browserPage("gome", address, {loginCookie("gome.com.cn")})));
    EXPECT_EQ(answer["rows"].get<std::vector<std::string>>(), expectedRows("gome"));
    ASSERT_EQ(documents.requests().size(), 1u);
    EXPECT_EQ(documents.requests()[0].header("Cookie"), "login=s3cret");
}

TEST_F(BrowserWindowTest, ThePicturesOfThePageAreDownloadedWithItsCookiesAndLaterOnesWithout) {
    test::TestServer pictures(test::TestServer::Scheme::Https);
    for (const std::string& row : expectedRows("eelly"))
        pictures.serveBytes(row.substr(row.find('/', 8)), "picture", "image/jpeg");
    form->setTransport(pictures.transport({"img.eelly.com"}));
    const std::string address = "https://www.eelly.com/goods/3012345.html";
    send(PageMessage(browserPage("eelly", address, {loginCookie("eelly.com")})));
    form->DownSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return pictures.requests().size() == 7 && form->DownSpeedButton->isEnabled(); }));
    for (const test::RecordedRequest& request : pictures.requests())
        EXPECT_EQ(request.header("Cookie"), "login=s3cret");

    pictures.clearRequests();
    send(PageMessage(browserPage("eelly", address, {})));
    form->DownSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return pictures.requests().size() >= 1 && form->DownSpeedButton->isEnabled(); }));
    for (const test::RecordedRequest& request : pictures.requests())
        EXPECT_EQ(request.header("Cookie"), "") << "the cookies belonged to the page before";
}

TEST_F(BrowserWindowTest, AMessageThatFailsTheCheckIsAnsweredAndListsNothing) {
    const nlohmann::json answer = send(
        nlohmann::json{{"type", "page"}, {"address", "https://example.com/goods/1.html"}, {"html", "<html>"}}.dump());
    EXPECT_EQ(answer["listed"], 0);
    EXPECT_EQ(answer["status"], kNotProductPageText);
    EXPECT_TRUE(listedRows().empty());
}

TEST_F(BrowserWindowTest, ARefusalPageIsAnsweredBeforeTheUserClosesTheBox) {
    QString shown;
    QTimer::singleShot(0, [&shown] {
        // The box opens after the answer went out; close it as the user would.
        std::function<void()> close;
        close = [&shown, &close] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            } else {
                QTimer::singleShot(20, close);
            }
        };
        close();
    });
    BrowserPage page = browserPage("eelly", "https://www.eelly.com/goods/4000000.html", {});
    page.html = fixture("refusals/access_denied.html");
    const nlohmann::json answer = send(PageMessage(page));
    EXPECT_EQ(answer["listed"], 0);
    EXPECT_NE(answer["status"].get<std::string>().find("登录"), std::string::npos) << answer.dump();
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
}

} // namespace

namespace {

// The host's view of the channel and the window's own are one socket.
TEST(BrowserChannelTest, TheHostFindsTheSocketTheGuardListensOn) {
    test::TempFolder runtime;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.str()));
    EXPECT_EQ(WindowChannelPath(), SingleInstance::serverName().toStdString());
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(WindowChannelPath(), SingleInstance::serverName().toStdString());
    qputenv("XDG_RUNTIME_DIR", old);
}

class BrowserGuardTest : public FormTest {};

// The whole way from the host's hand-over to the window's answer: the guard hands a page socket to the channel
// and goes on answering a second copy's request.
TEST_F(BrowserGuardTest, TheGuardHandsAPageOverAndStillAnswersASecondCopy) {
    test::TempFolder runtime;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.str()));
    {
        SingleInstance guard;
        ASSERT_TRUE(guard.isFirst());
        QObject::connect(&guard, &SingleInstance::pageOffered, form.get(),
                         [this](QLocalSocket* socket) { new BrowserPageChannel(socket, *form); });
        enterWorkPage();
        std::optional<std::string> answer;
        std::atomic<bool> done{false};
        const BrowserPage page = browserPage("eelly", "https://www.eelly.com/goods/3012345.html", {});
        std::thread host([&] {
            answer = HandPageToWindow(page, std::chrono::seconds(20));
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done.load(); }));
        host.join();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(nlohmann::json::parse(*answer)["listed"], 7);

        SingleInstance second;
        EXPECT_FALSE(second.isFirst());
        bool answered = false;
        QObject::connect(&second, &SingleInstance::answered, [&] { answered = true; });
        second.askRunningCopy(5000);
        EXPECT_TRUE(waitUntil([&] { return answered; }));
    }
    qputenv("XDG_RUNTIME_DIR", old);
}

} // namespace

namespace {

class BrowserBusyTest : public BrowserWindowTest {};

// One page at a time: a page that arrives while another is being listed is told so and changes nothing.
TEST_F(BrowserBusyTest, APageWhileAnotherIsListedIsAnsweredBusy) {
    test::TestServer documents(test::TestServer::Scheme::Http);
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    const std::string document = fixture("sites/gome/desc.html");
    documents.handle("/html/prodhtml/productDesc/descHtml/201908/desc09/9140012345/1130543210.html",
                     [&](const test::RecordedRequest&) {
                         std::unique_lock lock(mutex);
                         reached = true;
                         changed.notify_all();
                         changed.wait(lock, [&] { return released; });
                         return test::TestServer::Reply{
                             .body = document, .contentType = "text/html; charset=gbk", .headers = {}};
                     });
    form->setTransport(documents.transport({"desc.gome.com.cn"}));
    QLocalSocket first;
    first.connectToServer(m_server.fullServerName());
    ASSERT_TRUE(first.waitForConnected(5000));
    const std::string message =
        PageMessage(browserPage("gome", "https://item.gome.com.cn/9140012345-1130543210.html", {}));
    const auto length = static_cast<std::uint32_t>(message.size());
    first.write(QByteArray(1, kPageCommand));
    first.write(reinterpret_cast<const char*>(&length), 4);
    first.write(message.data(), static_cast<qint64>(message.size()));
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return reached;
    }));

    const nlohmann::json busy = send(PageMessage(browserPage("eelly", "https://www.eelly.com/goods/3012345.html", {})));
    EXPECT_EQ(busy["listed"], 0);
    EXPECT_NE(busy["status"].get<std::string>().find("正在提取"), std::string::npos) << busy.dump();
    EXPECT_EQ(form->TBURLEdit->text().toStdString(), "https://item.gome.com.cn/9140012345-1130543210.html");
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    QByteArray answer;
    EXPECT_TRUE(waitUntil([&] {
        answer += first.readAll();
        return answer.size() > 4;
    }));
}

} // namespace
