#include "form_fixture.h"

#include <QToolButton>

using namespace vorla;

// The capture button enters capture mode with the size edit's value; Esc, while the window is active, leaves
// it and gives the window back its size, its border and its pages.
TEST_F(FormTest, CaptureButtonAndEsc) {
    enterWorkPage();
    form->SnapLabeledEdit->setText("300");
    form->SnapSpeedButton->click();
    EXPECT_TRUE(form->SnapPanel->isVisible());
    EXPECT_EQ(form->size(), QSize(300, 300));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(form->MainPageControl->isVisible());
    EXPECT_FALSE(form->ButtonPanel->isVisible());

    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == form.get(); }));
    key(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->SnapPanel->isVisible());
    EXPECT_EQ(form->size(), QSize(649, 472));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form->MainPageControl->isVisible());
    EXPECT_TRUE(form->ButtonPanel->isVisible());
    EXPECT_EQ(form->MainPageControl->currentWidget(), form->TabSheet2);
}

// Leaving the size edit checks it; a size larger than the screen is reported on the status line.
TEST_F(FormTest, SnapSizeIsCheckedOnLeavingTheEdit) {
    enterWorkPage();
    form->SpeedButton3Click(); // shows the settings panel with the size edit
    form->SnapLabeledEdit->setFocus();
    form->SnapLabeledEdit->setText("99");
    form->TBURLEdit->setFocus();
    EXPECT_EQ(form->SnapLabeledEdit->text(), "100");

    form->SnapLabeledEdit->setFocus();
    form->SnapLabeledEdit->setText("99999");
    form->TBURLEdit->setFocus();
    EXPECT_EQ(form->SnapLabeledEdit->text(), "710");
    EXPECT_EQ(statusMessage(), "截图尺寸超出屏幕范围，已经初始化为 710");
}

// A size below the minimum typed without leaving the box still gives a window that Esc reaches.
TEST_F(FormTest, CaptureWithATinySizeStillUsesTheMinimum) {
    enterWorkPage();
    form->SpeedButton3Click();
    form->SnapLabeledEdit->setFocus();
    form->SnapLabeledEdit->setText("0");
    form->SnapSpeedButton->click();
    EXPECT_EQ(form->size(), QSize(100, 100));
    EXPECT_EQ(form->SnapLabeledEdit->text(), "100");
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == form.get(); }));
    key(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->SnapPanel->isVisible());
    EXPECT_EQ(form->size(), QSize(649, 472));
}
