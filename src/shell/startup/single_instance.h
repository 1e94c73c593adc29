#pragma once

// One running copy per data folder. Two copies on one data folder would each
// save their own in-memory database over the other's, so the second copy is
// refused: the first holds a lock file ("zelmora.lock") in the data folder
// for as long as it runs, and listens on a local socket named after the
// folder, through which a refused copy asks it to bring its main window to
// the front. A lock left by a process that is gone is no lock: the kernel
// drops it with the process.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class TSingleInstance : public QObject {
  public:
    // `dataFolder` with or without its trailing "/".
    explicit TSingleInstance(const QString& dataFolder);
    ~TSingleInstance() override;

    // Takes the lock without waiting; false when a live process holds it,
    // and false as well when the lock file cannot be made or locked at all
    // (a read-only folder, another user's): LockError then tells why.
    bool TryLock();
    bool IsLocked() const;
    // Why the last TryLock could not lock the file at all: the errno value;
    // 0 when it succeeded or another process holds the lock.
    int LockError() const { return FLockError; }
    // The lock file's path.
    QString LockFilePath() const;
    // While the lock is held: calls `bringToFront` whenever another copy
    // asks. False when the socket cannot be opened (nothing else changes).
    bool Listen(std::function<void()> bringToFront);

    // Asks the copy that holds the folder's lock to come to the front; true
    // when it was reached.
    static bool AskRunningCopyToFront(const QString& dataFolder);
    // The local socket's name for a data folder.
    static QString ServerName(const QString& dataFolder);

  private:
    QString FFolder;
    int FLockFd = -1;
    int FLockError = 0;
    QLocalServer* FServer = nullptr;
    std::function<void()> FBringToFront;
};
