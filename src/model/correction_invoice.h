#pragma once

// Correction invoices. Each line holds two complete states of one line of the
// corrected invoice: the state before the correction, kept exactly as the
// invoice computed it and never recalculated, and the state after it, which
// the user edits and which is recalculated under the correction's
// calculation mode. Every amount the document reports is a difference, after
// minus before:
//   1 net invoice: lines carry net amounts; tax and gross exist per rate;
//   2 gross invoice: lines carry gross amounts; net and tax per rate;
//   3 mixed invoice: every line in full, totals are sums of lines.
// A line that keeps its VAT rate counts its differences under that rate. A
// line whose rate changed takes its whole before amounts out of the old rate
// and adds its whole after amounts to the new one (400.00 net moved from 23
// to 5 %: -400.00 / -92.00 at 23 %, +400.00 / +20.00 at 5 %), so every
// rate's VAT comes from that rate's own amounts.
// A correction that lowers the amount is paid back by the seller.
//
// Tree: TCrtInvoice (45) -> TCrtInvoiceData (44, link 1162) -> the lines list
// (owner field 1126) -> TCrtInvoiceRecord (43) -> before (1124) and after
// (1125) TCrtSubrecord (42) -> quantity (1105) and product snapshot (1106).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"
#include "framework/objects/typed_properties.h"
#include "model/correction_note.h"
#include "model/item_line.h"
#include "model/product.h"

class TCrtInvoice;
class TCrtInvoiceRecord;

// CheckBlanks bit of a correction invoice: a line lacks its name, title or
// a state's unit.
inline constexpr uint32_t kBlankCorrectionLines = 0x80;

// Link columns of the correction invoice's tree.
inline constexpr int32_t kStateQuantityLink = 1105;
inline constexpr int32_t kStateProductLink = 1106;
inline constexpr int32_t kBeforeStateLink = 1124;
inline constexpr int32_t kAfterStateLink = 1125;
inline constexpr int32_t kCorrectionLineOwnerField = 1126;
inline constexpr int32_t kCrtInvoiceDataLink = 1162;

// One state of a correction line: a snapshot of the product, price, rate and
// quantity, and the amounts of the state. The state under the before link is
// the before state; any other is treated as an after state.
class TCrtSubrecord : public TBasicDataObject {
  public:
    // Without `shallow` the quantity (1105) and the product snapshot (1106).
    TCrtSubrecord(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // The parent line; null when the parent is something else.
    virtual TCrtInvoiceRecord* GetRecord() const;
    // The before state: its snapshot's discount. The after state: by the
    // correction's discount type the snapshot's (3), the recipient's (1),
    // none (0), else the correction's discount.
    virtual double GetDiscount() const;
    // Into the snapshot's discount, through its 0 ... 1 limit.
    virtual void SetDiscount(double discount);
    // The unit prices after the discount as the mode and (mixed) the basis
    // give them; 0 where the mode gives that side no price.
    virtual Money GetNetPriceAfterDiscount() const;
    virtual Money GetGrossPriceAfterDiscount() const;
    // The unit price before the state's discount, the one an invoice shows
    // beside its discount. The after state: the snapshot's price. The before
    // state, whose snapshot keeps the corrected invoice's price after its
    // discount: the after state's price when that, discounted as the
    // invoice discounted it, gives the kept price (an unchanged price, to
    // the grosz); else the price nearest to the kept one / (1 - discount)
    // whose discount gives the kept price at the snapshot's decimals; the
    // kept price itself without a discount or when no price gives it.
    Money GetUndiscountedPrice(bool net) const;
    // The before state: keeps `price` less the state's discount at the
    // snapshot's decimals; the after state: the snapshot's price := `price`.
    void SetUndiscountedPrice(Money price, bool net);
    // Recomputes the amounts from the snapshot. Mixed, basis net (gross): the
    // undiscounted gross (net) unit price is derived into the snapshot, then
    // the amounts of the discounted line are stored; mixed with another
    // basis, or an unknown mode: nothing changes. Net invoice: net = net
    // price after discount times quantity, tax and gross 0; gross invoice
    // the other way round; that product is taken in fixed point (the quantity
    // to the nearest ten-thousandth, the product cut toward zero), then
    // rounded to 2 places. Throws EMathError for amounts beyond the range.
    virtual void Recalculate();

    // The parts; null for a shallow state.
    TProduct* GetProduct() const { return FindPart<TProduct>(*this, kStateProductLink); }
    TProductQuantity* GetQuantity() const {
        return FindPart<TProductQuantity>(*this, kStateQuantityLink);
    }
    bool IsBeforeState() const { return LinkColumn == kBeforeStateLink; }

    TCurrencyProperty NetAmount{this, 0, 1102};
    TCurrencyProperty GrossAmount{this, 0, 1103};
    TCurrencyProperty TaxAmount{this, 0, 1104};
    TUnsignedIntegerProperty QuantityLink{this, 0, kStateQuantityLink};
    TUnsignedIntegerProperty ProductLink{this, 0, kStateProductLink};

  private:
    // The correction's settings, with the before state's own discount.
    TLineCalcContext Context() const;
    double DiscountIn(const TLineCalcContext& context) const;
    Money PriceAfterDiscountIn(const TLineCalcContext& context, bool net) const;
};

// The plain and second-currency differences of a line.
using TLineDifferences = TLineAmounts;

class TCrtInvoiceRecord : public TBasicDataObject {
  public:
    // Without `shallow` the before (1124) and after (1125) states; the
    // quantity-difference object always (owned, not a child, never stored).
    TCrtInvoiceRecord(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                      bool shallow = false);
    ~TCrtInvoiceRecord() override;

