#include "desktop_centring.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace vorla {

DesktopCentring::DesktopCentring(QWidget* window, When when) : QObject(window), m_window(window), m_when(when) {
    window->installEventFilter(this);
}

void DesktopCentring::centre() {
    const QScreen* screen = m_window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    m_centredBy = m_window->frameGeometry().size();
    m_window->move(area.x() + (area.width() - m_centredBy.width()) / 2,
                   area.y() + (area.height() - m_centredBy.height()) / 2);
}

bool DesktopCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Show) {
        if (m_when == EveryShow || !m_shownBefore) {
            m_placing = true;
            centre();
        }
        m_shownBefore = true;
    } else if (event->type() == QEvent::Hide) {
        m_placing = false;
    } else if (m_placing && m_window->frameGeometry().size() != m_centredBy) {
        // The window system has framed the window (no event of its own says so): centre it by its outer size.
        m_placing = false;
        centre();
    }
    return false;
}

} // namespace vorla
