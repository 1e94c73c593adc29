#include "database/invoice_records.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "database/date_filter.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/global_container.h"
#include "model/calc_mode.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/money_arithmetic.h"
#include "model/payment.h"
#include "model/payment_terms.h"
#include "model/product.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model/sale_document.h"
#include "platform/textconv/unicode.h"

namespace Dbstorage {

namespace {

using TForm = TRecordLayout::TForm;
using namespace ObjectType;

// The positions of the values each part reads, in the order of the fields
// given to Prepare.
namespace Head {
enum : size_t { DataLink, InvoiceDataLink, LinesPartLink, SaleDataLink };
}
namespace Data {
enum : size_t {
    Kind,
    Number,
    IssueDate,
    Duplicate,
    Currency,
    Recalculate,
    RecalcCurrency,
    ExchangeRate,
    Denominator,
    RecalcMode,
    RecipientLink,
    PrintedBy,
    IssuerLink,
};
}
namespace RRData {
enum : size_t { Compensate, Method, Percent, PerUnitRate, Approximate };
}
namespace Recipient {
enum : size_t { Name, Discount, Address, VatId };
}
namespace InvoiceData {
enum : size_t { Discount, DiscountType, PaymentInfoKept, CalcMode, Territory, VatDate };
}
namespace SaleData {
enum : size_t { TermsLink, SaleDate };
}
namespace Terms {
enum : size_t { Kind, Count, DueDate, Mode };
}
namespace Line {
enum : size_t { ProductLink, QuantityLink };
}
namespace Product {
enum : size_t { Name, Discount, NetPrice, GrossPrice, TaxRate, CalcBy, PriceDecimals };
}

}  // namespace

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

const TInvoiceClass* InvoiceClassOf(int32_t headType) {
    for (const TInvoiceClass* invoiceClass :
         {&kRegularInvoiceClass, &kReceiptClass, &kMarginInvoiceClass, &kDailyReportClass,
          &kRRInvoiceClass}) {
        if (invoiceClass->HeadType == headType)
            return invoiceClass;
    }
    return nullptr;
}

TInvoiceRecords::TInvoiceRecords(const TDBStorage& storage, const TInvoiceClass& invoiceClass)
    : FStorage(storage), FClass(invoiceClass) {
    // The documents this reader stands in for are those the factory builds
    // for the head store: exactly of the class described.
    const std::unique_ptr<TBasicDataObject> probe =
        CreateDataObject(static_cast<uint32_t>(FClass.HeadType), true);
    if (probe == nullptr || typeid(*probe) != *FClass.HeadClass)
        return;
    std::vector<TFieldForm> headFields = {{kDocumentDataLink, TForm::Fixed4},
                                          {kInvoiceDataLink, TForm::Fixed4},
                                          {FClass.LinesPartLink, TForm::Fixed4}};
    if (FClass.Sale)
        headFields.push_back({kSaleDataLink, TForm::Fixed4});
    // The values the lines part keeps besides the lines: a daily report's
    // date of sale, an RR invoice's fund settings.
    std::vector<TFieldForm> linesPartFields;
    if (FClass.LinesPartSaleDate != 0)
        linesPartFields.push_back({FClass.LinesPartSaleDate, TForm::Date});
    if (FClass.RRBalance)
        linesPartFields = {{712, TForm::Fixed1},
                           {714, TForm::Fixed4},
                           {715, TForm::Fixed8},
                           {716, TForm::Fixed8},
                           {717, TForm::Fixed1}};
    FUsable =
        Prepare(FHeads, FClass.HeadType, *FClass.HeadClass, headFields) &&
        Prepare(FData, kBasicDocumentData, typeid(TBasicDocumentData),
                {{92, TForm::Fixed4},
                 {93, TForm::Text1},
                 {94, TForm::Date},
                 {98, TForm::Fixed1},
                 {101, TForm::Fixed4},
                 {102, TForm::Fixed1},
                 {103, TForm::Fixed4},
                 {104, TForm::Fixed8},
                 {105, TForm::Fixed4},
                 {107, TForm::Fixed4},
                 {kRecipientLink, TForm::Fixed4},
                 {97, TForm::Fixed4},
                 {kIssuerLink, TForm::Fixed4}}) &&
        Prepare(FRecipients, kCustomer, typeid(TCustomer),
                {{422, TForm::Text2},
                 {437, TForm::Fixed8},
                 {424, TForm::Text2},
                 {423, TForm::Text1}}) &&
        Prepare(FInvoiceData, kBasicInvoiceData, typeid(TBasicInvoiceData),
                {{136, TForm::Fixed8},
                 {137, TForm::Fixed4},
                 {139, TForm::Fixed1},
                 {140, TForm::Fixed4},
                 {135, TForm::Fixed4},
                 {138, TForm::Date}}) &&
        Prepare(FSaleData, kSaleDocumentData, typeid(TSaleDocumentData),
                {{kPaymentTermsLink, TForm::Fixed4}, {182, TForm::Date}}) &&
        Prepare(FTerms, kPaymentTerms, typeid(TPaymentTerms),
                {{162, TForm::Fixed4},
                 {163, TForm::Fixed4},
                 {164, TForm::Date},
                 {165, TForm::Fixed4}}) &&
        Prepare(FLinesPart, FClass.LinesPartType, *FClass.LinesPartClass, linesPartFields) &&
        Prepare(FLines, FClass.LineType, *FClass.LineClass,
                {{FClass.ProductLink, TForm::Fixed4}, {FClass.QuantityLink, TForm::Fixed4}}) &&
        Prepare(FProducts, kProduct, typeid(TProduct),
                {{462, TForm::Text2},
                 {465, TForm::Fixed8},
                 {466, TForm::Fixed8},
                 {467, TForm::Fixed8},
                 {468, TForm::Fixed8},
                 {469, TForm::Fixed4},
                 {470, TForm::Fixed1}}) &&
        Prepare(FQuantities, kProductQuantity, typeid(TProductQuantity), {{233, TForm::Fixed8}}) &&
        Prepare(FPayments, kPayment, typeid(TPayment), {{1194, TForm::Fixed8}});
    if (!FUsable)
        return;
    if (FClass.LinesPartSaleDate != 0) {
        FSaleDatePart = &FLinesPart;
        FSaleDateLink = Head::LinesPartLink;
    } else if (FClass.Sale) {
        FSaleDatePart = &FSaleData;
        FSaleDateLink = Head::SaleDataLink;
        FSaleDateValue = SaleData::SaleDate;
    }
    FLineIndex = FLines.Store->FindIndex(static_cast<uint32_t>(FClass.LineOwnerField));
    FPaymentIndex = FPayments.Store->FindIndex(kPaymentsListLink);
    FUsable = FLineIndex != nullptr && FPaymentIndex != nullptr;
}

TInvoiceRecords::TResult TInvoiceRecords::Read(int32_t position, const TDocumentTypes* kinds,
                                               TDateTime from, TDateTime to, bool payments,
                                               TInvoiceRow& row) {
    const std::string_view head = FHeads.Store->RecordAt(position);
    if (head.empty())
        return TResult::Objects;
    FHeads.Open(head);
    const std::string_view data = FData.Record(FHeads.Fixed<uint32_t>(head, Head::DataLink));
    if (data.empty())
        return TResult::Objects;
    FData.Open(data);
    row.IssueDate = FData.Fixed<TDateTime>(data, Data::IssueDate);
    row.Kind = FData.Fixed<uint32_t>(data, Data::Kind);
    if (!IssuedWithin(row.IssueDate, from, to) || (kinds != nullptr && !kinds->Contains(row.Kind)))
        return TResult::Refused;

    // A document that names no recipient (a daily report) reads none.
    const std::string_view recipient =
        FClass.Sale ? FRecipients.Record(FData.Fixed<uint32_t>(data, Data::RecipientLink))
                    : std::string_view();
    const std::string_view invoiceData =
        FInvoiceData.Record(FHeads.Fixed<uint32_t>(head, Head::InvoiceDataLink));
    const uint32_t linesPartId = FHeads.Fixed<uint32_t>(head, Head::LinesPartLink);
    if ((FClass.Sale && recipient.empty()) || invoiceData.empty() ||
        FLinesPart.Record(linesPartId).empty())
        return TResult::Objects;
    if (FClass.Sale)
        FRecipients.Open(recipient);
    FInvoiceData.Open(invoiceData);

    row.Type = FClass.HeadType;
    row.Terms = FClass.Sale;
    row.Id = TRecordLayout::IdOf(head);
    row.Number = FData.Bytes(data, Data::Number);
    row.Duplicate = FData.Fixed<uint8_t>(data, Data::Duplicate) != 0;
    row.RecipientName =
        FClass.Sale ? FRecipients.Bytes(recipient, Recipient::Name) : std::string_view();
    row.Currency = FData.Fixed<uint32_t>(data, Data::Currency);
    row.PrintedBy = FData.Fixed<uint32_t>(data, Data::PrintedBy);

    const TLineCalcContext context = TLineCalcContext::Of(Settings(data, invoiceData, recipient));
    Money grossPriced = 0;
    row.Products.clear();
    if (!ReadLines(linesPartId, context, false, grossPriced, &row.Products))
        return TResult::Objects;
    // A gross-priced document shows its total as net and gross, no tax.
    row.Totals = FClass.GrossPriced ? TBasicInvoice::TTotals{grossPriced, 0, grossPriced}
                                    : SumRateTotals(FGroups.Finished(context, false));

    if (FClass.RRBalance && !ReadRRValues(data, linesPartId, row))
        return TResult::Objects;

    row.PaymentInfoKept =
        FInvoiceData.Fixed<uint8_t>(invoiceData, InvoiceData::PaymentInfoKept) != 0;
    if (payments && !ReadPayments(head, TRecordLayout::IdOf(invoiceData), row))
        return TResult::Objects;
    return TResult::Row;
}

void TInvoiceRecords::Prefetch(int32_t position, int stage, TPrefetched parts) const {
    if (position >= FHeads.Store->Count())
        return;
    const std::string_view head = FHeads.Store->RecordAt(position);
    if (stage == 0) {
        __builtin_prefetch(head.data());
        return;
    }
    if (!FHeads.InPlace(head))
        return;
    const auto prefetch = [&](const TPart& part, size_t link) {
        part.Store->PrefetchRecordOfId(FHeads.Fixed<uint32_t>(head, link), stage - 1);
    };
    if (parts == TPrefetched::InvoiceData) {
        prefetch(FInvoiceData, Head::InvoiceDataLink);
        return;
    }
    prefetch(FData, Head::DataLink);
    if (parts == TPrefetched::Data)
        return;
    prefetch(FInvoiceData, Head::InvoiceDataLink);
    if (parts == TPrefetched::Payments && FClass.Sale)
        prefetch(FSaleData, Head::SaleDataLink);
}

TCalcSettings TInvoiceRecords::Settings(std::string_view data, std::string_view invoiceData,
                                        std::string_view recipient) const {
    TCalcSettings settings;
    settings.CalcMode =
        CalcModeOf(FInvoiceData.Fixed<uint32_t>(invoiceData, InvoiceData::CalcMode));
    settings.DiscountType = FInvoiceData.Fixed<uint32_t>(invoiceData, InvoiceData::DiscountType);
    settings.Discount = FInvoiceData.Fixed<double>(invoiceData, InvoiceData::Discount);
    settings.RecipientDiscount =
        FClass.Sale ? FRecipients.Fixed<double>(recipient, Recipient::Discount) : 0.0;
    settings.Recalculate = FData.Fixed<uint8_t>(data, Data::Recalculate) != 0;
    settings.Currency = FData.Fixed<uint32_t>(data, Data::Currency);
    settings.RecalcCurrency = FData.Fixed<uint32_t>(data, Data::RecalcCurrency);
    settings.ExchangeRate = FData.Fixed<double>(data, Data::ExchangeRate);
    settings.Denominator = FData.Fixed<int32_t>(data, Data::Denominator);
    settings.RecalcMode = FData.Fixed<uint32_t>(data, Data::RecalcMode);
    return settings;
}

bool TInvoiceRecords::ReadRRValues(std::string_view data, uint32_t linesPartId, TInvoiceRow& row) {
    const std::string_view issuer =
        FRecipients.Record(FData.Fixed<uint32_t>(data, Data::IssuerLink));
    const std::string_view linesPart = FLinesPart.Record(linesPartId);
    if (issuer.empty() || linesPart.empty())
        return false;
    FRecipients.Open(issuer);
    row.IssuerName = FRecipients.Bytes(issuer, Recipient::Name);
    FLinesPart.Open(linesPart);
    const bool compensate = FLinesPart.Fixed<uint8_t>(linesPart, RRData::Compensate) != 0;
    row.FundAmount = RRFundAmount(compensate, FLinesPart.Fixed<uint32_t>(linesPart, RRData::Method),
                                  FLinesPart.Fixed<double>(linesPart, RRData::Percent),
                                  FLinesPart.Fixed<Money>(linesPart, RRData::PerUnitRate),
                                  FLinesPart.Fixed<uint8_t>(linesPart, RRData::Approximate) != 0,
                                  row.Totals.Net, FQuantitySum);
    row.PayableAmount =
        compensate ? MoneyDifference(row.Totals.Gross, row.FundAmount) : row.Totals.Gross;
    return true;
}

bool TInvoiceRecords::ReadLines(uint32_t linesPartId, const TLineCalcContext& context,
                                bool withRecalc, Money& grossPriced, std::string* products) {
    FGroups.Clear();
    FQuantitySum = 0.0;
    const uint32_t count = FLineIndex->Count(linesPartId);
    for (uint32_t k = 0; k < count; ++k) {
        const std::string_view line = FLines.Record(FLineIndex->IdAt(linesPartId, k));
        if (line.empty())
            return false;
        FLines.Open(line);
        const std::string_view product =
            FProducts.Record(FLines.Fixed<uint32_t>(line, Line::ProductLink));
        const std::string_view quantity =
            FQuantities.Record(FLines.Fixed<uint32_t>(line, Line::QuantityLink));
        if (product.empty() || quantity.empty())
            return false;
        FProducts.Open(product);
        FQuantities.Open(quantity);
        TLineValues values;
        values.Quantity = FQuantities.Fixed<double>(quantity, 0);
        FQuantitySum += values.Quantity;
        values.TaxRate = FProducts.Fixed<double>(product, Product::TaxRate);
        values.NetPrice = FProducts.Fixed<Money>(product, Product::NetPrice);
        values.GrossPrice = FProducts.Fixed<Money>(product, Product::GrossPrice);
        values.PriceDecimals = FProducts.Fixed<uint8_t>(product, Product::PriceDecimals);
        values.CalcBy = FProducts.Fixed<uint32_t>(product, Product::CalcBy);
        values.ProductDiscount = FProducts.Fixed<double>(product, Product::Discount);
        if (FClass.GrossPriced)
            grossPriced = MoneySum(grossPriced, GrossPricedLineAmount(values, context));
        else
            FGroups.Add(values.TaxRate, ComputeLineAmounts(values, context, withRecalc));
        if (products != nullptr) {
            textconv::AppendWellFormedUtf8(*products, FProducts.Bytes(product, Product::Name));
            *products += "\r\n";
        }
    }
    return true;
}

TInvoiceRecords::TResult TInvoiceRecords::ReadRegister(
    int32_t position, const std::function<bool(TDateTime vatDate)>& vatDateIn,
    const std::function<bool(const TRegisterHead& head, bool& secondCurrency)>& enters,
    TRegisterRow& row) {
    if (FClass.GrossPriced || FSaleDatePart == nullptr)
        return TResult::Objects;
    const std::string_view head = FHeads.Store->RecordAt(position);
    if (head.empty())
        return TResult::Objects;
    FHeads.Open(head);
    // Most heads of a year lie outside a month or a quarter: the VAT date
    // comes first, alone.
    const std::string_view invoiceData =
        FInvoiceData.Record(FHeads.Fixed<uint32_t>(head, Head::InvoiceDataLink));
    if (invoiceData.empty())
        return TResult::Objects;
    FInvoiceData.Open(invoiceData);
    TRegisterHead values;
    values.VatDate = FInvoiceData.Fixed<TDateTime>(invoiceData, InvoiceData::VatDate);
    if (!vatDateIn(values.VatDate))
        return TResult::Refused;
    const std::string_view data = FData.Record(FHeads.Fixed<uint32_t>(head, Head::DataLink));
    if (data.empty())
        return TResult::Objects;
    FData.Open(data);
    values.Territory = FInvoiceData.Fixed<uint32_t>(invoiceData, InvoiceData::Territory);
    values.Kind = FData.Fixed<uint32_t>(data, Data::Kind);
    values.Duplicate = FData.Fixed<uint8_t>(data, Data::Duplicate) != 0;
    values.Currency = FData.Fixed<uint32_t>(data, Data::Currency);
    values.Recalculate = FData.Fixed<uint8_t>(data, Data::Recalculate) != 0;
    values.RecalcCurrency = FData.Fixed<uint32_t>(data, Data::RecalcCurrency);
    row.SecondCurrency = false;
    if (!enters(values, row.SecondCurrency))
        return TResult::Refused;

    const std::string_view recipient =
        FClass.Sale ? FRecipients.Record(FData.Fixed<uint32_t>(data, Data::RecipientLink))
                    : std::string_view();
    const uint32_t linesPartId = FHeads.Fixed<uint32_t>(head, Head::LinesPartLink);
    const std::string_view saleDate =
        FSaleDatePart->Record(FHeads.Fixed<uint32_t>(head, FSaleDateLink));
    if ((FClass.Sale && recipient.empty()) || FLinesPart.Record(linesPartId).empty() ||
        saleDate.empty())
        return TResult::Objects;
    if (FClass.Sale)
        FRecipients.Open(recipient);
    FSaleDatePart->Open(saleDate);
    const TLineCalcContext context = TLineCalcContext::Of(Settings(data, invoiceData, recipient));
    Money grossPriced = 0;
    if (!ReadLines(linesPartId, context, row.SecondCurrency, grossPriced, nullptr))
        return TResult::Objects;
    row.Rates = FGroups.Finished(context, row.SecondCurrency);
    row.Number = FData.Bytes(data, Data::Number);
    row.IssueDate = FData.Fixed<TDateTime>(data, Data::IssueDate);
    row.SaleDate = FSaleDatePart->Fixed<TDateTime>(saleDate, FSaleDateValue);
    row.RecipientName =
        FClass.Sale ? FRecipients.Bytes(recipient, Recipient::Name) : std::string_view();
    row.RecipientAddress =
        FClass.Sale ? FRecipients.Bytes(recipient, Recipient::Address) : std::string_view();
    row.RecipientVatId =
        FClass.Sale ? FRecipients.Bytes(recipient, Recipient::VatId) : std::string_view();
    return TResult::Row;
}

bool TInvoiceRecords::ReadPayments(std::string_view head, uint32_t invoiceDataId,
                                   TInvoiceRow& row) {
    row.PaymentMode = 0;
    row.DueDate = kNullDate;
    if (FClass.Sale) {
        const std::string_view saleData =
            FSaleData.Record(FHeads.Fixed<uint32_t>(head, Head::SaleDataLink));
        if (saleData.empty())
            return false;
        FSaleData.Open(saleData);
        const std::string_view terms = FTerms.Record(FSaleData.Fixed<uint32_t>(saleData, 0));
        if (terms.empty())
            return false;
        FTerms.Open(terms);
        row.PaymentMode = FTerms.Fixed<uint32_t>(terms, Terms::Mode);
        if (ModeHasDueDate(row.PaymentMode))
            row.DueDate =
                ComputeDueDate(FTerms.Fixed<uint32_t>(terms, Terms::Kind),
                               FTerms.Fixed<int32_t>(terms, Terms::Count),
                               FTerms.Fixed<TDateTime>(terms, Terms::DueDate), row.IssueDate);
    }
    row.Paid = 0;
    row.Remaining = 0;
    if (!row.PaymentInfoKept)
        return true;
    const uint32_t count = FPaymentIndex->Count(invoiceDataId);
    for (uint32_t k = 0; k < count; ++k) {
        const std::string_view payment = FPayments.Record(FPaymentIndex->IdAt(invoiceDataId, k));
        if (payment.empty())
            return false;
        FPayments.Open(payment);
        row.Paid = MoneySum(row.Paid, FPayments.Fixed<Money>(payment, 0));
    }
    // What the invoice's balance leaves after them.
    const Money balance = FClass.RRBalance ? RRBalanceAmount(row.Totals.Gross, row.PrintedBy)
                                           : CurrencyAbs(row.Totals.Gross);
    row.Remaining = MoneyDifference(balance, row.Paid);
    return true;
}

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
    const TInvoiceRecords::TPrefetched parts = from != kNullDate || to != kNullDate
                                                   ? TInvoiceRecords::TPrefetched::Data
                                               : payments ? TInvoiceRecords::TPrefetched::Payments
                                                          : TInvoiceRecords::TPrefetched::Totals;
    for (int32_t i = 0; i < records.Heads().Count(); ++i) {
        // A few documents asked for: nothing read ahead for heads passed over.
        if (walk.OnlyIds == nullptr) {
            for (int stage = 0; stage < TInvoiceRecords::kPrefetchStages; ++stage)
                records.Prefetch(i + (TInvoiceRecords::kPrefetchStages - stage) * kPrefetchDistance,
                                 stage, parts);
        } else if (!WalkTakes(walk, records.Heads().IdAt(i))) {
            continue;
        }
        switch (records.Read(i, kinds, from, to, payments, row)) {
            case TInvoiceRecords::TResult::Row:
                appendRow(row);
                break;
            case TInvoiceRecords::TResult::Refused:
                break;
            case TInvoiceRecords::TResult::Objects:
                walker.Visit(i);
                break;
        }
    }
    return true;
}

}  // namespace Dbstorage
