#include "capture_controller.h"

#include "desktop_folder.h"
#include "jpeg_writer.h"
#include "screen_grab.h"
#include "snap_panel.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace vorla {

namespace {

constexpr int kCaptureJpegQuality = 100;

QString captureFileName(const QDateTime& time) {
    return QStringLiteral("Vorla截图") + time.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".jpg");
}

QMargins frameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

CaptureController::CaptureController(QWidget* window, QList<QWidget*> hiddenInCapture, QLineEdit* sizeEdit,
                                     StatusFunction showStatus)
    : QObject(window), m_window(window), m_sizeEdit(sizeEdit), m_showStatus(std::move(showStatus)),
      m_clock([] { return QDateTime::currentDateTime(); }), m_panel(new SnapPanel(window)),
      m_normalFlags(window->windowFlags()), m_normalSize(window->size()) {
    for (QWidget* widget : hiddenInCapture)
        m_hiddenInCapture.append(widget);
    m_sizeEdit->installEventFilter(this);
    connect(m_panel, &SnapPanel::handlePressed, this, &CaptureController::SnapImage1MouseDown);
    connect(m_panel, &SnapPanel::handleMoved, this, &CaptureController::dragTo);
    connect(m_panel, &SnapPanel::handleReleased, this, &CaptureController::endDrag);
    connect(m_panel, &SnapPanel::shootClicked, this, &CaptureController::SnapImage2Click);
}

void CaptureController::setClock(Clock clock) {
    m_clock = std::move(clock);
}

WorkArea CaptureController::workArea() const {
    const QScreen* screen = m_window->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    return {area.width(), area.height()};
}

void CaptureController::showActive() {
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Changing the flags re-creates the native window; when the window system hands the focus straight to the new
    // one, the application may not count the window as active again, and keys such as Esc would not reach it.
    if (QGuiApplication::focusWindow() == m_window->windowHandle() && QApplication::activeWindow() != m_window)
        QApplication::setActiveWindow(m_window);
}

void CaptureController::Snap_True() {
    if (m_capturing)
        return;
    const int size = captureSizeFromText(m_sizeEdit->text().toStdString());
    if (parseCaptureSize(m_sizeEdit->text().toStdString()).value_or(size) != size)
        m_sizeEdit->setText(QString::number(size)); // the box shows the size in use, as leaving it would
    const CaptureLayout layout = captureLayout(size, workArea());
    m_frameMargins = frameMargins(m_window);
    m_normalMinimumSize = m_window->minimumSize();
    m_normalMaximumSize = m_window->maximumSize();
    m_capturing = true;

    for (QWidget* widget : m_hiddenInCapture) {
        if (widget)
            widget->hide();
    }
    // Changing the flags re-creates the native window hidden; it is shown again below.
    m_window->setWindowFlags(m_normalFlags | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_window->setFixedSize(size, size);
    placeFrame({layout.window.left, layout.window.top});
    m_panel->setGeometry(0, 0, size, size);
    m_panel->placePictures(layout);
    m_panel->setFrameVisible(true);
    m_panel->raise();
    m_panel->show();
    m_window->setMask(m_panel->shape());
    showActive();
}

// The square has no border: its own geometry is its outer geometry. A move() would place it through the border the
// window had before capture mode, which the window system no longer draws, and put it off by that border.
void CaptureController::placeFrame(const QPoint& topLeft) {
    m_window->setGeometry(QRect(topLeft, m_window->size()));
}

void CaptureController::Snap_Flase() {
    if (!m_capturing)
        return;
    m_capturing = false;
    m_shotPending = false;
    m_dragging = false;
    m_panel->hide();
    m_window->clearMask();
    m_window->setWindowFlags(m_normalFlags);
    m_window->setMinimumSize(m_normalMinimumSize);
    m_window->setMaximumSize(m_normalMaximumSize);
    m_window->resize(m_normalSize);
    const QSize outer = m_normalSize.grownBy(m_frameMargins);
    const CapturePoint centre = centredInWorkArea(outer.width(), outer.height(), workArea());
    m_window->move(centre.left, centre.top);
    for (auto it = m_hiddenInCapture.crbegin(); it != m_hiddenInCapture.crend(); ++it) {
        if (*it)
            (*it)->show();
    }
    showActive();
}

void CaptureController::SnapScreen(int left, int top, int right, int bottom) {
    const QString path = writeShot(QRect(QPoint(left, top), QSize(right - left, bottom - top)));
    if (!path.isEmpty())
        m_showStatus(path);
}

QString CaptureController::writeShot(const QRect& area) {
    const QImage picture = grabScreenRect(m_window->screen(), area);
    // Without a desktop folder the picture goes to the home folder; the status line says where it went.
    QString folder = ReadDesktopFolder();
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = folder + QLatin1Char('/') + captureFileName(m_clock());
    if (!writeJpeg(picture, path, kCaptureJpegQuality))
        return {};
    return QDir::toNativeSeparators(path);
}

void CaptureController::SnapImage1MouseDown(const QPoint& globalPos) {
    if (!m_capturing || m_shotPending)
        return;
    m_dragging = true;
    m_dragStartPointer = globalPos;
    m_dragStartWindow = m_window->geometry().topLeft();
}

void CaptureController::dragTo(const QPoint& globalPos) {
    if (m_dragging)
        placeFrame(m_dragStartWindow + (globalPos - m_dragStartPointer));
}

void CaptureController::endDrag() {
    if (!m_dragging)
        return;
    m_dragging = false;
    const QRect frame = m_window->geometry();
    const CapturePoint clamped = clampAfterDrag({frame.x(), frame.y()}, frame.width(), frame.height(), workArea());
    placeFrame({clamped.left, clamped.top});
}

void CaptureController::SnapImage2Click() {
    if (!m_capturing || m_shotPending)
        return;
    m_shotPending = true;
    m_dragging = false;
    const QRect area = m_window->geometry();
    m_panel->setFrameVisible(false);
    m_panel->repaint();
    // Nothing of the window may be left on the screen: take it off the screen whole, let the window system
    // process that, and give the windows beneath a moment to repaint before the copy.
    m_window->hide();
    QGuiApplication::sync();
    QTimer::singleShot(kSettleMilliseconds, this, [this, area] { finishShot(area); });
}

void CaptureController::finishShot(const QRect& area) {
    if (!m_shotPending)
        return;
    m_shotPending = false;
    const QString path = writeShot(area);
    if (!path.isEmpty())
        m_showStatus(path);
    Snap_Flase();
    Q_EMIT shotTaken(path);
}

void CaptureController::SnapLabeledEditExit() {
    const SizeCheck check = checkCaptureSize(m_sizeEdit->text().toStdString(), workArea());
    if (check.verdict == SizeVerdict::Keep)
        return;
    if (check.verdict == SizeVerdict::TooLarge) {
        QApplication::beep();
        m_showStatus(QString::fromUtf8(kCaptureSizeTooLargeText));
    }
    m_sizeEdit->setText(QString::fromStdString(check.text));
    m_sizeEdit->setCursorPosition(static_cast<int>(m_sizeEdit->text().size()));
}

bool CaptureController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sizeEdit && event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a menu is not leaving the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            SnapLabeledEditExit();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorla
