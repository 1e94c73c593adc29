#pragma once

// TRRInvoiceWnd: the editor of VAT RR invoices (kind 3, object type 32):
// purchases of farm produce from a flat-rate farmer, made out by the
// purchaser (field 97 = 0, the usual case) or by the supplier (1). The
// user's own party is always the issuer, shown in the issuer frame; the
// counterparty is the recipient, shown in the customer frame. Who makes the
// invoice out decides the two groups' captions, whether the customer frame
// shows the supplier's account and identity data, which identifiers are
// checked, and which columns recognise the counterparty in the customer
// list. "Advanced..." opens the RR dialog (who makes it out, duplicate's
// date, calculation mode, copies); the item grid offers the promotion fund
// dialog. Texts: section RRINVOICEWND. GUI thread only.

#include <memory>

#include "editors/sale_editor_wnd.h"

class TItemGridEntries;
class TRRInvoice;

class TRRInvoiceWnd : public TSaleEditorWnd {
    Q_OBJECT

  public:
    explicit TRRInvoiceWnd(const TApplicationServices& services, QWidget* parent = nullptr,
                           std::shared_ptr<TItemGridEntries> gridEntries = nullptr);

    // An RR invoice only.
    bool SetDocument(TBasicDataObject* object) override;
    // Every control from the invoice; `first` also gives the RR dialog the
    // settings' print defaults and reloads the remark phrases.
    void LoadControls(bool first) override;
    // Group captions and the customer frame's mode by who makes the invoice
    // out (purchaser: "Purchaser:" / "Supplier:" and supplier mode 2;
    // supplier: the other way round and purchaser mode 0); the
    // delayed-ownership box for the payment modes 0 and 1 only. The party
    // data are not touched.
    void UpdateVisibility() override;
    // Every control into the invoice; with `accepting` the number (refused
    // when missing) and the purchaser's, supplier's and lines' data with
    // their prompts. Then, on every call (also when the controls are only
    // copied for an output), the tax id and PESEL of the supplier when the
    // purchaser makes it out, else the purchaser's tax id: a doubtful one is
    // a question, and No answers false.
    bool ValidateObject(bool accepting) override;
    // The counterparty (name and address given) with the columns that
    // recognise it, the supplier's account, category and, for a natural
    // person, identity columns included; and the named products.
    void AutoSaveToDictionaries() override;
    // Hands the calculation mode to the invoice's lines.
    void ApplyCalculationMode(TCalcMode mode) override;
    // The RR dialog on the invoice; after OK a changed calculation mode
    // reaches the lines (1, 2) and the grid, and the captions and the
    // customer frame follow who makes the invoice out. True on OK.
    bool ShowAdvanced(TBasicInvoice& document) override;
    // The copy variant and count of the RR dialog.
    int GetCopyHeaders() override;
    int GetCopyCount() override;
    // The customer frame shows the recipient again.
    void SlipEdited(TBasicInvoice& document) override;
    void SlipCreated(TBasicInvoice& document) override;
    // The copy of the controls that precedes a save for an output leaves
    // the identity questions to the save.
    void Print(bool saveFirst, bool reopen) override;
    void DoPDF(bool saveFirst, bool reopen, bool imageMode, bool sign, bool email) override;
    void OnShellLoaded() override;

    TRRInvoice* Invoice() const;

    QLabel* LDateOfTransaction = nullptr;
    TTDateFrame* DateOfTransactionFrame = nullptr;

  protected:
    void Unbind() override;
    // The controls into the document without the identity questions.
    bool CopyControlsQuietly() override;

  private:
    // The identity questions by who makes the invoice out; false on No.
    bool ConfirmIdentifiers();
    // The customer frame's field for the farmer's party, the issuer frame's
    // edit button for the other.
    TFieldPlace PartyPlace(bool supplier, uint32_t items) override;

    // Set while an output's own save will ask the identity questions.
    bool FQuietCopy = false;
};
