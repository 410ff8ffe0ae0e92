#include "download_folder.h"
#include "picture_file_name.h"

#include <gtest/gtest.h>

using namespace vorla;

TEST(PictureFileExtension, FollowsTheAddressRules) {
    struct Case {
        const char* address;
        const char* extension;
    };
    const Case cases[] = {
        {"https://img.alicdn.com/a/b.jpg", ".jpg"},
        {"https://img.alicdn.com/a/b.jpeg", ".jpeg"},
        {"https://img.alicdn.com/a/b.png", ".png"},
        {"https://img.alicdn.com/a/b.gif", ".gif"},
        {"https://img.alicdn.com/a/b.SS2", ".jpg"},         // exact-case test
        {"https://img.alicdn.com/a/b.ss2", ".ss2"},         // passes unchanged
        {"https://img.alicdn.com/a/b.jpg_400x400", ".jpg"}, // longer than six characters
        {"https://img.alicdn.com/a/b.tiff2", ".tiff2"},     // exactly six characters
        {"https://img.alicdn.com/a/b.jp?g", ".jp?g"},       // odd but short: kept
        {"https://img.alicdn.com/a/b", ".jpg"},             // the last dot is in the host
        {"https://img.alicdn.com/v1.2/pic", ".jpg"},        // the last dot is in a folder name
        {"https://localhost/picture", ""},                  // no dot after the scheme's colon
        {"https://host:8080/picture", ""},                  // the port's colon comes after the host's dots
        {"C:\\folder.x\\picture", ""},                      // a backslash after the dot
        {"nodot", ""},
        {"", ""},
        {"https://host/a.图片", ".图片"},        // characters, not bytes: three
        {"https://host/a.图片图片图片", ".jpg"}, // seven characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureFileExtension(c.address), c.extension) << c.address;
}

TEST(DownloadFileName, PadsTheNumberAndAddsTheKindSuffix) {
    struct Case {
        const char* caption;
        PictureKind kind;
        std::string address;
        int width;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"3", PictureKind::MainPicture, "https://h/a.jpg", 2, "03-主图.jpg"},
        {"7", PictureKind::ColourPicture, "https://h/a.png", 2, "07-颜色图.png"},
        {"12", PictureKind::DescriptionPicture, "https://h/a.jpg", 2, "12.jpg"},
        {"10", PictureKind::DescriptionPicture, "https://h/a.jpg", 1, "10.jpg"}, // never cut to the width
        {"5", PictureKind::DescriptionPicture, "https://h/a.gif", 3, "005.gif"},
        {"4", PictureKind::DescriptionPicture, "https://localhost/a", 1, "4"}, // saved without an extension
        {"4", PictureKind::ProductVideo, "https://h/a.mp4", 1, std::nullopt},
        {"", PictureKind::MainPicture, "https://h/a.jpg", 1, std::nullopt},
        {"../4", PictureKind::MainPicture, "https://h/a.jpg", 1, std::nullopt},
        {"-4", PictureKind::MainPicture, "https://h/a.jpg", 1, std::nullopt},
        {"4", PictureKind::MainPicture, std::string("https://h/a.j\0g", 15), 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadFileName(c.caption, c.kind, c.address, c.width), c.name) << c.caption << " " << c.address;
}

TEST(DownloadFileName, WidthIsTheDigitCountOfTheRowCount) {
    const std::pair<std::size_t, int> cases[] = {{1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {1200, 4}};
    for (auto [rows, digits] : cases)
        EXPECT_EQ(DecimalDigits(rows), digits) << rows;
}

TEST(DownloadFolder, RemovesOneTrailingSeparatorAndAddsDPicture) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/shop/pics", "/home/shop/pics/DPicture"},
        {"/home/shop/pics/", "/home/shop/pics/DPicture"},
        {"/home/shop/pics//", "/home/shop/pics//DPicture"}, // at most one character is removed
        {"/", "/DPicture"},
    };
    for (auto [saveFolder, folder] : cases)
        EXPECT_EQ(DownloadFolder(saveFolder), folder) << saveFolder;
    EXPECT_EQ(StripTrailingBackslash("a/"), "a");
    EXPECT_EQ(StripTrailingBackslash("a"), "a");
    EXPECT_EQ(StripTrailingBackslash(""), "");
}
