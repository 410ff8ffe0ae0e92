#include "capture_controller.h"
#include "desktop_folder.h"
#include "jpeg_writer.h"
#include "snap_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Reads the quantisation values of every DQT segment and the kind of frame of a JPEG file.
struct JpegMarkers {
    bool baseline = false;    // SOF0
    bool progressive = false; // SOF2
    int components = 0;
    std::vector<int> quantisation;
};

JpegMarkers readMarkers(const QByteArray& data) {
    JpegMarkers markers;
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(data.at(at)); };
    qsizetype at = 2; // after SOI
    while (at + 4 <= data.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        const qsizetype length = byte(at + 2) * 256 + byte(at + 3);
        const qsizetype body = at + 4;
        if (marker == 0xDA) // start of scan: the header ends here
            break;
        if (marker == 0xC0 || marker == 0xC2) {
            (marker == 0xC0 ? markers.baseline : markers.progressive) = true;
            markers.components = byte(body + 5);
        }
        if (marker == 0xDB) {
            for (qsizetype table = body; table < at + 2 + length; table += 65) {
                EXPECT_EQ(byte(table) >> 4, 0) << "8-bit tables only";
                for (int i = 1; i <= 64; ++i)
                    markers.quantisation.push_back(byte(table + i));
            }
        }
        at += 2 + length;
    }
    return markers;
}

QImage testPattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x / 16) * 40 % 256, (y / 16) * 40 % 256, 128));
    return image;
}

TEST(JpegWriterTest, WritesBaselineQuality100TwentyFourBitPicture) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vorla截图20180305143012.jpg"));
    const QImage pattern = testPattern(97, 61);
    ASSERT_TRUE(writeJpeg(pattern, path, 100));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const JpegMarkers markers = readMarkers(file.readAll());
    EXPECT_TRUE(markers.baseline);
    EXPECT_FALSE(markers.progressive);
    EXPECT_EQ(markers.components, 3);
    ASSERT_FALSE(markers.quantisation.empty());
    for (int value : markers.quantisation)
        ASSERT_EQ(value, 1) << "quality 100 gives all-ones quantisation tables";

    const QImage back(path);
    ASSERT_EQ(back.size(), pattern.size());
    const QRgb expected = pattern.pixel(40, 40);
    const QRgb got = back.pixel(40, 40);
    EXPECT_NEAR(qRed(got), qRed(expected), 3);
    EXPECT_NEAR(qGreen(got), qGreen(expected), 3);
    EXPECT_NEAR(qBlue(got), qBlue(expected), 3);
}

TEST(JpegWriterTest, OverwritesAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.jpg"));
    ASSERT_TRUE(writeJpeg(testPattern(200, 100), path, 100));
    ASSERT_TRUE(writeJpeg(testPattern(30, 20), path, 100));
    EXPECT_EQ(QImage(path).size(), QSize(30, 20));
}

TEST(JpegWriterTest, FailsWithoutLeavingAFile) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(writeJpeg(testPattern(8, 8), dir.filePath(QStringLiteral("not-a-folder/shot.jpg")), 100));
    EXPECT_FALSE(writeJpeg(QImage(), dir.filePath(QStringLiteral("null.jpg")), 100));
    EXPECT_FALSE(writeJpeg(QImage(0, 5, QImage::Format_RGB32), dir.filePath(QStringLiteral("empty.jpg")), 100));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("not-a-folder")});
}

TEST(SnapPanelTest, ShapeIsTheFrameLinesTheHandleAndTheShootButton) {
    QWidget window;
    SnapPanel panel(&window);
    panel.setGeometry(0, 0, 710, 710);
    panel.placePictures(captureLayout(710, {1920, 1040}));
    const QRegion shape = panel.shape();

    const QPoint inside[] = {{0, 0},     {709, 1},   {0, 708},   {709, 709}, {1, 300},
                             {708, 300}, {339, 319}, {370, 350}, {340, 360}, {368, 389}};
    for (const QPoint& point : inside)
        EXPECT_TRUE(shape.contains(point)) << point.x() << "," << point.y();
    const QPoint outside[] = {{2, 2}, {707, 707}, {338, 319}, {339, 318}, {371, 340}, {355, 355}, {340, 390}};
    for (const QPoint& point : outside)
        EXPECT_FALSE(shape.contains(point)) << point.x() << "," << point.y();

    EXPECT_EQ(panel.handle()->size(), QSize(32, 32));
    EXPECT_EQ(panel.shootButton()->size(), QSize(29, 30));
    const QImage frame = panel.findChild<QWidget*>(QStringLiteral("Image2"))->grab().toImage();
    EXPECT_EQ(frame.pixelColor(5, 1), QColor(0x00, 0xFF, 0xCC));

    panel.setFrameVisible(false);
    EXPECT_TRUE(panel.shape().isEmpty());
}

