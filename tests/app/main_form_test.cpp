#include "about_form.h"
#include "form_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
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

    // Too long for the bar: the bar holds the whole line and cuts it at its edge, so the message's start and the
    // output folder after it stay in sight while the counts after them run past the edge; the tooltip shows all.
    const QString start = " 图片已转换完毕！输出目录为：/home/shop/Vorla/DPicture";
    form->Dovrik(start.mid(1) + "（已转换 118 张，跳过 3 张，写入失败 1 张）");
    text = form->StatusBar->text();
    EXPECT_TRUE(text.startsWith(start + "（已转换 118 张")) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << "no ellipsis";
    const QFontMetrics metrics = form->StatusBar->fontMetrics();
    EXPECT_GT(metrics.horizontalAdvance(text), form->StatusBar->width()) << "the case needs a cut";
    EXPECT_LE(metrics.horizontalAdvance(start), form->StatusBar->contentsRect().width()) << "the folder is seen";
    EXPECT_EQ(form->StatusBar->toolTip(), text);
    // The label draws the line from its left edge to its right one: its last column holds text.
    const QImage shown = form->StatusBar->grab().toImage();
    const QColor ground = shown.pixelColor(shown.width() - 1, 0);
    bool inked = false;
    for (int y = 0; y < shown.height(); ++y)
        inked = inked || shown.pixelColor(shown.width() - 2, y) != ground;
    EXPECT_TRUE(inked);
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

// Where every control sits (relative to its parent), and the list's column widths. A size of -1 checks the place
// only (labels and check boxes take the size of their text).
TEST_F(FormTest, ControlsSitWhereTheWindowDesignPutsThem) {
    enterWorkPage();
    form->SpeedButton3Click();
    struct Place {
        const char* name;
        QRect rect;
    };
    const Place places[] = {
        {"MainPageControl", {0, 0, 649, 452}}, {"ButtonPanel", {0, 452, 649, 20}},
        {"StatusBar", {2, 1, 504, 18}},        {"SnapSpeedButton", {624, 1, 23, 18}},
        {"LoginButton", {197, 154, 255, 145}}, {"Panel1", {0, 395, 649, 57}},
        {"Label7", {152, 11, -1, -1}},         {"Label5", {61, 34, -1, -1}},
        {"TBURLEdit", {82, 7, 344, 25}},       {"OKSpeedButton", {430, 6, 50, 28}},
        {"DownSpeedButton", {486, 6, 50, 28}}, {"PhoneSpeedButton", {542, 6, 49, 28}},
        {"SpeedButton3", {593, 6, 28, 28}},    {"ConfigPanel", {4, 42, 621, 263}},
        {"BackgroundChkbox", {4, 4, -1, -1}},  {"MainPictuerChkBox", {106, 4, -1, -1}},
        {"DownLstCheckBox", {217, 4, -1, -1}}, {"SnapLabeledEdit", {492, 1, 49, 23}},
        {"Label11", {4, 34, -1, -1}},          {"ImageSaveDir", {82, 30, 464, 25}},
        {"SpeedButton7", {554, 30, 24, 24}},   {"SpeedButton8", {584, 30, 24, 24}},
        {"PhoneGroupBox3", {4, 60, 613, 198}}, {"SpeedButton5", {550, 36, 24, 24}},
        {"SpeedButton6", {580, 36, 24, 24}},   {"SpeedButton1", {550, 158, 24, 24}},
        {"SpeedButton2", {580, 158, 24, 24}},  {"PicListView", {0, 305, 649, 147}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        auto* widget = form->findChild<QWidget*>(place.name);
        ASSERT_NE(widget, nullptr);
        if (place.rect.width() < 0)
            EXPECT_EQ(widget->pos(), place.rect.topLeft());
        else
            EXPECT_EQ(widget->geometry(), place.rect);
    }
    EXPECT_EQ(form->PicListView->columnWidth(0), 45);
    EXPECT_EQ(form->PicListView->columnWidth(1), 510);
}

// The status line's time is the long time without a time zone.
TEST_F(FormTest, StatusLineTimeHasNoTimeZone) {
    form->Dovrik("x");
    const QString text = form->StatusBar->toolTip();
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    EXPECT_FALSE(text.endsWith(zone)) << text.toStdString();
    EXPECT_TRUE(QRegularExpression("\\d{1,2}:\\d{2}:\\d{2}( ?[AaPp]\\.?[Mm]\\.?)?$").match(text).hasMatch())
        << text.toStdString();
}

// The panel's state is the window's own: after capture mode one F1 hides the panel it showed before.
TEST_F(FormTest, F1AfterCaptureModeTogglesAtOnce) {
    enterWorkPage();
    key(form->TBURLEdit, Qt::Key_F1);
    form->SnapSpeedButton->click();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == form.get(); }));
    key(form.get(), Qt::Key_Escape);
    ASSERT_FALSE(form->SnapPanel->isVisible());
    EXPECT_TRUE(form->ConfigPanel->isVisible());
    EXPECT_EQ(form->PicListView->geometry(), QRect(0, 305, 649, 147));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == form.get(); }));
    key(form->TBURLEdit, Qt::Key_F1);
    EXPECT_FALSE(form->ConfigPanel->isVisible());
    EXPECT_EQ(form->PicListView->geometry(), QRect(0, 42, 649, 410));
}

