// Capture mode on a real X display: a window with a known pattern lies beneath a stand-in main window; the
// user's clicks, drags and keys come from xdotool, and the screen is read back through the X server.
#include "capture_controller.h"
#include "snap_panel.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace vorla {
namespace {

bool g_haveDisplay = false;

} // namespace
} // namespace vorla

// Readable failure messages for the Qt types the tests compare.
QT_BEGIN_NAMESPACE
void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}
void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}
void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace vorla {
namespace {

// The pattern is far from the frame colour #00FFCC everywhere.
QRgb patternAt(int x, int y) {
    return qRgb(20 + (x / 64) * 23 % 160, 20 + (y / 64) * 29 % 160, 90);
}

// A frameless window over the whole screen that shows the pattern.
class PatternWindow : public QWidget {
public:
    PatternWindow() {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_picture = QImage(size(), QImage::Format_RGB32);
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                m_picture.setPixel(x, y, patternAt(x, y));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.drawImage(event->rect(), m_picture, event->rect());
    }

private:
    QImage m_picture;
};

bool nearColour(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(30000)) << "xdotool did not finish";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QString number(int value) {
    return QString::number(value);
}

// Runs the event loop until the condition holds; false after a generous time-out.
template <typename Condition> bool waitFor(Condition condition) {
    return QTest::qWaitFor(condition, 20000);
}

// Esc as the main window's key hook handles it: while the window is active and the frame is shown.
class EscapeKey : public QObject {
public:
    EscapeKey(QWidget* window, CaptureController* controller) : m_window(window), m_controller(controller) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            QApplication::activeWindow() != m_window || !m_controller->snapPanel()->isVisible())
            return false;
        m_controller->Snap_Flase();
        return true;
    }

private:
    QWidget* m_window;
    CaptureController* m_controller;
};

QImage screenNow() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

class CaptureScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_haveDisplay)
            return;
        s_pattern = new PatternWindow;
        s_pattern->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s_pattern, 20000));
    }
    static void TearDownTestSuite() {
        delete s_pattern;
        s_pattern = nullptr;
    }

    void SetUp() override {
        if (!g_haveDisplay)
            GTEST_SKIP() << "no X display";
        m_home = qgetenv("HOME");
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Desktop"));

        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_page);
        layout->addWidget(m_bar);
        m_page->setStyleSheet(QStringLiteral("background: #ffffff"));
        m_bar->setStyleSheet(QStringLiteral("background: #dddddd"));
        m_bar->setFixedHeight(20);
        m_sizeEdit->setGeometry(492, 1, 49, 23);
        m_otherEdit->setGeometry(10, 1, 100, 23);
        m_window.setFixedSize(655, 498);
        m_window.move(40, 30); // not centred: leaving capture mode centres it
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window, 20000));
        m_controller = new CaptureController(&m_window, {m_page, m_bar}, m_sizeEdit,
                                             [this](const QString& text) { m_statuses.append(text); });
        m_escape = std::make_unique<EscapeKey>(&m_window, m_controller);
        qApp->installEventFilter(m_escape.get());
        m_controller->setClock([] { return QDateTime(QDate(2018, 3, 5), QTime(14, 30, 12)); });
    }

    void TearDown() override {
        if (!g_haveDisplay)
            return;
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }

    QRect workArea() const { return m_window.screen()->availableGeometry(); }

    // Enters capture mode and waits until the frame is on the screen.
    void enterCaptureMode(int size) {
        m_sizeEdit->setText(number(size));
        m_controller->Snap_True();
        const CaptureLayout layout = captureLayout(size, {workArea().width(), workArea().height()});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window, 20000));
        waitFor([&] { return m_window.geometry() == QRect(layout.window.left, layout.window.top, size, size); });
        EXPECT_EQ(m_window.geometry(), QRect(layout.window.left, layout.window.top, size, size));
        EXPECT_TRUE(waitFor([&] {
            return screenNow().pixel(layout.window.left + 1, layout.window.top + 1) == SnapPanel::frameColour().rgb();
        }));
    }

    // Clicks the shoot button as a user would and waits until the window is back to normal.
    QString shoot() {
        QSignalSpy taken(m_controller, &CaptureController::shotTaken);
        const QWidget* button = m_controller->snapPanel()->shootButton();
        const QPoint centre = button->mapToGlobal(button->rect().center());
        xdotool({QStringLiteral("mousemove"), number(centre.x()), number(centre.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
        EXPECT_TRUE(taken.wait(20000));
        return taken.isEmpty() ? QString() : taken.first().first().toString();
    }

    void expectNormalWindow() {
        EXPECT_FALSE(m_controller->isCapturing());
        EXPECT_EQ(m_window.size(), QSize(655, 498));
        // The outer window, border included, is centred in the work area.
        const QRect area = workArea();
        const auto centred = [&] {
            const QSize outer = m_window.frameGeometry().size();
            return QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
        };
        waitFor([&] { return m_window.frameGeometry().topLeft() == centred(); });
        EXPECT_EQ(m_window.frameGeometry().topLeft(), centred());
        EXPECT_FALSE(m_window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_FALSE(m_window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(m_window.mask().isEmpty());
        EXPECT_TRUE(m_page->isVisible());
        EXPECT_TRUE(m_bar->isVisible());
        EXPECT_FALSE(m_controller->snapPanel()->isVisible());
    }

    QString desktopFile() const { return m_dir.filePath(QStringLiteral("Desktop/Vorla截图20180305143012.jpg")); }

    static inline PatternWindow* s_pattern = nullptr;
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
    QWidget m_window;
    QWidget* m_page = new QWidget(&m_window);
    QWidget* m_bar = new QWidget(&m_window);
    QLineEdit* m_sizeEdit = new QLineEdit(m_page);
    QLineEdit* m_otherEdit = new QLineEdit(m_page);
    CaptureController* m_controller = nullptr;
    std::unique_ptr<EscapeKey> m_escape;
    QStringList m_statuses;
};

TEST_F(CaptureScreenTest, FrameShowsTheScreenBeneath) {
    enterCaptureMode(710);
    const QRect frame = m_window.geometry();
    const QImage screen = screenNow();
    const QPoint onFrame[] = {{0, 0}, {709, 0}, {0, 709}, {709, 709}, {355, 1}, {1, 355}, {708, 355}, {355, 708}};
    for (const QPoint& point : onFrame)
        EXPECT_EQ(screen.pixel(frame.topLeft() + point), SnapPanel::frameColour().rgb())
            << point.x() << "," << point.y();
    const QPoint through[] = {{2, 2}, {100, 100}, {355, 200}, {355, 355}, {600, 650}, {707, 707}};
    for (const QPoint& point : through) {
        const QPoint at = frame.topLeft() + point;
        EXPECT_EQ(screen.pixel(at), patternAt(at.x(), at.y())) << point.x() << "," << point.y();
    }
    // The handle and the shoot button are drawn where the layout puts them.
    const QWidget* handle = m_controller->snapPanel()->handle();
    EXPECT_EQ(handle->geometry(), QRect(339, 319, 32, 32));
    EXPECT_EQ(m_controller->snapPanel()->shootButton()->geometry(), QRect(340, 360, 29, 30));
    EXPECT_NE(screen.pixel(frame.topLeft() + QPoint(340, 320)), patternAt(frame.x() + 340, frame.y() + 320));
    m_controller->Snap_Flase();
    expectNormalWindow();
}

TEST_F(CaptureScreenTest, ShotSavesTheScreenBeneathAndRestoresTheWindow) {
    enterCaptureMode(710);
    const QRect frame = m_window.geometry();
    const QString path = shoot();
    EXPECT_EQ(path, desktopFile());
    EXPECT_EQ(m_statuses, QStringList{desktopFile()});

    const QImage picture(desktopFile());
    ASSERT_EQ(picture.size(), QSize(710, 710));
    qint64 difference = 0;
    int frameColoured = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb got = picture.pixel(x, y);
            const QRgb expected = patternAt(frame.x() + x, frame.y() + y);
            difference += std::abs(qRed(got) - qRed(expected)) + std::abs(qGreen(got) - qGreen(expected)) +
                          std::abs(qBlue(got) - qBlue(expected));
            frameColoured += nearColour(got, SnapPanel::frameColour().rgb(), 60) ? 1 : 0;
        }
    }
    EXPECT_LT(static_cast<double>(difference) / (710.0 * 710.0 * 3.0), 2.0) << "mean difference per channel";
    EXPECT_EQ(frameColoured, 0);
    expectNormalWindow();
}

TEST_F(CaptureScreenTest, EscLeavesCaptureModeWithoutAFile) {
    enterCaptureMode(400);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &m_window; }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return !m_controller->isCapturing(); }));
    expectNormalWindow();
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("Desktop"))).isEmpty());
    EXPECT_TRUE(m_statuses.isEmpty());
}

TEST_F(CaptureScreenTest, DragKeepsTheFrameInsideExceptAboveTheTop) {
    enterCaptureMode(400);
    const QRect area = workArea();
    const QWidget* handle = m_controller->snapPanel()->handle();
    const auto drag = [&](QPoint by) {
        const QPoint from = handle->mapToGlobal(handle->rect().center());
        const QPoint to = from + by;
        xdotool({QStringLiteral("mousemove"), number(from.x()), number(from.y()), QStringLiteral("mousedown"),
                 QStringLiteral("1"), QStringLiteral("mousemove"), number(to.x()), number(to.y()),
                 QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")});
    };
    // Past the right and bottom edges: pulled back inside.
    drag({area.width(), area.height()});
    waitFor([&] { return m_window.pos() == QPoint(area.width() - 400, area.height() - 400); });
    EXPECT_EQ(m_window.pos(), QPoint(area.width() - 400, area.height() - 400));
    // Past the left edge and above the top: left pulled back, top left where it was dropped. The pointer stays
    // on the screen, so the handle is dragged to the left edge, which takes the window's left below 0.
    const QPoint handleNow = handle->mapToGlobal(handle->rect().center());
    drag({-handleNow.x(), -(m_window.y() + 150)});
    waitFor([&] { return m_window.pos() == QPoint(0, -150); });
    EXPECT_EQ(m_window.pos(), QPoint(0, -150));
    EXPECT_TRUE(m_controller->isCapturing());

    // The part above the screen comes out black; the rest is the screen.
    const QString path = shoot();
    ASSERT_EQ(path, desktopFile());
    const QImage picture(desktopFile());
    ASSERT_EQ(picture.size(), QSize(400, 400));
    EXPECT_TRUE(nearColour(picture.pixel(200, 70), qRgb(0, 0, 0), 4));
    EXPECT_TRUE(nearColour(picture.pixel(200, 300), patternAt(200, 150), 6));
    expectNormalWindow();
}

TEST_F(CaptureScreenTest, FailedWriteEndsSilently) {
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFile dirs(m_dir.filePath(QStringLiteral("config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/file/Desktop\"\n");
    dirs.close();

    enterCaptureMode(300);
    EXPECT_EQ(shoot(), QString());
    EXPECT_TRUE(m_statuses.isEmpty());
    expectNormalWindow();
}

TEST_F(CaptureScreenTest, WithoutADesktopFolderTheShotGoesHome) {
    ASSERT_TRUE(QDir(m_dir.filePath(QStringLiteral("Desktop"))).removeRecursively());
    m_controller->SnapScreen(0, 0, 120, 90);
    const QString home = m_dir.filePath(QStringLiteral("Vorla截图20180305143012.jpg"));
    EXPECT_EQ(QImage(home).size(), QSize(120, 90));
    EXPECT_EQ(m_statuses, QStringList{home});
}

TEST_F(CaptureScreenTest, SizeEditIsCheckedOnLeavingIt) {
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &m_window; }));
    m_sizeEdit->setFocus();
    m_sizeEdit->setText(QStringLiteral("99"));
    m_otherEdit->setFocus();
    waitFor([&] { return m_sizeEdit->text() == QStringLiteral("100"); });
    EXPECT_EQ(m_sizeEdit->text(), QStringLiteral("100"));

    m_sizeEdit->setFocus();
    m_sizeEdit->setText(number(workArea().height() + 1));
    m_otherEdit->setFocus();
    waitFor([&] { return m_sizeEdit->text() == QStringLiteral("710"); });
    EXPECT_EQ(m_sizeEdit->text(), QStringLiteral("710"));
    EXPECT_EQ(m_statuses, QStringList{QStringLiteral("截图尺寸超出屏幕范围，已经初始化为 710")});
}

} // namespace
} // namespace vorla

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Without a display every test skips; the fixture's widgets still need an application.
    vorla::g_haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", vorla::g_haveDisplay ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
