/*
 * Computes, copies and streams VAT and simplified document lines, their lists, and the documents
 * that hold them. A line reaches its invoice through its Records pointer, which the list's Add
 * sets; discount type, exchange rate and denominator come along that path, so a line outside a
 * list is valued without discount or conversion. Totals are built upwards by summing finished line
 * values. Loading and saving handle the base class part first and then the class's own fields, and
 * the two sides must keep the same field order. Version tags decide which fields an older stream
 * lacks.
 */
#include "legacy/legacy_invoices.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "legacy/legacy_corrections.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_money.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_text.h"
#include "legacy/legacy_versions.h"

namespace {

// Adds net, tax and gross separately, so a total's gross is the sum of the line grosses and is not
// recomputed from the summed net and tax.
void AddValues(TLegacy_LineValues& sum, const TLegacy_LineValues& line) {
    sum.Net = MoneySum(sum.Net, line.Net);
    sum.Tax = MoneySum(sum.Tax, line.Tax);
    sum.Gross = MoneySum(sum.Gross, line.Gross);
}

// Goes through MoneyDifference so that a sign change follows the same arithmetic as the other
// money operations here.
Money Negated(Money value) {
    return MoneyDifference(0, value);
}

// The rates sorted descending, exempt (-1) and not applicable (-2) last.
bool RateGoesFirst(double a, double b) {
    // Exact comparison works because -1 and -2 are whole-number markers and not results of a
    // calculation.
    const bool aSpecial = a == -1.0 || a == -2.0;
    const bool bSpecial = b == -1.0 || b == -2.0;
    // When just one of the two is a marker, the ordinary rate wins, even a negative one such as
    // -3, which a plain descending sort would put after -1.
    if (aSpecial != bSpecial)
        return bSpecial;
    // Within one group the larger value leads, which also places -1 before -2. Rates 0, -2, 23, -1
    // end up as 23, 0, -1, -2.
    return a > b;
}

}  // namespace

// Shared by the VAT and the simplified lines. Streams that fail the version check hold the
// quantity as a bare number, so there is no decimal flag to read.
void Legacy_ReadLineQuantity(TLegacy_ProductQuantity& quantity, TStream& stream,
                             const std::string& version) {
    if (Legacy_RequireFileVersion("FV161QPX07", version)) {
        quantity.LoadFromStream(stream, version);
    } else {
        // IsDecimal is set to true because the stream doesn't tell, and a fractional quantity must
        // remain valid.
        quantity.Value = Legacy_ReadDouble(stream);
        quantity.IsDecimal = true;
    }
}

// Chooses the discount that applies to a line. With an own discount of 10 and an invoice discount
// of 5, type 3 gives 10, types 1 and 2 give 5, and other types give 0. Without an invoice the
// result is 0 even if the line has a discount of its own.
double Legacy_LineDiscount(const TLegacy_BasicInvoice* invoice, double ownDiscount) {
    if (invoice == nullptr)
        return 0.0;
    switch (invoice->DiscountType) {
        case 3:
            return ownDiscount;
        case 1:
        case 2:
            return invoice->Discount;
        default:
            return 0.0;
    }
}

// Discounted net unit price. On a net base the discount is applied directly to the net price; on a
// gross base the price has to be derived from the gross side, so the full calculation runs and
// only its unit price is kept. Tax rate and quantity matter only in that second case, and base
// None yields 0.
Money Legacy_DiscountedNetPrice(TLegacy_CalculationBase base, Money netPrice, Money grossPrice,
                                double taxRate, double quantity, double discount) {
    Money net = 0;
    Money tax = 0;
    Money gross = 0;
    Money unitPrice = 0;
    switch (base) {
        case TLegacy_CalculationBase::ByNet:
            return Legacy::GetDiscounted(netPrice, discount);
        case TLegacy_CalculationBase::ByGross:
            Legacy::CalcByGross(grossPrice, taxRate, quantity, discount, net, tax, gross,
                                unitPrice);
            return unitPrice;
        case TLegacy_CalculationBase::None:
            break;
    }
    return 0;
}

// Mirror image of Legacy_DiscountedNetPrice: here the gross base is the direct case and the net
// base needs the full calculation.
Money Legacy_DiscountedGrossPrice(TLegacy_CalculationBase base, Money netPrice, Money grossPrice,
                                  double taxRate, double quantity, double discount) {
    Money net = 0;
    Money tax = 0;
    Money gross = 0;
    Money unitPrice = 0;
    switch (base) {
        case TLegacy_CalculationBase::ByGross:
            return Legacy::GetDiscounted(grossPrice, discount);
        case TLegacy_CalculationBase::ByNet:
            Legacy::CalcByNet(netPrice, taxRate, quantity, discount, net, tax, gross, unitPrice);
            return unitPrice;
        case TLegacy_CalculationBase::None:
            break;
    }
    return 0;
}

