/*
 * Works out what is particular to an RR invoice: which party supplies and which purchases, the
 * signed balance, and the fund contribution that reduces the gross total to the payable amount.
 * The head reaches its lines through its data part and reads its settings from the same part or,
 * when there is none, from one shared set of initial values. GetFundAmount gathers settings and
 * totals and hands them to RRFundAmount, which needs no invoice object. The printed-by value of
 * the document data decides both the parties and the sign of the balance.
 */
#include "model/rr_invoice.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/core/canonical_text.h"
#include "model/base_document.h"
#include "model/money_arithmetic.h"
#include "model/retail_documents.h"

namespace {

constexpr int32_t kRRQueryKind = 29;

// a * b / 10000 on the fixed-point counts, the remainder dropped: the
// contribution is a product of two money values. Exact in 128 bits.
Money FixedPointProduct(Money a, Money b) {
    // Both counts carry the factor 10000, so one division brings the product back to scale:
    // 1000.00 times 0.001 is 10000000 * 10 / 10000 = 10000, or 1.00. The cast on the first factor
    // widens the multiplication itself; casting the finished product would come too late.
    const __int128 product = static_cast<__int128>(a) * b / kMoneyPerUnit;
    if (product > std::numeric_limits<Money>::max() || product < std::numeric_limits<Money>::min())
        throw EMathError("overflow: fund contribution out of range");
    return static_cast<Money>(product);
}

// RoundToDecimals (half away from zero) of the amount in units.
Money RoundedTo(Money value, unsigned decimals) {
    return RoundToMoney(RoundToDecimals(static_cast<double>(MoneyToFloat(value)), decimals));
}

}  // namespace

double RRQuantitySum(const TRRInvoiceRecordsList& lines) {
    double sum = 0.0;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        const TRegInvoiceRecordBase* line = lines.GetRecordIncludingDeleted(i);
        // A deleted line, or one without a quantity part, adds nothing.
        const TProductQuantity* quantity =
            line != nullptr && !line->IsDeleted ? line->GetQuantity() : nullptr;
        if (quantity != nullptr)
            sum += quantity->Quantity.GetValue();
    }
    return sum;
}

namespace {

// The settings a head without a data part answers: the initial values.
const TRRInvoiceData& DefaultSettings() {
    // Built shallow because only the settings are wanted, not a line list; one constant instance
    // serves every head.
    static const TRRInvoiceData defaults(nullptr, 0, true);
    return defaults;
}

}  // namespace

