#pragma once

// RR invoices: purchases of agricultural products from flat-rate farmers.
// In structure and calculation a regular invoice (lines, calculation modes,
// per-rate totals, second currency; the flat-rate refund is the lines' tax).
// What it adds: who is supplier and who purchaser depends on who prints the
// invoice (document data field 97: 0 the purchaser, 1 the supplier), and a
// contribution to an agricultural promotion fund may be deducted from the
// gross total, which leaves the payable amount.

#include <cstdint>

#include "framework/core/money.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"
#include "model/item_line.h"
#include "model/regular_invoice.h"

class TRRInvoice;
class TRRInvoiceRecordsList;

inline constexpr int32_t kRRLinesLink = 752;
inline constexpr int32_t kRRProductLink = 753;
inline constexpr int32_t kRRQuantityLink = 754;
inline constexpr int32_t kRRInvoiceDataLink = 732;

// Who prints an RR invoice (field 97 of the document data).
enum TRRPrintedBy : uint32_t {
    kPrintedByPurchaser = 0,
    kPrintedBySupplier = 1,
};

// How the fund contribution is computed (field 714).
enum TFundMethod : uint32_t {
    kFundPerUnit = 1,     // a rate per unit of measure times the lines' quantities
    kFundNetPercent = 2,  // a fraction of the net total
};

// The balance of an RR invoice of the gross total, printed by (field 97):
// the absolute total, negated unless the supplier prints it.
Money RRBalanceAmount(Money gross, uint32_t printedBy);
// The fund contribution of an invoice with these settings (fields 712 and
// 714 to 717), net total and sum of its lines' quantities, as
// TRRInvoice::GetFundAmount tells it; throws as that does.
Money RRFundAmount(bool compensate, uint32_t method, double percent, Money perUnitRate,
                   bool approximate, Money net, double quantities);
// The quantities of the lines not flagged deleted, added as numbers: what a
// contribution per unit is paid on.
double RRQuantitySum(const TRRInvoiceRecordsList& lines);

class TRRInvoiceRecord : public TRegInvoiceRecordBase {
  public:
    TRRInvoiceRecord(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                     bool shallow = false);

    // The RR invoice that owns the line's list; null outside one.
    virtual TRRInvoice* GetDocument() const;

    TUnsignedIntegerProperty Owner{this, 0, kRRLinesLink};
    TUnsignedIntegerProperty ProductLink{this, 0, kRRProductLink};
    TUnsignedIntegerProperty QuantityLink{this, 0, kRRQuantityLink};
};

// The lines of an RR invoice (element type 34, catalogue query 29).
class TRRInvoiceRecordsList : public TRegularInvoiceRecordsListBase {
  public:
    TRRInvoiceRecordsList(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    // The list's parent's parent as an RR invoice; null otherwise.
    virtual TRRInvoice* GetDocument() const;
};

// The fund settings and the line list (link 752).
class TRRInvoiceData : public TBasicDataObject {
  public:
    TRRInvoiceData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                   bool shallow = false);

    // The line list; null for a shallow part.
    TRRInvoiceRecordsList* GetRecords() const;

    TBooleanProperty CompensateFund{this, false, 712};
    // 0-based index into the fund names of the GUI language.
    TUnsignedIntegerProperty Fund{this, 0, 713};
    TUnsignedIntegerProperty FundMethod{this, kFundPerUnit, 714};
    TDoubleProperty FundPercent{this, 0.001, 715};  // a fraction: 0.001 is 0.1 %
    TCurrencyProperty FundPerUnitRate{this, 10, 716};
    // Round the contribution to whole currency units.
    TBooleanProperty FundApproximate{this, true, 717};
};

class TRRInvoice : public TRegularInvoiceBase {
  public:
    // Without `shallow`: the data part (link 732) and kind 3, which no later
    // change of the kind moves.
    TRRInvoice(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    TRegularInvoiceRecordsListBase* GetRecordsList() const override { return GetRecords(); }
    // The payable amount: what the invoice asks to be paid.
    Money GetAmountDue() const override { return GetPayableAmount(); }
    // The absolute gross total, negated when the purchaser prints the
    // invoice (the money then goes out).
    Money GetBalanceAmount() const override;
    // Printed by the purchaser: the supplier is the recipient and the
    // purchaser the issuer; printed by the supplier: the other way round.
    // Any value of field 97 but 1 counts as printed by the purchaser.
    TCustomer* GetSupplier() const override;
    TCustomer* GetPurchaser() const override;

    // The fund contribution: 0 without a deduction (712 false) or with an
    // unknown method. Method 2: the net total times the fraction 715 (taken
    // to four places), as fixed-point counts with the remainder dropped,
    // rounded to 2 places; method 1: the rate 716 times the sum of the
    // quantities of the lines not flagged deleted (taken to four places) the
    // same way. With 717 set the result is rounded to whole units. Rounding
    // is half away from zero. Throws EMathError for a result beyond Money's
    // range or a quantity sum that is not a number.
    Money GetFundAmount() const;
    // The gross total less the contribution when 712 is set, else the gross
    // total.
    Money GetPayableAmount() const;
    // The lines of the data part; null without one.
    TRRInvoiceRecordsList* GetRecords() const;
    TRRInvoiceData* GetRRData() const;

    // Fields 712 to 717 of the data part; their initial values without one.
    bool GetCompensateFund() const;
    uint32_t GetFund() const;
    uint32_t GetFundMethod() const;
    double GetFundPercent() const;
    Money GetFundPerUnitRate() const;
    bool GetFundApproximate() const;

    TUnsignedIntegerProperty RRDataLink{this, 0, kRRInvoiceDataLink};

  private:
    bool IsPrintedBySupplier() const;
};