// RateGoesFirst must remain a strict ordering (false for two equal rates), as std::stable_sort
// requires.
void Legacy_SortRates(std::vector<double>& rates) {
    std::stable_sort(rates.begin(), rates.end(), RateGoesFirst);
}

// Compares doubles exactly, so two rates that differ in the last bit count as different. A new
// rate goes to the end; callers that need order sort afterwards.
void Legacy_AddDistinctRate(std::vector<double>& rates, double rate) {
    if (std::find(rates.begin(), rates.end(), rate) == rates.end())
        rates.push_back(rate);
}

// ------------------------------------------------------------------ VAT line

const TLegacy_BasicInvoice* TLegacy_RegInvoiceRecord::Invoice() const {
    // Null while the line belongs to no list; callers in this class handle that case.
    return Records == nullptr ? nullptr : Records->Invoice();
}

// The discount in force, which can differ from the stored Discount field: that field counts only
// when the invoice has discount type 3.
double TLegacy_RegInvoiceRecord::GetDiscount() const {
    return Legacy_LineDiscount(Invoice(), Discount);
}

// Any base other than ByNet is calculated from the gross price, including None, for which the
// discounted unit prices below give 0 instead. The unit price is required by the calculation calls
// but dropped here.
TLegacy_LineValues TLegacy_RegInvoiceRecord::GetAllValues() const {
    TLegacy_LineValues values;
    Money unitPrice = 0;
    if (CalculationBase == TLegacy_CalculationBase::ByNet)
        Legacy::CalcByNet(NetPrice, TaxRate, Quantity.Value, GetDiscount(), values.Net, values.Tax,
                          values.Gross, unitPrice);
    else
        Legacy::CalcByGross(GrossPrice, TaxRate, Quantity.Value, GetDiscount(), values.Net,
                            values.Tax, values.Gross, unitPrice);
    return values;
}

// Without an invoice there is no exchange rate, so the net value is returned unconverted.
Money TLegacy_RegInvoiceRecord::GetPLNNetValue() const {
    const TLegacy_BasicInvoice* invoice = Invoice();
    if (invoice == nullptr)
        return CalcNetValue();
    return Legacy::GetExchangedValue(CalcNetValue(), invoice->ExchangeRate, invoice->Denominator);
}

// Only the net value is converted; tax and gross are then worked out from the converted net and
// the tax rate, whatever base the line has. They are not conversions of the tax and gross that
// GetAllValues returns.
TLegacy_LineValues TLegacy_RegInvoiceRecord::GetAllPLNValues() const {
    TLegacy_LineValues values;
    values.Net = GetPLNNetValue();
    Money perUnit = 0;
    Legacy::CalcExchangedValues(values.Net, TaxRate, Quantity.Value, values.Tax, values.Gross,
                                perUnit);
    return values;
}

Money TLegacy_RegInvoiceRecord::GetDiscountedNetPrice() const {
    return Legacy_DiscountedNetPrice(CalculationBase, NetPrice, GrossPrice, TaxRate, Quantity.Value,
                                     GetDiscount());
}

Money TLegacy_RegInvoiceRecord::GetDiscountedGrossPrice() const {
    return Legacy_DiscountedGrossPrice(CalculationBase, NetPrice, GrossPrice, TaxRate,
                                       Quantity.Value, GetDiscount());
}

// Records is not taken over, so the target line stays tied to its own list and is valued under
// that list's invoice.
void TLegacy_RegInvoiceRecord::Copy(const TLegacy_RegInvoiceRecord& source) {
    TLegacy_Product::Copy(source);
    Quantity.Copy(source.Quantity);
}

// Fills the line from a catalogue product and resets the quantity to 1. The prices are
// cross-calculated on a local copy, because the product passed in must not change.
void TLegacy_RegInvoiceRecord::CopyProduct(const TLegacy_Product& product) {
    TLegacy_Product crossed;
    crossed.Copy(product);
    crossed.CrossCalcPrices(static_cast<int>(crossed.CalculationBase));
    // Saved before the base Copy below, which brings in the product's fields.
    const double ownDiscount = Discount;
    TLegacy_Product::Copy(crossed);
    const TLegacy_BasicInvoice* invoice = Invoice();
    // With line discount 5 and product discount 10, an invoice of discount type 3 gives 10; any
    // other type, or no invoice, keeps 5.
    Discount = invoice != nullptr && invoice->DiscountType == 3 ? crossed.Discount : ownDiscount;
    Quantity.Value = 1.0;
    Quantity.IsDecimal = true;
}

