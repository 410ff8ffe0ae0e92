#include "picture_list_commands.h"
#include "window_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vorla;

namespace {

struct FakeWindow : ListCommandPort {
    void openAddress(const std::string& address) override {
        calls.push_back("open:" + address);
        if (failOpen)
            throw std::runtime_error("no browser");
    }
    void setClipboardText(const std::string& text) override { calls.push_back("clipboard:" + text); }
    void addressCopied(const std::string& address) override {
        calls.push_back("status:" + std::string(kAddressCopiedText) + address);
    }
    bool failOpen = false;
    std::vector<std::string> calls;
};

} // namespace

TEST(PictureListCommands, OpenHandsOnlyBrowserAddressesToTheDesktop) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"http://img.alicdn.com/a.jpg", true},  {"https://img.alicdn.com/a.jpg", true},
        {"HTTPS://img.alicdn.com/a.jpg", true}, {"HtTp://img.alicdn.com/a.jpg", true},
        {"file:///etc/passwd", false},          {"//img.alicdn.com/a.jpg", false},
        {"https:/img.alicdn.com", false},       {" https://img.alicdn.com/a.jpg", false},
        {"javascript:alert(1)", false},         {"", false},
    };
    for (const Case& c : cases) {
        PictureList list;
        list.append(PictureKind::DescriptionPicture, c.address);
        FakeWindow window;
        OpenSelectedAddress(list, 0, window);
        EXPECT_EQ(window.calls.size(), c.opened ? 1u : 0u) << c.address;
        EXPECT_EQ(IsBrowserAddress(c.address), c.opened) << c.address;
    }
}

TEST(PictureListCommands, OpenFailureIsPassedOver) {
    PictureList list;
    list.append(PictureKind::ProductVideo, "https://cloud.video.taobao.com/v.mp4");
    FakeWindow window;
    window.failOpen = true;
    EXPECT_NO_THROW(OpenSelectedAddress(list, 0, window));
    EXPECT_EQ(window.calls, std::vector<std::string>{"open:https://cloud.video.taobao.com/v.mp4"});
}

TEST(PictureListCommands, CopyPutsTheAddressOnTheClipboardOfAnyRowKind) {
    PictureList list;
    list.append(PictureKind::MainPicture, "https://img.alicdn.com/a.jpg");
    list.append(PictureKind::ProductVideo, "//cloud.video.taobao.com/v.mp4");
    FakeWindow window;
    CopySelectedAddress(list, 1, window);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"clipboard://cloud.video.taobao.com/v.mp4",
                                                      "status:地址已复制！ //cloud.video.taobao.com/v.mp4"}));
}

TEST(PictureListCommands, DeleteKeepsTheOtherRowsNumbersAndStatuses) {
    PictureList list;
    for (int i = 1; i <= 10; ++i)
        list.append(PictureKind::DescriptionPicture, "https://img.alicdn.com/" + std::to_string(i) + ".jpg");
    list.setStatus(list.rows()[3].id, "√");
    DeleteSelectedRow(list, 2);
    ASSERT_EQ(list.count(), 9);
    std::vector<std::string> captions;
    for (const PictureRow& row : list.rows())
        captions.push_back(row.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"1", "2", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(list.rows()[2].status, "√");
    EXPECT_EQ(list.rows()[3].status, "-");
}

TEST(PictureListCommands, NoSelectionDoesNothing) {
    PictureList list;
    FakeWindow window;
    for (int selected : {-1, 0, 5}) {
        OpenSelectedAddress(list, selected, window);
        CopySelectedAddress(list, selected, window);
        DeleteSelectedRow(list, selected);
    }
    list.append(PictureKind::MainPicture, "https://img.alicdn.com/a.jpg");
    for (int selected : {-1, 1}) {
        OpenSelectedAddress(list, selected, window);
        CopySelectedAddress(list, selected, window);
        DeleteSelectedRow(list, selected);
    }
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(list.count(), 1);
}
