#pragma once

// The sale documents of the earlier invoices.dat and their item lists: the
// VAT line and list (per-rate totals), the VAT invoice (kinds 1, 2, 6, 8), the
// VAT RR invoice (kind 3, with the promotion-fund deduction), the daily report
// (kind 10), and the gross-priced lines and documents of margin invoices
// (kind 9) and receipts (kind 7).
//
// Every line value is rounded to cents when it is computed; totals, per-rate
// totals and PLN totals are plain sums of line values, never rounded again.

#include <memory>
#include <string>
#include <vector>

#include "legacy/legacy_containers.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_product.h"

class TLegacy_CrtInvoice;
class TLegacy_RegInvoiceRecordsContainer;

// The net, tax and gross values of a line or a sum of lines.
struct TLegacy_LineValues {
    Money Net = 0;
    Money Tax = 0;
    Money Gross = 0;
};

// The discount a line gets by its document's discount type: 3 the line's
// own, 1 or 2 the document's, 0 (or no document) none.
double Legacy_LineDiscount(const TLegacy_BasicInvoice* invoice, double ownDiscount);

// The quantity of a line: the quantity record from FV161QPX07 on, before it
// the value alone (the line being decimal).
void Legacy_ReadLineQuantity(TLegacy_ProductQuantity& quantity, TStream& stream,
                             const std::string& version);

// A line's unit prices after `discount`: the base price discounted, and the
// other price as CalcByNet / CalcByGross give it for the line; 0 without a base.
Money Legacy_DiscountedNetPrice(TLegacy_CalculationBase base, Money netPrice, Money grossPrice,
                                double taxRate, double quantity, double discount);
Money Legacy_DiscountedGrossPrice(TLegacy_CalculationBase base, Money netPrice, Money grossPrice,
                                  double taxRate, double quantity, double discount);

// Rebuilding a list of distinct tax rates: `rate` appended unless present
// (exact comparison), and the list sorted descending with -1 and -2 last.
void Legacy_AddDistinctRate(std::vector<double>& rates, double rate);
void Legacy_SortRates(std::vector<double>& rates);

// A line of a VAT invoice, RR invoice or daily report. Layout: the product
// layout, then the quantity record (from FV161QPX07 on; before it only the
// value, the line being decimal).
class TLegacy_RegInvoiceRecord : public TLegacy_Product {
  public:
    explicit TLegacy_RegInvoiceRecord(TLegacy_RegInvoiceRecordsContainer* records = nullptr)
        : Records(records) {}

    TLegacy_ProductQuantity Quantity;
    // The owning list (not owned).
    TLegacy_RegInvoiceRecordsContainer* Records;

    // The document's exchange into złoty of the line's net value, at the
    // document's rate and denominator.
    virtual Money GetPLNNetValue() const;
    // By net (base 1) CalcByNet of NetPrice, else CalcByGross of GrossPrice,
    // with the quantity and GetDiscount, without exchange.
    virtual TLegacy_LineValues GetAllValues() const;
    virtual TLegacy_LineValues GetAllPLNValues() const;

    double GetDiscount() const;
    Money CalcNetValue() const { return GetAllValues().Net; }
    Money CalcTaxAmount() const { return GetAllValues().Tax; }
    Money CalcGrossValue() const { return GetAllValues().Gross; }
    // The unit prices after the discount (0 without a base).
    Money GetDiscountedNetPrice() const;
    Money GetDiscountedGrossPrice() const;

    // The product fields and the quantity.
    void Copy(const TLegacy_RegInvoiceRecord& source);
    // The product's fields after its prices are cross-calculated on its own
    // base; quantity 1, the product's discount only for discount type 3.
    void CopyProduct(const TLegacy_Product& product);

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream, const std::string& version) override;

  private:
    const TLegacy_BasicInvoice* Invoice() const;
};

// The lines of a VAT invoice, RR invoice or daily report.
class TLegacy_RegInvoiceRecordsContainer : public TLegacy_InvoiceProductRecordsContainer {
  public:
    using TLegacy_InvoiceProductRecordsContainer::TLegacy_InvoiceProductRecordsContainer;

