#include "database/data_file_preload.h"

#include <utility>

#include "database/store_catalogue.h"

namespace Dbstorage {

namespace {

// The worker's storage: an earlier version's backup is refused rather than
// handed to the converter, which reads the interface texts and keeps state
// of its own; the caller's thread converts it. An empty file, which changes
// nothing in the storage it is loaded into, is left to the caller too.
class TWorkerStorage final : public TDBStorage {
  public:
    explicit TWorkerStorage(TDataFormatIds ids) : TDBStorage(ids) {}

    void LoadFromStream(TStream& stream) override {
        if (stream.Size() == 0 || IsOldBackup(stream))
            throw ELeftToCaller();
        TDBStorage::LoadFromStream(stream);
    }

    struct ELeftToCaller {};
};

}  // namespace

TDataFilePreload::TDataFilePreload(TFileSystem& fileSystem, std::string path,
                                   std::string storageVersionId, std::string dataFileId)
    : FFileSystem(fileSystem),
      FPath(std::move(path)),
      FStorageVersionId(std::move(storageVersionId)),
      FDataFileId(std::move(dataFileId)),
      FWorker([this] { Run(); }) {}

TDataFilePreload::~TDataFilePreload() {
    if (FWorker.joinable())
        FWorker.join();
}

void TDataFilePreload::Run() noexcept {
    try {
        auto storage =
            std::make_unique<TWorkerStorage>(TDataFormatIds{FStorageVersionId, FDataFileId});
        storage->LoadFromFile(FFileSystem, FPath);
        FStorage = std::move(storage);
        FLoaded = true;
    } catch (...) {
        // Whatever went wrong, the caller loads the file itself and meets
        // it there.
    }
}

bool TDataFilePreload::HandOverTo(TDBStorage& storage) {
    if (FWorker.joinable())
        FWorker.join();
    if (!FLoaded || FHandedOver)
        return false;
    FHandedOver = true;
    if (storage.GetStorageVersionId() != FStorageVersionId ||
        storage.GetDataFileId() != FDataFileId)
        return false;
    try {
        // Nothing changes in either storage when this fails.
        storage.TakeStoresFrom(*FStorage);
    } catch (...) {
        return false;
    }
    FStorage.reset();
    return true;
}

}  // namespace Dbstorage
