#pragma once

// The dialogs around printing and saving sale documents in batches from the
// document register and the payment-document list:
// - TPrintDocsWnd: copies (copy headers and count, reset from the settings'
//   DefaultPages and CopyCount on every showing), range, whether attached
//   payment documents are left out, printer; Print needs a sheet of at least
//   A5 (section PRINTDOCSWND);
// - TSaveDocsWnd: the same copies and range, the target directory (kept for
//   the next run as PDFMultipleSaveDirectory), signing and the overwrite
//   prompt (section SAVEDOCSWND);
// - TBrowseFoldersWnd: picks a folder from a tree that opens at Path.
// One instance each, kept by the window registry; the choices other than
// the copies stay from one showing to the next. GUI thread only.

#include <QDialog>
#include <QString>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/services_window.h"

class QCheckBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;
class TCopyHeadersFrame;

class TPrintDocsWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // The copies start from the settings of `services` (the list's).
    explicit TPrintDocsWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Runs modally for `opener`, whose window's services its printer button
    // reads meanwhile; the dialog's result.
    int RunFor(const QWidget& opener) {
        return FOpener.While(opener, [this, &opener] { return ExecOver(*this, &opener); });
    }

    // The check states of the three "Ignore" boxes.
    virtual bool IgnoreIncomingVouchers() const;
    virtual bool IgnoreOutgoingVouchers() const;
    virtual bool IgnoreRemittanceForms() const;
    // OK when the printer's sheet is at least A5 (else the paper error is
    // shown and the dialog stays).
    virtual void BPrintClick();

    QGroupBox* GBCopies = nullptr;
    TCopyHeadersFrame* CopyHeadersFrame = nullptr;
    QGroupBox* GBRange = nullptr;
    QRadioButton* RBAll = nullptr;
    QRadioButton* RBSelected = nullptr;
    QCheckBox* CBNoKP = nullptr;
    QCheckBox* CBNoKW = nullptr;
    QCheckBox* CBNoRemittances = nullptr;
    QPushButton* BPrinter = nullptr;
    QPushButton* BPrint = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The services of the window the dialog runs for, else its own.
    const TApplicationServices& RunServices() const { return FOpener.Or(Services()); }

    TOpenerServices FOpener;
};

class TSaveDocsWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // The directory: the stored PDFMultipleSaveDirectory of the settings of
    // `services` (the list's) while it exists, else the user's documents
    // folder.
    explicit TSaveDocsWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Runs modally for `opener`, whose window's services its printer button
    // reads meanwhile; the dialog's result.
    int RunFor(const QWidget& opener) {
        return FOpener.While(opener, [this, &opener] { return ExecOver(*this, &opener); });
    }

    // EDirectory's text without surrounding blanks.
    virtual QString GetDirectory() const;
    virtual bool SignFiles() const;
    virtual bool OverwritePrompt() const;
    virtual bool AllVisible() const;
    virtual int GetCopyHeaders() const;
    virtual int GetCopyCount() const;
    // BStart is enabled exactly while GetDirectory is not empty.
    virtual void UpdateStartButton();
    // A directory that does not exist is refused with DirectoryDoesntExist;
    // else it is stored in the settings and, when the printer's sheet is at
    // least A5, the dialog closes with OK.
    virtual void BStartClick();
    // The folder picker on the current directory; OK takes its folder.
    virtual void SBDirectoryClick();

    QGroupBox* GBRange = nullptr;
    TCopyHeadersFrame* CopyHeadersFrame = nullptr;
    QRadioButton* RBAll = nullptr;
    QRadioButton* RBSelected = nullptr;
    QGroupBox* GBLayout = nullptr;
    QLabel* LLayout = nullptr;
    QPushButton* BPrinter = nullptr;
    QGroupBox* GBDirectory = nullptr;
    QLabel* LDirectory = nullptr;
    QLineEdit* EDirectory = nullptr;
    QToolButton* SBDirectory = nullptr;
    QCheckBox* CBSignDigitally = nullptr;
    QCheckBox* CBOverwritePrompt = nullptr;
    QPushButton* BStart = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The services of the window the dialog runs for, else its own.
    const TApplicationServices& RunServices() const { return FOpener.Or(Services()); }

    TOpenerServices FOpener;
};

class TBrowseFoldersWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TBrowseFoldersWnd(QWidget* parent = nullptr);

    // Path becomes the folder selected in the tree; OK.
    virtual void BOKClick();

    // Shown above the tree; empty after construction.
    QString CaptionText;
    // The folder the tree opens at, and the chosen one after OK.
    QString Path;

    QLabel* LCaption = nullptr;
    QTreeView* Tree = nullptr;
    QFileSystemModel* Folders = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

// The folder documents are to be saved into. True when `folder` (trimmed)
// is a folder. Else the user is told which folder it is and that it does
// not exist, and chooses: create it, with the folders above it (what stops
// that is told with its reason, and the question comes again); choose
// another in the folder picker, which opens at the nearest folder above it
// that exists and whose choice becomes `folder`; or keep things as they are
// (the default, Escape), which answers false. An empty `folder` goes to the
// picker at once.
bool EnsureSaveFolder(QString& folder);
