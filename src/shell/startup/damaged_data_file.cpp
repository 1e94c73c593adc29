/*
 * Finds a replacement for a data file that does not load and keeps a copy of the damaged one.
 * BackupsNewestFirst orders the backups by their headers alone, DescribeBackup loads one to count
 * its contents, and FindBackupToOffer runs both, picks a winner and loads it again. All of them
 * work on the caller's storage, so its contents change with each backup described. KeepDamagedCopy
 * is independent of that search and writes to a name from DamagedCopyName.
 */
#include "shell/startup/damaged_data_file.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>

#include "database/csv_exchange.h"
#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/file_system.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_property.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/global_container.h"
#include "legacy/conversion_driver.h"
#include "legacy/legacy_errors.h"
#include "platform/files/file_bounds.h"
#include "shell/services/autobackups.h"
#include "shell/services/replaced_data.h"
#include "shell/startup/legacy_data_conversion.h"

namespace {

// The comparison is case-sensitive: "a.bck" passes, "a.BCK" and "a.bck.tmp" do not, nor does a
// file named just ".bck", which has no extension.
bool IsBackupName(const std::filesystem::path& path) {
    return path.extension() == ".bck";
}

// Ranks backups that already hold more than the newest; 12 documents, 5 customers and 5 products
// give 22.
int64_t Total(const TLoadableBackup& backup) {
    return backup.Documents + backup.Customers + backup.Products;
}

}  // namespace

std::vector<std::string> BackupsNewestFirst(TFileSystem& fileSystem, const std::string& folder,
                                            Dbstorage::TDBStorage& storage) {
    std::vector<TAutobackupFile> found;
    // Read once before the loop, since every file of the folder is judged under the same key.
    const TAutobackupKey key = ReadAutobackupKey(fileSystem, folder);
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return {};
    for (const auto& entry : entries) {
        std::error_code ignored;
        // A failed status query gives false, so an entry that has vanished meanwhile is skipped
        // just like a folder named "x.bck".
        if (!entry.is_regular_file(ignored) || !IsBackupName(entry.path()))
            continue;
        const std::string path = entry.path().string();
        try {
            Dbstorage::TArchiveInformation information;
            storage.ReadHeaderFromFile(fileSystem, path, information);
            TAutobackupFile backup;
            backup.Path = path;
            backup.Time = information.SaveTime;
            std::tie(backup.Standing, backup.Sequence) =
                key.Judge(information.WriteSequence, entry.path().filename().string());
            found.push_back(std::move(backup));
        } catch (const std::exception&) {
            // Unreadable or no backup of ours: it cannot be restored.
        }
    }
    // The order of writing, as the pruning keeps them: a clock set back
    // dates the last one written before earlier ones.
    std::sort(found.begin(), found.end(), WrittenAfter);
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (TAutobackupFile& backup : found)
        paths.push_back(std::move(backup.Path));
    return paths;
}

TLoadableBackup DescribeBackup(TFileSystem& fileSystem, const std::string& path,
                               Dbstorage::TDBStorage& storage) {
    Dbstorage::TArchiveInformation information;
    // Comes before the load, so a bad header throws while the storage is still untouched.
    storage.ReadHeaderFromFile(fileSystem, path, information);
    storage.LoadFromFile(fileSystem, path);
    TLoadableBackup backup;
    backup.Path = path;
    backup.SaveTime = information.SaveTime;
    // Counts what the storage holds now, so it has to follow the load.
    const TDataSummary summary = SummaryOf(storage, false);
    backup.Documents = summary.Documents;
    backup.Customers = summary.Customers;
    backup.Products = summary.Products;
    // The converter's report concerns this load only when the archive is an earlier version's. If
    // the storage has no converter of this type, the cast gives null and both lists stay empty.
    if (information.DataFileId == Dbstorage::kOldBackupId) {
        if (const auto* converter =
                dynamic_cast<const Legacy::TLegacyConverter*>(storage.LegacyConverter())) {
            for (const ELegacy_RecordError& error : converter->Report().LeftOut)
                backup.LeftOut.push_back(LegacyLeftOutText(error));
            for (const ELegacy_RecordError& change : converter->Report().Changed)
                backup.Changed.push_back(LegacyLeftOutText(change));
        }
    }
    return backup;
}

