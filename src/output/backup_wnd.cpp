#include "output/backup_wnd.h"

#include <QFileDialog>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "database/csv_exchange.h"
#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "framework/core/storage_errors.h"
#include "framework/core/wait_cursor.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/calendar_wnd.h"
#include "shell/date_formats.h"
#include "shell/file_filters.h"
#include "shell/message_boxes.h"
#include "shell/services/application_services.h"
#include "shell/window_manager.h"
#include "ui_backup_wnd.h"

namespace {

QString Text(const char* key) {
    return QString::fromStdU16String(GLS_LngStrW("BACKUPWND", key));
}

QString Text(const char* key, const QString& argument) {
    return QString::fromStdU16String(GLS_LngStrW("BACKUPWND", key, argument.toStdU16String()));
}

QString Text(const char* key, const QString& first, const QString& second) {
    return QString::fromStdU16String(GLS_LngStrW(
        "BACKUPWND", key, GLS_StrArgsW(first.toStdU16String(), second.toStdU16String()), 2));
}

// Where backups go by default: the data folder, beside the data file (the
// program's own folder may not be writable).
QString DataFolder() {
    return QString::fromStdString(MyApp()->GetDataDirectory());
}

void ConfigureFileDialog(QFileDialog& dialog, const QString& proposed) {
    dialog.setNameFilters(FileFilters({TFileKind::Backup, TFileKind::All}));
    dialog.setDefaultSuffix("bck");
    dialog.setDirectory(DataFolder());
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
    const bool chosen = FArchiveTime != 0;
    // In the interface language's date format, as every date on screen.
    const double day = std::floor(FArchiveTime);
    const QDateTime moment(DateTimeToQDate(FArchiveTime),
                           QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::min(
                               std::llround((FArchiveTime - day) * 86400000.0), 86399999LL))));
    const QString time = chosen ? FormatShortDateTime(moment) : QString("???");
    FUi->LArchiveDateTime->setText(Text("ArchiveDateTime", time));
    FUi->LArchiveDateTime->setEnabled(chosen);
    FUi->BRestore->setEnabled(chosen);
}

void TBackupWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FUi->EDestinationFile->setText(
        DataFolder() + "backup " +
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
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromUtf8(error.what()));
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
    ErrorMsg(Text("ErrorInvalidArchive", fileName));
}

void TBackupWnd::ShowUnsupportedCompression(const QString& fileName,
                                            const Dbstorage::EUnsupportedCompression& error) {
    ErrorMsg(Text("ErrorUnsupportedCompression", fileName, QString::fromStdString(error.Method())));
}

void TBackupWnd::SelectArchive(const QString& fileName) {
    Dbstorage::TArchiveInformation information;
    try {
        TWaitCursor wait;
        Dbstorage::DBStorage()->ReadHeaderFromFile(fileName.toStdString(), information);
    } catch (const Dbstorage::EUnsupportedCompression& error) {
        ShowUnsupportedCompression(fileName, error);
        return;
    } catch (const std::exception&) {
        // Unreadable, foreign or damaged: the earlier choice stays.
        ShowInvalidArchive(fileName);
        return;
    }
    FUi->ESourceFile->setText(fileName);
    FUi->ESourceFile->end(false);
    FArchiveTime = information.SaveTime;
    UpdateState();
}

void TBackupWnd::BRestoreClick() {
    if (FArchiveTime == 0)
        return;
    if (MsgBox(Text("RestoreWarning"), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    const QString name = FUi->ESourceFile->text().trimmed();
    if (name.isEmpty())
        return;
    try {
        {
            TWaitCursor wait;
            Dbstorage::DBStorage()->LoadFromFile(name.toStdString());
        }
    } catch (const Dbstorage::EOldBackupNotConvertible& error) {
        ErrorMsg(QString::fromUtf8(error.what()));
        return;
    } catch (const Dbstorage::EUnsupportedCompression& error) {
        ShowUnsupportedCompression(name, error);
        return;
    } catch (const Dbstorage::ECorruptedStorage&) {
        ShowInvalidArchive(name);
        return;
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromUtf8(error.what()));
        return;
    }
    try {
        // The process-wide currency list and dictionary described the
        // database that was replaced.
        ReloadCurrencies();
        ReloadCurrencyDictionary();
        NotifyMsg(Text("RestoredSuccessfully"));
        SaveData(false);
        if (GetXDI()->GetMode() == 1)
            GetXDI()->Refresh();
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromUtf8(error.what()));
    }
}
