/*
 * Turns a document of the old format into a newly built document of the current model, chosen by
 * the old kind number. ConvertDocument picks the target class and a converter; Converted checks
 * the old record's class, has MakeDocument build the target, gives it its dates and runs the
 * converter on it. The converters here fill the invoice data and parties through shared helpers,
 * then the fields of their own kind and, where there are any, the item lines. Line lists are
 * refilled in the old order through AddLine, whose result is written through SnapshotOf and
 * QuantityOf. An exception partway leaves the target partly filled.
 */
#include "legacy/legacy_document_mapping.h"

#include <stdexcept>

#include "framework/objects/object_factory.h"
#include "framework/objects/object_type_codes.h"
#include "legacy/legacy_payment_documents.h"
#include "model/new_document_dates.h"
#include "model/payment_document.h"

namespace {

// A new line appended to `lines`, marked new; the factory must build the
// list's element class.
template <class TLine>
TLine& AddLine(TBasicObjectList& lines) {
    // A null from AddNew and an element of another class both end as a null pointer here, so one
    // check covers both. The list is asked for the element before the check, so a failure can come
    // after the list has already changed.
    auto* line = dynamic_cast<TLine*>(lines.AddNew());
    if (line == nullptr)
        throw std::logic_error("The object factory builds no item line of this document.");
    line->IsNew = true;
    return *line;
}

// The product snapshot and quantity parts of a line built with its parts.
template <class TLine>
TProduct& SnapshotOf(const TLine& line) {
    // The line is taken as const, yet the part it points to is returned writable: the converters
    // fill the snapshot in place.
    TProduct* product = line.GetProduct();
    if (product == nullptr)
        throw std::logic_error("An item line was built without its product snapshot.");
    return *product;
}

template <class TLine>
TProductQuantity& QuantityOf(const TLine& line) {
    TProductQuantity* quantity = line.GetQuantity();
    if (quantity == nullptr)
        throw std::logic_error("An item line was built without its quantity.");
    return *quantity;
}

// The texts and the quantity that both gross-priced line kinds carry.
void ConvertGrossPricedLine(TGrossPricedRecord& line, const TLegacy_SimplifiedDocumentRecord& old) {
    // The price is left out on purpose of order: margin lines must set their tax rate between
    // these texts and the price, so each caller calls SetGrossPrice itself.
    TProduct& product = SnapshotOf(line);
    product.Name.SetUTF8Text(old.Name);
    product.Unit.SetUTF8Text(old.Unit);
    Legacy::ConvertQuantity(QuantityOf(line), old.Quantity);
}

// The price operation: the gross price as the base, the net price derived.
void SetGrossPrice(TGrossPricedRecord& line, Money price) {
    // The setter derives the other price and can leave the range of money; the wrapper lets that
    // surface as the format error callers expect from a bad old record.
    Legacy::CarryMathErrorsAsFormatErrors([&] { line.SetPrice(price); });
}

// Fills one side, before or after, of a correction line. Both unit prices and all three amounts
// are assigned directly instead of through SetGrossPrice, so a stored pair that rounding would not
// reproduce stays exactly as the old correction had it.
void ConvertState(TCrtSubrecord& state, const TLegacy_CrtSubrecord& old) {
    TProduct& product = SnapshotOf(state);
    product.NetPrice = old.NetPrice;
    product.GrossPrice = old.GrossPrice;
    state.NetAmount = old.NetValue;
    state.GrossAmount = old.GrossValue;
    state.TaxAmount = old.TaxAmount;
    // A rate that is not finite stops the conversion here, when the prices and amounts of this
    // state are already written.
    product.TaxRate = Legacy::RequireFiniteNumber(old.TaxRate, TLegacyNumberField::TaxRate);
    product.CalcBy = Legacy::ConvertCalculationBase(old.CalculationBase);
    Legacy::ConvertQuantity(QuantityOf(state), old.Quantity);
    product.Unit.SetUTF8Text(old.Unit);
    product.Discount = old.GetDiscount();
}

// Builds an object by type code and narrows it to TDocument. Null means that the factory made
// nothing or made an object of another class.
template <class TDocument>
std::unique_ptr<TDocument> MakeDocument(TObjectTypeCode typeCode) {
    std::unique_ptr<TBasicDataObject> made = CreateDataObject(typeCode, false);
    auto* document = dynamic_cast<TDocument*>(made.get());
    if (document == nullptr)
        return nullptr;
    // Ownership is released only after the cast has succeeded. On the early return above, `made`
    // still owns the object and destroys it.
    made.release();
    return std::unique_ptr<TDocument>(document);
}

// The new document of `typeCode` filled by `convert` from `old` when `old`
// is of the class `TOld`; null otherwise.
template <class TDocument, class TOld, class TConvert>
std::unique_ptr<TBasicDocument> Converted(TObjectTypeCode typeCode,
                                          const TLegacy_BasicDocument& old,
                                          const Legacy::TCurrencyIdLookup& currencyId,
                                          TConvert convert) {
    // The kind number and the class of the old record are separate facts, so the class is checked
    // before anything is built. A record of kind 7 that is not a TLegacy_Receipt gives null
    // instead of a wrongly read receipt.
    const auto* record = dynamic_cast<const TOld*>(&old);
    if (record == nullptr)
        return nullptr;
    std::unique_ptr<TDocument> document = MakeDocument<TDocument>(typeCode);
    if (document == nullptr)
        return nullptr;
    // Every date comes from the old record; one it had no field for is the
    // old document's own day, never the day the data happens to be converted.
    SetNewDocumentDates(*document, old.IssueDate);
    // The converter runs after the dates are set, so a date it writes itself replaces the one
    // taken from IssueDate. If it throws, the half-filled document is destroyed with its pointer.
    convert(*document, *record, currencyId);
    return document;
}

}  // namespace