// A partial order, not a comparison of totals: of 10/5/5 and 12/4/5 neither holds less than the
// other, and equal counts give false both ways.
bool HoldsLess(const TLoadableBackup& a, const TLoadableBackup& b) {
    if (a.Documents > b.Documents || a.Customers > b.Customers || a.Products > b.Products)
        return false;
    return a.Documents < b.Documents || a.Customers < b.Customers || a.Products < b.Products;
}

TBackupOffer FindBackupToOffer(TFileSystem& fileSystem, const std::string& folder,
                               Dbstorage::TDBStorage& storage) {
    // Keeps the newest-first order, and must not grow once the pointers into it are taken below.
    std::vector<TLoadableBackup> loadable;
    for (const std::string& path : BackupsNewestFirst(fileSystem, folder, storage)) {
        try {
            loadable.push_back(DescribeBackup(fileSystem, path, storage));
        } catch (const std::exception&) {
            // Damaged as well: it cannot be offered.
        }
    }
    TBackupOffer offer;
    if (loadable.empty())
        return offer;
    const TLoadableBackup& newest = loadable.front();
    const TLoadableBackup* offered = &newest;
    for (const TLoadableBackup& backup : loadable) {
        // With a newest of 10/5/5, a backup of 15/4/5 is passed over despite its total of 24,
        // because it lacks a customer; 12/5/5 is taken with 22, and an older 12/5/5 does not
        // displace it.
        if (!HoldsLess(newest, backup))
            continue;
        // Newest first: an older one that holds as much stays behind.
        if (offered == &newest || Total(backup) > Total(*offered))
            offered = &backup;
    }
    // Loaded again: the storage holds the last one described.
    for (const TLoadableBackup* candidate : {offered, &newest}) {
        // A file can fail now although it loaded a moment ago. The newest is then tried instead,
        // and if that fails too the offer stays empty.
        try {
            storage.LoadFromFile(fileSystem, candidate->Path);
        } catch (const std::exception&) {
            continue;
        }
        offer.Offered = *candidate;
        // Falling back to the newest leaves this unset, as nothing later than the offered backup
        // is being given up.
        if (candidate != &newest)
            offer.NewerWithLess = newest;
        break;
    }
    return offer;
}

std::string DamagedCopyName(const std::string& path, TDateTime time) {
    const std::string base =
        path + ".damaged-" + Dataexchange::FormatDateTimePattern(time, "yyyy-mm-dd_hhnnss");
    std::string name = base;
    for (int suffix = 2;; ++suffix) {
        std::error_code error;
        // Looks at the name itself without following links, so a dangling link also counts as
        // taken. With the base name and "-2" in use, the result ends in "-3".
        const bool taken = std::filesystem::exists(std::filesystem::symlink_status(name, error));
        // A folder that cannot be looked into fails the write of the copy,
        // which reports it.
        if (!taken || error)
            return name;
        name = base + "-" + std::to_string(suffix);
    }
}

std::string KeepDamagedCopy(TFileSystem& fileSystem, const std::string& path, TDateTime time) {
    // Opened first, so an unreadable source throws before any copy is begun.
    const std::unique_ptr<TReadableFile> source =
        fileSystem.OpenForReading(path, files::kCopiedInPieces);
    const std::string copy = DamagedCopyName(path, time);
    WriteFileAtomically(fileSystem, copy, [&source](TWritableFile& file) {
        // In pieces: a data file may be larger than the memory spared for
        // a second copy of it.
        std::string piece(size_t{1} << 20, '\0');
        // Advances by what was actually read, so short reads lose nothing. A file of 2.5 MiB goes
        // out as 1, 1 and 0.5 MiB, and the next read returns 0 and ends the loop.
        for (uint64_t offset = 0;;) {
            const size_t count = source->ReadAt(offset, piece.data(), piece.size());
            if (count == 0)
                break;
            file.Write(std::string_view(piece.data(), count));
            offset += count;
        }
    });
    return copy;
}
