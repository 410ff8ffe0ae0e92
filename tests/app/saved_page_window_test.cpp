// Saved pages through the window: a page file dropped on the address box or the list, or named in the box by
// its path or file:// address, is extracted by "提取" like a product address.
#include "form_fixture.h"
#include "job_threads.h"

#include <QAction>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <filesystem>

using namespace vorla;

namespace {

const std::filesystem::path kSaved = std::filesystem::path(VORLA_FIXTURES_DIR) / "saved";

void drop(QWidget* target, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class SavedPageWindowTest : public FormTest {
protected:
    void TearDown() override {
        FormTest::TearDown();
        EXPECT_TRUE(waitForJobThreads(std::chrono::seconds(30)));
    }
};

} // namespace

TEST_F(SavedPageWindowTest, TheAddressBoxHasAnOpenButtonAtItsRightEnd) {
    enterWorkPage();
    ASSERT_NE(form->OpenPageAction, nullptr);
    EXPECT_TRUE(form->TBURLEdit->actions().contains(form->OpenPageAction));
    EXPECT_FALSE(form->OpenPageAction->icon().isNull());
    EXPECT_FALSE(form->OpenPageAction->toolTip().isEmpty());
    auto buttons = form->TBURLEdit->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_TRUE(buttons.first()->isVisible());
    EXPECT_GT(buttons.first()->geometry().left(), form->TBURLEdit->width() / 2);
    EXPECT_LE(buttons.first()->geometry().right(), form->TBURLEdit->width());
}

TEST_F(SavedPageWindowTest, ADroppedPageFileFillsTheAddressBoxAndStartsNothing) {
    enterWorkPage();
    form->pictureList().appendIfNew(PictureKind::MainPicture, "https://img.alicdn.com/a.jpg");
    const QString page = QString::fromStdString((kSaved / "taobao" / "complete.html").string());
    const QString other = QString::fromStdString((kSaved / "jd" / "single.mhtml").string());

    drop(form->TBURLEdit, page);
    EXPECT_EQ(form->TBURLEdit->text(), page);
    drop(form->PicListView->viewport(), other);
    EXPECT_EQ(form->TBURLEdit->text(), other);
    drop(form->TBURLEdit, QString::fromStdString(kSaved.string())); // a folder is no page
    EXPECT_EQ(form->TBURLEdit->text(), other);

    EXPECT_TRUE(form->OKSpeedButton->isEnabled());
    EXPECT_TRUE(waitForJobThreads(std::chrono::milliseconds(0))) << "no job holds a port";
    EXPECT_EQ(form->pictureList().list().count(), 1);
    EXPECT_EQ(statusMessage(), "已选择保存的网页，点击“提取”列出图片");
}

TEST_F(SavedPageWindowTest, NoDropOnTheStartPage) {
    drop(form->TBURLEdit, QString::fromStdString((kSaved / "taobao" / "complete.html").string()));
    EXPECT_TRUE(form->TBURLEdit->text().isEmpty());
}

TEST_F(SavedPageWindowTest, ExtractListsTheRowsOfADroppedPage) {
    enterWorkPage();
    drop(form->PicListView->viewport(), QString::fromStdString((kSaved / "taobao" / "complete.html").string()));
    form->OKSpeedButtonClick();
    EXPECT_FALSE(form->OKSpeedButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return form->OKSpeedButton->isEnabled(); }));

    EXPECT_EQ(statusMessage(), "图片链接提取完毕！提取到图片 8 张。");
    const PictureList& list = form->pictureList().list();
    ASSERT_EQ(list.count(), 8);
    EXPECT_EQ(list.rows()[0].kind, PictureKind::MainPicture);
    EXPECT_EQ(list.rows()[0].address, "https://img.alicdn.com/imgextra/i1/2200123456/O1CN01T1main01_!!2200123456.jpg");
    EXPECT_EQ(list.rows()[7].kind, PictureKind::DescriptionPicture);
    EXPECT_EQ(list.rows()[7].address, "https://item.taobao.com/imgextra/i4/2200123456/O1CN01T1desc04_!!2200123456.png");
    EXPECT_EQ(list.rows()[7].caption, "8");
    EXPECT_TRUE(form->DownSpeedButton->isEnabled());
}

TEST_F(SavedPageWindowTest, ATypedFileAddressIsExtractedAndOtherTextStillRefused) {
    enterWorkPage();
    const QUrl address =
        QUrl::fromLocalFile(QString::fromStdString((kSaved / "aliexpress" / "complete.html").string()));
    form->TBURLEdit->setText(" " + address.toString(QUrl::FullyEncoded) + " ");
    form->OKSpeedButtonClick();
    ASSERT_TRUE(waitUntil([&] { return form->OKSpeedButton->isEnabled(); }));
    EXPECT_EQ(form->pictureList().list().count(), 4);

    form->TBURLEdit->setText("aliexpress/complete.html");
    form->OKSpeedButtonClick();
    EXPECT_EQ(statusMessage(), "网址不正确。请输入并确认您要提取的网址！");
    EXPECT_EQ(form->pictureList().list().count(), 4);
}
