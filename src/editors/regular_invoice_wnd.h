#pragma once

// TRegularInvoiceWnd: the editor of VAT, VAT MP, pro forma and internal
// invoices (kinds 1, 2, 6, 8: regular invoices, object type 15) and, as
// TMarginInvoiceWnd, of margin invoices (kind 9, object type 22). On the
// sales-document editor base it lays out the number, dates and kind, the
// seller, the purchaser, the payment terms and the item grid, copies them
// into the document before a save or an output and saves the purchaser and
// the products into their lists afterwards. Family 1 edits regular
// invoices, family 2 margin invoices; 0 before the first SetMode. Texts:
// section REGULARINVOICEWND (which includes the sections of its frames).
// GUI thread only; the handlers show what they catch.

#include <QString>
#include <cstdint>
#include <memory>

#include "editors/invoice_base_wnd.h"
#include "model/document_kind.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TCustomerFrame;
class TDateFrameEx;
class TItemGridEntries;
class TPaymentFrame;
class TSaleDocument;
class TTDateFrame;

class TRegularInvoiceWnd : public TInvoiceBaseWnd {
    Q_OBJECT

  public:
    // The purchaser's field in PurchaserFrame; the seller as the base has
    // it.
    TFieldPlace PartyPlace(bool supplier, uint32_t items) override;
    // Its texts: section REGULARINVOICEWND of the language file.
    static constexpr const char* kTextSection = "REGULARINVOICEWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // The editor of regular invoices (object type 15), family 0 until a
    // document is loaded.
    // `gridEntries`: shared with the other editors' item grids (none: the
    // grid's own).
    explicit TRegularInvoiceWnd(const TApplicationServices& services, QWidget* parent = nullptr,
                                std::shared_ptr<TItemGridEntries> gridEntries = nullptr);

    // The base's mode; for a new document under a stored id the document
    // loads itself; the family from the document's class; the controls
    // loaded as for a first showing.
    void SetMode(int mode) override;
    // LoadControls(full).
    void UpdateView(bool full) override;
    // The controls into the document (see LoadControls for what); with
    // `accepting`, the blank checks and the purchaser's tax id with their
    // prompts, and for a margin invoice the business's margin scheme when
    // none is chosen yet: false when the user declined or a number is
    // missing.
    bool ValidateObject(bool accepting) override;
    // The purchaser (unless an internal invoice has none) and the named
    // products into their lists, by the auto-save settings; the discount
    // column by the discount type. Swallows what the saves throw.
    void AutoSaveToDictionaries() override;
    // Hands the calculation mode to the regular invoice's item lines.
    void ApplyCalculationMode(TCalcMode mode) override;
    int GetCopyHeaders() override;
    int GetCopyCount() override;
    TBasicInvoice* GetDocument() const override;
    // The base's bar, then the group captions, labels and kind items.
    void OnShellLoaded() override;

    // Every control from the document; `first` also remembers the kind at
    // load, resets the print options of the advanced dialog and reloads the
    // remark phrases.
    virtual void LoadControls(bool first);
    // Shows, hides and enables controls by family, kind, flags and payment
    // mode.
    virtual void UpdateVisibility();
    // The payment frame changed its mode or maturity.
    virtual void PaymentChanged();
    // CBInvoiceType index 0..4 -> kind 1, 2, 6, 8, 9 (1 for any other);
    // kind -> index (0 for any other kind).
    static TDocumentKind KindFromTypeIndex(int index);
    static int TypeIndexFromKind(TDocumentKind kind);
    // The purchaser frame took a picked customer: the discounts follow.
    virtual void PurchaserChanged();
    virtual void NumberPickedEvent(int kind, uint32_t id);
    // Takes a regular or margin invoice as the edited document; whether it
    // did (null or any other object leaves the window without one).
    virtual bool SetDocument(TBasicDataObject* object);
    // The date of issue and the VAT date follow the frame; a new document
    // gets a fresh number proposal for the date.
    virtual void IssueDateChanged();

    // --- Handlers ---
    // A new kind: a new number proposal, or the stored number back when the
    // kind returns to the one at load.
    void CBInvoiceTypeSelect();
    void BAdvancedClick();
    void CBUndefinedRecipientClick();

    // The margin scheme box: what the invoice prints (its own scheme, else
    // the settings'; none chosen: no entry); into the invoice when the user
    // picked one or it keeps one already; asked for (AskMarginScheme) when
    // the box shows none, false when the user chose none.
    void LoadMarginScheme();
    void StoreMarginScheme();
    bool EnsureMarginScheme();

    // --- Fields ---
    int Family = 0;
    int LoadedMarginScheme = 0;         // what the box showed when loaded; 0 none
    TSaleDocument* Document = nullptr;  // the base's current object, typed
    uint32_t KindAtLoad = 0;

    // --- Components ---
    QGroupBox* GBInvoice = nullptr;
    QLabel* LDocumentType = nullptr;
    QComboBox* CBInvoiceType = nullptr;
    QComboBox* CBMargin = nullptr;
    QLabel* LSerialNo = nullptr;
    QLabel* LDateOfIssue = nullptr;
    TTDateFrame* IssueDateFrame = nullptr;
    QLabel* LDateOfSale = nullptr;
    TDateFrameEx* DateOfSaleFrame = nullptr;
    QPushButton* BAdvanced = nullptr;
    QLabel* LDuplicate = nullptr;
    TTDateFrame* DuplicateFrame = nullptr;
    QGroupBox* GBIssuer = nullptr;
    QGroupBox* GBRecipient = nullptr;
    TCustomerFrame* PurchaserFrame = nullptr;
    QCheckBox* CBUndefinedRecipient = nullptr;
    QGroupBox* GBPayment = nullptr;
    TPaymentFrame* PaymentFrame = nullptr;
    QLabel* LAgreement = nullptr;
    QLineEdit* EAgreement = nullptr;
    QGroupBox* GBItems = nullptr;
    TProductsGridFrame* ProductsGridFrame = nullptr;
    QCheckBox* CBDelayedOwnership = nullptr;

  protected:
    void Unbind() override;
    QWidget* IssueDateField() const override;
};

// The margin invoice editor: the same window for kind 9 (object type 22),
// with the margin scheme's box in place of the kind choice.
class TMarginInvoiceWnd : public TRegularInvoiceWnd {
    Q_OBJECT

  public:
    explicit TMarginInvoiceWnd(const TApplicationServices& services, QWidget* parent = nullptr,
                               std::shared_ptr<TItemGridEntries> gridEntries = nullptr);
};

// Registers both editors with the window registry.
void RegisterInvoiceEditors(const std::shared_ptr<TItemGridEntries>& gridEntries);
