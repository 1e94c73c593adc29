/*
 * Turns stored invoice records into list rows and VAT register rows without building the
 * documents. A class description says which parts and fields to look up; the reader prepares those
 * parts once, then for each head follows the links to its records, sums the lines and works out
 * the payment columns from the totals. The rate groups and the quantity sum are shared between
 * these steps and start afresh with each document's lines. A head that cannot be read this way
 * comes back as Objects, and the walk passes its position to the document walker, so the rows stay
 * in store order.
 */
#include "database/invoice_records.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "database/date_filter.h"
#include "framework/core/money.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/global_container.h"
#include "model/calc_mode.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/money_arithmetic.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/product.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model/sale_document.h"
#include "platform/textconv/unicode.h"

namespace Dbstorage {

namespace {

// The links of a cash voucher's head, in the order they are read.
namespace VoucherHead {
// These are positions in the link list given to FVoucherHeads.Prepare in the TInvoiceRecords
// constructor, so the two orders must change together.
enum : size_t { DataLink, PaymentDataLink };
}

using TForm = TRecordLayout::TForm;
using namespace ObjectType;

// The values the lines part of an RR invoice keeps besides its lines: the
// fund settings, in the order of their fields below.
namespace RRData {
// Each value is the index of a field in the list the constructor prepares for RRBalance classes:
// Compensate reads field 712, Approximate field 717. Reordering one without the other would read a
// value from the wrong field.
enum : size_t { Compensate, Method, Percent, PerUnitRate, Approximate };
}

}  // namespace

// The initialisers are positional, so they must follow the member order of TInvoiceClass. The last
// four here say: lines grouped by rate, no RR balance, a sale document, and the date of sale taken
// from the sale data.
const TInvoiceClass kRegularInvoiceClass = {
    kRegularInvoice,
    &typeid(TRegularInvoice),
    kRegularInvoiceDataLink,
    kRegularInvoiceData,
    &typeid(TRegularInvoiceData),
    kRegInvoiceRecord,
    &typeid(TRegInvoiceRecord),
    kRegularInvoiceLinesLink,
    213,
    214,
    false,
    false,
    true,
    0,
};
// GrossPriced is true, so ReadLines sums into its grossPriced argument and leaves the rate groups
// empty; Read then fills the totals from that one sum.
const TInvoiceClass kReceiptClass = {
    kReceipt,
    &typeid(TReceipt),
    kReceiptDataLink,
    kReceiptData,
    &typeid(TReceiptData),
    kReceiptRecord,
    &typeid(TReceiptRecord),
    kReceiptLinesLink,
    kReceiptProductLink,
    kReceiptQuantityLink,
    true,
    false,
    true,
    0,
};
const TInvoiceClass kMarginInvoiceClass = {
    kMarginInvoice,
    &typeid(TMarginInvoice),
    kMarginInvoiceDataLink,
    kMarginInvoiceData,
    &typeid(TMarginInvoiceData),
    kMarginInvoiceRecord,
    &typeid(TMarginInvoiceRecord),
    kMarginInvoiceLinesLink,
    kMarginInvoiceProductLink,
    kMarginInvoiceQuantityLink,
    true,
    false,
    true,
    0,
};
// Sale is false, so the head is prepared with three links and InvoiceHead::SaleDataLink must not
// be read for it. Field 622 supplies the date of sale instead.
const TInvoiceClass kDailyReportClass = {
    kDailyReport,
    &typeid(TDailyReport),
    kDailyReportDataLink,
    kDailyReportData,
    &typeid(TDailyReportData),
    kDailyRecord,
    &typeid(TDailyRecord),
    kDailyLinesLink,
    kDailyProductLink,
    kDailyQuantityLink,
    false,
    false,
    false,
    622,
};
// RRBalance makes the constructor prepare the fund settings of the lines part, and makes Read call
// ReadRRValues before the payments.
const TInvoiceClass kRRInvoiceClass = {
    kRRInvoice,
    &typeid(TRRInvoice),
    kRRInvoiceDataLink,
    kRRInvoiceData,
    &typeid(TRRInvoiceData),
    kRRInvoiceRecord,
    &typeid(TRRInvoiceRecord),
    kRRLinesLink,
    kRRProductLink,
    kRRQuantityLink,
    false,
    true,
    true,
    0,
};

// The pointer refers to one of the constants above, so it may be kept, as TInvoiceRecords keeps
// its reference to the class.
const TInvoiceClass* InvoiceClassOf(int32_t headType) {
    for (const TInvoiceClass* invoiceClass :
         {&kRegularInvoiceClass, &kReceiptClass, &kMarginInvoiceClass, &kDailyReportClass,
          &kRRInvoiceClass}) {
        if (invoiceClass->HeadType == headType)
            return invoiceClass;
    }
    return nullptr;
}

TRegisterHead RegisterHeadOf(const TStoredDocumentData& data,
                             const TStoredInvoiceData& invoiceData) {
    TRegisterHead head;
    head.Kind = data.Kind;
    head.Duplicate = data.Duplicate;
    head.Currency = data.Currency;
    head.Recalculate = data.Recalculate;
    head.RecalcCurrency = data.RecalcCurrency;
    head.Territory = invoiceData.Territory;
    head.VatDate = invoiceData.VatDate;
    return head;
}

// The order of the links must match the InvoiceHead enum, whose values index them. The sale data
// link comes last so that leaving it out does not shift the others.
bool PrepareInvoiceHead(THeadPart& head, const TDBStorage& storage,
                        const TInvoiceClass& invoiceClass) {
    std::vector<int32_t> links = {kDocumentDataLink, kInvoiceDataLink, invoiceClass.LinesPartLink};
    if (invoiceClass.Sale)
        links.push_back(kSaleDataLink);
    return head.Prepare(storage, invoiceClass.HeadType, *invoiceClass.HeadClass, links);
}

// Count and IdAt use FIndex without a check, so they may be called only after this has returned
// true.
bool TInvoiceLineRecords::Prepare(const TDBStorage& storage, const TInvoiceClass& invoiceClass) {
    // The order of the two fields fixes the indexes Read uses: 0 is the product's link, 1 the
    // quantity's.
    if (!FLines.Prepare(storage, invoiceClass.LineType, *invoiceClass.LineClass,
                        {{invoiceClass.ProductLink, TForm::Fixed4},
                         {invoiceClass.QuantityLink, TForm::Fixed4}}) ||
        !FProducts.Prepare(storage) || !FQuantities.Prepare(storage))
        return false;
    FIndex = FLines.Store->FindIndex(static_cast<uint32_t>(invoiceClass.LineOwnerField));
    return FIndex != nullptr;
}

bool TInvoiceLineRecords::Read(uint32_t lineId, TStoredProduct& line) {
    const std::string_view record = FLines.Record(lineId);
    if (record.empty())
        return false;
    FLines.Open(record);
    const std::string_view product = FProducts.Record(FLines.Fixed<uint32_t>(record, 0));
    const std::string_view quantity = FQuantities.Record(FLines.Fixed<uint32_t>(record, 1));
    if (product.empty() || quantity.empty())
        return false;
    // Assigning the product replaces the whole line, including whatever quantity the previous line
    // left there, so the quantity has to be set afterwards.
    line = FProducts.Read(product);
    line.Values.Quantity = FQuantities.Read(quantity);
    return true;
}

// Prepares every part once for all heads. FUsable stays false from the first step that fails, and
// Read, ReadRegister and Prefetch rely on it being true. The class is held by reference and must
// outlive the reader.
TInvoiceRecords::TInvoiceRecords(const TDBStorage& storage, const TInvoiceClass& invoiceClass)
    : FClass(invoiceClass) {
    // The documents this reader stands in for are those the factory builds
    // for the head store: exactly of the class described.
    const std::unique_ptr<TBasicDataObject> probe =
        CreateDataObject(static_cast<uint32_t>(FClass.HeadType), true);
    // The comparison is for the exact class: a factory that builds a derived class makes the
    // reader unusable, since these layouts describe only the class named.
    if (probe == nullptr || typeid(*probe) != *FClass.HeadClass)
        return;
    // The values the lines part keeps besides the lines: a daily report's
    // date of sale, an RR invoice's fund settings.
    std::vector<TRecordPart::TFieldForm> linesPartFields;
    if (FClass.LinesPartSaleDate != 0)
        linesPartFields.push_back({FClass.LinesPartSaleDate, TForm::Date});
    // Assigning, not appending, puts field 712 at index 0, as RRData expects. None of the classes
    // above has both a sale date field in the lines part and an RR balance, so nothing is lost.
    if (FClass.RRBalance)
        linesPartFields = {{712, TForm::Fixed1},
                           {714, TForm::Fixed4},
                           {715, TForm::Fixed8},
                           {716, TForm::Fixed8},
                           {717, TForm::Fixed1}};
    FUsable = PrepareInvoiceHead(FHeads, storage, FClass) && FData.Prepare(storage) &&
              FRecipients.Prepare(storage) && FInvoiceData.Prepare(storage) &&
              FSaleData.Prepare(storage) && FTerms.Prepare(storage) &&
              FLinesPart.Prepare(storage, FClass.LinesPartType, *FClass.LinesPartClass,
                                 linesPartFields) &&
              FLines.Prepare(storage, FClass) &&
              FPayments.Prepare(storage, kPayment, typeid(TPayment), {{1194, TForm::Fixed8}});
    // The index lookup below goes through FPayments.Store, so it must not be reached when a
    // Prepare in the chain failed. The voucher heads get the same check further down.
    if (!FUsable)
        return;
    FPaymentIndex = FPayments.Store->FindIndex(kPaymentsListLink);
    FUsable = FPaymentIndex != nullptr &&
              FVoucherHeads.Prepare(storage, kPaymentReceipt, typeid(TPaymentReceipt),
                                    {kDocumentDataLink, kPaymentDataLink}) &&
              FVoucherData.Prepare(storage) &&
              FVoucherAmounts.Prepare(storage, kPaymentDocumentData, typeid(TPaymentDocumentData),
                                      {{766, TForm::Fixed8}, {767, TForm::Fixed1}});
    if (!FUsable)
        return;
    FVoucherIndex = FVoucherHeads.Part.Store->FindIndex(kReceiptsListLink);
    FUsable = FVoucherIndex != nullptr;
}

// The steps build on each other: the issue date is needed for the due date, the lines give the
// totals, the totals give the RR payable amount, and the payments need all of these. The row is
// written along the way, so its contents count only when the result is Row.
TInvoiceRecords::TResult TInvoiceRecords::Read(int32_t position, const TDocumentTypes* kinds,
                                               TDateTime from, TDateTime to, bool payments,
                                               TInvoiceRow& row) {
    const std::string_view head = FHeads.Part.Store->RecordAt(position);
    if (head.empty())
        return TResult::Objects;
    FHeads.Part.Open(head);
    const std::string_view dataRecord = FData.Record(FHeads.Link(head, InvoiceHead::DataLink));
    if (dataRecord.empty())
        return TResult::Objects;
    const TStoredDocumentData data = FData.Read(dataRecord);
    row.IssueDate = data.IssueDate;
    row.Kind = data.Kind;
    // Tested before any other part is looked up, so a refused document costs only its head and
    // data records.
    if (!IssuedWithin(row.IssueDate, from, to) || (kinds != nullptr && !kinds->Contains(row.Kind)))
        return TResult::Refused;

    // A document that names no recipient (a daily report) reads none.
    const std::string_view recipientRecord =
        FClass.Sale ? FRecipients.Record(data.RecipientLink) : std::string_view();
    const std::string_view invoiceDataRecord =
        FInvoiceData.Record(FHeads.Link(head, InvoiceHead::InvoiceDataLink));
    const uint32_t linesPartId = FHeads.Link(head, InvoiceHead::LinesPartLink);
    // The lines part is required even for classes that read no value from it. Without this check a
    // missing part could pass for a document with no lines and show zero totals.
    if ((FClass.Sale && recipientRecord.empty()) || invoiceDataRecord.empty() ||
        FLinesPart.Record(linesPartId).empty())
        return TResult::Objects;
    const TStoredParty recipient = FClass.Sale ? FRecipients.Read(recipientRecord) : TStoredParty();
    const TStoredInvoiceData invoiceData = FInvoiceData.Read(invoiceDataRecord);

    row.Type = FClass.HeadType;
    row.Terms = FClass.Sale;
    row.Id = TRecordLayout::IdOf(head);
    row.Number = data.Number;
    row.Duplicate = data.Duplicate;
    row.RecipientName = recipient.Name;
    row.Currency = data.Currency;
    row.PrintedBy = data.PrintedBy;

    const TLineCalcContext context = TLineCalcContext::Of(Settings(data, invoiceData, recipient));
    Money grossPriced = 0;
    // ReadLines only appends, and the caller reuses the row, so the names of the previous document
    // must go first.
    row.Products.clear();
    if (!ReadLines(linesPartId, context, false, grossPriced, &row.Products))
        return TResult::Objects;
    // A gross-priced document shows its total as net and gross, no tax.
    row.Totals = FClass.GrossPriced ? TDocumentTotals{grossPriced, 0, grossPriced}
                                    : SumRateTotals(FGroups.Finished(context, false));

    // Needs row.Totals and the quantity sum of the ReadLines call just above; another ReadLines in
    // between would spoil the fund amount.
    if (FClass.RRBalance && !ReadRRValues(data, linesPartId, row))
        return TResult::Objects;

    row.PaymentInfoKept = invoiceData.PaymentInfoKept;
    // Payments and vouchers are filed under the id of the invoice data part, not of the head,
    // hence the id taken from that record.
    if (payments && !ReadPayments(head, TRecordLayout::IdOf(invoiceDataRecord), row))
        return TResult::Objects;
    return TResult::Row;
}

// Stage 0 asks for the head's own bytes; the later stages have to read that head to find its
// links, so they come after it. They pass 0, 1 and 2 on to PrefetchRecordOfId for each part
// wanted.
void TInvoiceRecords::Prefetch(int32_t position, int stage, TPrefetched parts) const {
    if (position >= FHeads.Part.Store->Count())
        return;
    const std::string_view head = FHeads.Part.Store->RecordAt(position);
    if (stage == 0) {
        __builtin_prefetch(head.data());
        return;
    }
    if (!FHeads.Part.InPlace(head))
        return;
    const auto prefetch = [&](const TRecordPart& part, size_t link) {
        part.Store->PrefetchRecordOfId(FHeads.Link(head, link), stage - 1);
    };
    // InvoiceData stands apart; the other three values add up, each asking for what the one before
    // it asks for and one part more, the sale data only for a sale document.
    if (parts == TPrefetched::InvoiceData) {
        prefetch(FInvoiceData.Part, InvoiceHead::InvoiceDataLink);
        return;
    }
    prefetch(FData.Part, InvoiceHead::DataLink);
    if (parts == TPrefetched::Data)
        return;
    prefetch(FInvoiceData.Part, InvoiceHead::InvoiceDataLink);
    if (parts == TPrefetched::Payments && FClass.Sale)
        prefetch(FSaleData.Part, InvoiceHead::SaleDataLink);
}

// Must run after ReadLines and after row.Totals is set. The issuer is read through the same party
// part as the recipient, but only its texts are needed.
bool TInvoiceRecords::ReadRRValues(const TStoredDocumentData& data, uint32_t linesPartId,
                                   TInvoiceRow& row) {
    const std::string_view issuer = FRecipients.Record(data.IssuerLink);
    const std::string_view linesPart = FLinesPart.Record(linesPartId);
    if (issuer.empty() || linesPart.empty())
        return false;
    row.IssuerName = FRecipients.ReadTexts(issuer).Name;
    FLinesPart.Open(linesPart);
    const bool compensate = FLinesPart.Fixed<uint8_t>(linesPart, RRData::Compensate) != 0;
    row.FundAmount = RRFundAmount(compensate, FLinesPart.Fixed<uint32_t>(linesPart, RRData::Method),
                                  FLinesPart.Fixed<double>(linesPart, RRData::Percent),
                                  FLinesPart.Fixed<Money>(linesPart, RRData::PerUnitRate),
                                  FLinesPart.Fixed<uint8_t>(linesPart, RRData::Approximate) != 0,
                                  row.Totals.Net, FQuantitySum);
    // Only compensation lowers what is payable: with a gross total of 10000 and a fund amount of
    // 700 the payable amount is 9300, and without compensation it stays 10000.
    row.PayableAmount =
        compensate ? MoneyDifference(row.Totals.Gross, row.FundAmount) : row.Totals.Gross;
    return true;
}

// Resets the groups and the quantity sum but not grossPriced, which the caller must pass as 0. A
// part with no lines succeeds with everything at zero. After false, the sums and names cover only
// the lines before the failing one and must not be used.
bool TInvoiceRecords::ReadLines(uint32_t linesPartId, const TLineCalcContext& context,
                                bool withRecalc, Money& grossPriced, std::string* products) {
    FGroups.Clear();
    FQuantitySum = 0.0;
    const uint32_t count = FLines.Count(linesPartId);
    TStoredProduct line;
    for (uint32_t k = 0; k < count; ++k) {
        if (!FLines.Read(FLines.IdAt(linesPartId, k), line))
            return false;
        const TLineValues& values = line.Values;
        FQuantitySum += values.Quantity;
        if (FClass.GrossPriced)
            grossPriced = MoneySum(grossPriced, GrossPricedLineAmount(values, context));
        else
            FGroups.Add(values.TaxRate, ComputeLineAmounts(values, context, withRecalc));
        if (products != nullptr) {
            // The break follows every name, the last included: lines A and B give "A\r\nB\r\n".
            textconv::AppendWellFormedUtf8(*products, line.Name);
            *products += "\r\n";
        }
    }
    return true;
}

// Works from the cheapest test to the dearest: the VAT date, then the head's values, then the
// recipient, date of sale and lines. As in Read, the row counts only when the result is Row.
TInvoiceRecords::TResult TInvoiceRecords::ReadRegister(
    int32_t position, const std::function<bool(TDateTime vatDate)>& vatDateIn,
    const std::function<bool(const TRegisterHead& head, bool& secondCurrency)>& enters,
    TRegisterRow& row) {
    // The second condition keeps out a class with no source for the date of sale, which also
    // ensures that the sale data link read below was prepared.
    if (FClass.GrossPriced || (FClass.LinesPartSaleDate == 0 && !FClass.Sale))
        return TResult::Objects;
    const std::string_view head = FHeads.Part.Store->RecordAt(position);
    if (head.empty())
        return TResult::Objects;
    FHeads.Part.Open(head);
    // Most heads of a year lie outside a month or a quarter: the VAT date
    // comes first, alone.
    const std::string_view invoiceDataRecord =
        FInvoiceData.Record(FHeads.Link(head, InvoiceHead::InvoiceDataLink));
    if (invoiceDataRecord.empty())
        return TResult::Objects;
    TRegisterHead values;
    values.VatDate = FInvoiceData.VatDate(invoiceDataRecord);
    if (!vatDateIn(values.VatDate))
        return TResult::Refused;
    const std::string_view dataRecord = FData.Record(FHeads.Link(head, InvoiceHead::DataLink));
    if (dataRecord.empty())
        return TResult::Objects;
    const TStoredDocumentData data = FData.Read(dataRecord);
    const TStoredInvoiceData invoiceData = FInvoiceData.Read(invoiceDataRecord);
    // Replaces the values that so far held only the VAT date; `enters` needs them all.
    values = RegisterHeadOf(data, invoiceData);
    // `enters` need only set the flag when it applies, so a true left by the previous document has
    // to be cleared first.
    row.SecondCurrency = false;
    if (!enters(values, row.SecondCurrency))
        return TResult::Refused;

    const std::string_view recipientRecord =
        FClass.Sale ? FRecipients.Record(data.RecipientLink) : std::string_view();
    const uint32_t linesPartId = FHeads.Link(head, InvoiceHead::LinesPartLink);
    // The date of sale: a daily report's reported day in its lines part,
    // else the sale data's.
    const bool saleDateInLinesPart = FClass.LinesPartSaleDate != 0;
    const std::string_view saleDateRecord =
        saleDateInLinesPart ? FLinesPart.Record(linesPartId)
                            : FSaleData.Record(FHeads.Link(head, InvoiceHead::SaleDataLink));
    if ((FClass.Sale && recipientRecord.empty()) || FLinesPart.Record(linesPartId).empty() ||
        saleDateRecord.empty())
        return TResult::Objects;
    const TStoredParty recipient = FClass.Sale ? FRecipients.Read(recipientRecord) : TStoredParty();
    TDateTime saleDate = kNullDate;
    if (saleDateInLinesPart) {
        FLinesPart.Open(saleDateRecord);
        // Index 0 is the sale date field, the only one the constructor prepares for such a class.
        saleDate = FLinesPart.Fixed<TDateTime>(saleDateRecord, 0);
    } else {
        saleDate = FSaleData.Read(saleDateRecord).SaleDate;
    }
    const TLineCalcContext context = TLineCalcContext::Of(Settings(data, invoiceData, recipient));
    Money grossPriced = 0;
    if (!ReadLines(linesPartId, context, row.SecondCurrency, grossPriced, nullptr))
        return TResult::Objects;
    // Takes the same context and flag as ReadLines above, so that the groups are finished for the
    // currencies they were summed in.
    row.Rates = FGroups.Finished(context, row.SecondCurrency);
    row.Number = data.Number;
    row.IssueDate = data.IssueDate;
    row.SaleDate = saleDate;
    row.RecipientName = recipient.Name;
    row.RecipientAddress = recipient.Address;
    row.RecipientVatId = recipient.VatId;
    return TResult::Row;
}

// Expects IssueDate, PrintedBy, Totals and, for an RR invoice, PayableAmount to be in the row
// already. A document without sale terms keeps mode 0 and a null due date.
bool TInvoiceRecords::ReadPayments(std::string_view head, uint32_t invoiceDataId,
                                   TInvoiceRow& row) {
    row.PaymentMode = 0;
    row.DueDate = kNullDate;
    if (FClass.Sale) {
        const std::string_view saleData =
            FSaleData.Record(FHeads.Link(head, InvoiceHead::SaleDataLink));
        if (saleData.empty())
            return false;
        const std::string_view termsRecord = FTerms.Record(FSaleData.Read(saleData).TermsLink);
        if (termsRecord.empty())
            return false;
        const TStoredTerms terms = FTerms.Read(termsRecord);
        row.PaymentMode = terms.Mode;
        if (ModeHasDueDate(row.PaymentMode))
            row.DueDate = terms.DueDateFor(row.IssueDate);
    }
    row.Paid = 0;
    row.Remaining = 0;
    if (!row.PaymentInfoKept)
        return true;
    // The one figure of what is paid, as InvoiceStanding counts it from the
    // objects: the amount the invoice settles, its payments and its cash
    // vouchers.
    TPaidRecords records;
    // Set before the loops because a voucher that follows the invoice takes its size from it.
    records.Settled =
        FClass.RRBalance
            ? SettledAmount(RRBalanceAmount(row.Totals.Gross, row.PrintedBy), row.PayableAmount)
            : SettledAmount(1, row.Totals.Gross);
    const uint32_t count = FPaymentIndex->Count(invoiceDataId);
    for (uint32_t k = 0; k < count; ++k) {
        const std::string_view payment = FPayments.Record(FPaymentIndex->IdAt(invoiceDataId, k));
        if (payment.empty())
            return false;
        FPayments.Open(payment);
        if (!records.Add(TPaidRecords::kPayments, FPayments.Fixed<Money>(payment, 0)))
            return false;
    }
    const uint32_t vouchers = FVoucherIndex->Count(invoiceDataId);
    for (uint32_t k = 0; k < vouchers; ++k) {
        // This head is the voucher's and hides the parameter of the same name until the end of the
        // loop body.
        const std::string_view head =
            FVoucherHeads.Part.Record(FVoucherIndex->IdAt(invoiceDataId, k));
        if (head.empty())
            return false;
        FVoucherHeads.Part.Open(head);
        const std::string_view data =
            FVoucherData.Record(FVoucherHeads.Link(head, VoucherHead::DataLink));
        const std::string_view amounts =
            FVoucherAmounts.Record(FVoucherHeads.Link(head, VoucherHead::PaymentDataLink));
        if (data.empty() || amounts.empty())
            return false;
        const uint32_t kind = FVoucherData.Read(data).Kind;
        FVoucherAmounts.Open(amounts);
        // A voucher that follows the invoice holds the amount it settles.
        const Money size =
            FVoucherAmounts.Fixed<uint8_t>(amounts, 1) != 0
                ? CurrencyAbs(records.Settled)
                : CurrencyAbs(AmountToTheGrosz(FVoucherAmounts.Fixed<Money>(amounts, 0)));
        // The size is absolute and the kind alone gives the sign. With a settled amount of -500, a
        // voucher that follows the invoice has size 500 and counts as -500 if it is a kDocKW, else
        // as 500.
        if (!records.Add(TPaidRecords::kVouchers, kind == StoredKind(kDocKW) ? -size : size))
            return false;
    }
    // No standing, like a refused Add above, makes Read answer Objects, so the document's payments
    // are then taken from its objects.
    const std::optional<TPaymentStanding> standing = records.Standing();
    if (!standing)
        return false;
    row.Paid = standing->Paid;
    row.Remaining = standing->Remaining;
    return true;
}

// One row object serves every head, so `appendRow` must copy what it wants to keep past the call.
bool WalkInvoiceRecords(TDBStorage& storage, const TInvoiceClass& invoiceClass,
                        const TDocumentWalk& walk, const TDocumentTypes* kinds, TDateTime from,
                        TDateTime to, bool payments,
                        const std::function<void(const TInvoiceRow& row)>& appendRow) {
    TInvoiceRecords records(storage, invoiceClass);
    if (!records.Usable())
        return false;
    TDocumentWalker walker(storage, walk);
    TInvoiceRow row;
    // Each head is read kPrefetchStages steps after its first hint, each
    // stage kPrefetchDistance heads after the one before. A dated list
    // refuses many heads by their issue date alone, so only the part that
    // holds it is asked for: the others would crowd out what is read.
    constexpr int32_t kPrefetchDistance = 4;
    // Either date alone makes it a dated list, and this takes precedence over `payments`.
    const TInvoiceRecords::TPrefetched parts = from != kNullDate || to != kNullDate
                                                   ? TInvoiceRecords::TPrefetched::Data
                                               : payments ? TInvoiceRecords::TPrefetched::Payments
                                                          : TInvoiceRecords::TPrefetched::Totals;
    for (int32_t i = 0; i < records.Heads().Count(); ++i) {
        // A few documents asked for: nothing read ahead for heads passed over.
        if (walk.OnlyIds == nullptr) {
            // At head i the stages 0 to 3 go to heads i+16, i+12, i+8 and i+4, so head 20 is
            // hinted at i = 4, 8, 12 and 16 before it is read. Prefetch ignores positions past the
            // end.
            for (int stage = 0; stage < TInvoiceRecords::kPrefetchStages; ++stage)
                records.Prefetch(i + (TInvoiceRecords::kPrefetchStages - stage) * kPrefetchDistance,
                                 stage, parts);
        } else if (!WalkTakes(walk, records.Heads().IdAt(i))) {
            continue;
        }
        // A document whose amounts cannot be computed from its records is
        // read from its objects, which show it without them.
        TInvoiceRecords::TResult result = TInvoiceRecords::TResult::Objects;
        try {
            // An exception can leave the row and the sums half filled. That does no harm: the row
            // is not appended, and ReadLines clears the sums for the next document.
            result = records.Read(i, kinds, from, to, payments, row);
        } catch (const EMathError&) {
            result = TInvoiceRecords::TResult::Objects;
        }
        switch (result) {
            case TInvoiceRecords::TResult::Row:
                appendRow(row);
                break;
            case TInvoiceRecords::TResult::Refused:
                break;
            case TInvoiceRecords::TResult::Objects:
                // Visited at once, not gathered for later, so the document keeps its place among
                // the rows.
                walker.Visit(i);
                break;
        }
    }
    // True means the whole store was walked, even if no row came of it; the caller must not walk
    // the documents again.
    return true;
}

}  // namespace Dbstorage
