#include "form_fixture.h"

#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <filesystem>

using namespace vorla;

namespace {

QMimeData* folders(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data->setUrls(urls);
    return data;
}

void drop(QWidget* target, const std::vector<std::string>& paths) {
    std::unique_ptr<QMimeData> data(folders(paths));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST_F(FormTest, OpensOnTheStartPageWithTheEnterButtonCentred) {
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->TabSheet1);
    EXPECT_TRUE(form->findChildren<QTabBar*>().isEmpty());
    EXPECT_EQ(form->width(), 649);
    EXPECT_EQ(form->height(), 472);
    EXPECT_EQ(form->LoginButton->geometry(), QRect(197, 154, 255, 145)); // 153.5 rounds to the even 154
    EXPECT_EQ(form->windowTitle(),
              QString("Vorla v%1.%2.%3").arg(VORLA_VERSION_MAJOR).arg(VORLA_VERSION_MINOR).arg(VORLA_VERSION_PATCH));
    EXPECT_EQ(statusMessage(), "欢迎您的使用！");
    EXPECT_TRUE(form->ImageSaveDir->count() == 0) << "the save folder list is empty before entering";
    EXPECT_FALSE(form->ConfigPanel->isVisible());
    EXPECT_EQ(form->PicListView->geometry(), QRect(0, 42, 649, 410));
}

TEST_F(FormTest, EnteringFillsTheSaveFolderListAndKeepsItsText) {
    form->ImageSaveDir->setEditText("/some/where");
    enterWorkPage();
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->TabSheet2);
    ASSERT_EQ(form->ImageSaveDir->count(), 2);
    EXPECT_EQ(form->ImageSaveDir->itemText(0).toStdString(), program.str());
    EXPECT_EQ(form->ImageSaveDir->currentText(), "/some/where");
    EXPECT_EQ(form->TagDirLabeledEdit->text().toStdString(), program.str() + "/DPicture");
}

TEST_F(FormTest, WithoutHttpsTheStartPageStays) {
    form->setTlsCheck([] { return false; });
    QString shown;
    QTimer::singleShot(20, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    form->LoginButtonClick();
    EXPECT_EQ(shown, QString::fromStdString(MissingTlsLibraryText()).replace("\r\n", "\n"));
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->ImageSaveDir->count(), 0);
    form->setTlsCheck([] { return true; });
    form->LoginButtonClick(); // the enter button can be pressed again
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->TabSheet2);
}

TEST_F(FormTest, F1TogglesTheSettingsPanelOnlyOnTheWorkPage) {
    key(form->TBURLEdit, Qt::Key_F1);
    EXPECT_FALSE(form->ConfigPanel->isVisibleTo(form.get())) << "F1 on the start page does nothing";
    enterWorkPage();
    key(form->TBURLEdit, Qt::Key_F1);
    EXPECT_TRUE(form->ConfigPanel->isVisibleTo(form.get()));
    EXPECT_EQ(form->PicListView->geometry(), QRect(0, 305, 649, 147));
    key(form->ImageSaveDir->lineEdit(), Qt::Key_F1);
    EXPECT_FALSE(form->ConfigPanel->isVisibleTo(form.get()));
    EXPECT_EQ(form->PicListView->geometry(), QRect(0, 42, 649, 410));
}

TEST_F(FormTest, F1WhileAModalBoxIsOpenDoesNothing) {
    enterWorkPage();
    bool shownDuringBox = true;
    QMessageBox box(QMessageBox::Information, "提示", "text", QMessageBox::Ok, form.get());
    QTimer::singleShot(0, &box, [&] {
        waitUntil([&] { return QApplication::activeWindow() == &box; }, 5000);
        key(&box, Qt::Key_F1);
        shownDuringBox = form->ConfigPanel->isVisibleTo(form.get());
        box.accept();
    });
    box.exec();
    EXPECT_FALSE(shownDuringBox);
}

