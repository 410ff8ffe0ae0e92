#include "screen_grab.h"

#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace vorla {

QImage grabScreenRect(QScreen* screen, const QRect& rect) {
    if (screen == nullptr || rect.isEmpty())
        return {};
    QImage picture(rect.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QRect screenArea = screen->geometry();
    const QRect visible = rect.intersected(screenArea);
    if (visible.isEmpty())
        return picture;
    // Window 0 is the whole screen; its coordinates count from the screen's own top-left corner.
    const QPixmap copy = screen->grabWindow(0, visible.x() - screenArea.x(), visible.y() - screenArea.y(),
                                            visible.width(), visible.height());
    if (copy.isNull())
        return {};
    QPainter painter(&picture);
    // On a screen scaled above 100 % the copy holds more pixels than the square: it is scaled down smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(visible.topLeft() - rect.topLeft(), copy);
    return picture;
}

} // namespace vorla
