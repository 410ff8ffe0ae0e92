#include "single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace vorla {

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent), m_lock(QDir::temp().filePath(QString::fromLatin1(kName) + ".lock")) {
    // The lock stays ours while we run: it is stale only when its owner has ended.
    m_lock.setStaleLockTime(0);
    m_first = m_lock.tryLock(0);
    if (m_first)
        listen();
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(kName); // left behind by a copy that ended without cleaning up
    m_server->listen(kName);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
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
    m_socket->connectToServer(kName);
}

} // namespace vorla