TEST_F(FormTest, EscOutsideCaptureModeReachesTheFocusedControl) {
    struct Recorder : QObject {
        bool sawEscape = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                sawEscape = true;
            return false;
        }
    } recorder;
    enterWorkPage();
    form->TBURLEdit->installEventFilter(&recorder);
    key(form->TBURLEdit, Qt::Key_Escape);
    EXPECT_TRUE(recorder.sawEscape);
    EXPECT_FALSE(form->SnapPanel->isVisible());
}

TEST_F(FormTest, StatusLineShowsOneLineWithBlankAndTime) {
    form->Dovrik("第一行\r\n第二行");
    QString text = form->StatusBar->text();
    EXPECT_TRUE(text.startsWith(" 第一行：第二行   @")) << text.toStdString();
    EXPECT_GT(text.size(), QString(" 第一行：第二行   @").size() + 6);

    // Too long for the bar: the middle gives way, the start and the time stay, the tooltip holds it all.
    const QString folder = "/home/shop/" + QString("很长的文件夹名称/").repeated(12) + "DPicture";
    form->Dovrik("图片已转换完毕！输出目录为：" + folder);
    text = form->StatusBar->text();
    EXPECT_LE(form->StatusBar->fontMetrics().horizontalAdvance(text), form->StatusBar->width());
    EXPECT_TRUE(text.startsWith(" 图片已转换完毕！")) << text.toStdString();
    EXPECT_EQ(text.right(8), form->StatusBar->toolTip().right(8)) << "the time stays at the end";
    EXPECT_TRUE(form->StatusBar->toolTip().contains(folder));
}

TEST_F(FormTest, FolderDrops) {
    std::filesystem::create_directory(program.file("a"));
    std::filesystem::create_directory(program.file("b"));
    program.write("file.jpg", "x");
    enterWorkPage();
    const std::string tag = form->TagDirLabeledEdit->text().toStdString();
    const std::string out = form->OutLabeledEdit->text().toStdString();
    const std::string save = form->ImageSaveDir->currentText().toStdString();
    struct Case {
        const char* name;
        QWidget* target;
        std::vector<std::string> dropped;
        std::string save, tag, out;
    } cases[] = {
        {"save box",
         form->ImageSaveDir->lineEdit(),
         {program.file("a")},
         program.file("a"),
         program.file("a") + "/DPicture",
         out},
        {"input box", form->TagDirLabeledEdit, {program.file("a")}, save, program.file("a"), out},
        {"output box", form->OutLabeledEdit, {program.file("a")}, save, tag, program.file("a")},
        {"two folders", form->OutLabeledEdit, {program.file("b"), program.file("a")}, save, tag, program.file("b")},
        {"a file", form->TagDirLabeledEdit, {program.file("file.jpg")}, save, tag, out},
        {"a missing folder", form->TagDirLabeledEdit, {program.file("gone")}, save, tag, out},
    };
    for (const Case& c : cases) {
        form->ImageSaveDir->setEditText(QString::fromStdString(save));
        form->TagDirLabeledEdit->setText(QString::fromStdString(tag));
        form->OutLabeledEdit->setText(QString::fromStdString(out));
        drop(c.target, c.dropped);
        EXPECT_EQ(form->ImageSaveDir->currentText().toStdString(), c.save) << c.name;
        EXPECT_EQ(form->TagDirLabeledEdit->text().toStdString(), c.tag) << c.name;
        EXPECT_EQ(form->OutLabeledEdit->text().toStdString(), c.out) << c.name;
    }
}

TEST_F(FormTest, DropOnTheStartPageChangesNothing) {
    std::filesystem::create_directory(program.file("a"));
    const QString tag = form->TagDirLabeledEdit->text();
    drop(form->TagDirLabeledEdit, {program.file("a")});
    EXPECT_EQ(form->TagDirLabeledEdit->text(), tag);
}

TEST_F(FormTest, DoubleClickSelectsTheWholeText) {
    enterWorkPage();
    for (QLineEdit* box : {form->TBURLEdit, form->TagDirLabeledEdit, form->OutLabeledEdit}) {
        box->setText("https://item.example.com/a b c");
        box->deselect();
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(10, 5), box->mapToGlobal(QPointF(10, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &click);
        EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
    }
}
