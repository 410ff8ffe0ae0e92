// The product record through the window: a 1688 page of today listed, its pictures downloaded into DPicture with
// product.json beside them, and the "导出商品" file made from what the window lists.
#include "form_fixture.h"
#include "test_server.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QToolButton>

#include <fstream>

using namespace vorla;
using test::TestServer;

namespace {

std::string readFixture(const std::string& path) {
    std::ifstream in(std::string(VORLA_FIXTURES_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string jpegBytes() {
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes.toStdString();
}

} // namespace

TEST_F(FormTest, DownloadWritesTheRecordAndTheListExportsIt) {
    TestServer web(TestServer::Scheme::Https);
    web.serveBytes("/offer/712345678901.html", readFixture("records/1688-2025/page.html"), "text/html; charset=utf-8");
    web.serveBytes("/1688offer/icoss2e5f7a9b1c3d5e7f9.html", "<p>无图</p>", "text/html; charset=utf-8");
    const std::string picture = jpegBytes();
    for (const char* path :
         {"/img/ibank/O1CN01g1_!!2212345678-0-cib.jpg", "/img/ibank/O1CN01red_!!2212345678-0-cib.jpg",
          "/img/ibank/O1CN01blue_!!2212345678-0-cib.jpg"})
        web.serveBytes(path, picture, "image/jpeg");
    form->setTransport(web.transport({"detail.1688.com", "itemcdn.tmall.com", "cbu01.alicdn.com"}));
    form->DownLstCheckBox->setChecked(false);
    enterWorkPage();

    form->TBURLEdit->setText("https://detail.1688.com/offer/712345678901.html");
    form->OKSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return form->OKSpeedButton->isEnabled(); }));
    ASSERT_EQ(form->pictureList().list().count(), 3); // the gallery and two colours
    form->DownSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }));

    const std::optional<ProductRecord> record = ParseProductRecord(program.read("DPicture/product.json"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, "加厚纯棉毛巾 {批发}");
    ASSERT_EQ(record->colours.size(), 2u);
    EXPECT_EQ(record->colours[0].file, "2-颜色图.jpg");
    EXPECT_EQ(record->colours[1].file, "3-颜色图.jpg");

    ASSERT_NE(form->findChild<QAction*>("ExportAction"), nullptr);
    const QString file = QString::fromStdString(program.str() + "/pictures.csv");
    form->exportProduct(file, ExportFormat::Pictures);
    const std::string text = program.read("pictures.csv");
    EXPECT_NE(text.find(",colour,红色," + program.str() + "/DPicture/2-颜色图.jpg,https://cbu01.alicdn.com/"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(",colour,蓝色," + program.str() + "/DPicture/3-颜色图.jpg,"), std::string::npos) << text;
}
