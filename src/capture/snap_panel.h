#pragma once

#include "capture_geometry.h"

#include <QRegion>
#include <QWidget>

class QLabel;

namespace vorla {

// The capture frame that fills the main window in capture mode: four frame lines of #00FFCC, the drag handle
// `SnapImage1` (32 × 32) and the shoot button `SnapImage2` (29 × 30). Everything else of it is a hole: shape()
// is what the window keeps of itself, so the screen beneath shows through. It reports presses on the handle
// and clicks on the shoot button; CaptureController acts on them.
class SnapPanel : public QWidget {
    Q_OBJECT
public:
    explicit SnapPanel(QWidget* parent);

    // Places the handle and the shoot button as the layout says; the frame lines follow the panel's size.
    void placePictures(const CaptureLayout& layout);
    // Shows or hides the frame lines, the handle and the shoot button together.
    void setFrameVisible(bool visible);
    // The visible frame lines, handle and shoot button, in the panel's coordinates.
    QRegion shape() const;

    QWidget* handle() const;
    QWidget* shootButton() const;

    static const QColor& frameColour();

Q_SIGNALS:
    void handlePressed(const QPoint& globalPos);
    void handleMoved(const QPoint& globalPos);
    void handleReleased();
    void shootClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* addPicture(const char* name, const QPixmap& picture);
    void placeFrameLines();

    QList<QWidget*> m_frameLines; // top, bottom, left, right
    QLabel* m_handle = nullptr;
    QLabel* m_shootButton = nullptr;
    bool m_frameVisible = true;
};

} // namespace vorla
