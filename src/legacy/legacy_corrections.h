#pragma once

// The corrections of the earlier invoices.dat: the correction invoice (kind
// 4), whose lines hold the state of a corrected line before and after the
// correction, and the correction note (kind 5), which corrects texts only.

#include <memory>
#include <string>
#include <vector>

#include "legacy/legacy_containers.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_product.h"

class TLegacy_CrtInvoiceRecord;
class TLegacy_CrtInvoiceRecordsContainer;

// The head of both corrections. Layout after the invoice head:
// CorrectedSeller, CorrectedPurchaser (party records), CorrectedNumber (text),
// CorrectedIssueDate, CorrectedSaleDate (dates), CorrectedContinuousSale
// (byte, FV120QPX06).
class TLegacy_CrtDocument : public TLegacy_BasicInvoice {
  public:
    TLegacy_CrtDocument();

    TLegacy_Entity CorrectedSeller;
    TLegacy_Entity CorrectedPurchaser;
    std::string CorrectedNumber;
    TDateTime CorrectedIssueDate;
    TDateTime CorrectedSaleDate;
    uint8_t CorrectedContinuousSale = 0;
    // The corrected invoice's kind; not stored in the file, so 0 when read.
    TLegacy_DocumentType CorrectedType = 0;

    // The invoice head, the corrected number, dates, continuous-sale flag and
    // parties; CorrectedType stays.
    void Copy(const TLegacy_CrtDocument& source);

    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;
};

// One state of a correction line. Layout: Unit (text), the quantity record
// (FV161QPX07; before it the value only), the calculation base (byte: 0 by
// net, 1 by gross, other none), NetPrice, GrossPrice (money), TaxRate
// (double), NetValue, TaxAmount, GrossValue (money), Discount (double,
// FV161QPX07).
class TLegacy_CrtSubrecord : public TLegacy_BasicDataObject {
  public:
    explicit TLegacy_CrtSubrecord(TLegacy_CrtInvoiceRecord* record = nullptr) : Record(record) {}

    Money NetPrice = 0;
    Money GrossPrice = 0;
    Money NetValue = 0;
    Money GrossValue = 0;
    Money TaxAmount = 0;
    double TaxRate = 0.0;
    TLegacy_CalculationBase CalculationBase = TLegacy_CalculationBase::None;
    TLegacy_ProductQuantity Quantity;
    std::string Unit;
    double Discount = 0.0;
    // The owning line (not owned).
    TLegacy_CrtInvoiceRecord* Record;

    // Recomputes the values (and the other unit price) from the base price,
    // the rate, the quantity and GetDiscount; nothing without a base.
    void CalculateValues();
    // By the owning document's discount type: 3 own, 1 or 2 the document's, 0 none.
    double GetDiscount() const;
    void SetDiscount(double value);
    // The unit prices after the discount; 0 without a base.
    Money GetDiscountedNetPrice() const;
    Money GetDiscountedGrossPrice() const;
    // Every field but Record.
    void Copy(const TLegacy_CrtSubrecord& source);

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream, const std::string& version) override;

  private:
    const TLegacy_BasicInvoice* Invoice() const;
};

// A correction line. Layout: Name, Title (texts), Before, After (states).
// Difference is derived, never stored; After is recomputed when read, and
// values that cannot be computed raise ELegacy_InvalidStreamFormat.
class TLegacy_CrtInvoiceRecord : public TLegacy_BasicDataObject {
  public:
    explicit TLegacy_CrtInvoiceRecord(TLegacy_CrtInvoiceRecordsContainer* records = nullptr);

    std::string Name;
    std::string Title;
    TLegacy_CrtSubrecord Before{this};
    TLegacy_CrtSubrecord After{this};
    TLegacy_CrtSubrecord Difference{this};
    TLegacy_CrtInvoiceRecordsContainer* Records;

    // Difference := After less Before: quantity, the after state's discounted
    // unit prices less the before state's prices, and the three values.
    void CalcCrtValue();
    // Both texts and the three states.
    void Copy(const TLegacy_CrtInvoiceRecord& source);

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
};

// The lines of a correction invoice.
class TLegacy_CrtInvoiceRecordsContainer : public TLegacy_InvoiceProductRecordsContainer {
  public:
    using TLegacy_InvoiceProductRecordsContainer::TLegacy_InvoiceProductRecordsContainer;

