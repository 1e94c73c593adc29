#pragma once

// The item lines of VAT-type invoices and their list. A line keeps a private
// copy of the product (name, unit, prices, rate, discount, basis, decimals)
// and a quantity; nothing computed is stored. Each amount is recomputed on
// every call under the invoice's calculation mode:
//   1 net invoice: lines carry net amounts only; tax and gross exist per rate;
//   2 gross invoice: lines carry gross amounts only; net and tax per rate;
//   3 mixed invoice: every line in full, totals are sums of lines.
// When the invoice is recalculated into a second currency every amount also
// exists in that currency: a home-currency document (currency 1) converts with
// the inverse rate, any other with the rate.
//
// The list computes all rates and per-rate sums in one walk over its lines
// (ComputeRateTotals), so a total costs one pass however many rates there
// are. Lines flagged deleted never count in an amount, rate, name or
// completeness test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"
#include "framework/objects/typed_properties.h"
#include "model/calc_mode.h"
#include "model/conversion_settings.h"
#include "model/product.h"

class TBasicInvoice;
class TRegularInvoice;

// Discount types (field 137 of the invoice data).
enum TDiscountType : uint32_t {
    kDiscountOff = 0,
    kDiscountCustomer = 1,
    kDiscountDocument = 2,
    kDiscountProduct = 3,
};

// A quantity: a decimal number, or hours and minutes ("1:30" is 1.5).
class TProductQuantity : public TBasicDataObject {
  public:
    TProductQuantity(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    // QuantityToText of the quantity in the active language's separators.
    virtual std::string GetQuantityText() const;
    // The same in the user locale's separators.
    virtual std::string GetQuantityLocalText() const;
    // Stores ParseQuantityText of the text; the decimal flag becomes false
    // for a text with exactly one colon. Returns the stored value.
    virtual double SetQuantityText(const std::string& text);

    TBooleanProperty Decimal{this, true, 232};
    TDoubleProperty Quantity{this, 1.0, 233};
};

// Exactly one ':' in the text.
bool HasOneColon(const std::string& text);
// A quantity of kQuantityField: a number, or with one colon hours and
// minutes ("2:75" is 3.25). Throws ETypedNumber for a text it refuses
// ("1:2:3", "2 szt", "1,5:30", "1,23456").
double ParseQuantityText(const std::string& text);
// decimal: FormatNumber with 4 places, trailing zeros dropped ("2.5", "3").
// Otherwise "h:mm" with the minutes rounded to the nearest whole minute and a
// full hour carried ("1.05" is "1:03", "1.9999" is "2:00"), "-" before a
// negative value.
std::string QuantityToText(double value, bool useUserLocale, bool decimal);

// The invoice's stored values that its lines' amounts depend on.
struct TCalcSettings {
    TCalcMode CalcMode{};  // no mode: every amount is 0
    uint32_t DiscountType = kDiscountOff;
    double Discount = 0.0;
    double RecipientDiscount = 0.0;  // the recipient snapshot's discount
    TConversionSettings Conversion;
};

// Whether an invoice with these values is recalculated into a second
// currency: the flag set, both currencies chosen and not both 1.
bool IsRecalculatedBy(bool recalculate, uint32_t currency, uint32_t recalcCurrency);

// What a line's amounts depend on besides the line: read once from the
// invoice, so that a walk over many lines looks the invoice up once.
struct TLineCalcContext {
    TCalcMode Mode{};  // no invoice: every amount is 0
    uint32_t DiscountType = kDiscountOff;
    double InvoiceDiscount = 0.0;
    double RecipientDiscount = 0.0;
    bool Recalculated = false;
    bool HomeCurrency = false;  // the document currency is currency 1
    double ExchangeRate = 1.0;
    int32_t Denominator = 1;
    uint32_t RecalcMode = 1;

    bool operator==(const TLineCalcContext&) const = default;

