// Qt's own texts speak the window's language: the buttons of message boxes, the file dialogs and the context menu
// of a text box. The open-page dialog starts where the browser saves pages.
#include "form_fixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>

using namespace vorla;

namespace {

QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

} // namespace

TEST(QtTexts, StandardDialogsAndMenusSpeakChinese) {
    QMessageBox box(QMessageBox::Information, "提示", "text", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "确定");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "取消");

    QFileDialog dialog(nullptr, "x");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->text().contains("打开"))
        << buttons->button(QDialogButtonBox::Open)->text().toStdString();
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel)->text().contains("取消"));

    QLineEdit edit("text");
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    EXPECT_TRUE(texts.filter("复制").size() == 1) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.filter("粘贴").size() == 1) << texts.join(" | ").toStdString();
}

// The open-page dialog starts in the user's downloads folder, or in the home folder when there is none.
TEST_F(FormTest, OpenPageDialogStartsInTheDownloadsFolder) {
    enterWorkPage();
    for (const bool haveDownloads : {true, false}) {
        SCOPED_TRACE(haveDownloads ? "with a downloads folder" : "without one");
        vorla::test::TempFolder home;
        ScopedVariable inHome("HOME", QByteArray::fromStdString(home.str()));
        ScopedVariable config("XDG_CONFIG_HOME", QByteArray::fromStdString(home.file("config")));
        std::filesystem::create_directory(home.file("config"));
        home.write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
        if (haveDownloads)
            std::filesystem::create_directory(home.file("下载"));
        QString start;
        QTimer::singleShot(0, [&] {
            waitUntil([&] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }, 5000);
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                start = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        form->OpenPageAction->trigger();
        EXPECT_EQ(start.toStdString(), haveDownloads ? home.file("下载") : home.str());
    }
}