    // The entry of the rate list as last built; 0 outside it.
    virtual double GetTaxRates(int index) const;
    // Rebuilds the rate list from the before and after states (distinct,
    // sorted descending); returns its length.
    virtual int GetTaxRateCount();
    // At rate r = GetTaxRates(index) (list rebuilt first; zeros outside it):
    // a line at r before and after adds its difference; at r only before
    // subtracts its before values; at r only after adds its after values.
    virtual TLegacy_LineValues GetTotalValuesAtRate(int index);
    Money GetTotalNetAtRate(int index) { return GetTotalValuesAtRate(index).Net; }
    Money GetTotalTaxAtRate(int index) { return GetTotalValuesAtRate(index).Tax; }
    Money GetTotalGrossAtRate(int index) { return GetTotalValuesAtRate(index).Gross; }
    // Appends `line` (owned) and makes this list its owner.
    virtual void AddRecord(TLegacy_CrtInvoiceRecord* line);
    // Every line added (also by Copy and reading) belongs to this list.
    void Add(TLegacy_BasicDataObject* object) override;

    TLegacy_CrtInvoiceRecord* getPointer(int index) const;
    // CalcCrtValue on every line, then the sums of the differences.
    TLegacy_LineValues GetTotalValues();
    Money GetTotalNet() { return GetTotalValues().Net; }
    Money GetTotalGross() { return GetTotalValues().Gross; }
    Money GetTotalTax() { return GetTotalValues().Tax; }

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> NewItem() const override;
    std::string ProductNameOf(const TLegacy_BasicDataObject& item) const override;

  private:
    std::vector<double> FTaxRates;
};

// Kind 4. Layout: the correction head, CorrectionText (text), the lines.
class TLegacy_CrtInvoice : public TLegacy_CrtDocument {
  public:
    TLegacy_CrtInvoice();
    ~TLegacy_CrtInvoice() override;

    std::string CorrectionText;
    // Mutable: the totals recompute each line's difference.
    mutable TLegacy_CrtInvoiceRecordsContainer Records{this};

    virtual void GetProductNames(std::vector<std::string>& names) const;

    // The corrected purchaser pays when the gross total is above 0, else the
    // corrected seller; the payee is the other one.
    const TLegacy_Entity* GetPayer() const override;
    const TLegacy_Entity* GetPayee() const override;
    const TLegacy_Entity* GetCustomer() const override { return &CorrectedPurchaser; }
    const TLegacy_Entity* GetDrawer() const override { return &CorrectedSeller; }
    Money GetTotalNet() const override { return Records.GetTotalNet(); }
    Money GetTotalGross() const override { return Records.GetTotalGross(); }
    Money GetTotalTax() const override { return Records.GetTotalTax(); }
    // No PLN totals.
    Money GetTotalPLNNet() const override { return 0; }
    Money GetTotalPLNGross() const override { return 0; }
    Money GetTotalPLNTax() const override { return 0; }
    // The totals, sign kept.
    Money GetNetBalance() const override { return GetTotalNet(); }
    Money GetGrossBalance() const override { return GetTotalGross(); }
    Money GetTaxBalance() const override { return GetTotalTax(); }
    bool ContainsProduct(const std::string& name) const override;

    void Copy(const TLegacy_CrtInvoice& source);
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;
};

// Kind 5. Layout: the correction head, Drawer, Customer (party records),
// IncorrectData, CorrectedData (texts). Its totals and balances are 0.
class TLegacy_CrtNote : public TLegacy_CrtDocument {
  public:
    TLegacy_CrtNote();
    ~TLegacy_CrtNote() override;

    TLegacy_Entity Drawer;
    TLegacy_Entity Customer;
    std::string IncorrectData;
    std::string CorrectedData;

    const TLegacy_Entity* GetPayer() const override { return nullptr; }
    const TLegacy_Entity* GetPayee() const override { return nullptr; }
    const TLegacy_Entity* GetCustomer() const override { return &Customer; }
    const TLegacy_Entity* GetDrawer() const override { return &Drawer; }
    Money GetTotalNet() const override { return 0; }
    Money GetTotalGross() const override { return 0; }
    Money GetTotalTax() const override { return 0; }
    Money GetTotalPLNNet() const override { return 0; }
    Money GetTotalPLNGross() const override { return 0; }
    Money GetTotalPLNTax() const override { return 0; }
    Money GetNetBalance() const override { return 0; }
    Money GetGrossBalance() const override { return 0; }
    Money GetTaxBalance() const override { return 0; }
    bool ContainsProduct(const std::string&) const override { return false; }

    void Copy(const TLegacy_CrtNote& source);
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;
};
