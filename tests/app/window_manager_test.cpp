// The window on a desktop with a window manager, which gives it a border: the run under openbox only (the
// app_window_manager test); on the offscreen platform, which draws no border, these cases skip.
#include "about_form.h"
#include "form_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// Readable failure messages for the points compared.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}
QT_END_NAMESPACE

using namespace vorla;

namespace {

class WindowManagerTest : public FormTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a window manager";
        FormTest::SetUp();
    }

    // The top-left corner that centres a window of this outer size on the desktop.
    static QPoint centred(QSize outer) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
    // Waits until the window manager has framed the window and the window is centred by its outer size.
    static void expectCentredWithBorder(QWidget* window) {
        waitUntil(
            [&] {
                const QRect outer = window->frameGeometry();
                return outer.size() != window->size() && outer.topLeft() == centred(outer.size());
            },
            5000);
        EXPECT_NE(window->frameGeometry().size(), window->size()) << "the window has a border";
        EXPECT_EQ(window->frameGeometry().topLeft(), centred(window->frameGeometry().size()));
    }
};

TEST_F(WindowManagerTest, StartPositionCentresTheOuterWindow) {
    expectCentredWithBorder(form.get());
}

TEST_F(WindowManagerTest, AfterACaptureTheOuterWindowIsCentredAgain) {
    enterWorkPage();
    form->move(10, 10);
    // A user reaches the capture button only on a window the window manager has framed.
    waitUntil([&] { return form->frameGeometry().size() != form->size(); }, 5000);
    form->Snap_True();
    ASSERT_TRUE(waitUntil([&] { return form->SnapPanel->isVisible(); }));
    form->Snap_Flase();
    expectCentredWithBorder(form.get());
}

TEST_F(WindowManagerTest, AboutBoxIsCentredByItsOuterSizeEveryTime) {
    form->move(0, 0);
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        QTimer::singleShot(0, form->AboutForm, [&] {
            waitUntil([&] { return form->AboutForm->isVisible(); }, 5000);
            expectCentredWithBorder(form->AboutForm);
            form->AboutForm->reject();
        });
        form->SpeedButton11->click();
    }
}

} // namespace
