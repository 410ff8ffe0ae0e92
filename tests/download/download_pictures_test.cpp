#include "download_fakes.h"
#include "download_pictures.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

std::string address(int n) {
    return "https://img.alicdn.com/p/" + std::to_string(n) + ".jpg";
}

// A list of n rows whose addresses all answer with their own number as body.
struct JobRig {
    TempFolder temp;
    PictureList list;
    FakeServer server;
    FakeDownloadPort port{list};

    void addRows(int n, PictureKind kind = PictureKind::DescriptionPicture) {
        for (int i = 0; i < n; ++i) {
            const std::string a = address(list.count() + 1);
            list.append(kind, a);
            server.replies[a] = {"picture " + a, std::nullopt};
        }
    }
    void run() { DownloadAndShow({temp.str(), list.rows()}, port, server.factory()); }
    std::vector<std::string> statuses() const {
        std::vector<std::string> result;
        for (const PictureRow& row : list.rows())
            result.push_back(row.status);
        return result;
    }
};

} // namespace

TEST(DownloadPictures, NamesFilesByCaptionPaddedToTheDigitsOfTheRowCount) {
    struct Case {
        int rows;
        std::vector<int> deletedBeforeStart; // 1-based captions
        std::set<std::string> names;
        const char* lastName;
    };
    const Case cases[] = {
        {9, {}, {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "8.jpg", "9.jpg"}, "9.jpg"},
        {10,
         {},
         {"01.jpg", "02.jpg", "03.jpg", "04.jpg", "05.jpg", "06.jpg", "07.jpg", "08.jpg", "09.jpg", "10.jpg"},
         "10.jpg"},
        {10, {3}, {"1.jpg", "2.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "8.jpg", "9.jpg", "10.jpg"}, "10.jpg"},
    };
    for (const Case& c : cases) {
        JobRig s;
        s.addRows(c.rows);
        for (int caption : c.deletedBeforeStart)
            s.list.remove(s.list.rows()[static_cast<std::size_t>(caption - 1)].id);
        s.run();
        EXPECT_EQ(entryNames(s.temp.path()), c.names) << c.rows;
        EXPECT_EQ(s.statuses(), std::vector<std::string>(s.list.rows().size(), "√"));
        EXPECT_EQ(readFile(s.temp.path() / c.lastName), "picture " + s.list.rows().back().address);
    }
}

TEST(DownloadPictures, KindsGiveSuffixesAndVideoRowsAreNeverFetched) {
    JobRig s;
    s.addRows(1, PictureKind::MainPicture);
    s.addRows(1, PictureKind::ColourPicture);
    s.list.append(PictureKind::ProductVideo, "https://cloud.video.taobao.com/v.mp4");
    s.addRows(1, PictureKind::DescriptionPicture);
    s.run();
    EXPECT_EQ(entryNames(s.temp.path()), (std::set<std::string>{"1-主图.jpg", "2-颜色图.jpg", "4.jpg"}));
    EXPECT_EQ(s.statuses(), (std::vector<std::string>{"√", "√", "...", "√"}));
    EXPECT_EQ(s.server.requests, (std::vector<std::string>{address(1), address(2), address(4)}));
}

TEST(DownloadPictures, OnlyACompleteSuccessfulReplyBecomesAFile) {
    struct Case {
        const char* what;
        FakeReply reply;
        const char* status;
    };
    const HttpFailure transport{HttpFailure::Kind::Transport, 0, "Operation timed out"};
    const HttpFailure notFound{HttpFailure::Kind::Http, 404, "<html>not found</html>"};
    const HttpFailure redirect{HttpFailure::Kind::Http, 302, ""};
    const Case cases[] = {
        {"transport error after part of the body", {"half a pic", transport}, "×"},
        {"error page", {"<html>not found</html>", notFound}, "×"},
        {"redirect", {"", redirect}, "×"},
        {"0 bytes with success status", {"", std::nullopt}, "×"},
        {"a page in place of a picture", {"<html>shop</html>", std::nullopt}, "√"},
    };
    for (const Case& c : cases) {
        JobRig s;
        s.list.append(PictureKind::MainPicture, "https://img.alicdn.com/x.png");
        s.server.replies["https://img.alicdn.com/x.png"] = c.reply;
        s.run();
        EXPECT_EQ(s.statuses(), std::vector<std::string>{c.status}) << c.what;
        if (std::string(c.status) == "√") {
            EXPECT_EQ(entryNames(s.temp.path()), std::set<std::string>{"1-主图.png"}) << c.what;
            EXPECT_EQ(readFile(s.temp.path() / "1-主图.png"), c.reply.body) << c.what;
        } else {
            EXPECT_TRUE(entryNames(s.temp.path()).empty()) << c.what;
        }
    }
}

TEST(DownloadPictures, FailedRowsDoNotStopTheJobAndItEndsTheSameWay) {
    for (bool ticked : {true, false}) {
        JobRig s;
        s.port.openFolderTicked = ticked;
        s.list.append(PictureKind::MainPicture, "https://nowhere.example/a.jpg"); // refused
        s.list.append(PictureKind::MainPicture, "https://img.alicdn.com/a.jp?g");
        s.server.replies["https://img.alicdn.com/a.jp?g"] = {"odd but fine", std::nullopt};
        s.run();
        EXPECT_EQ(s.statuses(), (std::vector<std::string>{"×", "√"}));
        std::vector<std::string> expected{"status:正在下载第 1 张原图", "status:正在下载第 2 张原图",
                                          "status:图片下载完毕！（1 张失败）", "enable", "option"};
        if (ticked)
            expected.push_back("open:" + s.temp.str());
        EXPECT_EQ(s.port.events, expected);
    }
}

TEST(DownloadPictures, MissingFolderMarksEveryPictureFailedAndWritesNothingElsewhere) {
    JobRig s;
    s.addRows(3);
    s.list.append(PictureKind::ProductVideo, "https://cloud.video.taobao.com/v.mp4");
    DownloadAndShow({(s.temp.path() / "DPicture").string(), s.list.rows()}, s.port, s.server.factory());
    EXPECT_EQ(s.statuses(), (std::vector<std::string>{"×", "×", "×", "..."}));
    EXPECT_TRUE(entryNames(s.temp.path()).empty());
    EXPECT_EQ(s.port.events.back(), "open:" + (s.temp.path() / "DPicture").string());
}

TEST(DownloadPictures, ExistingFileOrFolderUnderTheNameIsHandledSafely) {
    JobRig s;
    s.addRows(2);
    writeFile(s.temp.path() / "1.jpg", "old");
    std::filesystem::create_directory(s.temp.path() / "2.jpg"); // a folder cannot be replaced by a picture
    s.run();
    EXPECT_EQ(s.statuses(), (std::vector<std::string>{"√", "×"}));
    EXPECT_EQ(readFile(s.temp.path() / "1.jpg"), "picture " + address(1));
    EXPECT_EQ(entryNames(s.temp.path()), (std::set<std::string>{"1.jpg", "2.jpg"})); // no temporary file left
}

TEST(DownloadPictures, RowsDeletedDuringTheRunArePassedOver) {
    JobRig s;
    s.addRows(5);
    const RowId second = s.list.rows()[1].id;
    const RowId fourth = s.list.rows()[3].id;
    // While row 1 is fetched the user deletes row 4; while row 2 is fetched, row 2 itself.
    s.server.onGet = [&](const std::string& a) {
        if (a == address(1))
            s.list.remove(fourth);
        if (a == address(2))
            s.list.remove(second);
    };
    s.run();
    EXPECT_EQ(s.server.requests, (std::vector<std::string>{address(1), address(2), address(3), address(5)}));
    EXPECT_EQ(s.statuses(), (std::vector<std::string>{"√", "√", "√"}));
    for (const auto& write : s.port.statusWrites)
        EXPECT_NE(write.id, fourth);
    EXPECT_EQ(s.port.events.back(), "open:" + s.temp.str());
}

TEST(DownloadPictures, ListClearedByANewExtractionEndsTheJobNormally) {
    JobRig s;
    s.addRows(4);
    s.list.append(PictureKind::ProductVideo, "https://cloud.video.taobao.com/v.mp4");
    // While row 2 is fetched a new extraction clears the list and lists new pictures.
    s.server.onGet = [&](const std::string& a) {
        if (a == address(2)) {
            s.list.clear();
            s.list.append(PictureKind::MainPicture, "https://img.alicdn.com/new.jpg");
        }
    };
    s.run();
    EXPECT_EQ(s.server.requests, (std::vector<std::string>{address(1), address(2)}));
    EXPECT_EQ(s.statuses(), std::vector<std::string>{"-"});
    EXPECT_EQ(s.port.events.back(), "open:" + s.temp.str());
    EXPECT_NE(std::find(s.port.events.begin(), s.port.events.end(), "enable"), s.port.events.end());
}

TEST(DownloadPictures, ClosedWindowEndsTheJobQuietly) {
    JobRig s;
    s.addRows(3);
    s.server.onGet = [&](const std::string&) { s.port.close(); };
    s.run();
    EXPECT_EQ(s.server.requests, std::vector<std::string>{address(1)});
    EXPECT_EQ(s.port.events, std::vector<std::string>{"status:正在下载第 1 张原图"});
}

TEST(DownloadPictures, ClientThatCannotBeMadeFailsEveryRowAndTheJobStillEnds) {
    JobRig s;
    s.addRows(2);
    DownloadAndShow({s.temp.str(), s.list.rows()}, s.port,
                    []() -> std::unique_ptr<PictureFetcher> { throw std::runtime_error("no client"); });
    EXPECT_EQ(s.statuses(), (std::vector<std::string>{"×", "×"}));
    EXPECT_EQ(s.port.events.back(), "open:" + s.temp.str());
}
