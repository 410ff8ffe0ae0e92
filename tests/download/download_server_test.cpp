#include "download_fakes.h"
#include "download_pictures.h"
#include "fault_server.h"
#include "http_picture_fetcher.h"
#include "temp_folder.h"
#include "test_server.h"
#include "test_transport.h"

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

const char* const kPictureHost = "img.alicdn.com";

std::string pictureBytes(int n) {
    return std::string(2000 + n, static_cast<char>('a' + n % 26));
}

std::vector<std::string> statuses(const PictureList& list) {
    std::vector<std::string> result;
    for (const PictureRow& row : list.rows())
        result.push_back(row.status);
    return result;
}

} // namespace

TEST(DownloadFromServer, ManyPicturesFromOneHostShareOneConnection) {
    TestServer server(TestServer::Scheme::Https);
    TempFolder temp;
    PictureList list;
    FakeDownloadPort port(list);
    for (int n = 1; n <= 12; ++n) {
        const std::string path = "/imgextra/" + std::to_string(n) + ".jpg";
        server.serveBytes(path, pictureBytes(n), "image/jpeg");
        list.append(PictureKind::MainPicture, "https://" + std::string(kPictureHost) + path);
    }
    DownloadPictures({temp.str(), list.rows()}, port, HttpPictureFetcher::factory(server.transport({kPictureHost})));

    EXPECT_EQ(statuses(list), std::vector<std::string>(12, "√"));
    EXPECT_EQ(server.connectionCount(), 1);
    ASSERT_EQ(server.requests().size(), 12u);
    EXPECT_EQ(server.requests()[0].header("Accept-Language"), "zh-cn"); // the picture profile
    EXPECT_EQ(readFile(temp.path() / "01-主图.jpg"), pictureBytes(1));
    EXPECT_EQ(readFile(temp.path() / "12-主图.jpg"), pictureBytes(12));
}

// Every kind of bad reply in one run: each row gets its mark, no file is written for a failure, and the rows after
// a failure are still fetched.
TEST(DownloadFromServer, BadRepliesGiveFailedRowsAndWriteNothing) {
    TestServer server(TestServer::Scheme::Https);
    server.serveBytes("/ok.png", "PNG bytes", "image/png");
    server.redirect("/moved.jpg", "/ok.png");
    server.serveStatus("/gone.jpg", 404, "<html>not here</html>");
    server.serveStatus("/broken.jpg", 500, "<html>oops</html>");
    server.serveBytes("/empty.jpg", "", "image/jpeg");
    server.serveBytes("/page.jpg", "<html>login first</html>", "text/html");
    FaultServer faults;
    faults.on("/cut.jpg", FaultServer::resetAfter(std::string(5000, 'x'), 1000));

    TempFolder temp;
    PictureList list;
    FakeDownloadPort port(list);
    const std::string host = "https://" + std::string(kPictureHost);
    for (const char* path : {"/moved.jpg", "/gone.jpg", "/broken.jpg", "/empty.jpg", "/page.jpg", "/ok.png"})
        list.append(PictureKind::DescriptionPicture, host + path);
    list.append(PictureKind::DescriptionPicture, "http://cut.example/cut.jpg");
    list.append(PictureKind::DescriptionPicture, host + "/ok.png");
    const TransportTemplate transport = mergeTransports({server.transport({kPictureHost}), faults.transport()});
    DownloadPictures({temp.str(), list.rows()}, port, HttpPictureFetcher::factory(transport));

    EXPECT_EQ(statuses(list), (std::vector<std::string>{"×", "×", "×", "×", "√", "√", "×", "√"}));
    EXPECT_EQ(entryNames(temp.path()), (std::set<std::string>{"5.jpg", "6.png", "8.png"}));
    EXPECT_EQ(readFile(temp.path() / "5.jpg"), "<html>login first</html>");
    EXPECT_EQ(server.requestsFor("/ok.png").size(), 2u); // the redirect was not followed
}