    // The invoice's settings; the zero context for null or a shallow head.
    static TLineCalcContext Of(const TBasicInvoice* invoice);
    // The same from the values alone.
    static TLineCalcContext Of(const TCalcSettings& settings);
    // The discount fraction a line with the snapshot takes by the discount
    // type: the snapshot's own (3; 0 without one), the recipient's (1), none
    // (0), else the invoice's.
    double LineDiscount(const TProduct* product) const;
    // The same for a snapshot whose own discount is `productDiscount`.
    double LineDiscountOf(double productDiscount) const;
    // One amount into the second currency: by the inverse rate for a
    // home-currency document, else by the rate.
    Money ConvertAlone(Money value, int decimals) const;
    // A (net, tax, gross) triple at `taxRate`, in the recalculation mode.
    void ConvertTriple(Money& net, Money& tax, Money& gross, double taxRate) const;
};

// The unit price of one side (net or gross) of a line after `discount`: the
// side's own price discounted where the mode names that side, or in a mixed
// invoice where the basis does; in a mixed invoice based on the other side,
// the unit price that the other side's line calculation gives; else 0.
Money UnitPriceAfterDiscount(const TProduct& product, double quantity, TCalcMode mode,
                             double discount, bool net);

// A line's product snapshot and quantity as the values its amounts are
// worked out from: the line objects and a reader of stored lines share the
// arithmetic below.
struct TLineValues {
    double Quantity = 1.0;
    double TaxRate = 0.0;
    Money NetPrice = 0;
    Money GrossPrice = 0;
    int PriceDecimals = 0;
    uint32_t CalcBy = kBasisNone;
    double ProductDiscount = 0.0;  // the snapshot's own discount
};
TLineValues LineValuesOf(const TProduct& product, double quantity);

// UnitPriceAfterDiscount of the values.
Money UnitPriceAfterDiscount(const TLineValues& line, TCalcMode mode, double discount, bool net);

// The amounts of one line in both currencies.
struct TLineAmounts {
    Money Net = 0;
    Money Tax = 0;
    Money Gross = 0;
    Money RecalcNet = 0;
    Money RecalcTax = 0;
    Money RecalcGross = 0;
};

// The amounts of a line with the values under the context (the second-
// currency amounts only when asked): net invoice: the discounted net price
// times the quantity; gross invoice: the same of the gross price; mixed
// invoice: the money arithmetic's line from the basis side.
TLineAmounts ComputeLineAmounts(const TLineValues& line, const TLineCalcContext& context,
                                bool withRecalc);

// The base of the lines of VAT-type invoices, RR invoices and daily reports.
// The product snapshot and the quantity are parts found by their link
// columns, which each subclass names.
class TRegInvoiceRecordBase : public TBasicDataObject {
  public:
    // The snapshot and quantity parts; null for a shallow line.
    virtual TProduct* GetProduct() const;
    virtual TProductQuantity* GetQuantity() const;
    // The invoice three parents up (line, list, data part); null outside one.
    virtual TBasicInvoice* GetInvoice() const;

    // The discount fraction that applies: by the invoice's discount type the
    // snapshot's own (3), the recipient's (1), none (0), else the invoice's.
    virtual double GetDiscount() const;
    // Into the snapshot's discount, through its 0 ... 1 limit.
    virtual void SetDiscount(double discount);
    virtual Money GetNetAmount() const;
    virtual Money GetGrossAmount() const;
    virtual Money GetTaxAmount() const;
    virtual Money GetRecalcTaxAmount() const;
    // Name and unit both not blank; false for a shallow line.
    virtual bool IsComplete() const;
    virtual Money GetNetPriceAfterDiscount() const;
    virtual Money GetGrossPriceAfterDiscount() const;
    virtual Money GetRecalcNetPriceAfterDiscount() const;
    // Stores the basis and lets the snapshot compute its other price.
    virtual void SetCalcBasis(uint32_t basis);

    // The same values for a context already read; a line without snapshot
    // or quantity gives 0. The second-currency amounts only when asked.
    double DiscountIn(const TLineCalcContext& context) const;
    Money NetPriceAfterDiscountIn(const TLineCalcContext& context) const;
    Money GrossPriceAfterDiscountIn(const TLineCalcContext& context) const;
    virtual TLineAmounts ComputeAmounts(const TLineCalcContext& context, bool withRecalc) const;

  protected:
    TRegInvoiceRecordBase(TObjectTypeCode typeId, TBasicDataObject* parent, int32_t linkColumn,
                          int32_t productLink, int32_t quantityLink);
    // Builds the snapshot and the quantity; the subclass calls it after its
    // link properties exist.
    void CreateParts();

  private:
    TLineCalcContext Context() const;
    Money PriceAfterDiscountIn(const TLineCalcContext& context, bool net) const;

    int32_t FProductLink;
    int32_t FQuantityLink;
};

// A line of a VAT, VAT MP, pro forma or internal invoice.
class TRegInvoiceRecord : public TRegInvoiceRecordBase {
  public:
    TRegInvoiceRecord(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0,
                      bool shallow = false);

    // The invoice that owns the line's list; null outside one.
    virtual TRegularInvoice* GetDocument() const;

    TUnsignedIntegerProperty Owner{this, 0, 212};
    TUnsignedIntegerProperty ProductLink{this, 0, 213};
    TUnsignedIntegerProperty QuantityLink{this, 0, 214};
};

// One VAT rate of an invoice with its values in both currencies.
struct TRateTotals : TLineAmounts {
    double Rate = 0.0;
};

// Adds each of the six amounts; throws EMathError on overflow.
void AddLineAmounts(TLineAmounts& sums, const TLineAmounts& line);

// The amounts a mode leaves out of the lines, from the rate's sums: net
// invoice: the tax of the net sum, gross = net + tax; gross invoice: the tax
// contained in the gross sum, net = gross - tax; mixed invoice: the sums as
// they are; another mode: tax 0. The second-currency values stay.
void CompleteRateAmounts(TRateTotals& totals, TCalcMode mode);

// The price basis every line takes when the invoice turns to a net or a gross
// calculation: that side. A mixed calculation keeps each line's own basis
// and, like a number that names no mode, gives kBasisNone.
uint32_t BasisOfCalcMode(TCalcMode mode);

// Turns the sums of the lines at one rate into the rate's values: the
// amounts the mode leaves out of the lines from the rate's sums
// (CompleteRateAmounts), then, when asked, the second-currency values.
void FinishRateTotals(TRateTotals& totals, const TLineCalcContext& context, bool withRecalc);

// The sum of one member over every rate.
Money SumOverRates(const std::vector<TRateTotals>& rates, Money TRateTotals::*member);

// Line amounts summed per rate: equal rates (exact equality) meet in one
// group, and the groups come out highest rate first (23, 8, 0, -1).
class TRateGroups {
  public:
    // Throws EMathError for a rate that is not a number.
    void Add(double rate, const TLineAmounts& amounts);
    // The groups, highest rate first.
    std::vector<TRateTotals> Groups() const;
    // The rates alone, highest first.
    std::vector<double> Rates() const;
    // The groups, highest rate first, each finished (FinishRateTotals).
    std::vector<TRateTotals> Finished(const TLineCalcContext& context, bool withRecalc) const;
    void Clear() { FGroups.clear(); }

  private:
    std::map<double, TRateTotals, std::greater<double>> FGroups;
};

// A list of invoice lines totalled by rate: its totals are the sums over its
// rates of the per-rate values (ComputeRateTotals, one walk over the lines),
// its values at one rate those RateTotals gives, its rates those
// CollectTaxRates gives. What a line brings to which rate, and how a rate's
// sums become its values, is the subclass's.
class TRateTotalledList : public TBasicObjectList {
  public:
    using TBasicObjectList::TBasicObjectList;

    // Totals in the document currency and in the second currency.
    virtual Money GetNetValue() const;
    virtual Money GetGrossValue() const;
    virtual Money GetTaxAmount() const;
    virtual Money GetRecalcNetValue() const;
    virtual Money GetRecalcGrossValue() const;
    virtual Money GetRecalcTaxAmount() const;
    // The distinct rates (exact equality), highest first.
    virtual void CollectTaxRates(std::vector<double>& rates) const = 0;
    virtual int32_t GetTaxRateCount() const;
    // 0.0 outside 0 ... count - 1.
    virtual double GetTaxRate(int32_t index) const;
    // The values at one rate, in the document currency and in the second
    // currency.
    virtual Money GetNetValueAtRate(double rate) const;
    virtual Money GetTaxAmountAtRate(double rate) const;
    virtual Money GetGrossValueAtRate(double rate) const;
    virtual Money GetRecalcNetValueAtRate(double rate) const;
    virtual Money GetRecalcTaxAmountAtRate(double rate) const;
    virtual Money GetRecalcGrossValueAtRate(double rate) const;

    // Every rate with its values in both currencies, highest rate first, from
    // one walk over the lines. The second-currency values only when asked.
    // Throws EMathError for a rate that is not a number.
    virtual std::vector<TRateTotals> ComputeRateTotals(bool withRecalc) const = 0;

  protected:
    // The values of one rate from its lines; none there gives zeros.
    virtual TRateTotals RateTotals(double rate, bool withRecalc) const = 0;
};

class TRegularInvoiceRecordsListBase : public TRateTotalledList {
  public:
    TRegularInvoiceRecordsListBase(TObjectTypeCode elementType, TBasicDataObject* parent,
                                   int32_t linkColumn);

