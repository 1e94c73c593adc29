#pragma once

// TSendEmailWnd: the dialog in which the user confirms sending the open
// document as a PDF attachment: the recipient's address, the subject and
// body (TComposeEmailFrame with the stored templates), whether the PDF is
// also kept on disk and where, and whether it is signed. The window only
// collects values; the editor fills it before it is shown, and the editor
// base's PDF routine reads it and sends. TSendEmailWndEx adds the Settings
// button (the e-mail settings window) and refuses to send while no mail
// account is configured.
//
// One instance of each for the process; the values stay from one showing to
// the next. Texts: sections SENDEMAILWND (with COMPOSEEMAILFRAME) and
// SENDEMAILWNDEX (with SENDEMAILWND). GUI thread only.

#include <QDialog>
#include <QString>
#include <memory>

#include "shell/toolkit/base_form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TComposeEmailFrame;
class TMessageTemplate;
class TMessageTemplates;
class TMySettings;

namespace Ui {
class SendEmailWnd;
}

class TSendEmailWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TSendEmailWnd(QWidget* parent = nullptr);
    ~TSendEmailWnd() override;

    virtual void SetRecipientAddress(const QString& text);
    // The texts below are trimmed.
    virtual QString GetRecipientAddress() const;
    virtual void SetSubject(const QString& text);
    virtual QString GetSubject() const;
    virtual void SetContent(const QString& text);
    // The body, lines joined by CR LF.
    virtual QString GetContent() const;
    virtual bool GetStoreAttachment() const;
    virtual QString GetAttachmentPath() const;
    // The caret goes after the last character.
    virtual void SetAttachmentPath(const QString& text);
    // False while signing may not be chosen, else whether CBSign is ticked.
    virtual bool GetSign() const;
    // A clear flag also clears CBSign.
    virtual void SetSignEnabled(bool enabled);
    bool GetSignEnabled() const { return SignEnabled; }
    virtual TMessageTemplates* GetTemplates() const;
    // Lists `templates` (not owned) with nothing selected; subject and body
    // stay.
    virtual void SetTemplates(TMessageTemplates* templates);
    // CBSign follows SignEnabled, the path controls follow CBStoreAttachment.
    virtual void UpdateControls();
    virtual QString GetFontFace() const;
    virtual void SetFontFace(const QString& face);
    virtual int GetFontSize() const;
    virtual void SetFontSize(int size);
    // Loads the template's subject and body.
    virtual void SelectTemplate(const TMessageTemplate* item);

    // Send: the recipient, the subject and (when the attachment is kept) its
    // path must not be blank, and the recipient must be one valid address
    // (as the sender reads it); the first wrong one gets its error and the
    // focus, and the window stays open. Otherwise it closes accepted.
    virtual void BSendClick();
    // The file chooser of the attachment path (no overwrite question).
    void SBAttachmentPathClick();

    // Sending values carried from the editor to the sender: priority 0
    // high, 1 normal, 2 low; the read-receipt request.
    int Priority = 1;
    bool ReturnReceipt = false;

    TComposeEmailFrame* ComposeFrame = nullptr;
    QLineEdit* EAddress = nullptr;
    QCheckBox* CBStoreAttachment = nullptr;
    QLineEdit* EAttachmentPath = nullptr;
    QToolButton* SBAttachmentPath = nullptr;
    QCheckBox* CBSign = nullptr;
    QPushButton* BSend = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    // The checks of Send; false after showing the error of the first blank
    // field.
    bool CheckEntries();

    std::unique_ptr<Ui::SendEmailWnd> FUi;

  private:
    bool SignEnabled = true;
};

class TSendEmailWndEx : public TSendEmailWnd {
    Q_OBJECT

  public:
    explicit TSendEmailWndEx(QWidget* parent = nullptr);

    // Refuses with ConfigurePrompt while no account is configured.
    void BSendClick() override;
    // The e-mail settings window; afterwards the templates are listed again
    // when they were edited there, and the ConfigurePrompt warning comes
    // again when the account is still not configured.
    void BSettingsClick();
    // The ConfigurePrompt warning when no account is configured; true when
    // it was shown.
    bool ConfigurePrompt();

    QPushButton* BSettings = nullptr;

  protected:
    // Warns once per showing, after the window appeared (the warning box
    // would otherwise re-activate the window and warn again).
    void showEvent(QShowEvent* event) override;

  private:
    // The settings of the window it is shown over (an editor, a list): the
    // account of that window's run; null while it is shown over none (on its
    // own, it checks no account).
    const TMySettings* OwnerSettings() const;
};
