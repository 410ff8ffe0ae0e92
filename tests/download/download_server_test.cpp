#include "download_fakes.h"
#include "download_pictures.h"
#include "fault_server.h"
#include "http_picture_fetcher.h"
#include "peak_memory.h"
#include "temp_folder.h"
#include "test_server.h"
#include "test_transport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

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

// A picture goes to its file as it arrives: a large one costs the process next to no memory.
TEST(DownloadFromServer, LargePictureStreamsToItsFileWithoutBeingHeldInMemory) {
    constexpr std::size_t kPiece = 1u << 20;
    constexpr std::size_t kPieces = 192;
    FaultServer server;
    server.on("/big.jpg", FaultServer::repeated(std::string(kPiece, 'p'), kPieces));
    TempFolder temp;
    PictureList list;
    FakeDownloadPort port(list);
    list.append(PictureKind::MainPicture, "http://" + std::string(kPictureHost) + "/big.jpg");
    if (!ResetPeakMemory() || PeakMemoryKiB() < 0)
        GTEST_SKIP() << "this system cannot measure the peak memory of a process";
    const long before = PeakMemoryKiB();

    DownloadAndShow({temp.str(), list.rows()}, port, HttpPictureFetcher::factory(server.transport({kPictureHost})));

    const long grownKiB = PeakMemoryKiB() - before;
    EXPECT_EQ(statuses(list), std::vector<std::string>{"√"});
    EXPECT_EQ(std::filesystem::file_size(temp.path() / "1-主图.jpg"), kPiece * kPieces);
    EXPECT_LT(grownKiB, 32 * 1024) << "peak memory grew by " << grownKiB << " KiB for a " << kPieces << " MiB picture";
    std::cout << "[ memory   ] peak grew by " << grownKiB << " KiB for a " << kPieces << " MiB picture\n";
}

// A picture longer than the limit is marked failed and leaves nothing behind, not even its part file; a picture
// address with a control character is never requested.
TEST(DownloadFromServer, OversizedPictureAndAddressWithAControlCharacterFail) {
    FaultServer server;
    server.on("/endless.jpg", FaultServer::endless(std::string(64 * 1024, 'p'), false));
    server.on("/over.jpg", FaultServer::repeated(std::string(64 * 1024, 'p'), 9));
    server.on("/ok.jpg", FaultServer::ok("JPEG"));
    TempFolder temp;
    PictureList list;
    FakeDownloadPort port(list);
    const std::string host = "http://" + std::string(kPictureHost);
    list.append(PictureKind::DescriptionPicture, host + "/endless.jpg");
    list.append(PictureKind::DescriptionPicture, host + "/over.jpg");
    list.append(PictureKind::DescriptionPicture, host + "/ok.jpg" + std::string(1, '\0') + "evil");
    list.append(PictureKind::DescriptionPicture, host + "/ok.jpg\r\n");
    list.append(PictureKind::DescriptionPicture, host + "/ok.jpg");
    RequestProfile profile = PictureRequestProfile();
    profile.bodyLimit = 8 * 64 * 1024;
    const TransportTemplate transport = server.transport({kPictureHost});
    DownloadAndShow({temp.str(), list.rows()}, port,
                    [&] { return std::make_unique<HttpPictureFetcher>(transport, profile); });

    EXPECT_EQ(statuses(list), (std::vector<std::string>{"×", "×", "×", "×", "√"}));
    EXPECT_EQ(entryNames(temp.path()), std::set<std::string>{"5.jpg"});
    EXPECT_EQ(server.requests().size(), 3u); // the two addresses with control characters were not sent
}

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
    DownloadAndShow({temp.str(), list.rows()}, port, HttpPictureFetcher::factory(server.transport({kPictureHost})));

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
    DownloadAndShow({temp.str(), list.rows()}, port, HttpPictureFetcher::factory(transport));

    EXPECT_EQ(statuses(list), (std::vector<std::string>{"×", "×", "×", "×", "√", "√", "×", "√"}));
    EXPECT_EQ(entryNames(temp.path()), (std::set<std::string>{"5.jpg", "6.png", "8.png"}));
    EXPECT_EQ(readFile(temp.path() / "5.jpg"), "<html>login first</html>");
    EXPECT_EQ(server.requestsFor("/ok.png").size(), 2u); // the redirect was not followed
}
