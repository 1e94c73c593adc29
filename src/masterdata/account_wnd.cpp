#include "masterdata/account_wnd.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "model/bank_account.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/text_input_limits.h"
#include "shell/toolkit/text_widths.h"

TAccountWnd::TAccountWnd(QWidget* parent) : TValueWnd(parent) {
    setObjectName("AccountWnd");
    setWindowTitle("Numer konta bankowego");
    EAccount = EValue;
    EAccount->setObjectName("EAccount");
    SetAllowEmpty(false);
    // An account goes into a party's account field, a short text.
    LimitTextInput(EAccount, TextLimits::kShortText);
    EAccount->setMinimumWidth(LineEditWidthFor(*EAccount, LongestAccountSample()));
    resize(403, 75);
}

void TAccountWnd::accept() {
    const QString account = GetAccount();
    if (account.isEmpty())
        return;
    if (!IsValidBankAccount(account.toStdString())) {
        const std::u16string prompt =
            GLS_LngStrW("ACCOUNTWND", "SuspectedAccountPrompt", account.toStdU16String());
        if (AskAboutField(QString::fromStdU16String(prompt),
                          kMbYesNo | kMbIconExclamation | kMbDefButton2, EAccount,
                          kIdYes) != kIdYes)
            return;
    }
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
