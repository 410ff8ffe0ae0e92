#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace vorla {

// One running copy per user and desktop. The first copy takes the lock file "HalvekMutex-<user id>-<display>.lock"
// (test and create in one step) and answers on the local socket of the same name: a request (2) gets the answer (1),
// and activationRequested() tells the window to come forward. A later copy finds the lock held by a running copy
// of the same user, sends the request and emits answered() when the answer comes, or gaveUp() when none comes
// within the wait. Both live in the user's runtime folder (XDG_RUNTIME_DIR), else in the temporary folder.
// A lock that cannot be taken (a folder that cannot be written, a broken lock file, another user's file) never
// makes a copy wait: it then runs as the first copy.
// Usage: SingleInstance guard; if (guard.isFirst()) { connect activationRequested } else guard.askRunningCopy().
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr char kName[] = "HalvekMutex";
    static constexpr char kRequest = 2;
    static constexpr char kAnswer = 1;
    static constexpr char kPage = 3; // a page from the browser companion follows (browser_page_channel.h)

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    bool isFirst() const { return m_first; }
    // For a later copy: asks the running copy to come forward, waiting at most waitMs for its answer.
    void askRunningCopy(int waitMs = 5000);

    // The lock file and the local socket of this user on this desktop.
    static QString lockPath();
    static QString serverName();

Q_SIGNALS:
    void activationRequested();
    void answered();
    void gaveUp();
    // A client opened with kPage: the socket is handed over whole, nothing of it has been read.
    void pageOffered(QLocalSocket* socket);

private:
    bool takeLock();
    bool heldByRunningCopy();
    void listen();
    void serve(QLocalSocket* socket);

    QLockFile m_lock;
    bool m_first = false;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_socket = nullptr;
};

} // namespace vorla