TRRInvoiceRecord::TRRInvoiceRecord(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TRegInvoiceRecordBase(ObjectType::kRRInvoiceRecord, parent, linkColumn, kRRProductLink,
                            kRRQuantityLink) {
    if (!shallow)
        CreateParts();
}

TRRInvoice* TRRInvoiceRecord::GetDocument() const {
    return dynamic_cast<TRRInvoice*>(GetInvoice());
}

TRRInvoiceRecordsList::TRRInvoiceRecordsList(TBasicDataObject* parent, int32_t linkColumn)
    : TRegularInvoiceRecordsListBase(ObjectType::kRRInvoiceRecord, parent, linkColumn) {
    SetSelectQueryId(kRRQueryKind);
}

TRRInvoice* TRRInvoiceRecordsList::GetDocument() const {
    return dynamic_cast<TRRInvoice*>(GetInvoice());
}

TRRInvoiceData::TRRInvoiceData(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TBasicDataObject(ObjectType::kRRInvoiceData, parent, linkColumn) {
    // No member keeps the list: as a child of this part it is found again by its link column.
    if (!shallow)
        new TRRInvoiceRecordsList(this, kRRLinesLink);
}

TRRInvoiceRecordsList* TRRInvoiceData::GetRecords() const {
    return FindListOf<TRRInvoiceRecordsList>(*this, kRRLinesLink);
}

TRRInvoice::TRRInvoice(TBasicDataObject* parent, int32_t linkColumn, bool shallow)
    : TRegularInvoiceBase(parent, linkColumn, shallow) {
    if (!shallow)
        new TRRInvoiceData(this, kRRInvoiceDataLink, false);
    // Set after the base constructors have run, since TSaleDocument's writes its own type code; a
    // shallow head needs it too.
    TypeId = ObjectType::kRRInvoice;
    if (!shallow)
        KeepDocumentKind(*this, kDocVatRR);
}

bool TRRInvoice::IsPrintedBySupplier() const {
    const TBasicDocumentData* data = GetData();
    return data != nullptr && data->PrintedBy.GetValue() == kPrintedBySupplier;
}

// Without a data part the purchaser counts as the printer, as in IsPrintedBySupplier, so the sign
// and the parties agree.
Money TRRInvoice::GetBalanceAmount() const {
    const TBasicDocumentData* data = GetData();
    return RRBalanceAmount(GetGrossValue(),
                           data != nullptr ? data->PrintedBy.GetValue() : kPrintedByPurchaser);
}

Money RRBalanceAmount(Money gross, uint32_t printedBy) {
    // Taking the absolute value first makes the sign depend on the printer alone: a gross of
    // 500.00 or -500.00 gives 500.00 when the supplier prints and -500.00 otherwise.
    const Money amount = CurrencyAbs(gross);
    return printedBy == kPrintedBySupplier ? amount : -amount;
}

TCustomer* TRRInvoice::GetSupplier() const {
    return IsPrintedBySupplier() ? GetIssuer() : GetRecipient();
}

TCustomer* TRRInvoice::GetPurchaser() const {
    return IsPrintedBySupplier() ? GetRecipient() : GetIssuer();
}

Money TRRInvoice::GetFundAmount() const {
    if (!GetCompensateFund())
        return 0;
    const uint32_t method = GetFundMethod();
    const TRRInvoiceRecordsList* lines = GetRecords();
    // Each method works out only the total it takes.
    const Money net = method == kFundNetPercent ? GetNetValue() : 0;
    const double quantities =
        method == kFundPerUnit && lines != nullptr ? RRQuantitySum(*lines) : 0.0;
    return RRFundAmount(true, method, GetFundPercent(), GetFundPerUnitRate(), GetFundApproximate(),
                        net, quantities);
}

Money RRFundAmount(bool compensate, uint32_t method, double percent, Money perUnitRate,
                   bool approximate, Money net, double quantities) {
    if (!compensate)
        return 0;
    Money amount = 0;
    switch (method) {
        case kFundNetPercent:
            // The fraction is taken to four places before multiplying, so 0.00004 becomes 0 and
            // gives no contribution.
            amount = FixedPointProduct(net, RoundToMoney(percent));
            break;
        case kFundPerUnit:
            amount = FixedPointProduct(perUnitRate, RoundToMoney(quantities));
            break;
        default:
            return 0;
    }
    amount = RoundedTo(amount, 2);
    // Whole units are rounded from the two-place amount, so 0.4960 becomes 0.50 and then 1, not 0.
    return approximate ? RoundedTo(amount, 0) : amount;
}

Money TRRInvoice::GetPayableAmount() const {
    const Money gross = GetGrossValue();
    // The contribution comes off the gross even when it is computed on the net: net 1000.00, gross
    // 1070.00 and the fraction 0.001 leave 1069.00.
    return GetCompensateFund() ? MoneyDifference(gross, GetFundAmount()) : gross;
}

TRRInvoiceRecordsList* TRRInvoice::GetRecords() const {
    const TRRInvoiceData* data = GetRRData();
    return data != nullptr ? data->GetRecords() : nullptr;
}

TRRInvoiceData* TRRInvoice::GetRRData() const {
    return FindPart<TRRInvoiceData>(*this, kRRInvoiceDataLink);
}

namespace {

// The reference points into the invoice's own data part when there is one, so it must not outlive
// that part.
const TRRInvoiceData& SettingsOf(const TRRInvoice& invoice) {
    const TRRInvoiceData* data = invoice.GetRRData();
    return data != nullptr ? *data : DefaultSettings();
}

}  // namespace

bool TRRInvoice::GetCompensateFund() const {
    return SettingsOf(*this).CompensateFund.GetValue() != 0;
}

uint32_t TRRInvoice::GetFund() const {
    return SettingsOf(*this).Fund.GetValue();
}

uint32_t TRRInvoice::GetFundMethod() const {
    return SettingsOf(*this).FundMethod.GetValue();
}

double TRRInvoice::GetFundPercent() const {
    return SettingsOf(*this).FundPercent.GetValue();
}

Money TRRInvoice::GetFundPerUnitRate() const {
    return SettingsOf(*this).FundPerUnitRate.GetValue();
}

bool TRRInvoice::GetFundApproximate() const {
    return SettingsOf(*this).FundApproximate.GetValue() != 0;
}
