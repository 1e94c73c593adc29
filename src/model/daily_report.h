#pragma once

// Daily sales reports: the sales of one day without a buyer. The lines are
// regular invoice lines (calculation mode, per-rate totals, second
// currency), but the document is a plain invoice, not a sale document: it
// has a seller and no recipient, the date of sale of the reported day and a
// report type, and checks only the seller's data. With the recipient's
// discount chosen (discount type 1) its lines get no discount, since there
// is no recipient to take one from.

#include <cstdint>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"
#include "model/item_line.h"

class TDailyReport;

inline constexpr int32_t kDailyLinesLink = 582;
inline constexpr int32_t kDailyProductLink = 583;
inline constexpr int32_t kDailyQuantityLink = 584;
inline constexpr int32_t kDailyReportDataLink = 602;

// Report types (field 623).
enum TDailyReportType : uint32_t {
    kDailyDetailed = 1,  // every line printed
    kDailySummary = 2,   // the totals only
};

class TDailyRecord : public TRegInvoiceRecordBase {
  public:
    TDailyRecord(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // The report that owns the line's list; null outside one.
    virtual TDailyReport* GetDocument() const;

    TUnsignedIntegerProperty Owner{this, 0, kDailyLinesLink};
    TUnsignedIntegerProperty ProductLink{this, 0, kDailyProductLink};
    TUnsignedIntegerProperty QuantityLink{this, 0, kDailyQuantityLink};
};

// The lines of a daily report (element type 27, catalogue query 28).
class TDailyRecordsList : public TRegularInvoiceRecordsListBase {
  public:
    TDailyRecordsList(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    // The list's parent's parent as a daily report; null otherwise.
    virtual TDailyReport* GetDocument() const;
};

// The data part: the date of sale (null until the maker dates it), the
// report type and
// the line list (link 582).
class TDailyReportData : public TBasicDataObject {
  public:
    TDailyReportData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                     bool shallow = false);

    // The line list; null for a shallow part.
    TDailyRecordsList* GetRecords() const;

    TDateProperty SaleDate;
    TUnsignedIntegerProperty ReportType{this, kDailyDetailed, 623};
};

class TDailyReport : public TBasicInvoice {
  public:
    // Without `shallow`: the data part (link 602) and kind 10, which no later
    // change of the kind moves.
    TDailyReport(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // Always null: a daily report names no buyer.
    TCustomer* GetRecipient() const override { return nullptr; }
    // kBlankOwnNumber; kBlankLines when a line not flagged deleted lacks its
    // name or unit; kBlankSupplier when the seller lacks its name, address or
    // tax id (a missing seller counts as incomplete).
    uint32_t CheckBlanks() const override;
    // Name, address and tax id of the seller.
    uint32_t MissingSupplierItems() const override;
    // The seller: the issuer (link 109).
    TCustomer* GetSupplier() const override { return GetIssuer(); }
    // Always the drawer's role, for any party: a report has no buyer's block,
    // so whoever is printed on it is printed as its seller.
    int PartyRoleOf(const TCustomer&) const override { return kDrawerRole; }

    // The list's totals, rates, names and per-rate values; 0, none and empty
    // without a list (a shallow head).
    Money GetNetValue() const override;
    Money GetTaxAmount() const override;
    Money GetGrossValue() const override;
    Money GetRecalcNetValue() const override;
    Money GetRecalcTaxAmount() const override;
    Money GetRecalcGrossValue() const override;
    int32_t GetTaxRateCount() const override;
    double GetTaxRate(int32_t index) const override;
    // Clears `names` first.
    void ForEachProductName(const TProductNameVisit& visit) const override;
    Money GetNetValueAtRate(double rate) const override;
    Money GetTaxAmountAtRate(double rate) const override;
    Money GetGrossValueAtRate(double rate) const override;
    Money GetRecalcNetValueAtRate(double rate) const override;
    Money GetRecalcTaxAmountAtRate(double rate) const override;
    Money GetRecalcGrossValueAtRate(double rate) const override;
    // The base's duplicate, then this report's lines replaced by new copies
    // of the source's lines not flagged deleted. Nothing for another type
    // code.
    void MakeDuplicateOf(const TBasicInvoice& source, TDateTime day) override;

    // Fields 622 and 623 of the data part; the null date and 0 without one.
    TDateTime GetDateOfSale() const;
    uint32_t GetReportType() const;
    // The lines of the data part; null without one.
    TDailyRecordsList* GetRecords() const;
    TDailyReportData* GetReportData() const;

    TUnsignedIntegerProperty ReportDataLink{this, 0, kDailyReportDataLink};
};
