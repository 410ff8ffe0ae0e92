#pragma once

#include <QImage>
#include <QRect>

class QScreen;

namespace vorla {

// Copies a rectangle of the screen, in screen pixels, one to one into a picture of the rectangle's size.
// The parts of the rectangle that lie off the screen come out black. A null picture when nothing can be read.
QImage grabScreenRect(QScreen* screen, const QRect& rect);

} // namespace vorla
