#pragma once

// The windows of a signed PDF: TDigitalSignatureWnd asks for the certificate
// file (PKCS#12) and the signature's reason, location and contact (section
// DIGITALSIGNATUREWND); TDigitalSignatureWndEx shows the values of the
// settings (section DIGITAL_SIGNATURE) at every showing and can memorise the
// typed ones there (section DIGITALSIGNATUREWNDEX); TCertificatePasswordWnd
// asks for the certificate's password (section CERTIFICATEPASSWORDWND).
//
// The certificate file is checked where it is chosen (Next, Memorize): one
// that is missing or no PKCS#12 file is refused with a message naming it,
// the cursor in the field, before any password is asked; whether the
// password opens it is found out when the PDF is signed. The
// password is a secret: it is never trimmed, logged, shown in clear or
// written anywhere, and the window forgets it at its next showing. One
// instance of each, created once and reused. GUI thread only.

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"

struct TSignatureOptions;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class DigitalSignatureWnd;
}

class TDigitalSignatureWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    // All edits empty.
    explicit TDigitalSignatureWnd(QWidget* parent = nullptr);
    ~TDigitalSignatureWnd() override;

    // The edits, trimmed.
    virtual QString GetCertificateFile() const;
    virtual QString GetSignatureReason() const;
    virtual QString GetSignatureLocation() const;
    virtual QString GetSignatureContact() const;
    virtual void SetCertificateFile(const QString& text);
    virtual void SetSignatureReason(const QString& text);
    virtual void SetSignatureLocation(const QString& text);
    virtual void SetSignatureContact(const QString& text);
    // BNext enabled exactly while the trimmed certificate file is not empty.
    virtual void UpdateButtons();
    // True when the certificate file may sign (SigningCertificateProblem of
    // the document output of the run of the window it runs for, or else of
    // the window it was made in, finds no fault); else says why, naming the
    // file, and puts the cursor in the field.
    bool CertificateFileAccepted();
    // Runs modally over `owner` (ExecOver), reading the services of
    // `owner`'s window meanwhile; the dialog's result.
    int RunOver(QWidget* owner);

    QGroupBox* GBCertificateFile = nullptr;
    QToolButton* SBFile = nullptr;
    QLineEdit* ECertificateFile = nullptr;
    QGroupBox* GBSignatureOptions = nullptr;
    QLabel* LSignatureReason = nullptr;
    QLabel* LSignatureLocation = nullptr;
    QLabel* LSignatureContact = nullptr;
    QLineEdit* ESignatureReason = nullptr;
    QLineEdit* ESignatureLocation = nullptr;
    QLineEdit* ESignatureContact = nullptr;
    QPushButton* BNext = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    // The memorise button, shown only by TDigitalSignatureWndEx.
    QPushButton* StoreButton() const;
    // The services of the window it runs for, else of the window it was made
    // in; null when it runs for none and was made in none.
    const TApplicationServices* RunServices() const;

  private:
    // The open-file dialog, proposing the trimmed file name.
    void SBFileClick();

    std::unique_ptr<Ui::DigitalSignatureWnd> FUi;
    TOpenerServices FOpener;
};

class TDigitalSignatureWndEx : public TDigitalSignatureWnd {
    Q_OBJECT

  public:
    explicit TDigitalSignatureWndEx(QWidget* parent = nullptr);

    // Stores the four trimmed edits into the settings of RunServices; the
    // window stays open (the settings file is written with the other settings). A
    // certificate file that cannot sign is refused and nothing is stored.
    void BStoreClick();

    QPushButton* BStore = nullptr;

  protected:
    // The edits are loaded from the settings of RunServices first: values
    // typed but not memorised last time are gone.
    void showEvent(QShowEvent* event) override;
};

class TCertificatePasswordWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TCertificatePasswordWnd(QWidget* parent = nullptr);

    // The password exactly as typed (not trimmed).
    virtual QString GetPassword() const;
    // BOK enabled exactly while the password is not empty.
    virtual void UpdateButtons();

    QLabel* LPassword = nullptr;
    QLineEdit* EPassword = nullptr;
    QFrame* Bevel = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // Empties the password before every showing.
    void showEvent(QShowEvent* event) override;

  private:
    void EPasswordEnter();
};

// What the PDF commands do with the windows (for the services they reach
// through the shell's seams): the kept window of `windowClass`
// ("TDigitalSignatureWnd" or "TDigitalSignatureWndEx") runs modally over
// `owner`; true, with the four trimmed values in `options`, when the user
// chose Next. Throws EWindowNotRegistered.
bool RunSignatureOptionsWnd(QWidget* owner, const std::string& windowClass,
                            TSignatureOptions& options);
// The kept "TCertificatePasswordWnd" runs modally over `owner`; true, with
// the password exactly as typed (UTF-8) in `password`, when it was
// confirmed; `password` is left alone otherwise. Throws
// EWindowNotRegistered.
bool RunCertificatePasswordWnd(QWidget* owner, std::string& password);