    // After minus before: net 0 in a gross invoice, tax only in a mixed
    // one, gross 0 in a net invoice.
    virtual Money GetNetDifference() const;
    virtual Money GetTaxDifference() const;
    virtual Money GetGrossDifference() const;
    // The same converted alone into the second currency (2 places) when the
    // correction is recalculated; the plain difference otherwise.
    virtual Money GetRecalcNetDifference() const;
    virtual Money GetRecalcGrossDifference() const;
    virtual Money GetRecalcTaxDifference() const;
    // After quantity minus before quantity; decimal only when both are.
    virtual TProductQuantity* GetQuantityDifference();
    // The correction invoice that holds the line's list; null outside one.
    virtual TCrtInvoice* GetDocument() const;
    // Name and both states' units not blank, and a reason for a corrected
    // line (LacksReason).
    virtual bool IsComplete() const;
    // Whether the after state differs from the before state in anything the
    // line shows: the name, symbol or unit, quantity, rate, discount, a
    // price before the discount, or an amount. A line of the corrected
    // invoice left as it was corrects nothing.
    bool IsCorrected() const;
    // A corrected line whose title is missing (IsCorrectionReasonMissing): a
    // line that corrects nothing needs no reason.
    bool LacksReason() const;
    // The two states' rates differ.
    virtual bool IsTaxRateChanged() const;
    // Sets the after state's basis, lets its snapshot compute the other
    // price, and recalculates the after state.
    virtual void SetCalcBasis(uint32_t basis);

    // The differences for the settings already read; the second-currency
    // ones only when asked.
    TLineDifferences DifferencesIn(const TLineCalcContext& context, bool withRecalc) const;
    TCrtSubrecord* GetBefore() const { return FindPart<TCrtSubrecord>(*this, kBeforeStateLink); }
    TCrtSubrecord* GetAfter() const { return FindPart<TCrtSubrecord>(*this, kAfterStateLink); }

    TTextProperty Name{this, u"", 1122};
    TTextProperty Title{this, u"", 1123};
    TUnsignedIntegerProperty BeforeLink{this, 0, kBeforeStateLink};
    TUnsignedIntegerProperty AfterLink{this, 0, kAfterStateLink};
    TUnsignedIntegerProperty Owner{this, 0, kCorrectionLineOwnerField};

  private:
    std::unique_ptr<TProductQuantity> FQuantityDifference;
};

// The lines of one correction invoice (element type 43, catalogue query 31).
// Lines flagged deleted never count.
class TCrtInvoiceRecordsList : public TRateTotalledList {
  public:
    TCrtInvoiceRecordsList(TBasicDataObject* parent = nullptr,
                           int32_t linkColumn = kCorrectionLineOwnerField);

    // The list's parent's parent as a correction invoice; null otherwise.
    virtual TCrtInvoice* GetDocument() const;
    // The n-th line not flagged deleted / the line at the position counting
    // deleted ones; null beyond the end.
    virtual TCrtInvoiceRecord* GetRecord(int32_t index) const;
    virtual TCrtInvoiceRecord* GetRecordIncludingDeleted(int32_t index) const;
    // Every line is complete (true for none).
    virtual bool AreRecordsComplete() const;
    // The distinct rates (exact equality) of the after states and of the
    // before states whose rate changed, highest first. Throws EMathError for
    // a rate that is not a number.
    void CollectTaxRates(std::vector<double>& rates) const override;
    // SetCalcBasis of every line.
    virtual void SetCalcBasis(uint32_t basis);
    // Recalculate of every line's after state.
    virtual void RecalculateAll();
    // Some line's rate changed.
    virtual bool HasChangedTaxRates() const;
    // Visits the name of each line not flagged deleted, in order.
    void ForEachProductName(const TProductNameVisit& visit) const;
    std::vector<TRateTotals> ComputeRateTotals(bool withRecalc) const override;

