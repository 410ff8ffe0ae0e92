#include "form_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSlider>

#include <filesystem>

using namespace vorla;

TEST_F(FormTest, DefaultsWithoutSettingsFile) {
    EXPECT_TRUE(form->AutoDeleteCheckBox->isChecked());
    EXPECT_TRUE(form->MainPictuerChkBox->isChecked());
    EXPECT_FALSE(form->BackgroundChkbox->isChecked());
    EXPECT_TRUE(form->DownLstCheckBox->isChecked());
    EXPECT_FALSE(form->NoSkuCheckBox->isChecked());
    EXPECT_EQ(form->PhoneWComboBox->currentText(), "480");
    EXPECT_EQ(form->PicHeightEdit->text(), "960");
    EXPECT_EQ(form->SnapLabeledEdit->text(), "710");
    EXPECT_EQ(form->ENCODERComboBox->currentText(), ".jpg");
    EXPECT_EQ(form->ImageTrackBar->value(), 90);
    EXPECT_EQ(form->ImageSaveDir->currentText().toStdString(), program.str());
    EXPECT_EQ(form->TagDirLabeledEdit->text().toStdString(), program.str() + "/DPicture");
    EXPECT_EQ(form->OutLabeledEdit->text().toStdString(), program.str() + "/DPicture");
    EXPECT_FALSE(std::filesystem::exists(program.file("Config.ini"))) << "nothing is written before the close";
}

TEST_F(FormTest, EveryKeyMakesTheRoundTripThroughTheFile) {
    std::filesystem::create_directory(program.file("save"));
    form->AutoDeleteCheckBox->setChecked(false);
    form->MainPictuerChkBox->setChecked(false);
    form->BackgroundChkbox->setChecked(true);
    form->DownLstCheckBox->setChecked(false);
    form->NoSkuCheckBox->setChecked(true);
    form->PhoneWComboBox->setEditText("800");
    form->PicHeightEdit->setText("1200");
    form->SnapLabeledEdit->setText("500");
    form->ImageSaveDir->setEditText(QString::fromStdString(program.file("save")));
    form->TagDirLabeledEdit->setText("/in");
    form->OutLabeledEdit->setText("/out");
    form->ImageTrackBar->setValue(40); // not stored
    reopen();
    EXPECT_FALSE(form->AutoDeleteCheckBox->isChecked());
    EXPECT_FALSE(form->MainPictuerChkBox->isChecked());
    EXPECT_TRUE(form->BackgroundChkbox->isChecked());
    EXPECT_FALSE(form->DownLstCheckBox->isChecked());
    EXPECT_TRUE(form->NoSkuCheckBox->isChecked());
    EXPECT_EQ(form->PhoneWComboBox->currentText(), "800");
    EXPECT_EQ(form->PicHeightEdit->text(), "1200");
    EXPECT_EQ(form->SnapLabeledEdit->text(), "500");
    EXPECT_EQ(form->ImageSaveDir->currentText().toStdString(), program.file("save"));
    EXPECT_EQ(form->TagDirLabeledEdit->text(), "/in");
    EXPECT_EQ(form->OutLabeledEdit->text(), "/out");
    EXPECT_EQ(form->ImageTrackBar->value(), 90);
}

// A stored width or height longer than four characters is shown and written back whole; typing stops at four.
TEST_F(FormTest, LongStoredWidthAndHeightAreShownWholeAndTypingStopsAtFour) {
    program.write("Config.ini", "[Vorla]\nPicWidth=123456\nPicHeight=0098765\n");
    reopenWithoutSaving();
    EXPECT_EQ(form->PhoneWComboBox->currentText(), "123456");
    EXPECT_EQ(form->PicHeightEdit->text(), "0098765");
    reopen();
    EXPECT_EQ(form->PhoneWComboBox->currentText(), "123456");
    EXPECT_EQ(form->PicHeightEdit->text(), "98765");

    form->PicHeightEdit->clear();
    type(form->PicHeightEdit, "123456");
    EXPECT_EQ(form->PicHeightEdit->text(), "1234");
}

// A paste is cut to the room the four characters leave, as typing is; a stored longer text takes nothing more.
// (A width over 2000 or one that is no number is the width box's own rule; those cases go to the height box.)
TEST_F(FormTest, PasteIntoWidthOrHeightIsCutToFourCharacters) {
    struct Case {
        const char* before;
        int cursor; // -1: the whole text selected
        const char* pasted;
        const char* after;
        bool heightOnly;
    };
    const Case cases[] = {
        {"", 0, "123456", "1234", false},    {"1", 1, "0234", "1023", false},  {"48", 0, "12", "1248", false},
        {"960", -1, "12345", "1234", false}, {"98765", 5, "1", "98765", true}, {"7", 1, "ab", "7ab", true},
    };
    for (QLineEdit* box : {form->PhoneWComboBox->lineEdit(), form->PicHeightEdit}) {
        for (const Case& c : cases) {
            if (c.heightOnly && box != form->PicHeightEdit)
                continue;
            SCOPED_TRACE(std::string(box == form->PicHeightEdit ? "height " : "width ") + c.before + " + " + c.pasted);
            box->setText(c.before);
            if (c.cursor < 0)
                box->selectAll();
            else
                box->setCursorPosition(c.cursor);
            QGuiApplication::clipboard()->setText(c.pasted);
            box->paste();
            EXPECT_EQ(box->text().toStdString(), c.after);
        }
    }
}

