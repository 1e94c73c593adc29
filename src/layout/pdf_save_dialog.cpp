#include "layout/pdf_save_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"

namespace {

// Qt's own dialog asks before replacing a file, but in Qt's words, which
// the program's language files do not reach; this one asks in the
// program's words and, on No, stays open for another name as Qt's does.
class TPdfSaveDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QFileInfo chosen(files.constFirst());
            if (chosen.exists() && !chosen.isDir() &&
                translation::ShowMessageBox(GLS_LngStrW("GENERAL", "FileOverwritePrompt",
                                                        chosen.absoluteFilePath().toStdU16String()),
                                            translation::kMbYesNoWarning) != translation::kIdYes)
                return;
        }
        QFileDialog::accept();
    }
};

// The folder of the last chosen file, for the whole run.
QString& PreviousFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString ProposedPdfFileName(const std::string& fileName, const QString& title) {
    QString name = QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
    if (name.trimmed().isEmpty()) {
        name = title.trimmed();
        for (const QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')})
            name.replace(c, QLatin1Char('_'));
    }
    if (name.trimmed().isEmpty())
        return QString();
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QLatin1String(".pdf");
    return name;
}

std::optional<std::string> AskPdfFileName(const std::string& fileName, const QString& title) {
    TPdfSaveDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("PdfSaveDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The question about an existing file is the dialog's own (see above).
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("Pliki PDF (*.pdf)"), QStringLiteral("Wszystkie pliki (*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setFilter(dialog.filter() | QDir::Hidden);

    const QString proposed = ProposedPdfFileName(fileName, title);
    const QFileInfo info(proposed);
    if (proposed.contains(QLatin1Char('/')))
        dialog.setDirectory(info.absolutePath());
    else if (!PreviousFolder().isEmpty())
        dialog.setDirectory(PreviousFolder());
    dialog.selectFile(info.fileName());

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    PreviousFolder() = QFileInfo(chosen).absolutePath();
    return chosen.toUtf8().toStdString();
}
