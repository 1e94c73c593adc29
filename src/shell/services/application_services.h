#pragma once

// The application's services around its files: loading and saving the
// settings file, writing the data file after every change of stored data,
// the automatic backup, the orderly shutdown and the help file. Each builds
// its paths from the application object (settings, data file and Autobackup
// in the data folder, the help file in the program folder), reports its own
// failures in a message box and answers whether the caller may go on. They
// catch only what the file and storage layers throw (std::exception); no
// exception leaves them otherwise. GUI thread only.

#include <functional>
#include <string>

class TClock;
class TDocumentEditing;
class TFileSystem;
class TMyApplication;
class TMySettings;
class TRunSession;
namespace Dbstorage {
class TDBStorage;
class TRunDatabase;
}  // namespace Dbstorage

// What the use cases read of a run, handed to them instead of looked up:
// the settings, the database, the application object (its folders and file
// names), the clock, the file system, the editors the windows show and what
// the use cases keep of the run (its session: the data file's guard, the
// failed write, the registered outputs, the remembered secrets). The
// program's start-up makes it once from the run's pieces and hands it to the
// main window; a test makes one of its own (a fixed clock, a scratch file
// system, editors without windows, a session of its own). It refers to the
// pieces and owns none: they outlive it.
struct TApplicationServices {
    TMySettings& Settings;
    Dbstorage::TDBStorage& Storage;
    TMyApplication& Application;
    const TClock& Clock;
    TFileSystem& Files;
    const TDocumentEditing& Editing;
    // The run's database, whose storage Storage is: its request server and
    // client for what posts requests.
    Dbstorage::TRunDatabase& Database;
    // The use cases' own state of the run (the data file's guard, the
    // document output, the e-mail service and account).
    TRunSession& Session;
};

// Loads the settings file into the settings (the report windows' page values
// among them). False, after a warning naming the file and the error, when
// the file cannot be read; what was read stays. Once read, what the file
// holds is recorded (TSettingsFileWrites::Held, as a new run would read it):
// from then on WriteChangedSettings writes every setting that differs from
// it, those set before the file was read among them.
bool LoadSettings(const TApplicationServices& services);
// Records that the settings file holds the settings as they are now.
void NoteSettingsFileHoldsSettings(const TApplicationServices& services);
// Writes the settings file. On a failure it asks whether to go on: true on
// Yes, false on No, the default.
bool SaveSettings(const TApplicationServices& services);
// The same while the program goes on: a failure is told in a warning that
// names the file and the error and says that the new values hold only until
// the program ends; false then. The windows never call it: every change of
// a setting reaches the file through WriteChangedSettings.
bool SaveSettingsNow(const TApplicationServices& services);
// The one rule that puts every change of a setting on disk, run with
// WriteChangedData at the end of every command once it has settled (after
// the user's input, before the loop waits, before a message box;
// shell/toolkit/command_end.h):
// when the settings' stored form (TMySettings::StoredForm) is not the one
// the settings file holds (TSettingsFileWrites::Held), writes the settings
// file (SaveSettingsNow), whichever window changed what. A failed write is
// told once per change; the next change, and the shutdown, try again.
// Writes nothing before the start-up has read the settings file. True when
// the settings file holds the settings as they are, or nothing was to be
// written.
bool WriteChangedSettings(const TApplicationServices& services);

// Writes the whole database to the data file. On a failure: unless `silent`,
// a warning naming the file and the error; false. Memory is never changed.
// A write that succeeds records what the file holds now in the session
// (TDataFileWrites::HeldStamp). The windows never call it: every change of
// stored data reaches the file through WriteChangedData.
bool SaveData(const TApplicationServices& services, bool silent);