// The new line receives the same Records pointer, so it can already find the invoice's discount
// and rate, but it is not added to the list here.
std::unique_ptr<TLegacy_BasicDataObject> TLegacy_RegInvoiceRecord::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_RegInvoiceRecord>(Records), copy);
}

void TLegacy_RegInvoiceRecord::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

void TLegacy_RegInvoiceRecord::SaveToStream(TStream& stream) const {
    TLegacy_Product::SaveToStream(stream);
    Quantity.SaveToStream(stream);
}

// The product part must be read before the quantity, matching SaveToStream. Saving has no version
// switch, whereas loading also accepts the older quantity layout.
void TLegacy_RegInvoiceRecord::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_Product::LoadFromStream(stream, version);
    Legacy_ReadLineQuantity(Quantity, stream, version);
}

// ------------------------------------------------------------- VAT line list

TLegacy_RegInvoiceRecord* TLegacy_RegInvoiceRecordsContainer::getPointer(int index) const {
    // The cast is unchecked, so the list must contain only TLegacy_RegInvoiceRecord objects and
    // the index must refer to an existing line.
    return static_cast<TLegacy_RegInvoiceRecord*>(GetPointer(index));
}

// Reads the rates gathered by the last GetTaxRateCount call, so that must run first and again
// after lines change. An index out of range gives 0.0, which can also be a real rate.
double TLegacy_RegInvoiceRecordsContainer::GetTaxRates(int index) const {
    if (index < 0 || index >= static_cast<int>(FTaxRates.size()))
        return 0.0;
    return FTaxRates[static_cast<size_t>(index)];
}

// Rebuilds the stored rate list from the lines on each call. Lines at 8, 23, -1 and 23 leave 23,
// 8, -1 behind and return 3.
int TLegacy_RegInvoiceRecordsContainer::GetTaxRateCount() {
    FTaxRates.clear();
    for (int i = 0; i < GetCount(); ++i)
        Legacy_AddDistinctRate(FTaxRates, getPointer(i)->TaxRate);
    Legacy_SortRates(FTaxRates);
    return static_cast<int>(FTaxRates.size());
}

// The index is a position in the sorted rate list, not a line number. An index out of range
// returns the sum with nothing added.
TLegacy_LineValues TLegacy_RegInvoiceRecordsContainer::GetTotalValuesAtRate(int index) {
    TLegacy_LineValues sum;
    // Calling GetTaxRateCount here also refreshes the stored rates, which the GetTaxRates call
    // below depends on.
    if (index < 0 || index >= GetTaxRateCount())
        return sum;
    const double rate = GetTaxRates(index);
    for (int i = 0; i < GetCount(); ++i) {
        // Exact equality is enough, since the rate was copied from one of these same TaxRate
        // fields.
        if (getPointer(i)->TaxRate == rate)
            AddValues(sum, getPointer(i)->GetAllValues());
    }
    return sum;
}

// Same selection as GetTotalValuesAtRate, including the refresh of the rate list, but adds the
// converted line values.
TLegacy_LineValues TLegacy_RegInvoiceRecordsContainer::GetTotalPLNValuesAtRate(int index) {
    TLegacy_LineValues sum;
    if (index < 0 || index >= GetTaxRateCount())
        return sum;
    const double rate = GetTaxRates(index);
    for (int i = 0; i < GetCount(); ++i) {
        if (getPointer(i)->TaxRate == rate)
            AddValues(sum, getPointer(i)->GetAllPLNValues());
    }
    return sum;
}

void TLegacy_RegInvoiceRecordsContainer::AddRecord(TLegacy_RegInvoiceRecord* record) {
    Add(record);
}

// Sets the back link that gives the line access to its invoice; a line put in the list by another
// route would lack discount and exchange rate. AddRecord comes through here too.
void TLegacy_RegInvoiceRecordsContainer::Add(TLegacy_BasicDataObject* object) {
    TLegacy_InvoiceProductRecordsContainer::Add(object);
    if (auto* record = dynamic_cast<TLegacy_RegInvoiceRecord*>(object))
        record->Records = this;
}

