#include "shell/startup/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <string>

namespace {

QString Normalised(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& dataFolder) : FFolder(Normalised(dataFolder)) {}

TSingleInstance::~TSingleInstance() {
    if (FServer != nullptr)
        FServer->close();
    if (FLockFd >= 0) {
        // Emptied before it is let go, so no one reads a live copy's id from
        // a file nobody holds; the file itself stays (removing it would race
        // with a copy that has just opened it).
        if (::ftruncate(FLockFd, 0) != 0) {
        }
        ::close(FLockFd);
    }
}

bool TSingleInstance::TryLock() {
    if (FLockFd >= 0)
        return true;
    // A kernel lock on the open file: it ends with the process however the
    // process ends, so a killed copy never leaves a lock to judge stale, and
    // taking it writes nothing that has to reach the disk before the start
    // can go on (the start waited on a sync of the lock file before).
    const std::string path = LockFilePath().toStdString();
    FLockError = 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // No file to lock: no copy can be told from this, the folder is
        // what is wrong.
        FLockError = errno;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            FLockError = errno;
        ::close(fd);
        return false;
    }
    // The process id, for a person looking at the folder; nothing reads it.
    const std::string id = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::write(fd, id.data(), id.size()) < 0) {
        // The lock is held all the same; the text is only informative.
    }
    FLockFd = fd;
    return true;
}

QString TSingleInstance::LockFilePath() const {
    return FFolder + "/zelmora.lock";
}

bool TSingleInstance::IsLocked() const {
    return FLockFd >= 0;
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
