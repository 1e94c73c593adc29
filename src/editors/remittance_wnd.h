#pragma once

// TRemittanceWnd: the editor of one remittance form (type 38, kind 13): the
// payee and payer with their bank accounts, the amount and currency, the
// payment mode (bank transfer or cash deposit), the direction (outgoing:
// the seller pays; incoming: the seller is paid), the purpose (for a
// customer, or a postal or courier payment) and the printing on prepared
// forms. The seller's name and accounts are offered on the seller's side.
// Texts: section REMITTANCEWND (which includes BASEPAYMENTDOCWND). Kept by
// the window registry as "TRemittanceWnd". GUI thread only.

#include <cstdint>

#include "editors/payment_doc_wnd.h"
#include "framework/core/wide_string.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TCurrencyFrame;
class TRemittanceForm;

class TRemittanceWnd : public TBasePaymentDocWnd {
    Q_OBJECT

  public:
    // Its texts: section REMITTANCEWND of the language file.
    static constexpr const char* kTextSection = "REMITTANCEWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TRemittanceWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // The base's SetMode; the stored form is loaded in mode 1; then the
    // controls, their state and the snapshot.
    void SetMode(int mode) override;
    // The base part, then the codes, parties and accounts; with `check`
    // each blank the form reports goes through ConfirmBlank.
    bool ValidateObject(bool check) override;
    // Each output first refuses what the slip cannot hold.
    void Print(bool saveFirst, bool reopen) override;
    void Preview(bool saveFirst, bool reopen) override;
    void DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) override;
    // The form's page through TRemittanceFormScript with CBPrintOnForm.
    void BuildDocument(const TPrinterPage& sheet, TMarkupLines& markup) override;
    void LoadControls(bool first) override;
    TPaymentDocument* GetDocument() const override;
    void UpdateControls() override;
    void SetOwnerLink() override;
    void AttachToLoadedParent(TBasicInvoice& parent) override;
    bool HasOwnerLink() const override;
    uint32_t GetOwnerId() const override;
    // The base's snapshot, and for an attached form the bank accounts of
    // the parent's payer and payee: the form's save writes them into the
    // parent's parties, so a cancel puts back what they were when the edit
    // started or the form was last printed.
    void TakeSnapshot() override;
    void RestoreSnapshot() override;
    // The accounts the user agreed to write into the parent's parties, stored
    // with the form: only their account column, so nothing else of the
    // parent changes on disk.
    void StoreLinkedValues() override;

    // A direction button: the direction, "For customer" when outgoing, and
    // the swap of both parties with their accounts. Ignored while loading.
    void RBIncomingClick();
    // Each name and the title against its rows of boxes on the slip: the
    // room the text leaves there, or how much it is too long, under the
    // field.
    void ShowSlipRoom();
    // Whether the slip holds every text typed for it: a name or title that
    // does not fit its rows at the least size, or an account of more than
    // 26 digits, is refused with the cursor in its field (ErrorAboutField).
    bool SlipTextsAccepted();
    // The customer pick window for the payee (outgoing only) / the payer
    // (incoming only): name and address, and the customer's account.
    void SBRecipientClick();
    void SBRemitterClick();

    // The direction shown (1 outgoing, 0 incoming).
    uint32_t Direction = 0;
    TRemittanceForm* Document = nullptr;
    bool Loading = false;
    // The parent's payer and payee accounts RestoreSnapshot puts back.
    WideString ParentPayerAccount;
    WideString ParentPayeeAccount;

    QGroupBox* GBForm = nullptr;
    QLabel* LRecipient = nullptr;
    QComboBox* CBRecipient = nullptr;
    QToolButton* SBRecipient = nullptr;
    QLabel* LRecipientsAccount = nullptr;
    QComboBox* CBRecipientsAccount = nullptr;
    QLabel* LAmount = nullptr;
    QLineEdit* EAmount = nullptr;
    QLabel* LCurrency = nullptr;
    TCurrencyFrame* CurrencyFrame = nullptr;
    QLabel* LPaymentMode = nullptr;
    QComboBox* CBPaymentMode = nullptr;
    QLabel* LRemittersAccount = nullptr;
    QComboBox* CBRemittersAccount = nullptr;
    QLabel* LRemitter = nullptr;
    QComboBox* CBRemitter = nullptr;
    QToolButton* SBRemitter = nullptr;
    QLabel* LAgreement = nullptr;
    QLineEdit* EAgreement = nullptr;
    // The room each text leaves on the slip.
    QLabel* LRecipientRoom = nullptr;
    QLabel* LRemitterRoom = nullptr;
    QLabel* LAgreementRoom = nullptr;
    QGroupBox* GBSettings = nullptr;
    QCheckBox* CBPrintOnForm = nullptr;
    QLabel* LTransactionType = nullptr;
    QRadioButton* RBOutgoing = nullptr;
    QRadioButton* RBIncoming = nullptr;
    QLabel* LFormPurpose = nullptr;
    QRadioButton* RBPostal = nullptr;
    QRadioButton* RBForCustomer = nullptr;
    QCheckBox* CBAmountFromParent = nullptr;
    QCheckBox* CBPrintWithParent = nullptr;
    QLabel* LAttachedTo = nullptr;

  protected:
    // The focus into the first field the user may change.
    void showEvent(QShowEvent* event) override;

  private:
    // The seller's one-line name and accounts into the seller's side's
    // lists for the direction; the customer's side's lists emptied.
    void FillPartyLists();
    // The picked customer's name and address and bank account into the
    // party and account combos; nothing changes when none was picked.
    void TakePicked(QComboBox* party, QComboBox* account);
    // Each enabled account field against what the form reads back for it:
    // an account the form takes from its parent's party, where the save does
    // not write it, cannot be kept and is refused in its field.
    bool AccountsKeptAsTyped();
    // An account the save writes into the parent's party, different from
    // the one kept there, is asked about first, naming the invoice and both
    // accounts; going back to the account is the default.
    bool ParentAccountChangesAgreed();

    // Set when the user agreed to write the accounts into the parent.
    bool FStoreParentAccounts = false;
};
