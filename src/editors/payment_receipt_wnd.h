#pragma once

// TPaymentReceiptWnd: the editor of one cash voucher (type 39): incoming
// (kind 11, cash received) or outgoing (kind 12, cash paid out). The user
// sets the number, the date and the direction, types or picks the payer and
// the payee, and enters the amount, currency and agreement, or takes the
// amount from the parent invoice. Texts: section PAYMENTRECEIPTWND (which
// includes BASEPAYMENTDOCWND). Kept by the window registry as
// "TPaymentReceiptWnd". GUI thread only.

#include <cstdint>

#include "editors/payment_doc_wnd.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TCurrencyFrame;
class TPaymentReceipt;
class TSerialNoFrame;
class TTDateFrame;

class TPaymentReceiptWnd : public TBasePaymentDocWnd {
    Q_OBJECT

  public:
    // Its texts: section PAYMENTRECEIPTWND of the language file.
    static constexpr const char* kTextSection = "PAYMENTRECEIPTWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TPaymentReceiptWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // The base's SetMode; the stored voucher is loaded in mode 1; then the
    // controls from it and the snapshot.
    void SetMode(int mode) override;
    // The base part, then the number, payer and payee; with `check` the
    // blank number refuses and blank parties or amount go through
    // ConfirmBlank.
    bool ValidateObject(bool check) override;
    // The voucher's page through TPaymentReceiptScript.
    void BuildDocument(const TPrinterPage& sheet, TMarkupLines& markup) override;
    void LoadControls(bool first) override;
    TPaymentDocument* GetDocument() const override;
    void UpdateControls() override;
    void SetOwnerLink() override;
    void AttachToLoadedParent(TBasicInvoice& parent) override;
    bool HasOwnerLink() const override;
    uint32_t GetOwnerId() const override;
    QWidget* NumberField() const override;

    // The direction combo: swaps payer and payee, changes the kind and has
    // the number frame propose a number of the new kind.
    void CBDocTypeSelect();
    // The date frame changed: a number proposed for the new date.
    void IssueDateChange();
    // The customer pick window for the payer (incoming only) / the payee
    // (outgoing only).
    void SBRemitterClick();
    void SBRecipientClick();

    // The direction combo's index when last applied (0 incoming, 1 outgoing).
    int SelectedDirection = 0;
    // The kind when the edit started.
    int LoadedKind = 0;
    TPaymentReceipt* Document = nullptr;

    QGroupBox* GBDocument = nullptr;
    QLabel* LSerialNo = nullptr;
    TSerialNoFrame* SerialNoFrame = nullptr;
    QLabel* LDateOfIssue = nullptr;
    TTDateFrame* IssueDateFrame = nullptr;
    QLabel* LDocType = nullptr;
    QComboBox* CBDocType = nullptr;
    QGroupBox* GBTransaction = nullptr;
    QLabel* LRemitter = nullptr;
    QLineEdit* ERemitter = nullptr;
    QToolButton* SBRemitter = nullptr;
    QLabel* LRecipient = nullptr;
    QLineEdit* ERecipient = nullptr;
    QToolButton* SBRecipient = nullptr;
    QLabel* LAmount = nullptr;
    QLineEdit* EAmount = nullptr;
    QLabel* LCurrency = nullptr;
    TCurrencyFrame* CurrencyFrame = nullptr;
    QLabel* LAgreement = nullptr;
    QLineEdit* EAgreement = nullptr;
    QCheckBox* CBAmountFromParent = nullptr;
    QCheckBox* CBPrintWithParent = nullptr;
    QLabel* LAttachedTo = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};
