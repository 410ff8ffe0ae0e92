#include "form_fixture.h"
#include "job_threads.h"
#include "test_server.h"
#include "test_transport.h"

#include <QBuffer>
#include <QImage>
#include <QToolButton>

#include <filesystem>
#include <fstream>

using namespace vorla;
using test::TestServer;

namespace {

std::string fixture(const std::string& path) {
    std::ifstream in(std::string(VORLA_FIXTURES_DIR) + "/sites/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string jpegBytes() {
    QImage picture(120, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes.toStdString();
}

// The path and query of an address (what the test server matches is the path alone).
std::string pathOf(const std::string& address) {
    std::size_t host = address.find("://") + 3;
    std::size_t path = address.find('/', host);
    std::size_t query = address.find('?', path);
    return address.substr(path, query == std::string::npos ? std::string::npos : query - path);
}

} // namespace

// The JD product page of the fixtures: extraction, download and conversion, each started from its button.
TEST_F(FormTest, ExtractDownloadAndConvertThroughTheWindow) {
    TestServer pages(TestServer::Scheme::Https);
    TestServer pictures(TestServer::Scheme::Http);
    pages.serveBytes("/100012345678.html", fixture("jd/page.html"), "text/html; charset=gbk");
    pictures.serveBytes("/description/channel", fixture("jd/desc.js"), "text/javascript; charset=gbk");
    const std::vector<std::pair<PictureKind, std::string>> expected = {
        {PictureKind::MainPicture,
         "http://img10.360buyimg.com/imgzone/jfs/t1/110/29/12345/6789/5e8f1a2bE1234abcd/0a1b2c3d4e5f6a7b.jpg"},
        {PictureKind::MainPicture,
         "http://img10.360buyimg.com/imgzone/jfs/t1/98765/4/3210/98765/5e8f1a2cE9876fedc/1b2c3d4e5f6a7b8c.jpg"},
        {PictureKind::MainPicture,
         "http://img10.360buyimg.com/imgzone/jfs/t1/87654/5/4321/87654/5e8f1a2dE8765edcb/2c3d4e5f6a7b8c9d.png"},
        {PictureKind::MainPicture,
         "http://img10.360buyimg.com/imgzone/jfs/t1/76543/6/5432/76543/5e8f1a2eE7654dcba/3d4e_5f6a.jpg"},
        {PictureKind::DescriptionPicture, "http://img30.360buyimg.com/sku/jfs/t1/1/2/3/d1a2b3c4.jpg"},
        {PictureKind::DescriptionPicture, "http://img11.360buyimg.com/cms/jfs/t1/9/8/7/d2b3c4d5.jpg"},
        {PictureKind::DescriptionPicture, "http://img12.360buyimg.com/cms/jfs/t1/5/5/5/d3c4d5e6.jpg"},
        {PictureKind::DescriptionPicture, "http://img20.360buyimg.com/vc/jfs/t1/4/4/4/d4d5e6f7.png"},
    };
    const std::string picture = jpegBytes();
    for (const auto& row : expected)
        pictures.serveBytes(pathOf(row.second), picture, "image/jpeg");
    form->setTransport(test::mergeTransports({pages.transport({"item.jd.com"}), pictures.transport()}));
    form->DownLstCheckBox->setChecked(false);
    enterWorkPage();

    form->TBURLEdit->setText("  https://item.jd.com/100012345678.html ");
    form->OKSpeedButtonClick();
    EXPECT_EQ(form->siteCode(), 6);
    EXPECT_FALSE(form->OKSpeedButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return form->OKSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(), "图片链接提取完毕！提取到图片 8 张。");
    const PictureList& list = form->pictureList().list();
    ASSERT_EQ(list.count(), 8);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.rows()[i].kind, expected[i].first) << i;
        EXPECT_EQ(list.rows()[i].address, expected[i].second) << i;
        EXPECT_EQ(list.rows()[i].status, "-");
    }

    form->DownSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(), "图片下载完毕！");
    for (const PictureRow& row : list.rows())
        EXPECT_EQ(row.status, "√") << row.address;
    for (const char* name : {"1-主图.jpg", "2-主图.jpg", "3-主图.png", "4-主图.jpg", "5.jpg", "8.png"})
        EXPECT_EQ(program.read(std::string("DPicture/") + name), picture) << name;

    form->PhoneWComboBox->setEditText("60");
    form->PicHeightEdit->setText("100");
    form->NoSkuCheckBox->setChecked(true);
    form->PhoneSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return form->PhoneSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(),
              "图片已转换完毕！输出目录为：" + program.str() + "/DPicture" + "（已转换 4 张，跳过 4 张）");
    EXPECT_TRUE(std::filesystem::exists(program.file("DPicture/Phone_5-1.jpg"))); // 60 x 150 in strips of 100
    EXPECT_TRUE(std::filesystem::exists(program.file("DPicture/Phone_5-2.jpg")));
    EXPECT_FALSE(std::filesystem::exists(program.file("DPicture/Phone_1-主图-1.jpg"))) << "main pictures left out";
    EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
}
