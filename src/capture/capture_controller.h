#pragma once

#include "capture_geometry.h"

#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <functional>

class QLineEdit;
class QWidget;

namespace vorla {

class SnapPanel;

// Capture mode of the main window. It turns the window into a frameless, top-most square frame that shows the
// screen beneath it (a shaped window: only the frame lines, the handle and the shoot button belong to it),
// lets the user drag it by the handle, and saves the screen under it as a JPEG on the desktop.
// Usage: create it once the main window has its normal size and flags, with the widgets capture mode hides (the
// page control and the bottom bar), the size edit and the window's status-line call. The capture button calls
// Snap_True, Esc calls Snap_Flase; the controller itself handles the handle, the shoot button and the size
// edit's check on losing the focus.
class CaptureController : public QObject {
    Q_OBJECT
public:
    using StatusFunction = std::function<void(const QString&)>;
    using Clock = std::function<QDateTime()>;

    CaptureController(QWidget* window, QList<QWidget*> hiddenInCapture, QLineEdit* sizeEdit, StatusFunction showStatus);

    // Enters capture mode with the size the edit holds now (710 when it is not a number).
    void Snap_True();
    // Leaves capture mode: the window gets its border, its size at creation and the centre of the work area.
    void Snap_Flase();
    // Saves the screen rectangle (left, top, right, bottom) as "Vorla截图" + yyyymmddhhmmss + ".jpg" in the
    // desktop folder and shows the path on the status line. A failure ends silently.
    void SnapScreen(int left, int top, int right, int bottom);
    // Starts a drag of the window by its handle; the window follows the pointer until the button is released.
    void SnapImage1MouseDown(const QPoint& globalPos);
    // Hides the frame, lets the screen repaint, saves the screen under the window, then leaves capture mode.
    void SnapImage2Click();
    // The size check when the size edit loses the focus.
    void SnapLabeledEditExit();

    bool isCapturing() const { return m_capturing; }
    SnapPanel* snapPanel() const { return m_panel; }
    // The clock that names the capture file (tests pass a fixed one).
    void setClock(Clock clock);

    // Time the window system gets to repaint what lay under the frame before the screen is copied.
    static constexpr int kSettleMilliseconds = 150;

Q_SIGNALS:
    // After a shot, once the window is back to normal; the path is empty when nothing was written.
    void shotTaken(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WorkArea workArea() const;
    void showActive();
    void placeFrame(const QPoint& topLeft);
    void dragTo(const QPoint& globalPos);
    void endDrag();
    void finishShot(const QRect& area);
    QString writeShot(const QRect& area);

    QWidget* m_window;
    QList<QPointer<QWidget>> m_hiddenInCapture;
    QLineEdit* m_sizeEdit;
    StatusFunction m_showStatus;
    Clock m_clock;
    SnapPanel* m_panel;

    Qt::WindowFlags m_normalFlags;
    QSize m_normalSize;      // client size at creation
    QMargins m_frameMargins; // window border, measured when capture mode starts
    QSize m_normalMinimumSize;
    QSize m_normalMaximumSize;
    bool m_capturing = false;
    bool m_shotPending = false;
    bool m_dragging = false;
    QPoint m_dragStartPointer;
    QPoint m_dragStartWindow;
};

} // namespace vorla