// A window with a page and a bottom bar, like the main window, and the controller over it.
struct StandIn {
    QWidget window;
    QWidget* page = new QWidget(&window);
    QWidget* bar = new QWidget(&window);
    QLineEdit* sizeEdit = new QLineEdit(page);
    QStringList statuses;
    CaptureController* controller = nullptr;

    StandIn() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        layout->addWidget(bar);
        window.setFixedSize(655, 498);
        controller = new CaptureController(&window, {page, bar}, sizeEdit,
                                           [this](const QString& text) { statuses.append(text); });
    }
};

TEST(CaptureControllerTest, SizeCheckCorrectsTheEditAndReportsATooLargeSize) {
    StandIn standIn;
    const QRect area = standIn.window.screen()->availableGeometry();
    struct Case {
        QString text;
        QString after;
        bool status;
    };
    const Case cases[] = {
        {QStringLiteral("99"), QStringLiteral("100"), false},
        {QStringLiteral("abc"), QStringLiteral("710"), false},
        {QStringLiteral("300"), QStringLiteral("300"), false},
        {QString::number(area.height() + 1), QStringLiteral("710"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        standIn.statuses.clear();
        standIn.sizeEdit->setText(c.text);
        standIn.sizeEdit->setCursorPosition(0);
        standIn.controller->SnapLabeledEditExit();
        EXPECT_EQ(standIn.sizeEdit->text(), c.after);
        if (c.status) {
            EXPECT_EQ(standIn.statuses, QStringList{QStringLiteral("截图尺寸超出屏幕范围，已经初始化为 710")});
            EXPECT_EQ(standIn.sizeEdit->cursorPosition(), 3);
        } else {
            EXPECT_TRUE(standIn.statuses.isEmpty());
        }
    }
}

TEST(CaptureControllerTest, EntersAndLeavesCaptureMode) {
    StandIn standIn;
    standIn.window.show();
    const QSize normal = standIn.window.size();
    standIn.sizeEdit->setText(QStringLiteral("300"));
    standIn.controller->Snap_True();
    EXPECT_TRUE(standIn.controller->isCapturing());
    EXPECT_EQ(standIn.window.size(), QSize(300, 300));
    EXPECT_TRUE(standIn.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(standIn.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(standIn.page->isHidden());
    EXPECT_TRUE(standIn.bar->isHidden());
    EXPECT_EQ(standIn.controller->snapPanel()->geometry(), QRect(0, 0, 300, 300));
    EXPECT_FALSE(standIn.window.mask().isEmpty());

    standIn.controller->Snap_Flase();
    EXPECT_FALSE(standIn.controller->isCapturing());
    EXPECT_EQ(standIn.window.size(), normal);
    EXPECT_FALSE(standIn.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(standIn.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(standIn.page->isHidden());
    EXPECT_FALSE(standIn.bar->isHidden());
    EXPECT_TRUE(standIn.controller->snapPanel()->isHidden());
    EXPECT_TRUE(standIn.window.mask().isEmpty());
    EXPECT_TRUE(standIn.window.isVisible());
}

// Points HOME and the XDG configuration at a scratch folder for one test.
class DesktopFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = qgetenv("HOME");
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    }
    void TearDown() override {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }
    void configure(const QByteArray& line) {
        QFile file(m_dir.filePath(QStringLiteral("config/user-dirs.dirs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(line + "\n");
    }
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
};

TEST_F(DesktopFolderTest, EmptyWhenNoneIsConfiguredAndNoneExists) {
    EXPECT_EQ(ReadDesktopFolder(), QString());
}

TEST_F(DesktopFolderTest, HomeDesktopWhenItExists) {
    QDir(m_dir.path()).mkpath(QStringLiteral("Desktop"));
    EXPECT_EQ(ReadDesktopFolder(), m_dir.filePath(QStringLiteral("Desktop")));
}

TEST_F(DesktopFolderTest, TheConfiguredFolder) {
    configure("XDG_DESKTOP_DIR=\"$HOME/桌面\"");
    EXPECT_EQ(ReadDesktopFolder(), m_dir.filePath(QStringLiteral("桌面")));
}

} // namespace
} // namespace vorla

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
