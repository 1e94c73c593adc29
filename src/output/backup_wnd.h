#pragma once

// The backup and restore window: writes the whole database to one backup
// file (the data-file image, optionally packed as ZIP) and puts the database
// back from such a file. The file format and the loading are the storage's
// (TDBStorageCore::SaveToFile, ReadHeaderFromFile, LoadFromFile; backups of
// an earlier version go through its converter seam); the window chooses the
// names, shows the archive's time, asks and reports.
//
// A backup replaces its file atomically: a failed write keeps the old file.
// A restore is all or nothing: a file that does not check out changes
// nothing. Its question names what the database holds now and after, the
// documents that go, and whether the archive is older than the data; before
// anything is replaced, the data are kept in a backup of their own
// (replaced_data.h), named in the question and in the closing message, and
// without that copy nothing is replaced. After a restore the currencies are
// rebuilt, the data file is written at once and the open lists are
// refreshed. Every failure is shown in a message box; none leaves a
// handler. GUI thread only.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/storage_errors.h"
#include "shell/startup/damaged_data_file.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/replace_file_question.h"
#include "shell/toolkit/services_window.h"

namespace Ui {
class BackupWnd;
}
namespace Dbstorage {
class TDBStorage;
}

class TBackupWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // Its texts: section BACKUPWND of the language file.
    static constexpr const char* kTextSection = "BACKUPWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // `services`: where a restore writes the data file and its copy.
    explicit TBackupWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TBackupWnd() override;

    // The backup button follows the destination name, the restore button the
    // archive name (chosen or typed); the archive label shows ArchiveTime
    // (0: not known).
    void UpdateState();
    void OnShellLoaded() override;

    // Writes the backup to the trimmed destination name and reports it;
    // asks first when that file exists (No, the default, writes nothing).
    void BBackupClick();
    // Reads the archive named in the archive field whole; one that does not
    // check out is refused (ErrorInvalidArchive, ErrorNewerFormat, ...)
    // without a question. Then asks (No, the default, changes nothing),
    // keeps the data it replaces in a backup (a failure to write it is
    // shown and nothing is replaced), puts the archive in place of the
    // database and reports it with the copy's name.
    void BRestoreClick();
    // Takes `fileName` as the archive when it reads whole; otherwise shows
    // why not and keeps the previous choice.
    void SelectArchive(const QString& fileName);

    // The save time of the chosen or typed archive; 0 while not known.
    TDateTime ArchiveTime() const { return FArchiveTime; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SBDestinationFileClick();
    // The time of a typed archive name when it reads whole; no message.
    void ReadTypedArchiveTime();
    // Reads `fileName` whole into `into` (a scratch storage when null) and
    // says what it holds; none, after a message saying why, when it does
    // not check out.
    std::optional<TLoadableBackup> CheckArchive(const QString& fileName,
                                                Dbstorage::TDBStorage* into = nullptr);
    void SBSourceFileClick();
    void ShowInvalidArchive(const QString& fileName);
    // The archive is packed by a method the program does not unpack: named.
    void ShowUnsupportedCompression(const QString& fileName,
                                    const Dbstorage::EUnsupportedCompression& error);

    std::unique_ptr<Ui::BackupWnd> FUi;
    TDateTime FArchiveTime = 0;
    // The records of the archive read last (one of an earlier version) that
    // cannot be taken over, in the user's words; empty for any other.
    std::vector<QString> FLeftOut;
    // The destination the save dialog already asked about replacing.
    TConfirmedReplacement FConfirmed;
};