TLegacy_LineValues TLegacy_RegInvoiceRecordsContainer::GetTotalValues() const {
    TLegacy_LineValues sum;
    for (int i = 0; i < GetCount(); ++i)
        AddValues(sum, getPointer(i)->GetAllValues());
    return sum;
}

// Converts line by line and then adds, rather than converting the finished total once, so it
// agrees with the line values shown separately.
TLegacy_LineValues TLegacy_RegInvoiceRecordsContainer::GetTotalPLNValues() const {
    TLegacy_LineValues sum;
    for (int i = 0; i < GetCount(); ++i)
        AddValues(sum, getPointer(i)->GetAllPLNValues());
    return sum;
}

// The new list belongs to the same invoice as this one; its lines are brought over only when copy
// is set.
std::unique_ptr<TLegacy_BasicDataObject> TLegacy_RegInvoiceRecordsContainer::Prolifer(
    bool copy) const {
    auto made = std::make_unique<TLegacy_RegInvoiceRecordsContainer>(Invoice());
    if (copy)
        made->Copy(*this);
    return made;
}

// A source of another type is ignored without an error, leaving this list unchanged.
void TLegacy_RegInvoiceRecordsContainer::Clone(const TLegacy_BasicDataObject& source) {
    if (const auto* list = dynamic_cast<const TLegacy_RegInvoiceRecordsContainer*>(&source))
        Copy(*list);
}

// The line stores a non-const pointer to its list, which is why const is cast away. The item is
// linked to this list but not yet added to it.
std::unique_ptr<TLegacy_BasicDataObject> TLegacy_RegInvoiceRecordsContainer::NewItem() const {
    return std::make_unique<TLegacy_RegInvoiceRecord>(
        const_cast<TLegacy_RegInvoiceRecordsContainer*>(this));
}

std::string TLegacy_RegInvoiceRecordsContainer::ProductNameOf(
    const TLegacy_BasicDataObject& item) const {
    return static_cast<const TLegacy_RegInvoiceRecord&>(item).Name;
}

// ------------------------------------------------------------ regular invoice

TLegacy_RegularInvoice::TLegacy_RegularInvoice() {
    DocumentType = 1;
}

// Detaching happens in this destructor because Records still exists while its body runs, and would
// be gone by the time a base destructor ran. For an RR invoice this is the second DetachAll call,
// so that method must tolerate repetition.
TLegacy_RegularInvoice::~TLegacy_RegularInvoice() {
    DetachAll();
}

// Accepts only the kinds that share this class; any other kind is ignored and the current one
// stays. Kind 7, for example, changes nothing.
void TLegacy_RegularInvoice::SetInvoiceType(TLegacy_DocumentType kind) {
    if (kind == 1 || kind == 2 || kind == 6 || kind == 8)
        DocumentType = kind;
}

bool TLegacy_RegularInvoice::ContainsProduct(const std::string& name) const {
    return Records.ContainsProduct(name);
}

void TLegacy_RegularInvoice::GetProductNames(std::vector<std::string>& names) const {
    Records.GetProductNames(names);
}

void TLegacy_RegularInvoice::Copy(const TLegacy_RegularInvoice& source) {
    TLegacy_SaleDocument::Copy(source);
    Records.Copy(source.Records);
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_RegularInvoice::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_RegularInvoice>(), copy);
}

void TLegacy_RegularInvoice::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

// The document part comes before the lines in the stream, as SaveToStream writes it.
void TLegacy_RegularInvoice::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_SaleDocument::LoadFromStream(stream, version);
    Records.LoadFromStream(stream, version);
}

void TLegacy_RegularInvoice::SaveToStream(TStream& stream) const {
    TLegacy_SaleDocument::SaveToStream(stream);
    Records.SaveToStream(stream);
}

// ----------------------------------------------------------------- RR invoice

TLegacy_RRInvoice::TLegacy_RRInvoice() {
    DocumentType = kLegacyRRInvoiceKind;
}

TLegacy_RRInvoice::~TLegacy_RRInvoice() {
    DetachAll();
}

// An RR invoice has a single kind, so this override narrows the wider choice of the regular
// invoice.
void TLegacy_RRInvoice::SetInvoiceType(TLegacy_DocumentType kind) {
    if (kind == kLegacyRRInvoiceKind)
        DocumentType = kind;
}