namespace Legacy {

// Serves the lists of regular invoices, RR invoices and daily reports. AddLine therefore asks only
// for the shared base TRegInvoiceRecordBase, and a list's own element class may derive from it.
void ConvertInvoiceRecords(TRegularInvoiceRecordsListBase& lines,
                           const TLegacy_RegInvoiceRecordsContainer& old) {
    lines.RemoveAll();
    for (int i = 0; i < old.GetCount(); ++i) {
        const TLegacy_RegInvoiceRecord& record = *old.getPointer(i);
        auto& line = AddLine<TRegInvoiceRecordBase>(lines);
        ConvertProduct(SnapshotOf(line), record);
        ConvertQuantity(QuantityOf(line), record.Quantity);
    }
}

// No tax rate is passed on for a receipt line, so the net price is derived with the rate the new
// line was built with.
void ConvertReceiptRecords(TReceiptRecordsList& lines, const TLegacy_ReceiptRecordsContainer& old) {
    lines.RemoveAll();
    for (int i = 0; i < old.GetCount(); ++i) {
        const TLegacy_SimplifiedDocumentRecord& record = *old.getPointer(i);
        auto& line = AddLine<TGrossPricedRecord>(lines);
        ConvertGrossPricedLine(line, record);
        SetGrossPrice(line, record.Price);
        line.SetDiscount(record.GetDiscount());
    }
}

void ConvertMarginRecords(TMarginInvoiceRecordsList& lines,
                          const TLegacy_MrgInvoiceRecordsContainer& old) {
    lines.RemoveAll();
    for (int i = 0; i < old.GetCount(); ++i) {
        // The cast is not checked at run time: it relies on the margin container holding
        // TLegacy_MrgInvoiceRecord elements. Symbol and TaxRate are read through it.
        const auto& record = static_cast<const TLegacy_MrgInvoiceRecord&>(*old.getPointer(i));
        auto& line = AddLine<TGrossPricedRecord>(lines);
        ConvertGrossPricedLine(line, record);
        line.SetDiscount(record.GetDiscount());
        TProduct& product = SnapshotOf(line);
        product.StatSymbol.SetUTF8Text(record.Symbol);
        product.TaxRate = RequireFiniteNumber(record.TaxRate, TLegacyNumberField::TaxRate);
        // The rate is set first: the net price follows from it.
        SetGrossPrice(line, record.Price);
    }
}

void ConvertCorrectionRecords(TCrtInvoiceRecordsList& lines,
                              const TLegacy_CrtInvoiceRecordsContainer& old) {
    lines.RemoveAll();
    for (int i = 0; i < old.GetCount(); ++i) {
        const TLegacy_CrtInvoiceRecord& record = *old.getPointer(i);
        auto& line = AddLine<TCrtInvoiceRecord>(lines);
        // The name belongs to the line itself; ConvertState writes no name into the snapshots of
        // the two states.
        line.Name.SetUTF8Text(record.Name);
        line.Title.SetUTF8Text(record.Title);
        // Both states are checked before either is filled, so a line is not left with only its
        // before side converted because the after side is absent.
        TCrtSubrecord* before = line.GetBefore();
        TCrtSubrecord* after = line.GetAfter();
        if (before == nullptr || after == nullptr)
            throw std::logic_error("A correction line was built without its states.");
        ConvertState(*before, record.Before);
        ConvertState(*after, record.After);
    }
}

// A document without a line list is still converted, with its header data only; the other
// converters treat a null list the same way.
void ConvertRegularInvoice(TRegularInvoice& invoice, const TLegacy_RegularInvoice& old,
                           const TCurrencyIdLookup& currencyId) {
    ConvertSaleDocument(invoice, old, currencyId);
    if (TRegularInvoiceRecordsList* lines = invoice.GetRecords())
        ConvertInvoiceRecords(*lines, old.Records);
}

void ConvertReceipt(TReceipt& receipt, const TLegacy_Receipt& old,
                    const TCurrencyIdLookup& currencyId) {
    ConvertSaleDocument(receipt, old, currencyId);
    if (TReceiptRecordsList* lines = receipt.GetRecords())
        ConvertReceiptRecords(*lines, old.Records);
}

// The third and fourth arguments of ConvertSaleDocumentWithParties are the issuer and the
// recipient. Whatever ConvertPrintedBy returns other than kPrintedBySupplier takes the second
// branch, with the purchaser as issuer.
void ConvertRRInvoice(TRRInvoice& invoice, const TLegacy_RRInvoice& old,
                      const TCurrencyIdLookup& currencyId) {
    // The old record names its parties by their part in the sale (Seller is
    // the farmer); the new one by who prints: its supplier is the issuer only
    // when the supplier prints.
    if (ConvertPrintedBy(old.PrintedBy) == kPrintedBySupplier)
        ConvertSaleDocumentWithParties(invoice, old, old.Seller, old.Purchaser, currencyId);
    else
        ConvertSaleDocumentWithParties(invoice, old, old.Purchaser, old.Seller, currencyId);
    if (TRRInvoiceRecordsList* lines = invoice.GetRecords())
        ConvertInvoiceRecords(*lines, old.Records);
    // Without fund data the function ends here, with the parties and lines already converted.
    TRRInvoiceData* data = invoice.GetRRData();
    if (data == nullptr)
        return;
    data->CompensateFund = old.CompensateFund != 0;
    // The range is tested before the cast to unsigned, so a negative number cannot turn into a
    // huge one: 8 stays 8, while 0, 9 and -1 all become 0.
    data->Fund = old.Fund >= 1 && old.Fund <= 8 ? static_cast<uint32_t>(old.Fund) : 0u;
    // There is no final else: a method such as 2 leaves FundMethod as the new object was built.
    if (old.FundCompensationMethod == 1)
        data->FundMethod = static_cast<uint32_t>(kFundPerUnit);
    else if (old.FundCompensationMethod == 0)
        data->FundMethod = static_cast<uint32_t>(kFundNetPercent);
    // The percentage is checked whichever method was chosen, so a NaN here rejects the document
    // even when the fund is counted per unit.
    data->FundPercent = RequireFiniteNumber(old.FundNetPercent, TLegacyNumberField::FundPercent);
    data->FundPerUnitRate = old.FundPerUnitRate;
    data->FundApproximate = old.ApproximateFundAmount != 0;
}

void ConvertMarginInvoice(TMarginInvoice& invoice, const TLegacy_MarginInvoice& old,
                          const TCurrencyIdLookup& currencyId) {
    ConvertSaleDocument(invoice, old, currencyId);
    if (TMarginInvoiceRecordsList* lines = invoice.GetRecords())
        ConvertMarginRecords(*lines, old.Records);
    // Any nonzero flag counts as set, so 1 and 2 both give true.
    if (TMarginInvoiceData* data = invoice.GetMarginData())
        data->ZeroRateSummary = old.MarginFlag != 0;
}

// Shared by both correction converters, which must fill issuer and recipient before calling it.
// When there is no corrected data it returns early, but the caller still goes on to its own texts
// or lines.
void ConvertCorrectionData(TCrtDocument& correction, const TLegacy_CrtDocument& old,
                           const TCurrencyIdLookup& currencyId) {
    ConvertInvoiceData(correction, old, currencyId);
    TCrtDocumentData* data = correction.GetCorrectedData();
    if (data == nullptr)
        return;
    data->Number.SetUTF8Text(old.CorrectedNumber);
    data->IssueDate = old.CorrectedIssueDate;
    data->SaleDate = old.CorrectedSaleDate;
    data->ContinuousSale = old.CorrectedContinuousSale != 0;
    // These are the parties of the corrected document, kept apart from the issuer and recipient of
    // the correction itself.
    if (TCustomer* seller = data->GetSeller())
        ConvertCustomer(*seller, old.CorrectedSeller);
    if (TCustomer* purchaser = data->GetPurchaser())
        ConvertCustomer(*purchaser, old.CorrectedPurchaser);
    data->Kind = ConvertDocumentKind(old.CorrectedType);
}

void ConvertCorrectionNote(TCrtNote& note, const TLegacy_CrtNote& old,
                           const TCurrencyIdLookup& currencyId) {
    // The parties first: a discount for the customer reaches the recipient.
    if (TCustomer* issuer = note.GetIssuer())
        ConvertCustomer(*issuer, old.Drawer);
    if (TCustomer* recipient = note.GetRecipient())
        ConvertCustomer(*recipient, old.Customer);
    ConvertCorrectionData(note, old, currencyId);
    if (TTextProperty* incorrect = note.GetIncorrectContent())
        incorrect->SetUTF8Text(old.IncorrectData);
    if (TTextProperty* corrected = note.GetCorrectedContent())
        corrected->SetUTF8Text(old.CorrectedData);
}

// The corrected seller and purchaser are each converted twice: here as the parties of the new
// correction, and in ConvertCorrectionData as snapshots of the corrected document. The parties
// come first for the same reason as in ConvertCorrectionNote.
void ConvertCorrectionInvoice(TCrtInvoice& invoice, const TLegacy_CrtInvoice& old,
                              const TCurrencyIdLookup& currencyId) {
    if (TCustomer* issuer = invoice.GetIssuer())
        ConvertCustomer(*issuer, old.CorrectedSeller);
    if (TCustomer* recipient = invoice.GetRecipient())
        ConvertCustomer(*recipient, old.CorrectedPurchaser);
    ConvertCorrectionData(invoice, old, currencyId);
    if (TCrtInvoiceData* data = invoice.GetCorrectionData())
        data->Settlement.SetUTF8Text(old.CorrectionText);
    if (TCrtInvoiceRecordsList* lines = invoice.GetRecords())
        ConvertCorrectionRecords(*lines, old.Records);
}

void ConvertDailyReport(TDailyReport& report, const TLegacy_DailyReport& old,
                        const TCurrencyIdLookup& currencyId) {
    // Unlike in the corrections, the issuer follows the invoice data. The order there matters for
    // the recipient, and a report fills none here.
    ConvertInvoiceData(report, old, currencyId);
    if (TCustomer* issuer = report.GetIssuer())
        ConvertCustomer(*issuer, old.Seller);
    // A mode other than 0 or 1 leaves ReportType as the new object was built.
    if (TDailyReportData* data = report.GetReportData()) {
        data->SaleDate = old.ReportDate;
        if (old.ReportMode == 0)
            data->ReportType = static_cast<uint32_t>(kDailyDetailed);
        else if (old.ReportMode == 1)
            data->ReportType = static_cast<uint32_t>(kDailySummary);
    }
    if (TDailyRecordsList* lines = report.GetRecords())
        ConvertInvoiceRecords(*lines, old.Records);
}

// Callers must expect null, which also covers a kind number outside the switch. A null does not
// tell which of the causes applied; unusable values in a record are reported by exception instead.
std::unique_ptr<TBasicDocument> ConvertDocument(const TLegacy_BasicDocument& old,
                                                const TCurrencyIdLookup& currencyId) {
    switch (old.DocumentType) {
        case 1:
        case 2:
        case 6:
        case 8:
            return Converted<TRegularInvoice, TLegacy_RegularInvoice>(
                ObjectType::kRegularInvoice, old, currencyId, ConvertRegularInvoice);
        case 3:
            return Converted<TRRInvoice, TLegacy_RRInvoice>(ObjectType::kRRInvoice, old, currencyId,
                                                            ConvertRRInvoice);
        // Old 4 and 5 are swapped against the new kind numbers, so the target is named by its
        // ObjectType constant and must not be computed from DocumentType.
        case 4:
            return Converted<TCrtInvoice, TLegacy_CrtInvoice>(ObjectType::kCrtInvoice, old,
                                                              currencyId, ConvertCorrectionInvoice);
        case 5:
            return Converted<TCrtNote, TLegacy_CrtNote>(ObjectType::kCrtNote, old, currencyId,
                                                        ConvertCorrectionNote);
        case 7:
            return Converted<TReceipt, TLegacy_Receipt>(ObjectType::kReceipt, old, currencyId,
                                                        ConvertReceipt);
        case 9:
            return Converted<TMarginInvoice, TLegacy_MarginInvoice>(
                ObjectType::kMarginInvoice, old, currencyId, ConvertMarginInvoice);
        case 10:
            return Converted<TDailyReport, TLegacy_DailyReport>(ObjectType::kDailyReport, old,
                                                                currencyId, ConvertDailyReport);
        // Both cash kinds build the same class and the switch passes no kind on, so
        // ConvertPaymentReceipt can tell them apart only by the old record.
        case kLegacyCashInKind:
        case kLegacyCashOutKind:
            return Converted<TPaymentReceipt, TLegacy_PaymentReceipt>(
                ObjectType::kPaymentReceipt, old, currencyId, ConvertPaymentReceipt);
        case kLegacyRemittanceKind:
            return Converted<TRemittanceForm, TLegacy_RemittanceForm>(
                ObjectType::kRemittanceForm, old, currencyId, ConvertRemittanceForm);
        default:
            return nullptr;
    }
}

}  // namespace Legacy
