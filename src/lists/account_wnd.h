#pragma once

// TAccountWnd: edits one bank account number (section ACCOUNTWND). The text
// is taken as typed, trimmed, with no format or checksum test; OK (and Enter)
// confirms only while the trimmed text is not empty. Created once and
// reused. GUI thread only.

#include <QString>

#include "shell/value_wnd.h"

class TAccountWnd : public TValueWnd {
    Q_OBJECT

  public:
    explicit TAccountWnd(QWidget* parent = nullptr);

    // The text of EAccount, trimmed.
    QString GetAccount() const { return GetValue(); }
    void SetAccount(const QString& account) { SetValue(account); }

    // The value window's edit, named for this window's texts.
    QLineEdit* EAccount = nullptr;
};