  protected:
    // The values at `rate` of the lines that count under it (the lines that
    // keep the rate with their differences, a changed line with minus its
    // before amounts under the old rate and its after amounts under the new):
    // net invoice: net summed, tax of the net sum, gross = net + tax;
    // gross invoice: gross summed, tax contained in it, net = gross - tax;
    // mixed invoice: the three summed; another mode: net and gross summed,
    // tax 0. In the second currency: mixed: the sums of the lines' converted
    // differences; otherwise, when recalculated, the rate's (net, tax, gross)
    // converted together in the currency recalculation mode; the plain values
    // when not. The document's differences are their sums (the sums of the
    // lines where the mode gives the lines that amount).
    TRateTotals RateTotals(double rate, bool withRecalc) const override;
};

class TCrtInvoiceData : public TBasicDataObject {
  public:
    // Without `shallow` the lines list.
    TCrtInvoiceData(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                    bool shallow = false);

    // The lines; null for a shallow part.
    TCrtInvoiceRecordsList* GetRecords() const;

    // How the difference is settled, free text.
    TVarcharProperty Settlement{this, u"", 1142};
};

class TCrtInvoice : public TCrtDocument {
  public:
    // The document data, invoice data and corrected-document parts always
    // (also when `shallow`); without `shallow` the data part with the lines
    // (link 1162). Kind 5, guarded so that any other value keeps it.
    TCrtInvoice(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0, bool shallow = false);

    // The correction document's bits for the issuer and the recipient, and
    // kBlankCorrectionLines when a line is incomplete.
    uint32_t CheckBlanks() const override;
    // The lines' totals; 0 without lines.
    Money GetNetValue() const override;
    Money GetTaxAmount() const override;
    Money GetGrossValue() const override;
    Money GetRecalcNetValue() const override;
    Money GetRecalcTaxAmount() const override;
    Money GetRecalcGrossValue() const override;
    // A positive gross difference is paid by the purchaser to the seller;
    // zero or less by the seller to the purchaser.
    TCustomer* GetPayer() const override;
    TCustomer* GetPayee() const override;
    // The gross difference with its sign.
    Money GetBalanceAmount() const override { return GetGrossValue(); }
    int32_t GetTaxRateCount() const override;
    double GetTaxRate(int32_t index) const override;
    // The lines' names.
    void ForEachProductName(const TProductNameVisit& visit) const override;
    Money GetNetValueAtRate(double rate) const override;
    Money GetTaxAmountAtRate(double rate) const override;
    Money GetGrossValueAtRate(double rate) const override;
    Money GetRecalcNetValueAtRate(double rate) const override;
    Money GetRecalcTaxAmountAtRate(double rate) const override;
    Money GetRecalcGrossValueAtRate(double rate) const override;
    // The correction's own issuer and recipient, not the corrected
    // document's parties.
    TCustomer* GetSupplier() const override { return GetIssuer(); }
    TCustomer* GetPurchaser() const override { return GetRecipient(); }
    // The lines of the data part; null without one.
    virtual TCrtInvoiceRecordsList* GetRecords() const;
    TCrtInvoiceData* GetCorrectionData() const;

    TUnsignedIntegerProperty CorrectionDataLink{this, 0, kCrtInvoiceDataLink};

  protected:
    // A duplicate's lines: new copies of the source's lines not flagged
    // deleted, in place of its own.
    void DuplicateItemLinesOf(const TBasicInvoice& source) override;
};

// One state of a correction line as its rates are summed: the snapshot's
// rate and the amounts the state keeps.
struct TCorrectionState {
    double TaxRate = 0.0;
    Money Net = 0;
    Money Tax = 0;
    Money Gross = 0;
};

// Adds to `groups` what a line whose two states both have their snapshots
// brings to its rates, as the line objects add it (ComputeRateTotals): a
// reader of stored lines and the objects share the arithmetic. Throws
// EMathError for a rate that is not a number or a sum beyond the range.
void AddCorrectionLine(TRateGroups& groups, const TCorrectionState& before,
                       const TCorrectionState& after, const TLineCalcContext& context,
                       bool withRecalc);
// The groups' values finished as a correction invoice's rates, highest rate
// first: what ComputeRateTotals gives for the same lines.
std::vector<TRateTotals> FinishedCorrectionRates(const TRateGroups& groups,
                                                 const TLineCalcContext& context, bool withRecalc);

// The reason (title) of a correction line counts as missing when it is
// blank or still the prompt text that a new line gets (PRODUCTSGRIDFRAME /
// CrtTitle of the active or of either built-in interface language), so the
// prompt is never taken for a reason nor printed.
bool IsCorrectionReasonMissing(std::u16string_view title);

// Makes the object factory build the correction classes (type codes 29, 30,
// 31, 42, 43, 44 and 45).
void RegisterCorrectionClasses();