    virtual TLegacy_RegInvoiceRecord* getPointer(int index) const;
    // The entry of the rate list as the last GetTaxRateCount built it; 0
    // outside it.
    virtual double GetTaxRates(int index) const;
    // Rebuilds the rate list: the distinct rates of the lines, sorted
    // descending (-1 and -2 last); returns its length.
    virtual int GetTaxRateCount();
    // The sums over the lines at rate GetTaxRates(index) (the list rebuilt
    // first); zeros for an index outside it.
    virtual TLegacy_LineValues GetTotalValuesAtRate(int index);
    virtual TLegacy_LineValues GetTotalPLNValuesAtRate(int index);
    Money GetTotalNetAtRate(int index) { return GetTotalValuesAtRate(index).Net; }
    Money GetTotalTaxAtRate(int index) { return GetTotalValuesAtRate(index).Tax; }
    Money GetTotalGrossAtRate(int index) { return GetTotalValuesAtRate(index).Gross; }
    Money GetTotalPLNNetAtRate(int index) { return GetTotalPLNValuesAtRate(index).Net; }
    Money GetTotalPLNTaxAtRate(int index) { return GetTotalPLNValuesAtRate(index).Tax; }
    Money GetTotalPLNGrossAtRate(int index) { return GetTotalPLNValuesAtRate(index).Gross; }
    // Appends `record` (owned) and makes this list its owner.
    virtual void AddRecord(TLegacy_RegInvoiceRecord* record);
    // Every line added (also by Copy and reading) belongs to this list.
    void Add(TLegacy_BasicDataObject* object) override;
    // The sums of GetAllValues / GetAllPLNValues over the lines.
    virtual TLegacy_LineValues GetTotalValues() const;
    virtual TLegacy_LineValues GetTotalPLNValues() const;

    Money GetTotalNet() const { return GetTotalValues().Net; }
    Money GetTotalTax() const { return GetTotalValues().Tax; }
    Money GetTotalGross() const { return GetTotalValues().Gross; }
    Money GetTotalPLNNet() const { return GetTotalPLNValues().Net; }
    Money GetTotalPLNTax() const { return GetTotalPLNValues().Tax; }
    Money GetTotalPLNGross() const { return GetTotalPLNValues().Gross; }
    // A new list belongs to the same document.
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> NewItem() const override;
    std::string ProductNameOf(const TLegacy_BasicDataObject& item) const override;

  private:
    std::vector<double> FTaxRates;
};

// Kinds 1 VAT, 2 VAT MP, 6 pro forma, 8 internal. Layout: the sale-document
// head, then the lines.
class TLegacy_RegularInvoice : public TLegacy_SaleDocument {
  public:
    TLegacy_RegularInvoice();
    ~TLegacy_RegularInvoice() override;

    TLegacy_RegInvoiceRecordsContainer Records{this};

    // Accepts 1, 2, 6 and 8; ignores any other kind.
    virtual void SetInvoiceType(TLegacy_DocumentType kind);

    Money GetTotalNet() const override { return Records.GetTotalNet(); }
    Money GetTotalGross() const override { return Records.GetTotalGross(); }
    Money GetTotalTax() const override { return Records.GetTotalTax(); }
    Money GetTotalPLNNet() const override { return Records.GetTotalPLNNet(); }
    Money GetTotalPLNGross() const override { return Records.GetTotalPLNGross(); }
    Money GetTotalPLNTax() const override { return Records.GetTotalPLNTax(); }
    // |totals|.
    Money GetNetBalance() const override { return Balance(GetTotalNet()); }
    Money GetGrossBalance() const override { return Balance(GetTotalGross()); }
    Money GetTaxBalance() const override { return Balance(GetTotalTax()); }
    bool ContainsProduct(const std::string& name) const override;
    void GetProductNames(std::vector<std::string>& names) const override;

    // The sale-document copy and the lines.
    void Copy(const TLegacy_RegularInvoice& source);
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;
};

// Kind 3: bought from a flat-rate farmer, the buyer drawing the invoice.
// Layout after the regular invoice, from FV181VRK09 on: CompensateFund, Fund,
// FundCompensationMethod (bytes), FundNetPercent and FundPerUnitRate (4 bytes
// each: the low 32 bits of the 8-byte field, whose high 32 bits are those of
// its default), and from FV182VRK09 on ApproximateFundAmount (byte).
class TLegacy_RRInvoice : public TLegacy_RegularInvoice {
  public:
    static constexpr double kDefaultFundNetPercent = 0.001;
    static constexpr Money kDefaultFundPerUnitRate = 10;

    TLegacy_RRInvoice();
    ~TLegacy_RRInvoice() override;

    uint8_t CompensateFund = 0;
    // 0 to 8: which promotion fund.
    uint8_t Fund = 0;
    // 0 a fraction of the net total, 1 an amount per unit of quantity.
    uint8_t FundCompensationMethod = 1;
    double FundNetPercent = kDefaultFundNetPercent;
    Money FundPerUnitRate = kDefaultFundPerUnitRate;
    uint8_t ApproximateFundAmount = 1;