// Fund amount held back from the invoice. Method 0 takes a share of the total net, method 1 a rate
// per unit of quantity, and any other method gives 0.
Money TLegacy_RRInvoice::GetCompensationValue() const {
    if (CompensateFund == 0)
        return 0;
    Money value = 0;
    if (FundCompensationMethod == 0) {
        // FundNetPercent multiplies the net as it stands, with no division by 100 here.
        value = Legacy::ApproxToCent(
            Legacy::RoundIntermediate(static_cast<long double>(GetTotalNet()) * FundNetPercent));
    } else if (FundCompensationMethod == 1) {
        long double quantity = 0;
        // Quantities are added without regard to their units. Lines of 10 and 2.5 at a rate of
        // 0.04 give 12.5 * 0.04 = 0.50.
        for (int i = 0; i < Records.GetCount(); ++i)
            quantity += Records.getPointer(i)->Quantity.Value;
        value = Legacy::ApproxToCent(
            Legacy::RoundIntermediate(quantity * static_cast<long double>(FundPerUnitRate)));
    }
    // Rounding to full units comes last and works on the amount already rounded to the cent.
    return ApproximateFundAmount != 0 ? Legacy::ApproxToFull(value) : value;
}

// The compensation reduces only what is paid; the total gross itself is left as it is.
Money TLegacy_RRInvoice::GetCompensatedTotalGross() const {
    if (CompensateFund == 0)
        return GetTotalGross();
    return MoneyDifference(GetTotalGross(), GetCompensationValue());
}

// The sign depends on who prints the document: with PrintedBy 0 a balance of 100 becomes -100,
// otherwise it stays 100.
Money TLegacy_RRInvoice::SignedBalance(Money balance) const {
    return PrintedBy == 0 ? Negated(balance) : balance;
}

// The qualified call fetches the regular invoice's result; without the qualifier the method would
// call itself endlessly. The gross and tax balances follow the same pattern.
Money TLegacy_RRInvoice::GetNetBalance() const {
    return SignedBalance(TLegacy_RegularInvoice::GetNetBalance());
}

Money TLegacy_RRInvoice::GetGrossBalance() const {
    return SignedBalance(TLegacy_RegularInvoice::GetGrossBalance());
}

Money TLegacy_RRInvoice::GetTaxBalance() const {
    return SignedBalance(TLegacy_RegularInvoice::GetTaxBalance());
}

void TLegacy_RRInvoice::Copy(const TLegacy_RRInvoice& source) {
    TLegacy_RegularInvoice::Copy(source);
    CompensateFund = source.CompensateFund;
    Fund = source.Fund;
    FundCompensationMethod = source.FundCompensationMethod;
    FundNetPercent = source.FundNetPercent;
    FundPerUnitRate = source.FundPerUnitRate;
    ApproximateFundAmount = source.ApproximateFundAmount;
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_RRInvoice::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_RRInvoice>(), copy);
}

void TLegacy_RRInvoice::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

namespace {

// The two fund fields are stored as their low 32 bits only; the high 32
// bits are taken from the field's default.
constexpr uint64_t kLowHalf = 0xFFFFFFFFu;

// kLowHalf must be 64 bits wide for its complement to cover the high half. 0x1122334455667788
// becomes 0x1122334400000000.
uint64_t HighHalfOf(uint64_t bits) {
    return bits & ~kLowHalf;
}

}  // namespace

// When the stream is too old for the fund block, the method returns early and the fund fields keep
// the values they had before loading.
void TLegacy_RRInvoice::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_RegularInvoice::LoadFromStream(stream, version);
    if (!Legacy_RequireFileVersion("FV181VRK09", version))
        return;
    CompensateFund = Legacy_ReadByte(stream);
    Fund = Legacy_ReadByte(stream);
    FundCompensationMethod = Legacy_ReadByte(stream);
    // The cast to uint32_t matters: a negative int32_t would be sign-extended in the OR below and
    // overwrite the high half with ones. A stored -1 has to contribute 0x00000000FFFFFFFF.
    const auto percentLow = static_cast<uint32_t>(Legacy_ReadInt32(stream));
    // The default's high half and the stored low half are joined as raw bits, not added as
    // numbers. The result equals the saved value when that value shares the default's high half.
    FundNetPercent = std::bit_cast<double>(
        HighHalfOf(std::bit_cast<uint64_t>(kDefaultFundNetPercent)) | percentLow);
    const auto rateLow = static_cast<uint32_t>(Legacy_ReadInt32(stream));
    FundPerUnitRate = std::bit_cast<Money>(
        HighHalfOf(std::bit_cast<uint64_t>(kDefaultFundPerUnitRate)) | rateLow);
    // This byte has a version tag of its own, so a stream may contain the fund block and still
    // lack it; the field then keeps its present value.
    if (Legacy_RequireFileVersion("FV182VRK09", version))
        ApproximateFundAmount = Legacy_ReadByte(stream);
}

