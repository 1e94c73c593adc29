#include "shell/services/application_services.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "database/csv_exchange.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/core/storage_errors.h"
#include "framework/core/wait_cursor.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/autobackups.h"
#include "shell/services/error_reasons.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"

namespace {

// The text of `key` with its two "%s" filled.
std::u16string Text(std::string_view section, std::string_view key, const std::string& first,
                    const std::string& second) {
    const auto& args = GLS_StrArgsW(textconv::Utf8ToUtf16(first), textconv::Utf8ToUtf16(second));
    return GLS_LngStrW(section, key, args, 2);
}

std::string SettingsPath(const TMyApplication& application) {
    return application.GetDataDirectory() + application.GetSettingsFileName();
}

// Writes the data file; the error message of a failure, empty on success.
std::string WriteDataFile(const TApplicationServices& services) {
    if (services.Session.IsDataFileProtected())
        return services.Session.DataFileProtectionReason();
    try {
        const uint64_t stamp = services.Storage.ChangeStamp();
        services.Storage.SaveToFile(services.Files, DataFilePath(services.Application), false,
                                    services.Clock.Moment());
        services.Session.DataFileWrites().HeldStamp = stamp;
        return {};
    } catch (const std::exception& error) {
        services.Session.SetDataFolderWriteFailed(true);
        return ReasonOfError(error);
    }
}

// Writes the settings file and records what it holds now.
void WriteSettingsFile(const TApplicationServices& services) {
    const std::string form = services.Settings.StoredForm();
    services.Settings.SaveToFile(services.Files, SettingsPath(services.Application));
    services.Session.SettingsFileWrites().Held = form;
}

}  // namespace

bool LoadSettings(const TApplicationServices& services) {
    try {
        const std::string path = SettingsPath(services.Application);
        services.Settings.LoadFromFile(services.Files, path);
        // What the file holds, read as a new run reads it: a setting made
        // before it was read (the language the start-up chose) and missing
        // from it is a change to write, as is everything when there is no
        // file yet.
        TMySettings held;
        held.LoadFromFile(services.Files, path);
        services.Session.SettingsFileWrites().Held = held.StoredForm();
        return true;
    } catch (const std::exception& error) {
        translation::ShowMessageBox(
            Text("ERRORS", "ErrorLoadSettings", services.Application.GetSettingsFileName(),
                 ReasonOfError(error)),
            translation::kMbWarning);
        return false;
    }
}

void NoteSettingsFileHoldsSettings(const TApplicationServices& services) {
    services.Session.SettingsFileWrites().Held = services.Settings.StoredForm();
}

bool SaveSettings(const TApplicationServices& services) {
    try {
        WriteSettingsFile(services);
        return true;
    } catch (const std::exception& error) {
        services.Session.SetDataFolderWriteFailed(true);
        return translation::ShowMessageBox(
                   Text("ERRORS", "ErrorSaveSettings", services.Application.GetSettingsFileName(),
                        ReasonOfError(error)),
                   translation::kMbYesNoWarning | translation::kMbDefaultSecond) ==
               translation::kIdYes;
    }
}

bool SaveSettingsNow(const TApplicationServices& services) {
    try {
        WriteSettingsFile(services);
        return true;
    } catch (const std::exception& error) {
        services.Session.SetDataFolderWriteFailed(true);
        // Told here: the end of the command does not tell it again.
        services.Session.SettingsFileWrites().Failed = services.Settings.StoredForm();
        translation::ShowMessageBox(
            Text("ERRORS", "ErrorSaveSettingsNow", services.Application.GetSettingsFileName(),
                 ReasonOfError(error)),
            translation::kMbWarning);
        return false;
    }
}

bool WriteChangedSettings(const TApplicationServices& services) {
    TSettingsFileWrites& writes = services.Session.SettingsFileWrites();
    if (!writes.Held)
        return true;
    const std::string form = services.Settings.StoredForm();
    if (form == *writes.Held)
        return true;
    // Told once: the warning's own box, and whatever runs while it is
    // shown, must not ask again; the next change tries again.
    if (writes.Failed == form)
        return false;
    if (!SaveSettingsNow(services))
        return false;
    writes.Failed.reset();
    return true;
}

