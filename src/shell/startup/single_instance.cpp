#include "shell/startup/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

QString Normalised(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& dataFolder)
    : FFolder(Normalised(dataFolder)),
      FLock(std::make_unique<QLockFile>(FFolder + "/zelmora.lock")) {
    // Only a lock whose process is gone is stale; a live copy keeps its lock
    // however long it runs.
    FLock->setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance() {
    if (FServer != nullptr)
        FServer->close();
}

bool TSingleInstance::TryLock() {
    return FLock->isLocked() || FLock->tryLock(0);
}

bool TSingleInstance::IsLocked() const {
    return FLock->isLocked();
}

QString TSingleInstance::ServerName(const QString& dataFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(Normalised(dataFolder).toUtf8(), QCryptographicHash::Sha256);
    return "zelmora-" + QString::fromLatin1(hash.toHex().left(32));
}

bool TSingleInstance::Listen(std::function<void()> bringToFront) {
    if (!IsLocked())
        return false;
    FBringToFront = std::move(bringToFront);
    if (FServer == nullptr) {
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = FServer->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                socket->disconnectFromServer();
                if (FBringToFront)
                    FBringToFront();
            }
        });
    }
    if (FServer->isListening())
        return true;
    // A socket left by a killed copy: we hold the lock, so it is no one's.
    QLocalServer::removeServer(ServerName(FFolder));
    return FServer->listen(ServerName(FFolder));
}

bool TSingleInstance::AskRunningCopyToFront(const QString& dataFolder) {
    QLocalSocket socket;
    socket.connectToServer(ServerName(dataFolder));
    if (!socket.waitForConnected(1000))
        return false;
    socket.disconnectFromServer();
    return true;
}
