#pragma once

// TPaymentWnd: the editor of one payment of a sales document (type 46): its
// date, amount and remarks. The payments window hands it the payment as the
// given object (mode 2) and keeps it; the editor only writes the values into
// it when the user saves, so the payment reaches the database with its
// document. Enter in the amount saves. Texts: section PAYMENTWND (which
// includes OBJECTBASEWND). Kept by the window registry as "TPaymentWnd".
// GUI thread only.

#include <functional>

#include "framework/core/money.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/object_base_wnd_ex.h"
#include "shell/toolkit/services_window.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QShowEvent;
class TPayment;
class TTDateFrame;

class TPaymentWnd : public TObjectBaseWndEx, public TServicesWindow {
    Q_OBJECT

  public:
    explicit TPaymentWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // The controls from the current object taken as the payment: the date,
    // the amount with two decimals in the user's locale, the remarks.
    void UpdateView(bool first) override;
    // The controls into the payment (an empty amount is 0). An amount the
    // field refuses is refused; on a save (`check`) so is one AcceptAmount
    // refuses, and the payment is left as it was.
    bool ValidateObject(bool check) override;
    // The standard caption from PAYMENTWND.
    void OnShellLoaded() override;

    TPayment* Payment = nullptr;
    // Asked on a save whether the amount typed may be recorded (the field
    // is the amount's, for the cursor after a refusal or "back"); none:
    // every amount the field takes. Set by the window that runs the editor
    // for that run.
    std::function<bool(Money amount, QWidget* field)> AcceptAmount;

    QLabel* LDate = nullptr;
    TTDateFrame* DateFrame = nullptr;
    QLabel* LAmount = nullptr;
    QLineEdit* EAmount = nullptr;
    QLabel* LRemarks = nullptr;
    QPlainTextEdit* MRemarks = nullptr;

  protected:
    // The focus goes into the amount with its whole text selected.
    void showEvent(QShowEvent* event) override;
};