bool SaveData(const TApplicationServices& services, bool silent) {
    const std::string error = WriteDataFile(services);
    if (error.empty())
        return true;
    if (!silent)
        translation::ShowMessageBox(
            Text("GENERAL", "WarnCantSaveData", DataFilePath(services.Application), error),
            translation::kMbWarning);
    return false;
}

std::string WriteDataFileNow(const TApplicationServices& services) {
    const uint64_t stamp = services.Storage.ChangeStamp();
    const std::string reason = WriteDataFile(services);
    TDataFileWrites& writes = services.Session.DataFileWrites();
    if (!reason.empty()) {
        if (!writes.HeldStamp || *writes.HeldStamp == stamp)
            writes.HeldStamp = 0;
        writes.FailedStamp = stamp;
    }
    return reason;
}

bool DataFileBehind(const TApplicationServices& services) {
    const std::optional<uint64_t>& held = services.Session.DataFileWrites().HeldStamp;
    return held && *held != services.Storage.ChangeStamp();
}

void NoteDataFileHoldsData(const TApplicationServices& services) {
    services.Session.DataFileWrites().HeldStamp = services.Storage.ChangeStamp();
}

bool WriteChangedData(const TApplicationServices& services) {
    TDataFileWrites& writes = services.Session.DataFileWrites();
    if (!DataFileBehind(services))
        return true;
    const uint64_t stamp = services.Storage.ChangeStamp();
    // Told once: the warning's own box, and whatever runs while it is
    // shown, must not ask again.
    if (writes.Holds > 0 || writes.FailedStamp == stamp)
        return false;
    writes.FailedStamp = stamp;
    if (!SaveData(services, false))
        return false;
    writes.FailedStamp = 0;
    return true;
}

TDataFileWriteHold::TDataFileWriteHold(TRunSession& session) : FSession(session) {
    ++FSession.DataFileWrites().Holds;
}

TDataFileWriteHold::~TDataFileWriteHold() {
    --FSession.DataFileWrites().Holds;
}

bool SaveDataAtShutdown(const TApplicationServices& services) {
    // The file already holds the data as they are (the last save wrote
    // them, or nothing changed since they were read): writing them again
    // would replace a large file for nothing.
    if (!services.Session.IsDataFileProtected() &&
        services.Storage.FileHoldsImage(services.Files, DataFilePath(services.Application))) {
        NoteDataFileHoldsData(services);
        return true;
    }
    const std::string error = WriteDataFile(services);
    if (error.empty())
        return true;
    // Closing now loses what only memory holds: going back to the program,
    // where a backup can be written to another folder, is the default.
    return translation::ShowChoiceBox(
               Text("GENERAL", "CantSaveDataPrompt", DataFilePath(services.Application), error),
               translation::kMbWarning, GLS_LngStrW("GENERAL", "BCloseLosingChanges"),
               GLS_LngStrW("GENERAL", "BBackToProgram")) == translation::kIdYes;
}

std::string AutobackupFileName(const TApplicationServices& services) {
    return FreeAutobackupPath(AutobackupFolder(services.Application), services.Clock.Moment());
}

std::string AutobackupFolder(const TMyApplication& application) {
    return application.GetDataDirectory() + "Autobackup/";
}

void RemoveOldAutobackups(const TApplicationServices& services, const std::string& keep) {
    // Without the key no backup can be told from a file put in the folder
    // to look like one: nothing goes.
    const std::string folder = AutobackupFolder(services.Application);
    const TAutobackupKey key = ReadAutobackupKey(services.Files, folder);
    if (!key.HasSecret())
        return;
    std::string failure;
    for (const std::string& path :
         AutobackupsToRemove(ListAutobackups(services.Files, services.Storage, folder, key),
                             services.Clock.Moment(), keep)) {
        try {
            services.Files.Remove(path);
        } catch (const std::exception& error) {
            // The others are still tried; the first failure is told.
            if (failure.empty())
                failure = ReasonOfError(error);
        }
    }
    if (!failure.empty())
        translation::ShowMessageBox(
            GLS_LngStrW("GENERAL", "CantRemoveOldAutobackup", textconv::Utf8ToUtf16(failure)),
            translation::kMbWarning);
}

