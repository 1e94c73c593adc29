#pragma once

// Regular invoices: VAT, VAT MP, pro forma and internal invoices are one
// class told apart by the document kind. The head forwards its totals, rates
// and per-rate values to its line list, and fills a correction invoice with
// its data and lines.

#include <cstdint>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"
#include "model/document_kind.h"
#include "model/item_line.h"
#include "model/sale_document.h"

inline constexpr int32_t kRegularInvoiceDataLink = 272;
inline constexpr int32_t kRegularInvoiceLinesLink = 212;

// The head of documents made of item lines (regular and RR invoices). Every
// answer comes from the line list that GetRecordsList names; without one
// (a shallow head) the totals are 0, there are no rates and no names.
class TRegularInvoiceBase : public TSaleDocument {
  public:
    TRegularInvoiceBase(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                        bool shallow = false);

    // The document's line list; null here.
    virtual TRegularInvoiceRecordsListBase* GetRecordsList() const { return nullptr; }

    // The sale document's bits, and kBlankLines when a line not flagged
    // deleted lacks its name or unit.
    uint32_t CheckBlanks() const override;
    Money GetNetValue() const override;
    Money GetTaxAmount() const override;
    Money GetGrossValue() const override;
    TTotals GetTotals() const override;
    std::vector<TRateValues> GetRateValues(bool recalculated) const override;
    Money GetRecalcNetValue() const override;
    Money GetRecalcTaxAmount() const override;
    Money GetRecalcGrossValue() const override;
    int32_t GetTaxRateCount() const override;
    double GetTaxRate(int32_t index) const override;
    // Clears `names` first (the list's product names).
    void ForEachProductName(const TProductNameVisit& visit) const override;
    Money GetNetValueAtRate(double rate) const override;
    Money GetTaxAmountAtRate(double rate) const override;
    Money GetGrossValueAtRate(double rate) const override;
    Money GetRecalcNetValueAtRate(double rate) const override;
    Money GetRecalcTaxAmountAtRate(double rate) const override;
    Money GetRecalcGrossValueAtRate(double rate) const override;

    // The base's duplicate, then this document's lines replaced by new
    // copies of the source's lines not flagged deleted (stored lines flagged
    // deleted, unsaved ones dropped). Nothing for another type code.
    void MakeDuplicateOf(const TBasicInvoice& source, TDateTime day) override;

    // Fills a correction invoice from this invoice: the corrected document's
    // number, dates, continuous-sale flag and kind; copies of the supplier and
    // purchaser; language, currencies, rate and denominator; territoriality,
    // discount type and discount, payment-information flag; the calculation
    // mode (and the currency recalculation mode unless mixed); an emptied
    // payments list; then one new correction line per line not flagged
    // deleted, both states copies of the line (the before state with its
    // discounted prices and amounts, the after state with the undiscounted
    // prices). With `nullify` the after quantity is 0 and the after state is
    // recalculated, which brings its amounts to 0. Parts, lists and fields
    // the correction lacks are passed over.
    void FillCorrectionInvoice(TBasicInvoice& correction, bool nullify) const override;
};

// The data part of a regular invoice: holds the line list (link 212).
class TRegularInvoiceData : public TBasicDataObject {
  public:
    TRegularInvoiceData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                        bool shallow = false);

    // The line list; null for a shallow part.
    TRegularInvoiceRecordsList* GetRecords() const;
};

class TRegularInvoice : public TRegularInvoiceBase {
  public:
    // Without `shallow`: the data part (link 272) and kind 1, guarded so that
    // only the kinds 1, 2, 6 and 8 can be set; any other value keeps the kind
    // the invoice has.
    TRegularInvoice(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                    bool shallow = false);

    TRegularInvoiceRecordsListBase* GetRecordsList() const override { return GetRecords(); }
    // The lines of the data part; null without one.
    virtual TRegularInvoiceRecordsList* GetRecords() const;
    TRegularInvoiceData* GetRegularData() const;

    TUnsignedIntegerProperty RegularDataLink{this, 0, kRegularInvoiceDataLink};
};

// Net, tax and gross summed over the rates.
TBasicInvoice::TTotals SumRateTotals(const std::vector<TRateTotals>& rates);

// Makes the object factory build sale data, lines, regular invoices, their
// data parts and quantities (type codes 12, 14, 15, 16 and 17).
void RegisterSaleDocumentClasses();
