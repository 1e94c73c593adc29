// The reader of data files and backups, as the program opens them: a ZIP
// archive is unpacked first, then the header is checked and the image loaded
// into the application's storage. A damaged file is refused with
// ECorruptedStorage (or, for an earlier version's backup, the refusal to
// convert it) and leaves the database as it was; a file that loads saves to
// an image that loads back to the same database.

#include <cstring>
#include <memory>
#include <utility>

#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/storage_errors.h"
#include "framework/core/zip_stream.h"
#include "framework/storage/global_container.h"
#include "fuzz_support.h"
#include "model/base_document.h"
#include "model/correction_invoice.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "model/payment_document.h"
#include "model/regular_invoice.h"
#include "model/retail_documents.h"

namespace {

Dbstorage::TDBStorage& Storage() {
    static Dbstorage::TDBStorage* storage = [] {
        RegisterPartyClasses();
        RegisterDocumentBaseClasses();
        RegisterSaleDocumentClasses();
        RegisterRetailDocumentClasses();
        RegisterCorrectionClasses();
        RegisterPaymentClasses();
        RegisterCurrencyClasses();
        static Dbstorage::TRunDatabase database;
        Dbstorage::TDBStorage* storage = &database.Storage();
        return storage;
    }();
    return *storage;
}

std::string Image(const Dbstorage::TDBStorage& storage) {
    TMemoryStream image;
    // The save moment is in the header, which is left out.
    storage.SaveToStream(image, false, 0.0);
    return image.Bytes().substr(Dbstorage::kArchiveHeaderSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Dbstorage::TDBStorage& storage = Storage();
    storage.ClearAll();
    const std::string empty = Image(storage);
    TMemoryStream stream(InputBytes(data, size));
    std::string plain;  // the image the load read, once unpacked
    bool refused = false;
    try {
        if (IsZipStream(stream))
            UnzipStream(stream);
        stream.Seek(0);
        Dbstorage::TArchiveInformation information;
        storage.ReadHeader(stream, information);
        plain = stream.Bytes();
        stream.Seek(0);
        storage.LoadFromStream(stream);
    } catch (const Dbstorage::ECorruptedStorage&) {
        FUZZ_CHECK(Image(storage) == empty);
        refused = true;
    }
    const std::string loaded = Image(storage);
    TMemoryStream archive(InputBytes(data, size));
    if (IsZipStream(archive)) {
        // Unpacked as it is read, an archive loads only when its image ends
        // where its blocks do, and then to the same database.
        storage.ClearAll();
        bool streamedRefused = false;
        try {
            TUnzippedStream unzipped(archive);
            storage.LoadFromStream(unzipped);
        } catch (const Dbstorage::ECorruptedStorage&) {
            FUZZ_CHECK(Image(storage) == empty);
            streamedRefused = true;
        }
        FUZZ_CHECK(streamedRefused || (!refused && Image(storage) == loaded));
        storage.ClearAll();
        if (!refused) {
            TMemoryStream again(plain);
            storage.LoadFromStream(again);
        }
    }
    if (!plain.empty()) {
        // A plain file is read whole and the records of the current form
        // are kept where they lie in that image: the same bytes read so are
        // refused alike, or load to the same database.
        storage.ClearAll();
        auto whole = std::make_shared<Dbstorage::TLoadedImage>(plain.size());
        std::memcpy(whole->Data(), plain.data(), plain.size());
        Dbstorage::TImageStream image(std::move(whole));
        bool imageRefused = false;
        try {
            storage.LoadFromStream(image);
        } catch (const Dbstorage::ECorruptedStorage&) {
            FUZZ_CHECK(Image(storage) == empty);
            imageRefused = true;
        }
        FUZZ_CHECK(imageRefused == refused);
        FUZZ_CHECK(Image(storage) == loaded);
    }
    if (refused)
        return 0;
    TMemoryStream saved;
    storage.SaveToStream(saved, false, 0.0);
    storage.ClearAll();
    saved.Seek(0);
    storage.LoadFromStream(saved);
    FUZZ_CHECK(Image(storage) == loaded);
    return 0;
}
