#include "single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

#include <unistd.h>

namespace vorla {

namespace {

// The desktop the window goes to: the Wayland display on Wayland, the X display otherwise, without the screen
// number (":0.1" is the desktop of ":0"); empty without one. Characters that do not belong in a file name become
// "_".
QString desktopName() {
    QString name = qEnvironmentVariable(QGuiApplication::platformName() == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
    name.replace(QRegularExpression(QStringLiteral("(:\\d+)\\.\\d+$")), QStringLiteral("\\1"));
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9:._-]")), QStringLiteral("_"));
    return name;
}

// The user's runtime folder when it is there and belongs to the user; the temporary folder otherwise. The user
// id in the name keeps users apart in a shared temporary folder as well, and the desktop keeps apart the copies
// one user runs on two desktops.
QString instancePath(const QString& suffix) {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo runtime(folder);
    if (folder.isEmpty() || !runtime.isDir() || runtime.ownerId() != ::geteuid())
        folder = QDir::tempPath();
    QString name = QString::fromLatin1(SingleInstance::kName) + "-" + QString::number(::geteuid());
    if (const QString desktop = desktopName(); !desktop.isEmpty())
        name += "-" + desktop;
    return QDir(folder).filePath(name + suffix);
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), m_lock(lockPath()) {
    // The lock stays ours while we run: it is stale only when its owner has ended.
    m_lock.setStaleLockTime(0);
    m_first = takeLock();
    if (m_first)
        listen();
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath() {
    return instancePath(".lock");
}

QString SingleInstance::serverName() {
    return instancePath({});
}

// Only a lock that a running copy of this user holds makes this copy a later one.
bool SingleInstance::takeLock() {
    if (m_lock.tryLock(0))
        return true;
    if (m_lock.error() != QLockFile::LockFailedError)
        return true; // the folder cannot be written: run without the lock
    if (heldByRunningCopy())
        return false;
    // A broken lock file of this user (empty, cut short) names no copy: replace it when we can.
    if (QFileInfo(lockPath()).ownerId() == ::geteuid() && m_lock.removeStaleLockFile())
        m_lock.tryLock(0);
    return true;
}

bool SingleInstance::heldByRunningCopy() {
    qint64 pid = 0;
    QString host;
    QString application;
    return QFileInfo(lockPath()).ownerId() == ::geteuid() && m_lock.getLockInfo(&pid, &host, &application);
}

void SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName()); // left behind by a copy that ended without cleaning up
    m_server->listen(serverName());
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->peek(1) == QByteArray(1, kPage)) {
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            Q_EMIT pageOffered(socket);
            return;
        }
        const QByteArray command = socket->readAll();
        if (!command.contains(kRequest))
            return;
        socket->write(QByteArray(1, kAnswer));
        socket->flush();
        Q_EMIT activationRequested();
    });
}

void SingleInstance::askRunningCopy(int waitMs) {
    m_socket = new QLocalSocket(this);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &SingleInstance::gaveUp);
    connect(m_socket, &QLocalSocket::connected, this, [this] { m_socket->write(QByteArray(1, kRequest)); });
    connect(m_socket, &QLocalSocket::readyRead, this, [this, timer] {
        if (!m_socket->readAll().contains(kAnswer))
            return;
        timer->stop();
        Q_EMIT answered();
    });
    timer->start(waitMs);
    m_socket->connectToServer(serverName());
}

} // namespace vorla
