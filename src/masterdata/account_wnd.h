#pragma once

// TAccountWnd: edits one bank account number (section ACCOUNTWND). The text
// is trimmed; OK (and Enter) confirms only while it is not empty. A text
// whose check digits do not make it a bank account number (NRB or IBAN; the
// field takes TValueKind::BankAccount, typed_value_field.h, as every account
// field does) is kept only after the user confirms it in a question
// whose default is No; after No the window stays open with the text as
// typed. Created once and reused. GUI thread only.

#include <QString>

#include "shell/toolkit/unsaved_changes.h"
#include "shell/toolkit/value_wnd.h"

class TAccountWnd : public TValueWnd {
    Q_OBJECT

  public:
    explicit TAccountWnd(QWidget* parent = nullptr);

    // The text of EAccount, trimmed.
    QString GetAccount() const { return GetValue(); }
    void SetAccount(const QString& account) { SetValue(account); }

    // Closes with Accepted for a valid number, or for another one the user
    // confirmed.
    void accept() override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK.
    void done(int result) override;

    // The value window's edit, named for this window's texts.
    QLineEdit* EAccount = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TShownValues FShownControls;
};
