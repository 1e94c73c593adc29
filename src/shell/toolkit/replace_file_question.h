#pragma once

// The question every save of the program asks before it replaces a file the
// user already has, in the program's language (GENERAL/FileOverwritePrompt),
// and a save dialog that asks it. Qt's own question is in Qt's words, which
// the language files do not reach. GUI thread only.

#include <QFileDialog>
#include <QString>

// True when `path` names no existing file, or when the user answers Yes to
// replacing it; No is the default (Enter keeps the file).
bool ConfirmReplaceFile(const QString& path);

// Qt's own save dialog (the same on every desktop) that asks
// ConfirmReplaceFile when the chosen file exists; No keeps the dialog open
// for another name, as Qt's does.
class TReplaceAskingFileDialog : public QFileDialog {
  public:
    explicit TReplaceAskingFileDialog(QWidget* parent = nullptr);

    void accept() override;
};

// A save dialog's choice, so that the question is asked once: after the
// dialog confirmed an existing file, NeedsQuestion is false for that path
// while it is unchanged; for any other path that exists it is true.
class TConfirmedReplacement {
  public:
    // Notes the file the dialog chose (and asked about, when it existed).
    void Chosen(const QString& path);
    // ConfirmReplaceFile for `path`, unless the dialog already asked about it.
    bool Confirm(const QString& path) const;

  private:
    QString FPath;
};
