#include "output/backup_wnd.h"

#include <QFileDialog>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "database/csv_exchange.h"
#include "database/legacy_converter.h"
#include "database/run_database.h"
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
#include "shell/services/data_replacement.h"
#include "shell/services/error_reasons.h"
#include "shell/services/replaced_data.h"
#include "shell/startup/damaged_data_file.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/replaced_data_texts.h"
#include "shell/toolkit/window_manager.h"
#include "ui_backup_wnd.h"

namespace {

// The window's text of `key` with its "%s" filled by the arguments in order.
template <class... Arguments>
QString BackupText(const char* key, const Arguments&... arguments) {
    return TBaseForm::SectionText(TBackupWnd::kTextSection, key, {QString(arguments)...});
}

// The name the copy of the data a restore replaces starts with; the time
// of the restore follows it, as in the names proposed for backups.
constexpr const char* kCopyBeforeRestore = "backup before restore";

// How many documents that go a question names before "...and N more".
constexpr size_t kDocumentsNamed = 15;

// The question before a restore: when the archive was saved, what the
// database holds now and will hold after it, that the archive is older than
// the data when it is, the documents that go, the records of an earlier
// version's archive that cannot be taken over and those taken over with a
// change, and where the data it replaces are kept.
QString RestoreQuestion(const TLoadableBackup& backup, const TDataSummary& now,
                        const TDataSummary& after, TDateTime dataSaved, const std::string& copyName,
                        const std::vector<QString>& leftOut) {
    QString text = BackupText("RestoreWarning", DateTimeText(backup.SaveTime));
    text += "\n\n" + BackupText("RestoreCounts", QString::number(now.Documents),
                                QString::number(now.Customers), QString::number(now.Products),
                                QString::number(after.Documents), QString::number(after.Customers),
                                QString::number(after.Products));
    // Saved earlier than the data were last written: a restore goes back
    // in time (a minute's grace for the clock's rounding).
    if (dataSaved != 0 && backup.SaveTime < dataSaved - 1.0 / (24 * 60))
        text += "\n\n" + BackupText("RestoreOlderThanData", DateTimeText(dataSaved));
    const std::vector<TDocumentName> gone = DocumentsThatGo(now, after);
    if (!gone.empty()) {
        std::vector<QString> lines;
        lines.reserve(gone.size());
        for (const TDocumentName& document : gone)
            lines.push_back(DocumentLine(document));
        text += "\n\n" + BackupText("RestoreDocumentsGo", QString::number(gone.size())) + "\n" +
                ShortenedList(lines, kDocumentsNamed, TBackupWnd::kTextSection, "ListMore");
    }
    if (!leftOut.empty()) {
        text += "\n\n" + BackupText("RestoreRecordsLeftOut", QString::number(leftOut.size())) +
                "\n" +
                ShortenedList(leftOut, kDocumentsNamed, TBackupWnd::kTextSection, "ListMore");
    }
    if (!backup.Changed.empty()) {
        std::vector<QString> lines;
        lines.reserve(backup.Changed.size());
        for (const std::u16string& line : backup.Changed)
            lines.push_back(QString::fromStdU16String(line));
        text += "\n\n" + BackupText("RestoreRecordsChanged", QString::number(lines.size())) + "\n" +
                ShortenedList(lines, kDocumentsNamed, TBackupWnd::kTextSection, "ListMore");
    }
    text += "\n\n" + BackupText("RestoreCopyFirst", QString::fromStdString(copyName));
    text += "\n\n" + TBackupWnd::Text("RestoreConfirm");
    return text;
}

// A size in mebibytes, as a file manager shows it.
QString ByteSizeText(uint64_t bytes) {
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + " MiB";
}

void ConfigureFileDialog(QFileDialog& dialog, const QString& folder, const QString& proposed) {
    dialog.setNameFilters(FileFilters({TFileKind::Backup, TFileKind::All}));
    dialog.setDefaultSuffix("bck");
    dialog.setDirectory(folder);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
}

}  // namespace

