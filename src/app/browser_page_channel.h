#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QLocalSocket;

namespace vorla {

class TMainForm;

// A page from the browser companion's host, arriving on the single-instance socket: the command byte
// (kPageCommand), then one frame holding the page message. The message is checked again here (size, JSON, a
// product page of a supported site); a good one is listed by the window, and the window's answer goes back in one
// frame. A socket that sends more than one message's worth, or a message that fails the check, is answered
// and closed.
// Usage: new BrowserPageChannel(socket, form) when the guard hands over a socket; it deletes itself.
class BrowserPageChannel : public QObject {
    Q_OBJECT
public:
    BrowserPageChannel(QLocalSocket* socket, TMainForm& form);

private:
    void read();
    void answer(const std::string& message);

    QPointer<QLocalSocket> m_socket;
    TMainForm& m_form;
    QByteArray m_bytes;
    bool m_handed = false;
};

} // namespace vorla
