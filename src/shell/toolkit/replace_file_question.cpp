/*
 * Asks before an existing file is overwritten, and remembers an answer already given.
 * TReplaceAskingFileDialog asks from accept(); a caller passes its choice to Chosen, then calls
 * Confirm before writing, which asks again only for a different path.
 */
#include "shell/toolkit/replace_file_question.h"

#include <QFileInfo>

#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"

bool ConfirmReplaceFile(const QString& path) {
    const QFileInfo info(path);
    // A folder counts as nothing to replace, so it passes without a question.
    if (!info.exists() || info.isDir())
        return true;
    return translation::ShowMessageBox(
               GLS_LngStrW("GENERAL", "FileOverwritePrompt",
                           info.absoluteFilePath().toStdU16String()),
               translation::kMbYesNoWarning | translation::kMbDefaultSecond) == translation::kIdYes;
}

TReplaceAskingFileDialog::TReplaceAskingFileDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    // The question about an existing file is the dialog's own (accept).
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

void TReplaceAskingFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.size() == 1 && !ConfirmReplaceFile(files.constFirst()))
        return;
    QFileDialog::accept();
}

void TConfirmedReplacement::Chosen(const QString& path) {
    // Empty means that no existing file was chosen, so a file that appears at that path later
    // still gets the question in Confirm.
    FPath = QFileInfo::exists(path) ? QFileInfo(path).absoluteFilePath() : QString();
}

bool TConfirmedReplacement::Confirm(const QString& path) const {
    if (!FPath.isEmpty() && QFileInfo(path).absoluteFilePath() == FPath)
        return true;
    return ConfirmReplaceFile(path);
}
