#include "download_fakes.h"
#include "start_download.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;
namespace fs = std::filesystem;

namespace {

struct StartRig {
    TempFolder temp;
    PictureList list;
    FakeServer server;
    FakeStartPort window;
    std::shared_ptr<FakeDownloadPort> port = std::make_shared<FakeDownloadPort>(list);

    // The button's checks as the window words them, then the job on this thread as the window runs it on one of
    // its own.
    bool start(const std::string& saveFolder) {
        std::variant<DownloadRequest, DownloadRefusal> started = StartDownload(saveFolder, list);
        if (const DownloadRefusal* refusal = std::get_if<DownloadRefusal>(&started)) {
            ShowDownloadRefusal(*refusal, window);
            return false;
        }
        window.setDownloadEnabled(false);
        DownloadAndShow(std::get<DownloadRequest>(started), *port, server.factory());
        return true;
    }
};

} // namespace

TEST(StartDownload, MissingSaveFolderShowsTheMessageAndDoesNothingElse) {
    for (const char* name : {"missing", "file.txt", ""}) {
        StartRig s;
        writeFile(s.temp.path() / "file.txt", "x");
        s.list.append(PictureKind::MainPicture, "https://img.alicdn.com/a.jpg");
        const std::string saveFolder = *name ? (s.temp.path() / name).string() : "";
        EXPECT_FALSE(s.start(saveFolder)) << name;
        EXPECT_EQ(s.window.events, std::vector<std::string>{"message:下载保存文件夹不存在，请按F1重新设置文件夹！"});
        EXPECT_EQ(entryNames(s.temp.path()), std::set<std::string>{"file.txt"});
        EXPECT_TRUE(s.port->eventsSnapshot().empty());
    }
}

TEST(StartDownload, EmptyListShowsTheStatusTextAndTouchesNoFolder) {
    StartRig s;
    fs::create_directory(s.temp.path() / "DPicture");
    writeFile(s.temp.path() / "DPicture" / "01.jpg", "old");
    EXPECT_FALSE(s.start(s.temp.str()));
    EXPECT_EQ(s.window.events, std::vector<std::string>{"status:图片地址列表为空"});
    EXPECT_EQ(entryNames(s.temp.path() / "DPicture"), std::set<std::string>{"01.jpg"});
}

TEST(StartDownload, EmptiesTheOldFolderResetsStatusesAndRunsTheJob) {
    StartRig s;
    const fs::path folder = s.temp.path() / "DPicture";
    fs::create_directories(folder / "sub");
    writeFile(folder / "01-主图.jpg", "old");
    writeFile(folder / "sub" / "Phone_01-主图.jpg", "old");
    s.list.append(PictureKind::MainPicture, "https://img.alicdn.com/a.jpg");
    s.list.append(PictureKind::ProductVideo, "https://cloud.video.taobao.com/v.mp4");
    s.list.setStatus(s.list.rows()[0].id, "×");
    s.server.replies["https://img.alicdn.com/a.jpg"] = {"new", std::nullopt};

    ASSERT_TRUE(s.start(s.temp.str() + "/"));
    EXPECT_EQ(s.window.events, std::vector<std::string>{"disable"});
    ASSERT_TRUE(s.port->waitFor("enable"));

    EXPECT_EQ(entryNames(folder), (std::set<std::string>{"1-主图.jpg", "sub"}));
    EXPECT_TRUE(entryNames(folder / "sub").empty());
    EXPECT_EQ(readFile(folder / "1-主图.jpg"), "new");
    EXPECT_EQ(s.server.requests, std::vector<std::string>{"https://img.alicdn.com/a.jpg"});
}

TEST(StartDownload, CreatesAMissingDownloadFolderAndSetsEveryStatusBack) {
    StartRig s;
    s.list.append(PictureKind::MainPicture, "https://img.alicdn.com/a.jpg");
    s.list.append(PictureKind::MainPicture, "https://img.alicdn.com/b.jpg");
    for (const PictureRow& row : s.list.rows()) {
        s.list.setStatus(row.id, "√");
        s.server.replies[row.address] = {"picture", std::nullopt};
    }
    s.server.onGet = [&](const std::string&) {
        // Every status was set back before the first request.
        EXPECT_EQ(s.list.rows()[1].status, "-");
    };
    ASSERT_TRUE(s.start(s.temp.str()));
    ASSERT_TRUE(s.port->waitFor("open:" + (s.temp.path() / "DPicture").string()));
    EXPECT_TRUE(fs::is_directory(s.temp.path() / "DPicture"));
    EXPECT_EQ(entryNames(s.temp.path() / "DPicture"), (std::set<std::string>{"1-主图.jpg", "2-主图.jpg"}));
}

// A DPicture linked to a folder elsewhere: that folder is emptied and receives the new pictures; links inside it
// stay, and the folder opened at the end is the one the pictures are in.
TEST(StartDownload, ALinkedDownloadFolderIsEmptiedAndWrittenThrough) {
    StartRig s;
    const fs::path target = s.temp.path() / "other-disk";
    fs::create_directories(target);
    writeFile(target / "1-主图.jpg", "earlier product");
    writeFile(target / "Phone_7.jpg", "earlier phone picture");
    fs::create_symlink(s.temp.path() / "keep.txt", target / "link");
    writeFile(s.temp.path() / "keep.txt", "x");
    fs::create_directory_symlink(target, s.temp.path() / "DPicture");
    s.list.append(PictureKind::MainPicture, "https://img.alicdn.com/a.jpg");
    s.list.append(PictureKind::ColourPicture, "https://img.alicdn.com/b.jpg");
    s.server.replies["https://img.alicdn.com/a.jpg"] = {"new a", std::nullopt};
    s.server.replies["https://img.alicdn.com/b.jpg"] = {"new b", std::nullopt};

    ASSERT_TRUE(s.start(s.temp.str()));
    ASSERT_TRUE(s.port->waitFor("open:" + fs::canonical(target).string()));
    EXPECT_EQ(entryNames(target), (std::set<std::string>{"1-主图.jpg", "2-颜色图.jpg", "link"}));
    EXPECT_EQ(readFile(target / "1-主图.jpg"), "new a");
    EXPECT_TRUE(fs::is_symlink(s.temp.path() / "DPicture"));
    EXPECT_EQ(readFile(s.temp.path() / "keep.txt"), "x");
}
