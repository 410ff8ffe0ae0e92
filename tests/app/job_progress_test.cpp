// The bottom bar's progress and cancel button of the running jobs, driven through the real widgets.
#include "fault_server.h"
#include "form_fixture.h"
#include "job_progress_panel.h"
#include "job_threads.h"

#include <QImage>
#include <QProgressBar>
#include <QToolButton>

#include <filesystem>

using namespace vorla;

namespace {

class JobProgressTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form->DownLstCheckBox->setChecked(false); // no file manager in tests
        enterWorkPage();
    }
    void TearDown() override {
        FormTest::TearDown();
        EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
    }
    QProgressBar* bar() const { return form->JobProgress->ProgressBar; }
    std::vector<std::string> downloadedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(program.file("DPicture")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A download of 20 pictures stopped while the sixth arrives (its server stalls after part of it): the five finished
// pictures stay whole, nothing is left of the sixth, the rest keep "-", and the bar showed how far it was.
TEST_F(JobProgressTest, CancellingADownloadKeepsTheFinishedPicturesAndNoHalfFile) {
    test::FaultServer server;
    const std::string picture(4000, 'p');
    for (int i = 1; i <= 20; ++i)
        server.on("/" + std::to_string(i) + ".jpg",
                  i == 6 ? test::FaultServer::stallAfter(picture, 1000) : test::FaultServer::ok(picture));
    form->setTransport(server.transport({"p.example.com"}));
    for (int i = 1; i <= 20; ++i)
        form->pictureList().appendIfNew(PictureKind::MainPicture, "http://p.example.com/" + std::to_string(i) + ".jpg");
    EXPECT_FALSE(form->JobProgress->isVisible());
    form->DownSpeedButton->click();
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 6; }));
    ASSERT_TRUE(waitUntil([&] { return bar()->text() == "5 / 20"; })) << bar()->text().toStdString();
    EXPECT_TRUE(form->JobProgress->isVisible());
    form->JobProgress->CancelButton->click();
    ASSERT_TRUE(waitUntil([&] { return form->DownSpeedButton->isEnabled(); }, 5000)) << "the stall was cut off";
    EXPECT_EQ(statusMessage(), "图片下载已停止。");
    EXPECT_EQ(downloadedFiles(),
              (std::vector<std::string>{"01-主图.jpg", "02-主图.jpg", "03-主图.jpg", "04-主图.jpg", "05-主图.jpg"}));
    EXPECT_EQ(program.read("DPicture/05-主图.jpg"), picture);
    const std::vector<PictureRow>& rows = form->pictureList().list().rows();
    EXPECT_EQ(rows[4].status, kStatusSaved);
    for (std::size_t i = 5; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].status, kStatusPending) << i;
    EXPECT_EQ(server.requests().size(), 6u) << "no picture after the stop";
    ASSERT_TRUE(waitUntil([&] { return !form->JobProgress->isVisible(); }));
}

// Esc stops a conversion as the button does: the pictures in hand are finished whole, no further one starts.
TEST_F(JobProgressTest, EscStopsAConversionWithEveryOutputWhole) {
    std::filesystem::create_directory(program.file("in"));
    std::filesystem::create_directory(program.file("out"));
    QImage picture(1200, 4000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    constexpr int kPictures = 20;
    for (int i = 0; i < kPictures; ++i)
        ASSERT_TRUE(picture.save(QString::fromStdString(program.file("in/p" + std::to_string(i) + ".jpg"))));
    form->TagDirLabeledEdit->setText(QString::fromStdString(program.file("in")));
    form->OutLabeledEdit->setText(QString::fromStdString(program.file("out")));
    form->PhoneWComboBox->setEditText("600");
    form->PicHeightEdit->setText("500");
    form->PhoneSpeedButton->click();
    ASSERT_TRUE(waitUntil([&] { return bar()->maximum() == kPictures; }));
    key(form->TBURLEdit, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return form->PhoneSpeedButton->isEnabled(); }));
    EXPECT_EQ(statusMessage(), "图片转换已停止。");
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(program.file("out"))) {
        ++written;
        EXPECT_EQ(QImage(QString::fromStdString(entry.path().string())).size(), QSize(600, 500)) << entry.path();
    }
    EXPECT_LT(written, kPictures * 4) << "the conversion stopped before its end";
    EXPECT_EQ(written % 4, 0) << "every picture started was finished: four strips each";
    EXPECT_FALSE(form->JobProgress->isVisible());
}

// Two jobs at once: the bar follows the one started last, and when it ends, the other one; cancelling one leaves the
// other running. The window's close still stops them all.
TEST_F(JobProgressTest, TheBarFollowsTheLatestJobAndCancelsOnlyIt) {
    test::FaultServer server;
    server.on("/1.jpg", test::FaultServer::stallAfter(std::string(100, 'p'), 10));
    server.on("/1.html", test::FaultServer::stallAfter(std::string(100, 'x'), 10));
    form->setTransport(server.transport({"p.example.com", "item.jd.com"}));
    form->pictureList().appendIfNew(PictureKind::MainPicture, "http://p.example.com/1.jpg");
    form->DownSpeedButton->click();
    ASSERT_TRUE(waitUntil([&] { return bar()->text() == "0 / 1"; }));
    form->TBURLEdit->setText("http://item.jd.com/1.html");
    form->OKSpeedButton->click();
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
    EXPECT_EQ(bar()->maximum(), 0) << "the extraction does not know its end: the bar is busy";
    form->JobProgress->CancelButton->click();
    ASSERT_TRUE(waitUntil([&] { return form->OKSpeedButton->isEnabled(); }, 5000));
    EXPECT_EQ(statusMessage(), "图片链接提取已停止。");
    EXPECT_EQ(bar()->text(), "0 / 1") << "the download is shown again";
    EXPECT_FALSE(form->DownSpeedButton->isEnabled()) << "the download still runs";
    form->close();
    form.reset();
    EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(5))) << "closing stops the download at once";
}

} // namespace
