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
// nothing. After a restore the currencies are rebuilt, the data file is
// written at once and the open lists are refreshed. Every failure is shown
// in a message box; none leaves a handler. GUI thread only.

#include <QDialog>
#include <QString>
#include <memory>

#include "framework/core/canonical_text.h"
#include "framework/core/storage_errors.h"
#include "shell/base_form.h"
#include "shell/replace_file_question.h"

namespace Ui {
class BackupWnd;
}

class TBackupWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TBackupWnd(QWidget* parent = nullptr);
    ~TBackupWnd() override;

    // The backup button follows the destination name; the archive label and
    // the restore button follow ArchiveTime (0: no archive chosen).
    void UpdateState();
    void OnShellLoaded() override;

    // Writes the backup to the trimmed destination name and reports it;
    // asks first when that file exists (No, the default, writes nothing).
    void BBackupClick();
    // Asks, restores the chosen archive and reports it; nothing without one.
    void BRestoreClick();
    // Takes `fileName` as the archive when its header checks out; otherwise
    // shows ErrorInvalidArchive and keeps the previous choice.
    void SelectArchive(const QString& fileName);

    // The save time of the chosen archive; 0 while none is chosen.
    TDateTime ArchiveTime() const { return FArchiveTime; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SBDestinationFileClick();
    void SBSourceFileClick();
    void ShowInvalidArchive(const QString& fileName);
    // The archive is packed by a method the program does not unpack: named.
    void ShowUnsupportedCompression(const QString& fileName,
                                    const Dbstorage::EUnsupportedCompression& error);

    std::unique_ptr<Ui::BackupWnd> FUi;
    TDateTime FArchiveTime = 0;
    // The destination the save dialog already asked about replacing.
    TConfirmedReplacement FConfirmed;
};