    // The line at the position counting deleted ones / the n-th line not
    // flagged deleted; null when there is none or it is no line.
    virtual TRegInvoiceRecordBase* GetRecordIncludingDeleted(int32_t index) const;
    virtual TRegInvoiceRecordBase* GetRecord(int32_t index) const;
    // Every line not flagged deleted is complete (true for none).
    virtual bool AreRecordsComplete() const;
    // The list's parent's parent; null when it is no invoice.
    virtual TBasicInvoice* GetInvoice() const;
    // The distinct rates (exact equality) from highest to lowest, so the
    // exempt and other codes come last: 23, 8, 0, -1.
    void CollectTaxRates(std::vector<double>& rates) const override;
    // Visits the product name of each line not flagged deleted, in order.
    void ForEachProductName(const TProductNameVisit& visit) const;
    // SetCalcBasis of every line not flagged deleted.
    virtual void SetCalcBasis(uint32_t basis);

    std::vector<TRateTotals> ComputeRateTotals(bool withRecalc) const override;

  protected:
    // The values at one rate (lines whose rate equals it exactly):
    // net invoice: net summed, tax of the net sum, gross = net + tax;
    // gross invoice: gross summed, tax contained in it, net = gross - tax;
    // mixed invoice: the three summed from the lines. In the second
    // currency: net invoice: net converted alone, tax and gross from the
    // converted triple; gross invoice: gross alone, net and tax from the
    // triple; mixed invoice: sums of the lines' converted amounts. Not
    // recalculated: the plain values. The invoice totals are their sums
    // (which in a mixed invoice are the sums of the lines).
    TRateTotals RateTotals(double rate, bool withRecalc) const override;
};

// The lines of a VAT-type invoice (element type 14, catalogue query 6).
class TRegularInvoiceRecordsList : public TRegularInvoiceRecordsListBase {
  public:
    TRegularInvoiceRecordsList(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    // The list's parent's parent as a regular invoice; null otherwise.
    virtual TRegularInvoice* GetDocument() const;
};

// The per-rate totals of a list of lines kept up to date one line at a time,
// so that an edit of one line costs what that line costs however long the
// invoice: each line's amounts are kept with its rate, and a changed line
// takes its old amounts out of its rate's sums and puts its new ones in. The
// sums are integers (grosze), so the totals are exactly those
// ComputeRateTotals gives for the same lines: the same line amounts summed
// per rate, each rate finished by FinishRateTotals under the invoice's
// calculation mode (per line or per rate, as that mode rounds).
//
// The whole list is walked again after Forget, when the invoice's settings
// the amounts depend on (TLineCalcContext) changed, when the list's number
// of items is not the one these calls accounted for, and while the lines'
// amounts are so large that some order of adding them could leave the money
// range (then ComputeRateTotals itself answers, throwing where it throws).
// A line changed, added or taken out in any other way must be told.
class TKeptRateTotals {
  public:
    explicit TKeptRateTotals(bool withRecalc = false) : FWithRecalc(withRecalc) {}

    // The next Totals walks the whole list.
    void Forget();
    // The line's values changed (or it was flagged deleted or back): its
    // amounts are taken again at the next Totals.
    void LineChanged(const TRegInvoiceRecordBase* line);
    // The line came into the list / is leaving it (told before it is
    // destroyed: it is not read).
    void LineAdded(const TRegInvoiceRecordBase* line);
    void LineRemoved(const TRegInvoiceRecordBase* line);
    // What list.ComputeRateTotals(withRecalc) gives; throws as it throws
    // (EMathError), and then walks the whole list next time.
    std::vector<TRateTotals> Totals(const TRegularInvoiceRecordsListBase& list);

  private:
    struct TKeptLine {
        double Rate = 0.0;
        TLineAmounts Amounts;
    };
    struct TRateSums {
        TRateTotals Sums;
        int32_t Lines = 0;
    };
    static constexpr std::size_t kMembers = 6;

    // Walks every line; false when the amounts are too large to keep apart
    // (nothing kept then).
    bool Walk(const TRegularInvoiceRecordsListBase& list, const TLineCalcContext& context);
    // Puts the line's amounts in / takes them out of its rate's sums; false
    // when adding made the magnitudes too large to keep.
    bool Take(const TKeptLine& line);
    void Drop(const TKeptLine& line);
    std::vector<TRateTotals> Finished() const;

    bool FWithRecalc;
    bool FWhole = true;
    const TRegularInvoiceRecordsListBase* FList = nullptr;
    TLineCalcContext FContext;
    int32_t FItems = 0;
    std::unordered_map<const TRegInvoiceRecordBase*, TKeptLine> FLines;
    std::map<double, TRateSums, std::greater<double>> FRates;
    // The sum of the absolute values of each of the six amounts over the
    // kept lines: while each stays within the money range, no partial sum
    // of those amounts in any order can leave it.
    std::array<uint64_t, kMembers> FMagnitude{};
    std::vector<const TRegInvoiceRecordBase*> FPending;
};
