#pragma once

// TEmailSettingsWnd: the e-mail page of the settings (account and message
// options) in a window of its own, opened from the send-by-e-mail window.
// It is made with the services of the window it is opened from, and its page
// edits their settings. Save stores the page into the settings object in
// memory (the settings file is written with all other settings); Cancel stores nothing, except
// templates already taken over by the template editor's OK.
//
// TSMTPPasswordWnd asks for the mail account's password when none is stored
// and none was remembered in this run. The password is a secret: never
// trimmed, stored, logged or shown in clear, and gone at the next showing.
//
// Texts: sections EMAILSETTINGSWND (with SETTINGSPAGEEMAIL) and
// SMTPPASSWORDWND. GUI thread only.

#include <QDialog>
#include <QString>

#include "layout/digital_signature_wnd.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

class QPushButton;
class TSettingsPageEmail;

class TEmailSettingsWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    explicit TEmailSettingsWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Fills the page from the settings object.
    virtual void LoadSettings();
    // Writes the page into the settings object (memory only).
    virtual void StoreSettings();

    // Save: when the page validates, asks SavePrompt; any answer but No
    // closes the window accepted. An invalid page keeps it open.
    void BSaveClick();

    TSettingsPageEmail* Page = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;
    // Whether the template editor stored templates during the last showing.
    bool TemplatesTouched = false;

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is Save.
    void done(int result) override;

  private:
    TShownValues FShown;
};

// The certificate password window's behaviour under the mail account's
// caption and label.
class TSMTPPasswordWnd : public TCertificatePasswordWnd {
    Q_OBJECT

  public:
    explicit TSMTPPasswordWnd(QWidget* parent = nullptr);
};