TBackupWnd::TBackupWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      TServicesWindow(services),
      FUi(std::make_unique<Ui::BackupWnd>()) {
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
        BackupText("ArchiveDateTime", known ? DateTimeText(FArchiveTime) : QString("???")));
    FUi->LArchiveDateTime->setEnabled(known);
    FUi->BRestore->setEnabled(!FUi->ESourceFile->text().trimmed().isEmpty());
}

void TBackupWnd::ReadTypedArchiveTime() {
    const QString name = FUi->ESourceFile->text().trimmed();
    if (FArchiveTime != 0 || name.isEmpty())
        return;
    // Read whole, as a chosen one is: a damaged archive shows no time.
    try {
        const std::unique_ptr<Dbstorage::TDBStorage> scratch = Services().Storage.MakeStaging();
        TWaitCursor wait;
        FArchiveTime = DescribeBackup(Services().Files, name.toStdString(), *scratch).SaveTime;
    } catch (const std::exception&) {
        // Said when Start is pressed; after typing, no message.
    }
    UpdateState();
}

void TBackupWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FUi->EDestinationFile->setText(BackupFolder(Services()) + "backup " +
                                   QString::fromStdString(Dataexchange::FormatDateTimePattern(
                                       Services().Clock.Moment(), "yyyymmdd hhnn")) +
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
    ConfigureFileDialog(dialog, BackupFolder(Services()), FUi->EDestinationFile->text().trimmed());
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
            Services().Storage.SaveToFile(Services().Files, name.toStdString(),
                                          FUi->CBCompress->isChecked(), Services().Clock.Moment());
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
    ConfigureFileDialog(dialog, BackupFolder(Services()), FUi->ESourceFile->text().trimmed());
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
        scratch = Services().Storage.MakeStaging();
        into = scratch.get();
    }
    FLeftOut.clear();
    try {
        TWaitCursor wait;
        TLoadableBackup backup = DescribeBackup(Services().Files, fileName.toStdString(), *into);
        for (const std::u16string& line : backup.LeftOut)
            FLeftOut.push_back(QString::fromStdU16String(line));
        return backup;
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
    // archive holds against what the database holds now.
    const std::unique_ptr<Dbstorage::TDBStorage> staging = Services().Storage.MakeStaging();
    const std::optional<TLoadableBackup> backup = CheckArchive(name, staging.get());
    FArchiveTime = backup ? backup->SaveTime : 0;
    UpdateState();
    if (!backup)
        return;
    try {
        Dbstorage::TDBStorage& current = Services().Storage;
        std::string copyName;
        QString question;
        {
            TWaitCursor wait;
            copyName = CopyOfDataFileName(Services(), kCopyBeforeRestore);
            question = RestoreQuestion(*backup, SummaryOf(current, true), SummaryOf(*staging, true),
                                       DataFileSaveTime(Services()), copyName, FLeftOut);
        }
        if (MsgBox(question, kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
            return;
        // What the restore replaces is kept first (without that copy nothing
        // is replaced), and the data file holds the restored data before the
        // user is told.
        TReplacementTexts texts;
        texts.CopyFailed = [](const std::string& copy, const std::string& reason) {
            return BackupText("ErrorCopyBeforeRestore", QString::fromStdString(copy),
                              QString::fromStdString(reason))
                .toStdU16String();
        };
        texts.Done = [](const std::string& kept) {
            return BackupText("RestoredSuccessfully", QString::fromStdString(kept))
                .toStdU16String();
        };
        texts.DoneInMemory = [](const std::string& kept) {
            return BackupText("RestoredNotWritten", QString::fromStdString(kept)).toStdU16String();
        };
        const TApplicationServices& services = Services();
        ReplaceData(
            services, copyName,
            [&] {
                current.TakeStoresFrom(*staging);
                // The process-wide currency list and dictionary described the
                // database that was replaced.
                ReloadCurrencies(services.Database.Server());
                ReloadCurrencyDictionary(services.Database.Server());
            },
            std::move(texts));
        if (GetXDI()->GetMode() == 1)
            GetXDI()->Refresh();
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromStdString(ReasonOfError(error)));
    }
}
