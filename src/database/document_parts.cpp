/*
 * Binds the parts of a stored document to the fields of their records and copies the values out
 * into plain structs. Prepare hands TRecordPart a list of field numbers with the form of each, and
 * must have succeeded before a record is read. Read then opens the record and fetches each value
 * by its position in that list, not by its field number. The enums below name those positions, so
 * an enum and its list must change together. The last two functions gather values already read
 * into the settings of the line arithmetic.
 */
#include "database/document_parts.h"

#include "framework/objects/object_type_codes.h"
#include "model/base_document.h"
#include "model/calc_mode.h"
#include "model/customer.h"
#include "model/payment_terms.h"
#include "model/product.h"
#include "model/sale_document.h"

namespace Dbstorage {

namespace {

using TForm = TRecordLayout::TForm;

// The positions of each part's values, in the order of its fields below.
namespace DataValue {
// Positions are not field numbers less 92, because the list in Prepare skips 95 and 106: field 94
// is position 2, but 96 is position 3 and 107 is position 13. Swapping two entries of the same
// form, such as Currency and RecalcCurrency, would still compile and silently exchange their
// values.
enum : size_t {
    Kind,
    Number,
    IssueDate,
    Agreement,
    PrintedBy,
    Duplicate,
    DuplicateDate,
    Remarks,
    Currency,
    Recalculate,
    RecalcCurrency,
    ExchangeRate,
    Denominator,
    RecalcMode,
    IssuerLink,
    RecipientLink,
};
}
namespace PartyValue {
// VatId stands before Address here because the list follows the field numbers 422, 423, 424 and
// 437, while TStoredParty declares the address first.
enum : size_t { Name, VatId, Address, Discount };
}
namespace InvoiceDataValue {
enum : size_t { Territory, Discount, DiscountType, VatDate, PaymentInfoKept, CalcMode };
}
namespace SaleDataValue {
enum : size_t { TermsLink, SaleDate };
}
namespace TermsValue {
enum : size_t { TermKind, Count, DueDate, Mode };
}
namespace ProductValue {
// Follows fields 462 to 470 without a gap, so a position is the field number less 462: the tax
// rate, field 468, is position 6.
enum : size_t {
    Name,
    StatSymbol,
    Unit,
    Discount,
    NetPrice,
    GrossPrice,
    TaxRate,
    CalcBy,
    PriceDecimals,
};
}

}  // namespace

// The caller's order of links becomes the numbering that Link uses: with links {20, 10},
// Link(record, 0) reads field 20 and Link(record, 1) field 10. Unlike the other parts, a head has
// no Read of its own, so the caller opens its record through Part.
bool THeadPart::Prepare(const TDBStorage& storage, int32_t type, const std::type_info& headClass,
                        const std::vector<int32_t>& links) {
    std::vector<TRecordPart::TFieldForm> fields;
    for (const int32_t link : links)
        fields.push_back({link, TForm::Fixed4});
    return Part.Prepare(storage, type, headClass, fields);
}

bool TDocumentDataPart::Prepare(const TDBStorage& storage) {
    // The form given here fixes the type that Read may ask for: Fixed4 is read as a 32-bit
    // integer, signed or not, Fixed8 as a double, Fixed1 as a byte, Date as TDateTime, and the
    // text forms through Bytes.
    return Part.Prepare(storage, ObjectType::kBasicDocumentData, typeid(TBasicDocumentData),
                        {{92, TForm::Fixed4},
                         {93, TForm::Text1},
                         {94, TForm::Date},
                         {96, TForm::Text1},
                         {97, TForm::Fixed4},
                         {98, TForm::Fixed1},
                         {99, TForm::Date},
                         {100, TForm::Text2},
                         {101, TForm::Fixed4},
                         {102, TForm::Fixed1},
                         {103, TForm::Fixed4},
                         {104, TForm::Fixed8},
                         {105, TForm::Fixed4},
                         {107, TForm::Fixed4},
                         {kIssuerLink, TForm::Fixed4},
                         {kRecipientLink, TForm::Fixed4}});
}

TStoredDocumentData TDocumentDataPart::Read(std::string_view record) {
    // Opening comes first in each reader, because the fetches that follow rely on the values
    // having been located in this record.
    Part.Open(record);
    TStoredDocumentData data;
    data.Kind = Part.Fixed<uint32_t>(record, DataValue::Kind);
    data.Number = Part.Bytes(record, DataValue::Number);
    data.IssueDate = Part.Fixed<TDateTime>(record, DataValue::IssueDate);
    data.Agreement = Part.Bytes(record, DataValue::Agreement);
    data.PrintedBy = Part.Fixed<uint32_t>(record, DataValue::PrintedBy);
    // Flags are fetched as a byte and compared with zero, so a stored 2 counts as true just as 1
    // does.
    data.Duplicate = Part.Fixed<uint8_t>(record, DataValue::Duplicate) != 0;
    data.DuplicateDate = Part.Fixed<TDateTime>(record, DataValue::DuplicateDate);
    data.Remarks = Part.Bytes(record, DataValue::Remarks);
    data.Currency = Part.Fixed<uint32_t>(record, DataValue::Currency);
    data.Recalculate = Part.Fixed<uint8_t>(record, DataValue::Recalculate) != 0;
    data.RecalcCurrency = Part.Fixed<uint32_t>(record, DataValue::RecalcCurrency);
    data.ExchangeRate = Part.Fixed<double>(record, DataValue::ExchangeRate);
    // The one signed number of this part; the type must stay in step with the int32_t member it
    // fills.
    data.Denominator = Part.Fixed<int32_t>(record, DataValue::Denominator);
    data.RecalcMode = Part.Fixed<uint32_t>(record, DataValue::RecalcMode);
    data.IssuerLink = Part.Fixed<uint32_t>(record, DataValue::IssuerLink);
    data.RecipientLink = Part.Fixed<uint32_t>(record, DataValue::RecipientLink);
    return data;
}

bool TPartyPart::Prepare(const TDBStorage& storage) {
    return Part.Prepare(
        storage, ObjectType::kCustomer, typeid(TCustomer),
        {{422, TForm::Text2}, {423, TForm::Text1}, {424, TForm::Text2}, {437, TForm::Fixed8}});
}

TStoredParty TPartyPart::Read(std::string_view record) {
    Part.Open(record);
    TStoredParty party;
    party.Name = Part.Bytes(record, PartyValue::Name);
    party.Address = Part.Bytes(record, PartyValue::Address);
    party.VatId = Part.Bytes(record, PartyValue::VatId);
    party.Discount = Part.Fixed<double>(record, PartyValue::Discount);
    return party;
}

// Leaves Discount at its default 0 because it was not read, not because the party has none. A
// caller that needs the discount, as for CalcSettingsOf, has to use Read.
TStoredParty TPartyPart::ReadTexts(std::string_view record) {
    // The text the layout keeps last of the three.
    size_t last = PartyValue::Name;
    // Compares places in the layout, not positions in the enum. If Name, VatId and Address lay at
    // places 5, 3 and 7, VatId would not replace Name but Address would, and opening as far as
    // Address covers all three.
    for (const size_t k : {PartyValue::VatId, PartyValue::Address})
        if (Part.Fields[k] > Part.Fields[last])
            last = k;
    Part.OpenTo(record, last);
    TStoredParty party;
    party.Name = Part.Bytes(record, PartyValue::Name);
    party.Address = Part.Bytes(record, PartyValue::Address);
    party.VatId = Part.Bytes(record, PartyValue::VatId);
    return party;
}

bool TInvoiceDataPart::Prepare(const TDBStorage& storage) {
    return Part.Prepare(storage, ObjectType::kBasicInvoiceData, typeid(TBasicInvoiceData),
                        {{135, TForm::Fixed4},
                         {136, TForm::Fixed8},
                         {137, TForm::Fixed4},
                         {138, TForm::Date},
                         {139, TForm::Fixed1},
                         {140, TForm::Fixed4}});
}

TStoredInvoiceData TInvoiceDataPart::Read(std::string_view record) {
    Part.Open(record);
    TStoredInvoiceData data;
    data.Territory = Part.Fixed<uint32_t>(record, InvoiceDataValue::Territory);
    data.Discount = Part.Fixed<double>(record, InvoiceDataValue::Discount);
    data.DiscountType = Part.Fixed<uint32_t>(record, InvoiceDataValue::DiscountType);
    data.VatDate = Part.Fixed<TDateTime>(record, InvoiceDataValue::VatDate);
    data.PaymentInfoKept = Part.Fixed<uint8_t>(record, InvoiceDataValue::PaymentInfoKept) != 0;
    data.CalcMode = Part.Fixed<uint32_t>(record, InvoiceDataValue::CalcMode);
    return data;
}

// Only the VAT date may be fetched after this shorter opening; a value that the layout keeps
// further on needs Open or an OpenTo of its own.
TDateTime TInvoiceDataPart::VatDate(std::string_view record) {
    Part.OpenTo(record, InvoiceDataValue::VatDate);
    return Part.Fixed<TDateTime>(record, InvoiceDataValue::VatDate);
}

bool TSaleDataPart::Prepare(const TDBStorage& storage) {
    return Part.Prepare(storage, ObjectType::kSaleDocumentData, typeid(TSaleDocumentData),
                        {{kPaymentTermsLink, TForm::Fixed4}, {182, TForm::Date}});
}

TStoredSaleData TSaleDataPart::Read(std::string_view record) {
    Part.Open(record);
    // The braces fill TStoredSaleData in the order its members are declared, so the terms link
    // must stay first in the struct and here.
    return {Part.Fixed<uint32_t>(record, SaleDataValue::TermsLink),
            Part.Fixed<TDateTime>(record, SaleDataValue::SaleDate)};
}

// The terms hold no issue date, so the caller passes the one from the document's data part. The
// stored explicit date goes along whatever the kind of term, and the choice is left to
// ComputeDueDate.
TDateTime TStoredTerms::DueDateFor(TDateTime issueDate) const {
    return ComputeDueDate(TermKind, Count, DueDate, issueDate);
}

bool TTermsPart::Prepare(const TDBStorage& storage) {
    return Part.Prepare(
        storage, ObjectType::kPaymentTerms, typeid(TPaymentTerms),
        {{162, TForm::Fixed4}, {163, TForm::Fixed4}, {164, TForm::Date}, {165, TForm::Fixed4}});
}

TStoredTerms TTermsPart::Read(std::string_view record) {
    Part.Open(record);
    TStoredTerms terms;
    terms.TermKind = Part.Fixed<uint32_t>(record, TermsValue::TermKind);
    terms.Count = Part.Fixed<int32_t>(record, TermsValue::Count);
    terms.DueDate = Part.Fixed<TDateTime>(record, TermsValue::DueDate);
    terms.Mode = Part.Fixed<uint32_t>(record, TermsValue::Mode);
    return terms;
}

bool TProductPart::Prepare(const TDBStorage& storage) {
    return Part.Prepare(storage, ObjectType::kProduct, typeid(TProduct),
                        {{462, TForm::Text2},
                         {463, TForm::Text1},
                         {464, TForm::Text1},
                         {465, TForm::Fixed8},
                         {466, TForm::Fixed8},
                         {467, TForm::Fixed8},
                         {468, TForm::Fixed8},
                         {469, TForm::Fixed4},
                         {470, TForm::Fixed1}});
}

TStoredProduct TProductPart::Read(std::string_view record) {
    Part.Open(record);
    TStoredProduct product;
    product.Name = Part.Bytes(record, ProductValue::Name);
    product.StatSymbol = Part.Bytes(record, ProductValue::StatSymbol);
    product.Unit = Part.Bytes(record, ProductValue::Unit);
    // A reference into the product being returned, so the assignments below fill its Values
    // directly. Quantity is not assigned, and a caller must put in the one read by TQuantityPart
    // before it computes a line.
    TLineValues& values = product.Values;
    values.TaxRate = Part.Fixed<double>(record, ProductValue::TaxRate);
    values.NetPrice = Part.Fixed<Money>(record, ProductValue::NetPrice);
    values.GrossPrice = Part.Fixed<Money>(record, ProductValue::GrossPrice);
    values.PriceDecimals = Part.Fixed<uint8_t>(record, ProductValue::PriceDecimals);
    values.CalcBy = Part.Fixed<uint32_t>(record, ProductValue::CalcBy);
    // The product's own discount; the document's and the recipient's reach the arithmetic
    // separately, through CalcSettingsOf.
    values.ProductDiscount = Part.Fixed<double>(record, ProductValue::Discount);
    return product;
}

// Spares readers that need nothing but the rate from walking the rest of the record and building
// the text views.
double TProductPart::TaxRate(std::string_view record) {
    Part.OpenTo(record, ProductValue::TaxRate);
    return Part.Fixed<double>(record, ProductValue::TaxRate);
}

bool TQuantityPart::Prepare(const TDBStorage& storage) {
    return Part.Prepare(storage, ObjectType::kProductQuantity, typeid(TProductQuantity),
                        {{233, TForm::Fixed8}});
}

double TQuantityPart::Read(std::string_view record) {
    Part.Open(record);
    // The list in Prepare has a single field, so its position is 0 and no enum names it.
    return Part.Fixed<double>(record, 0);
}

// Joins values from three records: the data part, the invoice data part and the recipient's party.
// CalcMode is converted from its stored number by CalcModeOf, while DiscountType is passed on as
// stored.
TCalcSettings CalcSettingsOf(const TStoredDocumentData& data, const TStoredInvoiceData& invoiceData,
                             double recipientDiscount) {
    TCalcSettings settings;
    settings.CalcMode = CalcModeOf(invoiceData.CalcMode);
    settings.DiscountType = invoiceData.DiscountType;
    settings.Discount = invoiceData.Discount;
    settings.RecipientDiscount = recipientDiscount;
    settings.Conversion = ConversionSettingsOf(data);
    return settings;
}

// Copies the settings even when Recalculate is false, so a user of the result must test that flag
// before applying the rate.
TConversionSettings ConversionSettingsOf(const TStoredDocumentData& data) {
    TConversionSettings settings;
    settings.Recalculate = data.Recalculate;
    settings.Currency = data.Currency;
    settings.RecalcCurrency = data.RecalcCurrency;
    settings.ExchangeRate = data.ExchangeRate;
    settings.Denominator = data.Denominator;
    settings.RecalcMode = data.RecalcMode;
    return settings;
}

}  // namespace Dbstorage
