// The window's product.json after a download: each colour beside the file of its picture, named by its colour
// when the setting asks, and a colour's name never leads outside the folder.
#include "product_record_window.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace vorla;
namespace fs = std::filesystem;

namespace {

PictureRow row(int number, PictureKind kind, std::string address) {
    PictureRow entry;
    entry.id = static_cast<RowId>(number);
    entry.caption = std::to_string(number);
    entry.kind = kind;
    entry.address = std::move(address);
    return entry;
}

struct Downloaded {
    vorla::test::TempFolder temp;
    DownloadRequest request;
    ProductRecord record;
    Downloaded() {
        request.folder = temp.path().string();
        request.rows = {row(1, PictureKind::MainPicture, "https://p/m.jpg"),
                        row(2, PictureKind::ColourPicture, "https://p/c1.jpg"),
                        row(3, PictureKind::ColourPicture, "https://p/c2.png"),
                        row(4, PictureKind::ColourPicture, "https://p/c3.jpg")};
        for (const char* file : {"1-主图.jpg", "2-颜色图.jpg", "3-颜色图.png"}) // the third colour failed
            std::ofstream(temp.path() / fs::u8path(file)) << "x";
        record.title = "杯子";
        record.colours = {{"白色", "https://p/c1.jpg", "", "", ""},
                          {"../../../tmp/x", "https://p/c2.png", "", "", ""},
                          {"黑色", "https://p/c3.jpg", "", "", ""}};
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.path()))
            names.insert(entry.path().filename().string());
        return names;
    }
    ProductRecord written() const {
        std::ifstream in(temp.path() / "product.json", std::ios::binary);
        return ParseProductRecord(std::string(std::istreambuf_iterator<char>(in), {})).value_or(ProductRecord{});
    }
};

TEST(WindowRecord, ColoursNamedByTheSettingStayInTheFolder) {
    Downloaded download;
    ASSERT_TRUE(WriteDownloadRecord(download.request, download.record, true));
    EXPECT_EQ(download.files(),
              (std::set<std::string>{"1-主图.jpg", "2-颜色图-白色.jpg", "3-颜色图-_.._.._tmp_x.png", "product.json"}));
    const ProductRecord record = download.written();
    ASSERT_EQ(record.colours.size(), 3u);
    EXPECT_EQ(record.colours[0].file, "2-颜色图-白色.jpg");
    EXPECT_EQ(record.colours[1].file, "3-颜色图-_.._.._tmp_x.png");
    EXPECT_EQ(record.colours[1].row, 3);
    EXPECT_EQ(record.colours[2].file, ""); // its picture was not saved
    EXPECT_EQ(record.title, "杯子");
}

TEST(WindowRecord, PlainNamesByDefault) {
    Downloaded download;
    ASSERT_TRUE(WriteDownloadRecord(download.request, download.record, false));
    EXPECT_EQ(download.files(), (std::set<std::string>{"1-主图.jpg", "2-颜色图.jpg", "3-颜色图.png", "product.json"}));
    EXPECT_EQ(download.written().colours[1].file, "3-颜色图.png");
}

} // namespace