// Writes the newest layout without a version switch, including the byte that LoadFromStream treats
// as optional.
void TLegacy_RRInvoice::SaveToStream(TStream& stream) const {
    TLegacy_RegularInvoice::SaveToStream(stream);
    Legacy_WriteByte(stream, CompensateFund);
    Legacy_WriteByte(stream, Fund);
    Legacy_WriteByte(stream, FundCompensationMethod);
    // The casts pass the low 32 bits through unchanged as a bit pattern; the signed number written
    // has no numeric meaning of its own.
    Legacy_WriteInt32(stream, static_cast<int32_t>(static_cast<uint32_t>(
                                  std::bit_cast<uint64_t>(FundNetPercent) & kLowHalf)));
    Legacy_WriteInt32(stream, static_cast<int32_t>(static_cast<uint32_t>(
                                  std::bit_cast<uint64_t>(FundPerUnitRate) & kLowHalf)));
    Legacy_WriteByte(stream, ApproximateFundAmount);
}

// --------------------------------------------------------------- daily report

TLegacy_DailyReport::TLegacy_DailyReport() : ReportDate(IssueDate) {
    DocumentType = 10;
}

TLegacy_DailyReport::~TLegacy_DailyReport() {
    DetachAll();
}

bool TLegacy_DailyReport::ContainsProduct(const std::string& name) const {
    return Records.ContainsProduct(name);
}

void TLegacy_DailyReport::Copy(const TLegacy_DailyReport& source) {
    TLegacy_BasicInvoice::Copy(source);
    ReportDate = source.ReportDate;
    ReportMode = source.ReportMode;
    Seller.Copy(source.Seller);
    Records.Copy(source.Records);
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_DailyReport::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_DailyReport>(), copy);
}

void TLegacy_DailyReport::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

// Reads the report's own date and mode between the invoice part and the seller, then the lines, in
// the order SaveToStream uses.
void TLegacy_DailyReport::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_BasicInvoice::LoadFromStream(stream, version);
    ReportDate = Legacy_ReadDouble(stream);
    const uint8_t mode = Legacy_ReadByte(stream);
    // Checked before it is stored, so ReportMode never receives a value above 1 from a stream.
    // When this throws, the invoice part and ReportDate are already overwritten while Seller and
    // Records are not, so the object is only partly loaded.
    if (mode > 1)
        throw ELegacy_InvalidStreamFormat();
    ReportMode = mode;
    Seller.LoadFromStream(stream, version);
    Records.LoadFromStream(stream, version);
}

void TLegacy_DailyReport::SaveToStream(TStream& stream) const {
    TLegacy_BasicInvoice::SaveToStream(stream);
    Legacy_WriteDouble(stream, ReportDate);
    Legacy_WriteByte(stream, ReportMode);
    Seller.SaveToStream(stream);
    Records.SaveToStream(stream);
}

// ----------------------------------------------------------- simplified lines

const TLegacy_BasicInvoice* TLegacy_SimplifiedDocumentRecord::Invoice() const {
    return Records == nullptr ? nullptr : Records->Invoice();
}

double TLegacy_SimplifiedDocumentRecord::GetDiscount() const {
    return Legacy_LineDiscount(Invoice(), Discount);
}

// The check precedes the assignment, so the old discount survives if it throws. Copy and
// LoadFromStream write the field directly and do not pass through here.
void TLegacy_SimplifiedDocumentRecord::SetDiscount(double value) {
    Legacy::VerifyDiscount(value);
    Discount = value;
}

// Uses the discount in force for the invoice, not the stored field alone.
Money TLegacy_SimplifiedDocumentRecord::GetDiscountedPrice() const {
    return Legacy::GetDiscounted(Price, GetDiscount());
}

// The discount is applied to the unit price first, and only then is the result multiplied by the
// quantity and rounded to the cent. Undiscounted, a price of 9.99 and a quantity of 3 give 29.97.
Money TLegacy_SimplifiedDocumentRecord::GetValue() const {
    return Legacy::ApproxToCent(
        Legacy::RoundIntermediate(static_cast<long double>(GetDiscountedPrice()) * Quantity.Value));
}

// Converts the value already rounded to the cent; without an invoice it is returned unconverted.
Money TLegacy_SimplifiedDocumentRecord::GetPLNValue() const {
    const TLegacy_BasicInvoice* invoice = Invoice();
    if (invoice == nullptr)
        return GetValue();
    return Legacy::GetExchangedValue(GetValue(), invoice->ExchangeRate, invoice->Denominator);
}

