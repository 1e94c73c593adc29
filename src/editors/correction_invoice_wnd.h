#pragma once

// TCrtInvoiceWnd: the editor of correction invoices (kind 5, object type
// 45). A correction invoice refers to an earlier VAT or VAT MP invoice and
// lists, for each corrected line, its state before and after the
// correction; the item grid shows each line as a pair of rows. On the
// sales-document editor base (saving with the number check, the automatic
// payment objects, output, the payments window) it lays out the head, the
// seller, the corrected invoice, the purchaser, the way the difference is
// settled and the grid, copies them into the document before a save or an
// output and saves the purchaser into the customer list afterwards. Texts:
// section CRTINVOICEWND (which includes the sections of its frames). GUI
// thread only; the handlers show what they catch.

#include <cstdint>
#include <memory>

#include "editors/correction_document_wnd.h"

class QGroupBox;
class QLineEdit;
class TCrtInvoice;
class TCustomerFrame;
class TItemGridEntries;

class TCrtInvoiceWnd : public TCrtDocumentWnd {
    Q_OBJECT

  public:
    // Its texts: section CRTINVOICEWND of the language file.
    static constexpr const char* kTextSection = "CRTINVOICEWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TCrtInvoiceWnd(const TApplicationServices& services, QWidget* parent = nullptr,
                            std::shared_ptr<TItemGridEntries> gridEntries = nullptr);

    // The controls into the document (the grid's rows into their lines);
    // with `accepting` the blank checks in the order number, corrected
    // number, purchaser, seller, lines; the purchaser's tax id for a local
    // transaction; and, unless a duplicate, the question about lines whose
    // VAT rate changed. False when the user declined, output was refused or
    // the number is missing.
    bool ValidateObject(bool accepting) override;
    // The incomplete lines by their numbers on the grid and what each lacks
    // (name, reason, unit), for the lines' question; empty when none is.
    QString MissingLineItems() const;
    // The grid cell of the first thing an incomplete line lacks: its name,
    // its reason, its unit before or after. Nowhere when none lacks any.
    TFieldPlace MissingLinePlace() const;
    // The grid cell of the first line's rate after, where a line's rate
    // changed; nowhere when none did.
    TFieldPlace ChangedRatePlace() const;
    // The purchaser's field in PurchaserFrame; the seller as the base has
    // it.
    TFieldPlace PartyPlace(bool supplier, uint32_t items) override;
    // The purchaser into the customer list (name, tax id, address, e-mail,
    // account; the discount under the customer's discount type) when the
    // auto-save setting asks for it and it has a name and an address.
    // Swallows what the save throws.
    void AutoSaveToDictionaries() override;
    // Hands the calculation mode to every line: the after state's price
    // basis, recalculated.
    void ApplyCalculationMode(TCalcMode mode) override;
    // The base's bar, then the group captions and labels.
    void OnShellLoaded() override;

    // Every control from the document; the number frame asked for the
    // number on every load (a new correction gets a fresh proposal after a
    // pick) except over a number the user typed into a new correction;
    // `first` resets the print options of the advanced dialog and
    // reloads the remark phrases.
    void LoadControls(bool first) override;
    // The stored invoice (kind, id) fills the correction: the reference,
    // the parties, the currency and calculation settings, and one line pair
    // per invoice line in place of the correction's lines. When the
    // correction holds a line that is not an untouched placeholder the user
    // is asked first; No changes nothing. A failure to load the invoice or
    // to compute its lines throws and leaves the correction as it was.
    void CorrectedInvoicePicked(int kind, uint32_t id) override;
    // The VAT date moves with the date of issue.
    void IssueDateChanged() override;
    // The purchaser frame took a stored customer: the discounts follow.
    virtual void PurchaserChanged();
    // Takes a correction invoice as the edited document; whether it did.
    bool SetDocument(TBasicDataObject* object) override;
    // The correction holds a line the user may have worked on: any line
    // not flagged deleted, unless it is the only one and still untouched.
    bool HasWorkedLines() const;

    // --- Fields ---
    TCrtInvoice* Document = nullptr;  // the base's current object, typed

    // --- Components ---
    QGroupBox* GBInvoice = nullptr;
    QGroupBox* GBSeller = nullptr;
    QGroupBox* GBCorrected = nullptr;
    QGroupBox* GBPurchaser = nullptr;
    TCustomerFrame* PurchaserFrame = nullptr;
    QGroupBox* GBSettlement = nullptr;
    QLineEdit* ESettlement = nullptr;
    QGroupBox* GBItems = nullptr;
    TProductsGridFrame* ProductsGridFrame = nullptr;

  protected:
    void Unbind() override;
};
