#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace vorla {

// Keeps a top-level window centred on the desktop by its outer size, border included, when it is shown: on its
// first showing only, or on every one. The window system draws the border only once the window is on the screen,
// so the window is centred again as soon as its border is known.
// Usage: new DesktopCentring(window, DesktopCentring::FirstShow); (the window owns it)
class DesktopCentring : public QObject {
public:
    enum When { FirstShow, EveryShow };
    DesktopCentring(QWidget* window, When when);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();

    QWidget* m_window;
    When m_when;
    bool m_shownBefore = false;
    bool m_placing = false; // from the showing until the window's border is known
    QSize m_centredBy;      // the outer size of the last centring
};

} // namespace vorla