void TLegacy_SimplifiedDocumentRecord::Copy(const TLegacy_SimplifiedDocumentRecord& source) {
    Name = source.Name;
    Unit = source.Unit;
    Quantity.Copy(source.Quantity);
    Price = source.Price;
    Discount = source.Discount;
}

// Simplified lines have one price, the gross one. The cross-calculation must come first, since a
// product priced by net has its gross price derived there; it runs on a local copy to leave the
// product untouched.
void TLegacy_SimplifiedDocumentRecord::CopyProduct(const TLegacy_Product& product) {
    TLegacy_Product crossed;
    crossed.Copy(product);
    crossed.CrossCalcPrices(static_cast<int>(crossed.CalculationBase));
    Name = crossed.Name;
    Unit = crossed.Unit;
    Price = crossed.GrossPrice;
    Quantity.Value = 1.0;
    Quantity.IsDecimal = true;
    const TLegacy_BasicInvoice* invoice = Invoice();
    // Otherwise the line keeps the discount it had, as the product's own discount has no effect
    // under the other types.
    if (invoice != nullptr && invoice->DiscountType == 3)
        Discount = crossed.Discount;
}

void TLegacy_SimplifiedDocumentRecord::SaveToStream(TStream& stream) const {
    Legacy_WriteText(stream, Name);
    Legacy_WriteText(stream, Unit);
    Quantity.SaveToStream(stream);
    Legacy_WriteMoney(stream, Price);
    Legacy_WriteDouble(stream, Discount);
}

void TLegacy_SimplifiedDocumentRecord::LoadFromStream(TStream& stream, const std::string& version) {
    Name = Legacy_ReadText(stream);
    Unit = Legacy_ReadText(stream);
    Legacy_ReadLineQuantity(Quantity, stream, version);
    Price = Legacy_ReadMoney(stream);
    // Older streams have no line discount, so Discount keeps its current value and the next field
    // follows directly after the price.
    if (Legacy_RequireFileVersion("FV161QPX07", version))
        Discount = Legacy_ReadDouble(stream);
}

void TLegacy_MrgInvoiceRecord::Copy(const TLegacy_MrgInvoiceRecord& source) {
    TLegacy_SimplifiedDocumentRecord::Copy(source);
    Symbol = source.Symbol;
    TaxRate = source.TaxRate;
}

// Symbol and tax rate are taken straight from the product, as the base method copies only name,
// unit, price and, where it applies, discount.
void TLegacy_MrgInvoiceRecord::CopyProduct(const TLegacy_Product& product) {
    TLegacy_SimplifiedDocumentRecord::CopyProduct(product);
    Symbol = product.Symbol;
    TaxRate = product.TaxRate;
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_MrgInvoiceRecord::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_MrgInvoiceRecord>(Records), copy);
}

void TLegacy_MrgInvoiceRecord::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

void TLegacy_MrgInvoiceRecord::SaveToStream(TStream& stream) const {
    TLegacy_SimplifiedDocumentRecord::SaveToStream(stream);
    Legacy_WriteText(stream, Symbol);
    Legacy_WriteDouble(stream, TaxRate);
}

// Symbol and tax rate follow the complete simplified part in the stream, including its
// version-dependent discount.
void TLegacy_MrgInvoiceRecord::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_SimplifiedDocumentRecord::LoadFromStream(stream, version);
    Symbol = Legacy_ReadText(stream);
    TaxRate = Legacy_ReadDouble(stream);
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_ReceiptRecord::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_ReceiptRecord>(Records), copy);
}

// Anything that is not a receipt line is ignored and this line stays as it was.
void TLegacy_ReceiptRecord::Clone(const TLegacy_BasicDataObject& source) {
    if (const auto* record = dynamic_cast<const TLegacy_ReceiptRecord*>(&source))
        Copy(*record);
}

// ------------------------------------------------------ simplified line lists

TLegacy_SimplifiedDocumentRecord* TLegacy_SimplifiedRecordsContainer::getPointer(int index) const {
    // Unchecked cast, shared by the margin and receipt lists: the items must derive from
    // TLegacy_SimplifiedDocumentRecord.
    return static_cast<TLegacy_SimplifiedDocumentRecord*>(GetPointer(index));
}

void TLegacy_SimplifiedRecordsContainer::AddRecord(TLegacy_SimplifiedDocumentRecord* record) {
    Add(record);
}