// The one rule that puts every change of stored data on disk, run at the
// end of every command (shell/toolkit/command_end.h) and by a service before
// it tells the user that a change is done: when the storage's change stamp
// is not the one the data file holds (TDataFileWrites::HeldStamp), writes
// the data file (SaveData). A failed write is told once per change, in a
// warning naming the file and the error; the next change, and the
// shutdown, try again. Writes nothing before the start-up has read the
// data file (no HeldStamp yet) and while a replacement of the whole data
// holds the writes (TDataFileWriteHold); nor while it runs already (a
// warning of its own waits for an answer). True when the data file holds
// the data as they are, or nothing was to be written.
bool WriteChangedData(const TApplicationServices& services);
// Writes the data file now, whatever the rule's state, for a service that
// tells the outcome itself (TDataReplacement): the reason of a failure, in
// the interface language, empty on success. A failure is taken as told (the
// end of the command does not tell it again) and leaves the data file
// behind the data, so that the next change and the shutdown try again.
std::string WriteDataFileNow(const TApplicationServices& services);
// Whether the data differ from what the data file holds (false before the
// start-up has read it).
bool DataFileBehind(const TApplicationServices& services);
// Records that the data file holds the data as they are now: the start-up
// once it has read the data file or decided what stands for it.
void NoteDataFileHoldsData(const TApplicationServices& services);

// Holds WriteChangedData back for its life: a replacement of the whole data
// carried out over several commands (a table replaced in slices) must not
// reach the data file half done; it writes the file itself at its end.
class TDataFileWriteHold {
  public:
    explicit TDataFileWriteHold(TRunSession& session);
    ~TDataFileWriteHold();
    TDataFileWriteHold(const TDataFileWriteHold&) = delete;
    TDataFileWriteHold& operator=(const TDataFileWriteHold&) = delete;

  private:
    TRunSession& FSession;
};
// The same at shutdown: a failure asks whether to close and lose the changes
// not written, or to go back (the default, also of Escape); true only for
// closing.
// A data file that already holds the database as it is (FileHoldsImage, the
// save time aside) is left alone, its bytes and times untouched.
bool SaveDataAtShutdown(const TApplicationServices& services);

// When DoAutobackup is set, writes the database to "Autobackup/autobackup
// yyyy-mm-dd hh.nn.ss.bck" in the data folder (local time of the clock's moment; a name
// that is taken gets "-2", "-3", ...: no file is ever replaced),
// ZIP-wrapped when CompressAutobackup is set, with the next write sequence
// of the folder in its header (NextAutobackupSequence) marked with the
// folder's key (OpenAutobackupKey, made at the first backup), creating the
// folder when missing; unless a backup of the program's own already holds
// the database as it is (FileHoldsImage; every one is compared, whatever its
// name or save time), when nothing is written. A failure asks whether to
// close anyway: false only on No. After a backup was written or found
// current, the old automatic backups beyond the kept set go
// (RemoveOldAutobackups); the current one always stays.
bool WriteAutobackup(const TApplicationServices& services);
// The path WriteAutobackup would write a new backup to at this moment.
std::string AutobackupFileName(const TApplicationServices& services);
// The data folder's Autobackup folder, ending in a slash.
std::string AutobackupFolder(const TMyApplication& application);
// Removes the automatic backups AutobackupsToRemove picks at the clock's moment, never
// `keep`; a file that cannot be removed is told in a warning naming it and
// the error (the others are removed all the same). Without the folder's key
// (ReadAutobackupKey) nothing is removed.
void RemoveOldAutobackups(const TApplicationServices& services, const std::string& keep);

// What the windows do at the program's shutdown, before anything is
// written: end what still waits for the network, and close the main
// window's child windows, one at an index (from 0) at a time. A missing
// function: nothing of that kind to do.
struct TShutdownWindows {
    // A rate download that waits meanwhile must not write into the
    // currencies after they were saved: it ends, changing nothing.
    std::function<void()> endDownloads;
    std::function<int()> count;
    std::function<void(int index)> close;
};

// Has the windows end their downloads and close the child windows (false,
// nothing written, when one stays open), then saves the settings, the data
// file and the autobackup, stopping at the first that answers false; shows
// the wait cursor meanwhile. True when the program may close.
bool ShutdownApplication(const TApplicationServices& services, const TShutdownWindows& windows);

// The savers above mark a failed write into the data folder (the data file,
// the settings file, an automatic backup) in the session
// (TRunSession::DataFolderWriteFailed). While the session's data file is
// protected (TRunSession::SetDataFileProtected), no saver writes the data
// file: each behaves as for a failed write whose error message is the
// reason, with the same boxes and answers; the autobackup, another file, is
// still written.

// The data file's path: the data folder and the data file's name.
std::string DataFilePath(const TMyApplication& application);
