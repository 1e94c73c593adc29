#include "output/backup_wnd.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "database/csv_exchange.h"
#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/core/storage_errors.h"
#include "framework/core/wait_cursor.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/startup/damaged_data_file.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/error_reasons.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/window_manager.h"
#include "ui_backup_wnd.h"

namespace {

// The window's text of `key` with its "%s" filled by the arguments in order.
template <class... Arguments>
QString BackupText(const char* key, const Arguments&... arguments) {
    return TBaseForm::SectionText(TBackupWnd::kTextSection, key, {QString(arguments)...});
}

// The save time of an archive in the interface language's date format, as
// every date on screen.
QString ArchiveTimeText(TDateTime time) {
    const double day = std::floor(time);
    const QDateTime moment(DateTimeToQDate(time),
                           QTime::fromMSecsSinceStartOfDay(static_cast<int>(
                               std::min(std::llround((time - day) * 86400000.0), 86399999LL))));
    return FormatShortDateTime(moment);
}

// The question before a restore: what the archive holds, and that it
// replaces what the program holds now.
QString RestoreQuestion(const TLoadableBackup& backup) {
    std::vector<std::u16string> args = {ArchiveTimeText(backup.SaveTime).toStdU16String(),
                                        QString::number(backup.Documents).toStdU16String(),
                                        QString::number(backup.Customers).toStdU16String(),
                                        QString::number(backup.Products).toStdU16String()};
    return QString::fromStdU16String(GLS_LngStrW(
        "BACKUPWND", "RestoreWarning", GLS_StrArgsW(args[0], args[1], args[2], args[3]), 4));
}

// A size in mebibytes, as a file manager shows it.
QString ByteSizeText(uint64_t bytes) {
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + " MiB";
}

// A storage of the program's catalogue and ids for an archive to be read
// into before anything is replaced.
std::unique_ptr<Dbstorage::TDBStorage> MakeStagingStorage() {
    auto staging = std::make_unique<Dbstorage::TDBStorage>();
    staging->SetStorageVersionId(Dbstorage::DBStorage()->GetStorageVersionId());
    staging->SetDataFileId(Dbstorage::DBStorage()->GetDataFileId());
    return staging;
}

// Where backups go by default, ending in a slash: the data folder, beside
// the data file (the program's own folder may not be writable). After a
// write into the data folder failed in this session, the disk or folder
// that failed would fail the backup too: a folder outside it then, the
// user's documents, else the home folder, else the folder above.
QString BackupFolder() {
    const QString data = QDir::cleanPath(QString::fromStdString(MyApp()->GetDataDirectory())) + '/';
    if (!DataFolderWriteFailed())
        return data;
    const QString candidates[] = {
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath(),
        QFileInfo(QDir::cleanPath(data)).path()};
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isDir())
            continue;
        const QString folder = QDir::cleanPath(candidate) + '/';
        if (!folder.startsWith(data))
            return folder;
    }
    return data;
}

void ConfigureFileDialog(QFileDialog& dialog, const QString& proposed) {
    dialog.setNameFilters(FileFilters({TFileKind::Backup, TFileKind::All}));
    dialog.setDefaultSuffix("bck");
    dialog.setDirectory(BackupFolder());
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
}

}  // namespace

TBackupWnd::TBackupWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this), FUi(std::make_unique<Ui::BackupWnd>()) {
    FUi->setupUi(this);
    connect(FUi->EDestinationFile, &QLineEdit::textChanged, this, [this] { UpdateState(); });
    connect(FUi->SBDestinationFile, &QToolButton::clicked, this,
            [this] { SBDestinationFileClick(); });
    connect(FUi->BBackup, &QPushButton::clicked, this, [this] { BBackupClick(); });
    connect(FUi->SBSourceFile, &QToolButton::clicked, this, [this] { SBSourceFileClick(); });
    // A typed path is the archive: its time shows once the typing is done.
    connect(FUi->ESourceFile, &QLineEdit::textEdited, this, [this] {
        FArchiveTime = 0;
        UpdateState();
    });
    connect(FUi->ESourceFile, &QLineEdit::editingFinished, this,
            [this] { ReadTypedArchiveTime(); });
    connect(FUi->BRestore, &QPushButton::clicked, this, [this] { BRestoreClick(); });
    connect(FUi->BClose, &QPushButton::clicked, this, [this] { done(2); });
    UpdateState();
}

TBackupWnd::~TBackupWnd() = default;

void TBackupWnd::OnShellLoaded() {
    UpdateState();
}

void TBackupWnd::UpdateState() {
    FUi->BBackup->setEnabled(!FUi->EDestinationFile->text().trimmed().isEmpty());
    const bool known = FArchiveTime != 0;
    FUi->LArchiveDateTime->setText(
        BackupText("ArchiveDateTime", known ? ArchiveTimeText(FArchiveTime) : QString("???")));
    FUi->LArchiveDateTime->setEnabled(known);
    FUi->BRestore->setEnabled(!FUi->ESourceFile->text().trimmed().isEmpty());
}

void TBackupWnd::ReadTypedArchiveTime() {
    const QString name = FUi->ESourceFile->text().trimmed();
    if (FArchiveTime != 0 || name.isEmpty())
        return;
    // Read whole, as a chosen one is: a damaged archive shows no time.
    try {
        const std::unique_ptr<Dbstorage::TDBStorage> scratch = MakeStagingStorage();
        TWaitCursor wait;
        FArchiveTime = DescribeBackup(name.toStdString(), *scratch).SaveTime;
    } catch (const std::exception&) {
        // Said when Start is pressed; after typing, no message.
    }
    UpdateState();
}

void TBackupWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FUi->EDestinationFile->setText(
        BackupFolder() + "backup " +
        QString::fromStdString(Dataexchange::FormatDateTimePattern(Now(), "yyyymmdd hhnn")) +
        ".bck");
    UpdateState();
    FUi->PGC->setCurrentIndex(0);
    FUi->EDestinationFile->setFocus();
    // The activation that follows the showing gives the edit its focus by
    // tab, which selects everything: put the caret at the end after it.
    QTimer::singleShot(0, FUi->EDestinationFile, [edit = FUi->EDestinationFile] {
        edit->deselect();
        edit->end(false);
    });
}

void TBackupWnd::SBDestinationFileClick() {
    // Asks in the program's words before it picks an existing file.
    TReplaceAskingFileDialog dialog(this);
    dialog.setObjectName("SaveDialog");
    ConfigureFileDialog(dialog, FUi->EDestinationFile->text().trimmed());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        FUi->EDestinationFile->setText(dialog.selectedFiles().front());
        FConfirmed.Chosen(dialog.selectedFiles().front());
    }
}

void TBackupWnd::BBackupClick() {
    const QString name = FUi->EDestinationFile->text().trimmed();
    if (name.isEmpty())
        return;
    try {
        if (!FConfirmed.Confirm(name))
            return;
        {
            TWaitCursor wait;
            Dbstorage::DBStorage()->SaveToFile(name.toStdString(), FUi->CBCompress->isChecked());
        }
        NotifyMsg(Text("CreatedSuccessfully"));
    } catch (const Dbstorage::ETooLargeToPack& error) {
        // Nothing was written: a packed backup of it could not be restored.
        ErrorMsg(BackupText("ErrorTooLargeToCompress", ByteSizeText(error.Size()),
                            ByteSizeText(error.Limit())));
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromStdString(ReasonOfError(error)));
    }
}

void TBackupWnd::SBSourceFileClick() {
    QFileDialog dialog(this);
    dialog.setObjectName("OpenDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    ConfigureFileDialog(dialog, FUi->ESourceFile->text().trimmed());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SelectArchive(dialog.selectedFiles().front());
}

void TBackupWnd::ShowInvalidArchive(const QString& fileName) {
    ErrorMsg(BackupText("ErrorInvalidArchive", fileName));
}

void TBackupWnd::ShowUnsupportedCompression(const QString& fileName,
                                            const Dbstorage::EUnsupportedCompression& error) {
    ErrorMsg(BackupText("ErrorUnsupportedCompression", fileName,
                        QString::fromStdString(error.Method())));
}

void TBackupWnd::SelectArchive(const QString& fileName) {
    std::optional<TLoadableBackup> backup = CheckArchive(fileName);
    if (!backup)
        return;
    FUi->ESourceFile->setText(fileName);
    FUi->ESourceFile->end(false);
    FArchiveTime = backup->SaveTime;
    UpdateState();
}

std::optional<TLoadableBackup> TBackupWnd::CheckArchive(const QString& fileName,
                                                        Dbstorage::TDBStorage* into) {
    std::unique_ptr<Dbstorage::TDBStorage> scratch;
    if (into == nullptr) {
        scratch = MakeStagingStorage();
        into = scratch.get();
    }
    try {
        TWaitCursor wait;
        return DescribeBackup(fileName.toStdString(), *into);
    } catch (const Dbstorage::EOldBackupNotConvertible& error) {
        ErrorMsg(QString::fromStdString(ReasonOfError(error)));
    } catch (const Dbstorage::EUnsupportedCompression& error) {
        ShowUnsupportedCompression(fileName, error);
    } catch (const Dbstorage::ENewerDataFormat& error) {
        // Not damaged: written by a later version, which reads it.
        ErrorMsg(BackupText("ErrorNewerFormat", fileName, QString::fromStdString(error.Id())));
    } catch (const Dbstorage::ECorruptedStorage&) {
        ShowInvalidArchive(fileName);
    } catch (const EFileError& error) {
        // A pipe or a device is no archive, nor a file past the bound of
        // data files: the reason says what it is.
        if (error.PathKind() != files::TPathKind::Regular || error.MaxBytes() != 0)
            ErrorMsg(QString::fromStdString(ReasonOfError(error)));
        else
            ShowInvalidArchive(fileName);
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromStdString(ReasonOfError(error)));
    }
    return std::nullopt;
}

void TBackupWnd::BRestoreClick() {
    const QString name = FUi->ESourceFile->text().trimmed();
    if (name.isEmpty())
        return;
    // The whole archive is read before the question: one that does not
    // check out is refused without asking, and the question says what the
    // archive holds.
    const std::unique_ptr<Dbstorage::TDBStorage> staging = MakeStagingStorage();
    const std::optional<TLoadableBackup> backup = CheckArchive(name, staging.get());
    FArchiveTime = backup ? backup->SaveTime : 0;
    UpdateState();
    if (!backup)
        return;
    if (MsgBox(RestoreQuestion(*backup), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    try {
        Dbstorage::DBStorage()->TakeStoresFrom(*staging);
        // The process-wide currency list and dictionary described the
        // database that was replaced.
        ReloadCurrencies();
        ReloadCurrencyDictionary();
        NotifyMsg(Text("RestoredSuccessfully"));
        SaveData(false);
        if (GetXDI()->GetMode() == 1)
            GetXDI()->Refresh();
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromStdString(ReasonOfError(error)));
    }
}