TEST_F(FormTest, WidthThatIsNoNumberIsWrittenBackAs480) {
    form->PhoneWComboBox->setEditText("abc");
    reopen();
    EXPECT_EQ(form->PhoneWComboBox->currentText(), "480");
    EXPECT_NE(program.read("Config.ini").find("PicWidth=480\n"), std::string::npos);
}

TEST_F(FormTest, SecondCopyNeverWritesTheFile) {
    form->setWritesSettings(false);
    form->close();
    EXPECT_FALSE(std::filesystem::exists(program.file("Config.ini")));
}

TEST_F(FormTest, RestoreDefaultsLeavesOtherSettingsAlone) {
    enterWorkPage();
    form->PhoneWComboBox->setEditText("750");
    form->PicHeightEdit->setText("3");
    form->ENCODERComboBox->setCurrentIndex(3);
    form->ImageTrackBar->setValue(10);
    form->AutoDeleteCheckBox->setChecked(false);
    form->NoSkuCheckBox->setChecked(true);
    form->SnapLabeledEdit->setText("300");
    form->ImageSaveDir->setEditText("/save/");
    form->TagDirLabeledEdit->setText("/x");
    form->OutLabeledEdit->setText("/y");
    form->Label12Click();
    EXPECT_EQ(form->PhoneWComboBox->currentText(), "480");
    EXPECT_EQ(form->PicHeightEdit->text(), "960");
    EXPECT_EQ(form->ENCODERComboBox->currentText(), ".jpg");
    EXPECT_EQ(form->ImageTrackBar->value(), 90);
    EXPECT_TRUE(form->AutoDeleteCheckBox->isChecked());
    EXPECT_TRUE(form->NoSkuCheckBox->isChecked());
    EXPECT_EQ(form->SnapLabeledEdit->text(), "300");
    EXPECT_EQ(form->ImageSaveDir->currentText(), "/save/");
    EXPECT_EQ(form->TagDirLabeledEdit->text(), "/save/DPicture");
    EXPECT_EQ(form->OutLabeledEdit->text(), "/save/DPicture");
}

TEST_F(FormTest, InputFolderFollowsWhatTheUserPutsIntoTheSaveFolder) {
    enterWorkPage();
    form->OutLabeledEdit->setText("/out");
    QLineEdit* edit = form->ImageSaveDir->lineEdit();
    edit->clear();
    type(edit, "/a");
    EXPECT_EQ(form->TagDirLabeledEdit->text(), "/a/DPicture");
    type(edit, "/");
    EXPECT_EQ(form->TagDirLabeledEdit->text(), "/a/DPicture") << "one trailing separator is removed";
    form->ImageSaveDir->activated(0); // picking the first entry of the list
    EXPECT_EQ(form->TagDirLabeledEdit->text().toStdString(), program.str() + "/DPicture");
    form->ImageSaveDir->setEditText("/set/by/program");
    EXPECT_EQ(form->TagDirLabeledEdit->text().toStdString(), program.str() + "/DPicture");
    EXPECT_EQ(form->OutLabeledEdit->text(), "/out");
}

// A typed start that the box completes to an entry of its list: the input folder follows the completed text.
TEST_F(FormTest, InputFolderFollowsTheCompletedSaveFolder) {
    enterWorkPage();
    form->SpeedButton3Click();
    QLineEdit* edit = form->ImageSaveDir->lineEdit();
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    edit->clear();
    const QString folder = QString::fromStdString(program.path());
    type(edit, folder.left(folder.size() - 3));
    waitUntil([&] { return form->TagDirLabeledEdit->text() == folder + "/DPicture"; }, 2000);
    EXPECT_EQ(form->ImageSaveDir->currentText().toStdString(), folder.toStdString());
    EXPECT_EQ(form->TagDirLabeledEdit->text().toStdString(), folder.toStdString() + "/DPicture");
}

// A stored save folder whose name is not valid UTF-8 cannot be shown: the window says so, works with the program
// folder, and writes the stored name back byte for byte unless the user picks another folder.
TEST_F(FormTest, SaveFolderThatIsNotUtf8IsNeverLostSilently) {
    const std::string stored = program.file("caf\xE9");
    std::filesystem::create_directory(stored);
    form.reset();
    program.write("Config.ini", "[Vorla]\nImageSaveDir=" + stored + "\n");
    open();
    EXPECT_EQ(statusMessage(), kUnusableSaveDirText);
    EXPECT_EQ(form->ImageSaveDir->currentText().toStdString(), program.str());

    reopen();
    EXPECT_NE(program.read("Config.ini").find("ImageSaveDir=" + stored + "\n"), std::string::npos);

    std::filesystem::create_directory(program.file("chosen"));
    form->ImageSaveDir->setEditText(QString::fromStdString(program.file("chosen")));
    reopen();
    EXPECT_NE(program.read("Config.ini").find("ImageSaveDir=" + program.file("chosen") + "\n"), std::string::npos);
    EXPECT_NE(statusMessage(), kUnusableSaveDirText);
}
