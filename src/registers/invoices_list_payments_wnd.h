#pragma once

// TInvoicesListPaymentsWnd: the payment-column options of the document
// register: whether the payment columns are shown and whether payments
// overdue by at least a number of days (0-10000, moved only by the arrows)
// are highlighted. Showing it reads the three settings (INVOICE_LIST
// ShowPaymentTerms, HilightOverdue, PaymentOverdue) of the settings its
// maker handed it (the document register's); OK writes them there and
// closes with modal result 1; Cancel closes with 2 and writes nothing, and
// after a change Cancel, Escape and the close box ask first
// (shell/toolkit/unsaved_changes.h). One instance, kept by the window
// registry. Texts: INVOICESLISTPAYMENTSWND.

#include <QDialog>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/unsaved_changes.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TMySettings;

class TInvoicesListPaymentsWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TInvoicesListPaymentsWnd(TMySettings& settings, QWidget* parent = nullptr);

    // The overdue controls are enabled exactly while CBShowPaymentCol is
    // checked.
    virtual void UpdateControls();
    // Writes the three settings and closes with OK.
    virtual void BOKClick();

    QCheckBox* CBShowPaymentCol = nullptr;
    QCheckBox* CBHighlightOverdue = nullptr;
    // The day count: read-only text, moved by the arrows (EOverdue and
    // UDOverdue in one control).
    QSpinBox* UDOverdue = nullptr;
    QLabel* LOverdue = nullptr;
    QLabel* LPaymentInformation = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

    // A close that is no OK after a change asks first; Save there is OK.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The settings it shows and writes.
    TMySettings& FSettings;
    TShownValues FShown;
};