// Links the line to this list after the base class has taken it in; GetDiscount and GetPLNValue
// depend on that link.
void TLegacy_SimplifiedRecordsContainer::Add(TLegacy_BasicDataObject* object) {
    TLegacy_InvoiceProductRecordsContainer::Add(object);
    if (auto* record = dynamic_cast<TLegacy_SimplifiedDocumentRecord*>(object))
        record->Records = this;
}

// Adds values already rounded per line. Three lines of price 3.33 and quantity 0.1 are 0.333 each
// before rounding, so the total is 0.99 and not 1.00.
Money TLegacy_SimplifiedRecordsContainer::GetTotalValue() const {
    Money sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        sum = MoneySum(sum, getPointer(i)->GetValue());
    return sum;
}

// Each line is converted on its own before adding, so the result need not equal GetTotalValue
// converted once.
Money TLegacy_SimplifiedRecordsContainer::GetTotalPLNValue() const {
    Money sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        sum = MoneySum(sum, getPointer(i)->GetPLNValue());
    return sum;
}

std::string TLegacy_SimplifiedRecordsContainer::ProductNameOf(
    const TLegacy_BasicDataObject& item) const {
    return static_cast<const TLegacy_SimplifiedDocumentRecord&>(item).Name;
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_MrgInvoiceRecordsContainer::Prolifer(
    bool copy) const {
    auto made = std::make_unique<TLegacy_MrgInvoiceRecordsContainer>(Invoice());
    if (copy)
        made->Copy(*this);
    return made;
}

// Only another margin list is accepted as a source; a receipt list is ignored even though both
// build on the same base.
void TLegacy_MrgInvoiceRecordsContainer::Clone(const TLegacy_BasicDataObject& source) {
    if (const auto* list = dynamic_cast<const TLegacy_MrgInvoiceRecordsContainer*>(&source))
        Copy(*list);
}

// Creates the margin kind of line, with Symbol and TaxRate, already linked to this list; adding it
// is left to the caller.
std::unique_ptr<TLegacy_BasicDataObject> TLegacy_MrgInvoiceRecordsContainer::NewItem() const {
    return std::make_unique<TLegacy_MrgInvoiceRecord>(
        const_cast<TLegacy_MrgInvoiceRecordsContainer*>(this));
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_ReceiptRecordsContainer::Prolifer(
    bool copy) const {
    auto made = std::make_unique<TLegacy_ReceiptRecordsContainer>(Invoice());
    if (copy)
        made->Copy(*this);
    return made;
}

void TLegacy_ReceiptRecordsContainer::Clone(const TLegacy_BasicDataObject& source) {
    if (const auto* list = dynamic_cast<const TLegacy_ReceiptRecordsContainer*>(&source))
        Copy(*list);
}

// Supplies receipt lines, so items made for this list match the type its Clone and Prolifer work
// with.
std::unique_ptr<TLegacy_BasicDataObject> TLegacy_ReceiptRecordsContainer::NewItem() const {
    return std::make_unique<TLegacy_ReceiptRecord>(
        const_cast<TLegacy_ReceiptRecordsContainer*>(this));
}

// --------------------------------------------------- margin invoice, receipt

TLegacy_MarginInvoice::TLegacy_MarginInvoice() {
    DocumentType = 9;
}

TLegacy_MarginInvoice::~TLegacy_MarginInvoice() {
    DetachAll();
}

// CopyDocument brings over the shared simplified document part; MarginFlag exists only in this
// class and has to be copied separately.
void TLegacy_MarginInvoice::Copy(const TLegacy_MarginInvoice& source) {
    CopyDocument(source);
    MarginFlag = source.MarginFlag;
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_MarginInvoice::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_MarginInvoice>(), copy);
}

void TLegacy_MarginInvoice::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

// The flag comes after the whole simplified document. Its byte is stored as read, without the
// range check that the daily report applies to its mode.
void TLegacy_MarginInvoice::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_SimplifiedSaleDocument::LoadFromStream(stream, version);
    MarginFlag = Legacy_ReadByte(stream);
}

void TLegacy_MarginInvoice::SaveToStream(TStream& stream) const {
    TLegacy_SimplifiedSaleDocument::SaveToStream(stream);
    Legacy_WriteByte(stream, MarginFlag);
}

TLegacy_Receipt::TLegacy_Receipt() {
    DocumentType = 7;
}

// As in the other document classes, detaching is done here while the object's own members are
// still alive.
TLegacy_Receipt::~TLegacy_Receipt() {
    DetachAll();
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_Receipt::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_Receipt>(), copy);
}

void TLegacy_Receipt::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}