    // The fund amount: 0 unless CompensateFund; method 0 the net total times
    // the fraction, method 1 the summed quantities times the rate per unit,
    // each to cents; to whole units when ApproximateFundAmount.
    virtual Money GetCompensationValue() const;
    // Gross total less the fund amount when CompensateFund.
    virtual Money GetCompensatedTotalGross() const;

    // Accepts only 3.
    void SetInvoiceType(TLegacy_DocumentType kind) override;
    // The purchaser draws; the seller is the customer.
    const TLegacy_Entity* GetCustomer() const override { return &Seller; }
    const TLegacy_Entity* GetDrawer() const override { return &Purchaser; }
    Money GetPayableAmount() const override { return GetCompensatedTotalGross(); }
    // The regular balances, negated when PrintedBy is 0.
    Money GetNetBalance() const override;
    Money GetGrossBalance() const override;
    Money GetTaxBalance() const override;

    void Copy(const TLegacy_RRInvoice& source);
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;

  private:
    Money SignedBalance(Money balance) const;
};

// Kind 10. Layout: the invoice head, ReportDate (date), ReportMode (byte 0 or
// 1), Seller (party record), the lines.
class TLegacy_DailyReport : public TLegacy_BasicInvoice {
  public:
    TLegacy_DailyReport();
    ~TLegacy_DailyReport() override;

    TDateTime ReportDate;
    uint8_t ReportMode = 0;
    TLegacy_Entity Seller;
    TLegacy_RegInvoiceRecordsContainer Records{this};

    const TLegacy_Entity* GetPayer() const override { return nullptr; }
    const TLegacy_Entity* GetPayee() const override { return &Seller; }
    const TLegacy_Entity* GetCustomer() const override { return nullptr; }
    const TLegacy_Entity* GetDrawer() const override { return &Seller; }
    Money GetTotalNet() const override { return Records.GetTotalNet(); }
    Money GetTotalGross() const override { return Records.GetTotalGross(); }
    Money GetTotalTax() const override { return Records.GetTotalTax(); }
    Money GetTotalPLNNet() const override { return Records.GetTotalPLNNet(); }
    Money GetTotalPLNGross() const override { return Records.GetTotalPLNGross(); }
    Money GetTotalPLNTax() const override { return Records.GetTotalPLNTax(); }
    Money GetNetBalance() const override { return Balance(GetTotalNet()); }
    Money GetGrossBalance() const override { return Balance(GetTotalGross()); }
    Money GetTaxBalance() const override { return Balance(GetTotalTax()); }
    // Ignores type 1 (a report has no customer).
    bool ContainsProduct(const std::string& name) const override;

    void Copy(const TLegacy_DailyReport& source);
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    // ELegacy_InvalidStreamFormat also for a report mode other than 0 or 1.
    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;
};

class TLegacy_SimplifiedRecordsContainer;

// A gross-priced line of a margin invoice or receipt. Layout: Name, Unit
// (texts), the quantity record (FV161QPX07; before it the value only),
// Price (money), Discount (double, FV161QPX07).
class TLegacy_SimplifiedDocumentRecord : public TLegacy_BasicDataObject {
  public:
    explicit TLegacy_SimplifiedDocumentRecord(TLegacy_SimplifiedRecordsContainer* records)
        : Records(records) {}

    std::string Name;
    std::string Unit;
    TLegacy_ProductQuantity Quantity;
    Money Price = 0;
    double Discount = 0.0;
    TLegacy_SimplifiedRecordsContainer* Records;

    // The discounted price times the quantity, to cents.
    virtual Money GetValue() const;
    // GetValue exchanged at the document's rate and denominator.
    virtual Money GetPLNValue() const;
    double GetDiscount() const;
    // Stores the value bounded to 0..1.
    void SetDiscount(double value);
    Money GetDiscountedPrice() const;
    void Copy(const TLegacy_SimplifiedDocumentRecord& source);
    // Name, Unit and the gross price of the product after it is
    // cross-calculated; quantity 1; its discount for discount type 3.
    virtual void CopyProduct(const TLegacy_Product& product);

    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream, const std::string& version) override;

  protected:
    const TLegacy_BasicInvoice* Invoice() const;
};

// A margin line: the simplified layout, then Symbol (text) and TaxRate (double).
class TLegacy_MrgInvoiceRecord : public TLegacy_SimplifiedDocumentRecord {
  public:
    using TLegacy_SimplifiedDocumentRecord::TLegacy_SimplifiedDocumentRecord;

