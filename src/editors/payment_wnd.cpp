/*
 * Builds a small tool window for one payment and carries its values between the controls and the
 * current object. UpdateView fills the controls from the payment; ValidateObject tests the amount,
 * then writes the values back. Both cast the current object to TPayment again, so the Payment
 * pointer follows what the base holds at that moment.
 */
#include "editors/payment_wnd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include "framework/core/display_numbers.h"
#include "framework/objects/object_type_codes.h"
#include "model/number_fields.h"
#include "model/payment.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/typed_number_field.h"

TPaymentWnd::TPaymentWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectBaseWndEx(parent), TServicesWindow(services) {
    setObjectName("PaymentWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    TypeId = ObjectType::kPayment;

    auto* grid = new QGridLayout(Body);
    grid->setContentsMargins(0, 0, 0, 0);
    LDate = new QLabel(Body);
    LDate->setObjectName("LDate");
    DateFrame = new TTDateFrame(Services().Clock, Body);
    DateFrame->setObjectName("DateFrame");
    DateFrame->SetClearVisible(true);
    LAmount = new QLabel(Body);
    LAmount->setObjectName("LAmount");
    EAmount = new QLineEdit(Body);
    EAmount->setObjectName("EAmount");
    EAmount->setAlignment(Qt::AlignRight);
    SetNumberField(EAmount, kPaymentAmountField);
    LRemarks = new QLabel(Body);
    LRemarks->setObjectName("LRemarks");
    MRemarks = new QPlainTextEdit(Body);
    MRemarks->setObjectName("MRemarks");
    MRemarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would type a tab character into the remarks and the tab order set below
    // would stop short of the save button.
    MRemarks->setTabChangesFocus(true);
    LDate->setBuddy(DateFrame->EDate);
    LAmount->setBuddy(EAmount);
    LRemarks->setBuddy(MRemarks);
    grid->addWidget(LDate, 0, 0);
    grid->addWidget(DateFrame, 0, 1);
    grid->addWidget(LAmount, 1, 0);
    grid->addWidget(EAmount, 1, 1);
    grid->addWidget(LRemarks, 2, 0, Qt::AlignTop);
    grid->addWidget(MRemarks, 2, 1);
    grid->setColumnStretch(1, 1);
    DateFrame->setMinimumWidth(140);
    setMinimumSize(300, 210);
    resize(320, 230);

    QWidget::setTabOrder(DateFrame, EAmount);
    QWidget::setTabOrder(EAmount, MRemarks);
    QWidget::setTabOrder(MRemarks, BSave);
    QWidget::setTabOrder(BSave, BCancel);

    OnShellLoaded();
}

void TPaymentWnd::OnShellLoaded() {
    TObjectBaseWndEx::OnShellLoaded();
    StandardCaption = QString::fromStdU16String(GLS_LngStrW("PAYMENTWND", "StandardCaption"));
    // A visible window that holds an object keeps the title it has.
    if (!isVisible() || CurrentObject == nullptr)
        setWindowTitle(StandardCaption);
}

void TPaymentWnd::UpdateView(bool) {
    // The cast gives null for no object and for one of another type alike; the controls then keep
    // what they showed.
    Payment = dynamic_cast<TPayment*>(CurrentObject);
    if (Payment == nullptr)
        return;
    DateFrame->SetDate(Payment->Date.GetValue());
    // Money counts ten-thousandths, so 125000 is 12.5; the value goes along with the two-decimal
    // text, which cannot carry its last two digits.
    ShowAmount(EAmount, FormatCurrencyValue(Payment->Amount.GetValue(), 2, true),
               Payment->Amount.GetValue());
    MRemarks->setPlainText(QString::fromStdU16String(Payment->Remarks.GetValue()));
}

bool TPaymentWnd::ValidateObject(bool check) {
    Payment = dynamic_cast<TPayment*>(CurrentObject);
    if (Payment == nullptr || !TypedNumberAccepted(EAmount))
        return false;
    const Money amount = FieldAmount(EAmount);
    // The test for an empty AcceptAmount comes first because calling an empty std::function
    // throws. Both refusals must stay ahead of the assignments, so that a payment takes all three
    // values or none.
    if (check && AcceptAmount && !AcceptAmount(amount, EAmount))
        return false;
    Payment->Date = DateFrame->GetDate();
    Payment->Amount = amount;
    Payment->Remarks = MRemarks->toPlainText().toStdU16String();
    return true;
}

void TPaymentWnd::showEvent(QShowEvent* event) {
    TObjectBaseWndEx::showEvent(event);
    EAmount->setFocus(Qt::OtherFocusReason);
    EAmount->selectAll();
}