// "[恢复默认]" answers the left button only.
TEST_F(FormTest, RestoreDefaultsOnALeftClickOnly) {
    enterWorkPage();
    form->SpeedButton3Click();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
        form->PicHeightEdit->setText("123");
        const QPoint at = form->Label12->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, form->Label12->mapToGlobal(at), button, button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, form->Label12->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(form->Label12, &press);
        QApplication::sendEvent(form->Label12, &release);
        EXPECT_EQ(form->PicHeightEdit->text(), button == Qt::LeftButton ? "960" : "123") << button;
    }
}

// The about box opens centred on the desktop, wherever the main window is.
TEST_F(FormTest, AboutBoxIsCentredOnTheDesktop) {
    form->move(0, 0);
    QRect shown;
    QTimer::singleShot(0, form->AboutForm, [&] {
        waitUntil([&] { return form->AboutForm->isVisible(); }, 5000);
        shown = form->AboutForm->geometry();
        form->AboutForm->reject();
    });
    form->SpeedButton11->click();
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->AboutForm->windowTitle(), "关于程序");
    for (QWidget* child : form->AboutForm->findChildren<QWidget*>())
        EXPECT_TRUE(qobject_cast<QLabel*>(child)) << "labels only: " << child->metaObject()->className();
    EXPECT_FALSE(form->AboutForm->findChildren<QLabel*>().isEmpty());
    EXPECT_LE((shown.center() - desktop.center()).manhattanLength(), 10) // the window border moves it a little
        << shown.x() << "," << shown.y() << " in " << desktop.width() << "x" << desktop.height();
}

// The folder browser starts at the root of the file system.
TEST_F(FormTest, FolderBrowserStartsAtTheRoot) {
    enterWorkPage();
    form->SpeedButton3Click();
    QString start;
    QTimer::singleShot(0, [&] {
        waitUntil([&] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }, 5000);
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            start = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    form->SpeedButton5->click();
    EXPECT_EQ(start, QDir::rootPath());
}

// At start the enter button has the focus (Space enters, it does not start capture mode); on the work page the
// address box has it.
TEST_F(FormTest, KeyboardFocusStartsOnTheEnterButton) {
    EXPECT_EQ(QApplication::focusWidget(), form->LoginButton);
    enterWorkPage();
    EXPECT_EQ(QApplication::focusWidget(), form->TBURLEdit);
}

// Every control the Tab key reaches looks different when it has the focus.
TEST_F(FormTest, EveryTabStopShowsAFocusMark) {
    const auto checkPage = [&](QWidget* page) {
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus) ||
                widget->focusProxy() || qobject_cast<QWidget*>(widget->parent()) == nullptr ||
                widget->parentWidget()->focusProxy() == widget)
                continue;
            SCOPED_TRACE(widget->objectName().toStdString() + " " + widget->metaObject()->className());
            form->setFocus();
            QApplication::processEvents();
            const QImage before = widget->grab().toImage();
            widget->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_TRUE(widget->hasFocus());
            EXPECT_NE(widget->grab().toImage(), before);
        }
    };
    checkPage(form->TabSheet1);
    checkPage(form->ButtonPanel);
    enterWorkPage();
    form->SpeedButton3Click();
    form->pictureList().appendIfNew(PictureKind::MainPicture, "https://p.example.com/a.jpg");
    form->pictureList().flush();
    checkPage(form->TabSheet2);
}