    std::string Symbol;
    double TaxRate = 0.0;

    void Copy(const TLegacy_MrgInvoiceRecord& source);
    void CopyProduct(const TLegacy_Product& product) override;
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
};

class TLegacy_ReceiptRecord : public TLegacy_SimplifiedDocumentRecord {
  public:
    using TLegacy_SimplifiedDocumentRecord::TLegacy_SimplifiedDocumentRecord;

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
};

// The lines of a margin invoice or a receipt.
class TLegacy_SimplifiedRecordsContainer : public TLegacy_InvoiceProductRecordsContainer {
  public:
    using TLegacy_InvoiceProductRecordsContainer::TLegacy_InvoiceProductRecordsContainer;

    TLegacy_SimplifiedDocumentRecord* getPointer(int index) const;
    // Appends `record` (owned) and makes this list its owner.
    void AddRecord(TLegacy_SimplifiedDocumentRecord* record);
    // Every line added (also by Copy and reading) belongs to this list.
    void Add(TLegacy_BasicDataObject* object) override;
    // The sums of GetValue / GetPLNValue.
    Money GetTotalValue() const;
    Money GetTotalPLNValue() const;

  protected:
    std::string ProductNameOf(const TLegacy_BasicDataObject& item) const override;
};

class TLegacy_MrgInvoiceRecordsContainer : public TLegacy_SimplifiedRecordsContainer {
  public:
    using TLegacy_SimplifiedRecordsContainer::TLegacy_SimplifiedRecordsContainer;

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> NewItem() const override;
};

class TLegacy_ReceiptRecordsContainer : public TLegacy_SimplifiedRecordsContainer {
  public:
    using TLegacy_SimplifiedRecordsContainer::TLegacy_SimplifiedRecordsContainer;

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> NewItem() const override;
};

// A sale document whose lines are gross-priced: its net and gross totals are
// the lines' value, its tax 0.
template <class TList>
class TLegacy_SimplifiedSaleDocument : public TLegacy_SaleDocument {
  public:
    TList Records{this};

    Money GetTotalNet() const override { return Records.GetTotalValue(); }
    Money GetTotalGross() const override { return Records.GetTotalValue(); }
    Money GetTotalTax() const override { return 0; }
    Money GetTotalPLNNet() const override { return Records.GetTotalPLNValue(); }
    Money GetTotalPLNGross() const override { return Records.GetTotalPLNValue(); }
    Money GetTotalPLNTax() const override { return 0; }
    Money GetNetBalance() const override { return Balance(GetTotalNet()); }
    Money GetGrossBalance() const override { return Balance(GetTotalGross()); }
    Money GetTaxBalance() const override { return 0; }
    bool ContainsProduct(const std::string& name) const override {
        return Records.ContainsProduct(name);
    }
    void GetProductNames(std::vector<std::string>& names) const override {
        Records.GetProductNames(names);
    }

    // The sale-document head, then the lines.
    void LoadFromStream(TStream& stream, const std::string& version) override {
        TLegacy_SaleDocument::LoadFromStream(stream, version);
        Records.LoadFromStream(stream, version);
    }
    void SaveToStream(TStream& stream) const override {
        TLegacy_SaleDocument::SaveToStream(stream);
        Records.SaveToStream(stream);
    }

  protected:
    // The sale-document copy and the lines.
    void CopyDocument(const TLegacy_SimplifiedSaleDocument& source) {
        TLegacy_SaleDocument::Copy(source);
        Records.Copy(source.Records);
    }
};

// Kind 9. Layout: the sale-document head, the lines, MarginFlag (byte).
class TLegacy_MarginInvoice
    : public TLegacy_SimplifiedSaleDocument<TLegacy_MrgInvoiceRecordsContainer> {
  public:
    TLegacy_MarginInvoice();
    ~TLegacy_MarginInvoice() override;

    uint8_t MarginFlag = 0;

    void Copy(const TLegacy_MarginInvoice& source);
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
    void SaveToStream(TStream& stream) const override;
};

// Kind 7. Layout: the sale-document head, the lines.
class TLegacy_Receipt : public TLegacy_SimplifiedSaleDocument<TLegacy_ReceiptRecordsContainer> {
  public:
    TLegacy_Receipt();
    ~TLegacy_Receipt() override;

    void Copy(const TLegacy_Receipt& source) { CopyDocument(source); }
    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override;
    void Clone(const TLegacy_BasicDataObject& source) override;
};