bool WriteAutobackup(const TApplicationServices& services) {
    if (!services.Settings.DoAutobackup)
        return true;
    std::string current;
    try {
        // Only the owner reads the backups; a folder that cannot be made
        // shows as the failing write below.
        const std::string folder = AutobackupFolder(services.Application);
        ::mkdir(folder.c_str(), 0700);
        // The key that marks the backups as the program's own, made at the
        // first backup. Where it can be neither read nor made (a data folder
        // that cannot be written), the backup is still written, unmarked,
        // and none is pruned.
        TAutobackupKey key;
        try {
            key = OpenAutobackupKey(services.Files, services.Storage, folder);
        } catch (const std::exception&) {
            key = TAutobackupKey();
        }
        // Any backup may hold the data as they are, not only the one whose
        // name is the latest: a clock set back or forward names backups out
        // of the order they were written in. The comparison of one that
        // differs stops at its first differing byte.
        const std::vector<TAutobackupFile> backups =
            ListAutobackups(services.Files, services.Storage, folder, key);
        for (const TAutobackupFile& backup : backups) {
            // Only a backup of the program's own stands for the data: a
            // foreign copy, with no place in the order, may be pruned.
            if (backup.Standing != TAutobackupStanding::Unknown &&
                services.Storage.FileHoldsImage(services.Files, backup.Path)) {
                current = backup.Path;
                break;
            }
        }
        // A backup holding the data as they are: another copy of the same
        // data would only crowd out older, different ones.
        if (current.empty()) {
            // Always a name of its own: a backup of the same minute or
            // second may be the only good copy left. The sequence inside
            // keeps the order of writing, which the name and the save time
            // lose when the clock is set back.
            current = AutobackupFileName(services);
            const uint64_t mark = key.Mark(NextAutobackupSequence(backups),
                                           std::filesystem::path(current).filename().string());
            try {
                services.Storage.SaveToFileInOrder(services.Files, current,
                                                   services.Settings.CompressAutobackup, mark,
                                                   services.Clock.Moment());
            } catch (const Dbstorage::ETooLargeToPack&) {
                // Packed it could not be restored: unpacked it can.
                services.Storage.SaveToFileInOrder(services.Files, current, false, mark,
                                                   services.Clock.Moment());
            }
        }
    } catch (const std::exception& error) {
        services.Session.SetDataFolderWriteFailed(true);
        return translation::ShowMessageBox(GLS_LngStrW("GENERAL", "CantAutobackupPrompt",
                                                       textconv::Utf8ToUtf16(ReasonOfError(error))),
                                           translation::kMbYesNoWarning) != translation::kIdNo;
    }
    // Only after a backup known to hold the data as they are: that one stays.
    RemoveOldAutobackups(services, current);
    return true;
}

bool ShutdownApplication(const TApplicationServices& services, const TShutdownWindows& windows) {
    TWaitCursor wait;
    if (windows.endDownloads)
        windows.endDownloads();
    if (windows.count && windows.close) {
        // A closed child leaves the list, so the first one is closed until
        // none is left (or one refuses to close).
        for (int count = windows.count(); count > 0;) {
            windows.close(0);
            const int left = windows.count();
            // One that stays open (its question was cancelled) stops the
            // shutdown before anything is written.
            if (left >= count)
                return false;
            count = left;
        }
    }
    return SaveSettings(services) && SaveDataAtShutdown(services) && WriteAutobackup(services);
}

std::string DataFilePath(const TMyApplication& application) {
    return application.GetDataDirectory() + application.GetDataFileName();
}
