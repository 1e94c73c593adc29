#include "layout/pdf_save_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/replace_file_question.h"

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

std::optional<std::string> AskPdfFileName(const std::string& fileName, const QString& title,
                                          QString* previousFolder) {
    // Asks in the program's words before it replaces a file.
    TReplaceAskingFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("PdfSaveDialog");
    dialog.setNameFilters(FileFilters({TFileKind::Pdf, TFileKind::All}));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setFilter(dialog.filter() | QDir::Hidden);

    const QString proposed = ProposedPdfFileName(fileName, title);
    const QFileInfo info(proposed);
    if (proposed.contains(QLatin1Char('/')))
        dialog.setDirectory(info.absolutePath());
    else if (previousFolder != nullptr && !previousFolder->isEmpty())
        dialog.setDirectory(*previousFolder);
    dialog.selectFile(info.fileName());

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (previousFolder != nullptr)
        *previousFolder = QFileInfo(chosen).absolutePath();
    return chosen.toUtf8().toStdString();
}
