#include "snap_panel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vorla {

namespace {

const QColor kFrameColour(0x00, 0xFF, 0xCC);
const QColor kPictureBackground(0x26, 0x32, 0x38);

// Four arrows around a dot: "drag me".
QPixmap handlePicture() {
    QPixmap picture(kHandleWidth, kHandleHeight);
    picture.fill(kPictureBackground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFrameColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF centre(16, 16);
    painter.drawLine(QPointF(16, 5), QPointF(16, 27));
    painter.drawLine(QPointF(5, 16), QPointF(27, 16));
    const QPointF arrows[4][3] = {{{12, 9}, {16, 5}, {20, 9}},
                                  {{12, 23}, {16, 27}, {20, 23}},
                                  {{9, 12}, {5, 16}, {9, 20}},
                                  {{23, 12}, {27, 16}, {23, 20}}};
    for (const auto& arrow : arrows)
        painter.drawPolyline(arrow, 3);
    painter.setBrush(kFrameColour);
    painter.drawEllipse(centre, 2.5, 2.5);
    return picture;
}

// A small camera: "take the picture".
QPixmap shootPicture() {
    QPixmap picture(kShootButtonWidth, kShootButtonHeight);
    picture.fill(kPictureBackground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(3, 9, 23, 15), 3, 3);
    painter.drawRect(QRectF(10, 6, 9, 4));
    painter.setBrush(kPictureBackground);
    painter.drawEllipse(QPointF(14.5, 16.5), 5, 5);
    painter.setBrush(kFrameColour);
    painter.drawEllipse(QPointF(14.5, 16.5), 3, 3);
    return picture;
}

QWidget* frameLine(QWidget* parent, const char* name) {
    auto* line = new QWidget(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kFrameColour);
    line->setPalette(palette);
    return line;
}

} // namespace

SnapPanel::SnapPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SnapPanel"));
    for (const char* name : {"Image2", "Image5", "Image6", "Image1"})
        m_frameLines.append(frameLine(this, name));
    m_handle = addPicture("SnapImage1", handlePicture());
    m_handle->setCursor(Qt::SizeAllCursor);
    m_shootButton = addPicture("SnapImage2", shootPicture());
    m_shootButton->setCursor(Qt::PointingHandCursor);
    hide();
    resize(kDefaultCaptureSize, kDefaultCaptureSize);
}

QLabel* SnapPanel::addPicture(const char* name, const QPixmap& picture) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(picture);
    label->setFixedSize(picture.size());
    label->installEventFilter(this);
    return label;
}

void SnapPanel::placePictures(const CaptureLayout& layout) {
    placeFrameLines();
    m_handle->move(layout.handle.left, layout.handle.top);
    m_shootButton->move(layout.shootButton.left, layout.shootButton.top);
}

void SnapPanel::setFrameVisible(bool visible) {
    m_frameVisible = visible;
    for (QWidget* line : m_frameLines)
        line->setVisible(visible);
    m_handle->setVisible(visible);
    m_shootButton->setVisible(visible);
}

QRegion SnapPanel::shape() const {
    QRegion region;
    if (!m_frameVisible)
        return region;
    for (const QWidget* line : m_frameLines)
        region += line->geometry();
    return region + m_handle->geometry() + m_shootButton->geometry();
}

QWidget* SnapPanel::handle() const {
    return m_handle;
}

QWidget* SnapPanel::shootButton() const {
    return m_shootButton;
}

const QColor& SnapPanel::frameColour() {
    return kFrameColour;
}

void SnapPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFrameLines();
}

void SnapPanel::placeFrameLines() {
    const int w = width();
    const int h = height();
    const int line = kFrameLineWidth;
    m_frameLines[0]->setGeometry(0, 0, w, line);                      // top
    m_frameLines[1]->setGeometry(0, h - line, w, line);               // bottom
    m_frameLines[2]->setGeometry(0, line, line, h - 2 * line);        // left, between top and bottom
    m_frameLines[3]->setGeometry(w - line, line, line, h - 2 * line); // right, between top and bottom
}

bool SnapPanel::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (watched == m_handle) {
        if (type == QEvent::MouseButtonPress)
            Q_EMIT handlePressed(global);
        else if (type == QEvent::MouseMove)
            Q_EMIT handleMoved(global);
        else if (mouse->buttons() == Qt::NoButton)
            Q_EMIT handleReleased();
        return true;
    }
    if (watched == m_shootButton) {
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
            m_shootButton->rect().contains(mouse->position().toPoint()))
            Q_EMIT shootClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorla
