#pragma once

// A data file read into a storage of its own on a worker thread, while the
// caller's thread does other work (the program reads its data file while Qt
// starts and the splash window draws), then handed over to the caller's
// storage in one step.
//
// The worker touches nothing but its own storage, the file and what every
// load reads (the object registries, the application object's ids), so the
// caller's storage may be in use until the hand-over. Only a load that
// succeeds is handed over: a file that is missing, empty or does not load,
// or an earlier version's backup (its conversion runs only on the caller's
// thread), is left to the caller, who then loads the file as if no preload
// had been made and meets the same error, with its own texts, in its own
// order.

#include <memory>
#include <string>
#include <thread>

class TFileSystem;

namespace Dbstorage {

class TDBStorage;

class TDataFilePreload {
  public:
    // Starts the worker on the file at `path`, read from `fileSystem` (which
    // must outlive the preload and may be read off the GUI thread), into a
    // storage built with these ids (TDataFormatIds). Throws
    // std::system_error when no thread can be started (nothing runs then).
    TDataFilePreload(TFileSystem& fileSystem, std::string path, std::string storageVersionId,
                     std::string dataFileId);
    // Waits for the worker; what it read and was not handed over is freed.
    ~TDataFilePreload();
    TDataFilePreload(const TDataFilePreload&) = delete;
    TDataFilePreload& operator=(const TDataFilePreload&) = delete;

    const std::string& Path() const { return FPath; }

    // Waits for the worker. When it loaded the file and `storage` carries
    // the same two ids, moves the loaded stores into `storage`
    // (TakeStoresFrom: its own stores are freed) and answers true. Otherwise
    // answers false and `storage` is unchanged: the caller loads the file
    // itself. Answers false on every call after the first. Never throws.
    bool HandOverTo(TDBStorage& storage);

  private:
    void Run() noexcept;

    TFileSystem& FFileSystem;
    const std::string FPath;
    const std::string FStorageVersionId;
    const std::string FDataFileId;
    // Made and filled by the worker; read by the caller only after the join.
    std::unique_ptr<TDBStorage> FStorage;
    bool FLoaded = false;
    bool FHandedOver = false;
    std::thread FWorker;
};

}  // namespace Dbstorage
