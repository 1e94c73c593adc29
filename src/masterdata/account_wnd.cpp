#include "masterdata/account_wnd.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/text_widths.h"
#include "shell/toolkit/typed_value_field.h"

TAccountWnd::TAccountWnd(QWidget* parent) : TValueWnd(parent) {
    setObjectName("AccountWnd");
    setWindowTitle("Numer konta bankowego");
    EAccount = EValue;
    EAccount->setObjectName("EAccount");
    SetAllowEmpty(false);
    SetValueField(EAccount, TValueKind::BankAccount, false);
    // An account goes into a party's account field, a short text.
    LimitTextInput(EAccount, TextLimits::kShortText);
    EAccount->setMinimumWidth(LineEditWidthFor(*EAccount, LongestAccountSample()));
    resize(403, 75);
}

void TAccountWnd::accept() {
    const QString account = GetAccount();
    if (account.isEmpty())
        return;
    // An account whose check digits fail is kept only when the user says so,
    // as in every account field.
    if (!TypedValueAccepted(EAccount))
        return;
    TValueWnd::accept();
}

void TAccountWnd::showEvent(QShowEvent* event) {
    TValueWnd::showEvent(event);
    FShownControls.Remember(this);
}

void TAccountWnd::done(int result) {
    if (MayCloseWithoutSaving(*this, result, FShownControls, BOK))
        TValueWnd::done(result);
}
