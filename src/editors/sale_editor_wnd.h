#pragma once

// TSaleEditorWnd: what the receipt, daily report and RR invoice editors
// share on the sales-document editor base: the head group with the number,
// the date of issue and "Advanced...", the item grid, and on request the
// party and payment groups (seller frame, customer frame, payment terms,
// agreement, delayed ownership). It binds the controls to the document on
// SetMode, follows the number frame's pick and the date of issue, keeps Esc
// in the item grid, and lets go of the caller's document when the window
// closes. The subclass names its text section, builds its own rows and
// fills in SetDocument, LoadControls, UpdateVisibility and ValidateObject.
// GUI thread only; the handlers show what they catch.

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "editors/invoice_base_wnd.h"
#include "framework/core/canonical_text.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class TBasicObjectList;
class TCustomer;
class TCustomerFrame;
class TItemGridEntries;
class TPaymentFrame;
class TSaleDocument;
class TSmartColsRange;
class TTDateFrame;

class TSaleEditorWnd : public TInvoiceBaseWnd {
    Q_OBJECT

  public:
    // The head group (`headName`) and the item grid; texts from `section`
    // (kept, not copied: a string literal). Object type `typeId`. The grid
    // shares `gridEntries` with the other editors' item grids (none: its own).
    TSaleEditorWnd(const TApplicationServices& services, const char* section, const char* headName,
                   uint32_t typeId, QWidget* parent = nullptr,
                   std::shared_ptr<TItemGridEntries> gridEntries = nullptr);

    // The base's mode; for a new document under a stored id the document
    // loads itself; then the controls as for a first showing. Nothing more
    // when the object is not of the editor's class.
    void SetMode(int mode) override;
    // LoadControls(full).
    void UpdateView(bool full) override;
    TBasicInvoice* GetDocument() const override;
    // The base's bar and the shared groups' texts.
    void OnShellLoaded() override;

    // Takes the object as the edited document when it is of the editor's
    // class; whether it did (otherwise the window edits nothing).
    virtual bool SetDocument(TBasicDataObject* object) = 0;
    // Every control from the document; `first` also resets the print
    // options and reloads the remark phrases.
    virtual void LoadControls(bool first) = 0;
    // Shows and hides controls by the document's flags.
    virtual void UpdateVisibility() = 0;
    // The date of issue follows the frame and the number proposal follows
    // the date.
    virtual void IssueDateChanged();
    // The payment frame changed its mode or maturity: stored, then the
    // visibility.
    virtual void PaymentChanged();
    // A picked customer: the discounts follow.
    virtual void PurchaserChanged();
    virtual void NumberPickedEvent(int kind, uint32_t id);
    void BAdvancedClick();

    // The text of `key` in the editor's section (with its includes).
    QString Text(const char* key) const;

    // A blank-data bit of the document with the keys of its question (on a
    // save) and of its warning (for an output).
    struct TBlankQuestion {
        uint32_t bit;
        const char* prompt;
        const char* warning;
    };
    // A missing number (ErrorNoSerialNo) refuses; then each question whose
    // bit is in `blanks`, in order, through ConfirmOrRefuse, pointing at the
    // party's field (PartyPlace) or the incomplete line. False when the
    // number is missing or the user declined.
    bool ConfirmBlanks(uint32_t blanks, std::initializer_list<TBlankQuestion> questions);
    // The purchaser's field in PurchaserFrame; the supplier as the base has
    // it (the seller's edit button).
    TFieldPlace PartyPlace(bool supplier, uint32_t items) override;

    // --- Components (the party groups only after AddPartyGroups) ---
    QGroupBox* GBHead = nullptr;
    QGridLayout* HeadLayout = nullptr;
    QLabel* LSerialNo = nullptr;
    QLabel* LDateOfIssue = nullptr;
    TTDateFrame* IssueDateFrame = nullptr;
    QPushButton* BAdvanced = nullptr;
    QGroupBox* GBIssuer = nullptr;
    QGroupBox* GBRecipient = nullptr;
    TCustomerFrame* PurchaserFrame = nullptr;
    QGroupBox* GBPayment = nullptr;
    TPaymentFrame* PaymentFrame = nullptr;
    QLabel* LAgreement = nullptr;
    QLineEdit* EAgreement = nullptr;
    QGroupBox* GBItems = nullptr;
    TProductsGridFrame* ProductsGridFrame = nullptr;
    QCheckBox* CBDelayedOwnership = nullptr;

  protected:
    QWidget* IssueDateField() const override;
    // Builds the seller, customer (purchaser mode) and payment groups and
    // the delayed-ownership box under the grid, with their events.
    void AddPartyGroups();
    // The sale document's parties, terms, agreement and delayed ownership
    // into / from the party controls (nothing without a sale document).
    void LoadPartyControls(TSaleDocument& document);
    void StorePartyControls(TSaleDocument& document);
    // The delayed-ownership box is offered for payment modes 0 and 1 only.
    void UpdateDelayedOwnership();
    // The number, the date of issue into the document.
    void StoreHeadControls();
    // The number frame and the date of issue from the document.
    void LoadHeadControls();
    // Copies of the customer and of every named product of `lines` into
    // their lists, each recognised by the given columns; the customer only
    // when it has a name and an address and the settings ask for it, the
    // products likewise. What the saves throw passes on.
    void SaveCustomerToDictionary(TCustomer* customer, const TSmartColsRange& columns);
    void SaveProductsToDictionary(const TBasicObjectList* lines,
                                  std::initializer_list<uint32_t> columns);

    // A date without its time of day.
    static TDateTime DayOf(TDateTime date);

    void Unbind() override;

    TBasicInvoice* Document = nullptr;  // the base's current object, typed

  private:
    const char* FSection;
};
