/*
 * Answers six list queries over daily reports, correction notes and correction invoices: three
 * register lists and three CSV lists. A query function reads its parameters, adds its columns to
 * the request, then walks one document store and appends cells to request.ValueList. The cells are
 * one flat sequence without row marks, so the column fragments and the helpers that append cells
 * have to agree in order and count. The two line lists share ListLines, while the others build
 * their rows in callbacks of their own. The storage knows these kinds once
 * RegisterReportAndCorrectionQueries has run on it.
 */
#include "database/report_and_correction_queries.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/document_cells.h"
#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/query_cells.h"
#include "framework/network/query_request.h"
#include "model/amount_text.h"
#include "model/calc_mode.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/payment.h"
#include "model/payment_amounts.h"

namespace Dbstorage {

namespace {

using Values = TQueryCells;
using namespace ColumnType;

// The period of parameters 0 and 1 (both or neither) and the flag of
// parameter 2: anything that reads as a non-zero number.
struct TListParams {
    TDateTime From = kNullDate;
    TDateTime To = kNullDate;
    bool Flag = false;
};

// Works by position and count, so the flag cannot be sent without something in the two date
// places. A list of one parameter leaves both dates null, and a list of two leaves the flag off.
TListParams ReadListParams(const TQueryRequest& request) {
    TListParams params;
    if (request.Params.size() >= 2) {
        params.From = ISOTextToDate(request.Params[0]);
        params.To = ISOTextToDate(request.Params[1]);
    }
    if (request.Params.size() >= 3)
        params.Flag = SafeStrToInt(request.Params[2]) != 0;
    return params;
}

// Walks the store of Document within the period: each document in it is
// loaded whole and handed to `append`.
template <class Document>
void WalkPeriod(TDBStorage& storage, int32_t store, const TListParams& params,
                const std::function<void(const Document&)>& append) {
    // The callbacks hold references to this function's arguments and, through append, to the
    // caller's locals. They are valid only while this call runs, so the walk must not be kept for
    // later.
    TDocumentWalk walk;
    walk.StoreType = store;
    walk.NewDocument = [] { return std::make_unique<Document>(); };
    // The period is tested on the head, before AppendRows gets the whole document.
    walk.HeadPasses = [&](const TBasicDataObject& head) {
        return storage.InDateRange(head, params.From, params.To);
    };
    walk.AppendRows = [&](const TBasicDataObject& document) {
        // The cast needs no check because the walk's objects come from NewDocument above, which
        // builds a Document. The caller must still name a store that holds that class; nothing
        // here compares the two.
        append(static_cast<const Document&>(document));
    };
    WalkDocuments(storage, walk);
}

// Column fragments of the CSV lists. They keep the generic field ids of the
// document, party, line and total columns (a daily report's date goes under
// the sale-date id) so that a reader of any CSV list finds a column by the
// same id.
constexpr TColumn kCsvNumberAndDates[] = {
    {93, kShortText, "BASICDOCUMENTDATA_SERIAL_NO"},
    {94, kDate, "BASICDOCUMENTDATA_DATE_OF_ISSUE"},
    {99, kDate, "BASICDOCUMENTDATA_DUPLICATE_DATE"},
};
// One AppendParty call fills these three cells, and likewise the three of kCsvRecipient. A column
// added to either fragment needs a matching cell there, or the rest of the row shifts.
constexpr TColumn kCsvIssuer[] = {
    {123, kShortText, "BASICDOCUMENT_ISSUER_NAME"},
    {124, kLongText, "BASICDOCUMENT_ISSUER_ADDRESS"},
    {125, kShortText, "BASICDOCUMENT_ISSUER_NIP"},
};
constexpr TColumn kCsvRecipient[] = {
    {126, kShortText, "BASICDOCUMENT_RECIPIENT_NAME"},
    {127, kLongText, "BASICDOCUMENT_RECIPIENT_ADDRESS"},
    {128, kShortText, "BASICDOCUMENT_RECIPIENT_NIP"},
};
// Filled by CurrencyCell and then the exchange rate's text. Both line lists push the two next to
// each other, but at different places in the row.
constexpr TColumn kCsvCurrency[] = {
    {156, kCodedText, "BASICINVOICE_CURRENCY"},
    {104, kDouble, "BASICDOCUMENTDATA_EXCHANGE_RATE"},
};
// The line's amounts, the document's totals and its remarks.
constexpr TColumn kCsvAmountsAndRemarks[] = {
    {215, kMoney, "REGINVOICERECORD_NET_AMOUNT"},   {216, kMoney, "REGINVOICERECORD_TAX_AMOUNT"},
    {217, kMoney, "REGINVOICERECORD_GROSS_AMOUNT"}, {153, kMoney, "BASICINVOICE_NET_VALUE"},
    {154, kMoney, "BASICINVOICE_TAX_AMOUNT"},       {155, kMoney, "BASICINVOICE_GROSS_VALUE"},
    {100, kLongText, "BASICDOCUMENTDATA_REMARKS"},
};

// The columns every register list of this file starts with.
constexpr TColumn kRegisterHead[] = {
    {12, kUnsigned, ""},
    {151, kUnsigned, ""},
    {93, kShortText, "BASICDOCUMENTDATA_SERIAL_NO"},
    {98, kShortText, "BASICDOCUMENTDATA_DUPLICATE"},
    {94, kDate, "BASICDOCUMENTDATA_DATE_OF_ISSUE"},
};

// Writes the five cells of kRegisterHead in that order: type, id, number, duplicate flag, issue
// date. The register lists call it first for each document, and their own cells follow.
void AppendRegisterHead(Values& values, const TBasicDocument& document) {
    const TBasicDocumentData& data = *document.GetData();
    values.push_back(std::to_string(document.TypeId));
    values.push_back(std::to_string(document.Id));
    values.push_back(data.Number.GetUTF8Text());
    values.push_back(data.Duplicate.GetUTF8Text());
    values.push_back(data.IssueDate.GetUTF8Text());
}

// The duplicate date only on a duplicate; the null date's text otherwise,
// which readers of the CSV take as no date.
std::string DuplicateDateCell(const TBasicDocumentData& data) {
    // A cell is written in both cases, since leaving it out would move the rest of the row one
    // column to the left.
    return data.Duplicate.GetValue() ? data.DuplicateDate.GetUTF8Text() : DateToISOText(kNullDate);
}

// The cells of kCsvNumberAndDates.
void AppendNumberAndDates(Values& values, const TBasicDocumentData& data) {
    values.push_back(data.Number.GetUTF8Text());
    values.push_back(data.IssueDate.GetUTF8Text());
    values.push_back(DuplicateDateCell(data));
}

// The order net, tax, gross is shared by several fragments: fields 153 to 155 in the CSV lists,
// 603 to 605 for daily reports and 1163 to 1165 for correction invoices. Changing it here means
// changing all of them.
void AppendTotals(Values& values, const TBasicInvoice& document) {
    values.push_back(AmountCellText(document.GetNetValue()));
    values.push_back(AmountCellText(document.GetTaxAmount()));
    values.push_back(AmountCellText(document.GetGrossValue()));
}

// The CSV line lists: the columns, then for each document in the period
// the row of its first line, or of every line when parameter 2 is on; a
// document without lines gives no row.
template <class Document, class Line>
void ListLines(TDBStorage& storage, TQueryRequest& request, int32_t store,
               std::initializer_list<std::span<const TColumn>> columns,
               void (*appendLine)(const TDBStorage&, Values&, const Document&, Line&)) {
    // Document and Line are deduced from the type of appendLine, so the function the caller passes
    // also decides which class the walk builds. The store and the columns must be chosen to fit
    // it.
    const TListParams params = ReadListParams(request);
    AddColumns(storage, request, columns);
    WalkPeriod<Document>(storage, store, params, [&](const Document& document) {
        const auto* lines = document.GetRecords();
        // A missing list counts as zero lines. The loop below then does not run, so lines is
        // dereferenced only when it is not null.
        const int32_t count = lines != nullptr ? lines->GetActiveCount() : 0;
        // With three lines the flag gives 3 rows, and without it min(3, 1) = 1. With no lines both
        // ways give 0.
        const int32_t rows = params.Flag ? count : std::min(count, 1);
        for (int32_t i = 0; i < rows; ++i)
            appendLine(storage, request.ValueList, document, *lines->GetRecord(i));
    });
}

// --- Daily reports ---

constexpr TColumn kDailyReportTail[] = {
    {603, kMoney, "DAILYREPORT_NET_VALUE"},   {604, kMoney, "DAILYREPORT_TAX_AMOUNT"},
    {605, kMoney, "DAILYREPORT_GROSS_VALUE"}, {326, kCodedText, "DAILYREPORT_CURRENCY"},
    {157, kLongText, "DAILYREPORT_PRODUCTS"},
};

constexpr TColumn kDailyReportDates[] = {
    {138, kDate, "BASICINVOICEDATA_VAT_DATE"},
    {182, kDate, "SALEDOCUMENTDATA_DATE_OF_SALE"},
};
// The order here is the order of the cells, not of the ids: the unit (464) comes before the symbol
// (463), and AppendDailyReportLine pushes them the same way.
constexpr TColumn kDailyReportLine[] = {
    {213, kShortText, "REGINVOICERECORD_PRODUCT"},
    {214, kDouble, "REGINVOICERECORD_QUANTITY"},
    {464, kShortText, "PRODUCT_UNIT_TYPE"},
    {463, kShortText, "PRODUCT_SYMBOL"},
    {465, kDouble, "PRODUCT_DISCOUNT"},
    {466, kMoney, "PRODUCT_NET_PRICE"},
    {467, kMoney, "PRODUCT_GROSS_PRICE"},
    {468, kDouble, "PRODUCT_TAX_RATE"},
};

// A price with the product's own decimals (2 when it keeps none).
std::string PriceCell(Money price, const TProduct& product) {
    return CurrencyToStorageText(price, product.PriceDecimals.GetValue());
}

// Writes one row of 25 cells in the order RunDailyReportLinesQuery lists its fragments: 3 for
// number and dates, 2 more dates, 3 for the issuer, 2 for currency and rate, 8 for the line, and 7
// for amounts, totals and remarks.
void AppendDailyReportLine(const TDBStorage& storage, Values& values, const TDailyReport& report,
                           const TRegInvoiceRecordBase& line) {
    const TBasicDocumentData& data = *report.GetData();
    const TBasicInvoiceData& invoiceData = *report.GetInvoiceData();
    const TProduct& product = *line.GetProduct();
    const TProductQuantity& quantity = *line.GetQuantity();
    AppendNumberAndDates(values, data);
    values.push_back(invoiceData.VatDate.GetUTF8Text());
    values.push_back(report.GetReportData()->SaleDate.GetUTF8Text());
    AppendParty(values, report.GetIssuer());
    values.push_back(CurrencyCell(storage, data));
    values.push_back(data.ExchangeRate.GetUTF8Text());
    values.push_back(product.Name.GetUTF8Text());
    values.push_back(FloatToCanonicalText(quantity.Quantity.GetValue(), -1));
    values.push_back(product.Unit.GetUTF8Text());
    values.push_back(product.StatSymbol.GetUTF8Text());
    // The line keeps the discount as a fraction; the column shows percent.
    values.push_back(FloatToCanonicalText(line.GetDiscount() * 100.0, -1));
    // A gross report prices its lines by gross only and a net report by net
    // only; the other side's stored price is meaningless there.
    const TCalcMode mode = CalcModeOf(invoiceData.CalcMode.GetValue());
    // In gross mode the net cell is 0 and the gross cell holds the price; in net mode it is the
    // other way round. In a mode that is neither, both prices are written. The 0 goes through
    // PriceCell too, so it is formatted with the product's decimals like a real price.
    values.push_back(PriceCell(mode == kCalcGross ? 0 : product.NetPrice.GetValue(), product));
    values.push_back(PriceCell(mode == kCalcNet ? 0 : product.GrossPrice.GetValue(), product));
    // The rate is passed on as stored, without the multiplication by 100 that the discount gets
    // above.
    values.push_back(HundredthsToText(product.TaxRate.GetValue()));
    values.push_back(AmountCellText(line.GetNetAmount()));
    values.push_back(AmountCellText(line.GetTaxAmount()));
    values.push_back(AmountCellText(line.GetGrossAmount()));
    // These are the whole report's totals, repeated on each of its rows. A report listed with
    // three lines carries them three times, so adding up the column counts it three times over.
    AppendTotals(values, report);
    values.push_back(data.Remarks.GetUTF8Text());
}

// --- Correction notes ---

constexpr TColumn kCrtNoteTail[] = {
    {642, kShortText, "CRTDOCUMENTDATA_CI_SERIAL_NO"},
    {422, kShortText, "CRTNOTE_RECIPIENT"},
};

// The CSV list takes only the corrected number from the register's tail. The recipient's name
// appears there under the generic party columns instead of field 422.
constexpr TColumn kCrtNoteCsvReference[] = {
    {642, kShortText, "CRTDOCUMENTDATA_CI_SERIAL_NO"},
};
constexpr TColumn kCrtNoteContents[] = {
    {672, kLongText, "CRTNOTEDATA_INCORRECT_DATA"},
    {673, kLongText, "CRTNOTEDATA_CORRECTED_DATA"},
};

// An absent property becomes an empty cell instead of no cell, which keeps the row at its full
// length.
std::string TextOf(const TObjectProperty* property) {
    return property != nullptr ? property->GetUTF8Text() : std::string();
}

// Serves correction notes and correction invoices alike. Without corrected data the number's cell
// is empty but still present.
std::string CorrectedNumberCell(const TCrtDocument& document) {
    const TCrtDocumentData* corrected = document.GetCorrectedData();
    return corrected != nullptr ? corrected->Number.GetUTF8Text() : std::string();
}

// --- Correction invoices ---

constexpr TColumn kCrtInvoiceTotals[] = {
    {642, kShortText, "CRTDOCUMENTDATA_CI_SERIAL_NO"},
    {422, kShortText, "CRTINVOICE_CI_PURCHASER"},
    {1163, kMoney, "CRTINVOICE_NET_VALUE"},
    {1164, kMoney, "CRTINVOICE_TAX_AMOUNT"},
    {1165, kMoney, "CRTINVOICE_GROSS_VALUE"},
};
// These columns appear only when the flag is on, and AppendPaymentState fills exactly these three.
// RunCrtInvoicesQuery has to decide on both together.
constexpr TColumn kCrtInvoicePayment[] = {
    {159, kMoney, "CRTINVOICE_SETTLED_AMOUNT"},
    {160, kMoney, "CRTINVOICE_REMAINING_AMOUNT"},
    {139, kBoolean, "BASICINVOICEDATA_STORE_PAYMENT_INFORMATION"},
};
constexpr TColumn kCrtInvoiceTail[] = {
    {326, kCodedText, "CRTINVOICE_CURRENCY"},
    {157, kLongText, "CRTINVOICE_PRODUCTS"},
};

// This fragment ends with the corrected number, so the row goes on with currency and rate before
// the issuer. In the daily report lines the issuer comes first.
constexpr TColumn kCrtInvoiceDates[] = {
    {138, kDate, "BASICINVOICEDATA_VAT_DATE"},
    {644, kDate, "CRTDOCUMENTDATA_CI_DATE_OF_SALE"},
    {642, kShortText, "CRTDOCUMENTDATA_CI_SERIAL_NO"},
};
constexpr TColumn kCrtInvoiceLine[] = {
    {213, kShortText, "REGINVOICERECORD_PRODUCT"},
    {214, kDouble, "REGINVOICERECORD_QUANTITY"},
    {464, kShortText, "PRODUCT_UNIT_TYPE"},
    {1123, kShortText, "CRTINVOICERECORD_TITLE"},
};

// Settled, remaining and field 139. A correction that keeps no payment
// information shows nothing settled and nothing remaining, whatever payments
// it holds. What remains is the signed gross correction less the payments
// (TCrtInvoice::GetBalanceAmount): a correction that lowers the invoice is
// money the seller pays back.
void AppendPaymentState(Values& values, const TCrtInvoice& document) {
    const TBasicInvoiceData& invoiceData = *document.GetInvoiceData();
    const TPaymentsList* payments = document.GetPayments();
    const bool kept = invoiceData.PaymentInfoKept.GetValue();
    // Both conditions are needed for computed amounts. A document that keeps payment information
    // but has no payments list gets two zeros, while the third cell still shows its flag as set.
    if (kept && payments != nullptr) {
        AppendAmountCells(values, 2, [&] { return PaidAndRemaining(document); });
    } else {
        // Two zeros stand in for settled and remaining, so that field 139 stays the third cell.
        values.push_back("0");
        values.push_back("0");
    }
    values.push_back(invoiceData.PaymentInfoKept.GetUTF8Text());
}

// Writes one row of 25 cells: 3 for number and dates, 3 for the corrected invoice's fragment, 2
// for currency and rate, 3 for each party, 4 for the line, and 7 for amounts, totals and remarks.
void AppendCrtInvoiceLine(const TDBStorage& storage, Values& values, const TCrtInvoice& document,
                          TCrtInvoiceRecord& line) {
    const TBasicDocumentData& data = *document.GetData();
    const TCrtDocumentData& corrected = *document.GetCorrectedData();
    AppendNumberAndDates(values, data);
    values.push_back(document.GetInvoiceData()->VatDate.GetUTF8Text());
    values.push_back(corrected.SaleDate.GetUTF8Text());
    values.push_back(corrected.Number.GetUTF8Text());
    values.push_back(CurrencyCell(storage, data));
    values.push_back(data.ExchangeRate.GetUTF8Text());
    AppendParty(values, document.GetIssuer());
    AppendParty(values, document.GetRecipient());
    values.push_back(line.Name.GetUTF8Text());
    // This is the signed change, not the new quantity: a line corrected from 10 to 8 shows -2.
    values.push_back(FloatToCanonicalText(line.GetQuantityDifference()->Quantity.GetValue(), -1));
    // The unit is read from the after state alone. When that state or its product is absent the
    // cell is empty, and the before state is not consulted.
    const TCrtSubrecord* after = line.GetAfter();
    const TProduct* afterProduct = after != nullptr ? after->GetProduct() : nullptr;
    values.push_back(afterProduct != nullptr ? afterProduct->Unit.GetUTF8Text() : std::string());
    values.push_back(line.Title.GetUTF8Text());
    // The shared columns 215 to 217 hold the line's differences here, where a daily report puts
    // the line's full amounts.
    values.push_back(AmountCellText(line.GetNetDifference()));
    values.push_back(AmountCellText(line.GetTaxDifference()));
    values.push_back(AmountCellText(line.GetGrossDifference()));
    AppendTotals(values, document);
    values.push_back(data.Remarks.GetUTF8Text());
}

}  // namespace

// Gives one row per document whether or not the report has item lines, unlike the line list. A row
// is 5 + 5 = 10 cells: the head, three totals, the currency and the product names.
void RunDailyReportsQuery(TDBStorage& storage, TQueryRequest& request) {
    const TListParams params = ReadListParams(request);
    // The columns are added before the walk and do not depend on it, so a period without documents
    // still gets its columns, with no rows.
    AddColumns(storage, request, {kRegisterHead, kDailyReportTail});
    WalkPeriod<TDailyReport>(storage, ObjectType::kDailyReport, params,
                             [&](const TDailyReport& report) {
                                 Values& values = request.ValueList;
                                 AppendRegisterHead(values, report);
                                 AppendTotals(values, report);
                                 values.push_back(CurrencyCell(storage, *report.GetData()));
                                 values.push_back(ProductsCell(report));
                             });
}

void RunDailyReportLinesQuery(TDBStorage& storage, TQueryRequest& request) {
    // The fragments must stay in the order in which AppendDailyReportLine writes its cells. The
    // compiler cannot notice a swap, because the cells are plain texts.
    ListLines(storage, request, ObjectType::kDailyReport,
              {kCsvNumberAndDates, kDailyReportDates, kCsvIssuer, kCsvCurrency, kDailyReportLine,
               kCsvAmountsAndRemarks},
              AppendDailyReportLine);
}

// Each row has 7 cells, the five of the head and the two of kCrtNoteTail.
void RunCrtNotesQuery(TDBStorage& storage, TQueryRequest& request) {
    const TListParams params = ReadListParams(request);
    AddColumns(storage, request, {kRegisterHead, kCrtNoteTail});
    WalkPeriod<TCrtNote>(storage, ObjectType::kCrtNote, params, [&](const TCrtNote& note) {
        Values& values = request.ValueList;
        AppendRegisterHead(values, note);
        values.push_back(CorrectedNumberCell(note));
        values.push_back(NameOf(note.GetRecipient()));
    });
}

void RunCrtNotesCsvQuery(TDBStorage& storage, TQueryRequest& request) {
    const TListParams params = ReadListParams(request);
    // The fragments add up to 3 + 1 + 3 + 3 + 2 = 12 columns, and the callback below pushes its
    // cells in the same order.
    AddColumns(
        storage, request,
        {kCsvNumberAndDates, kCrtNoteCsvReference, kCsvIssuer, kCsvRecipient, kCrtNoteContents});
    WalkPeriod<TCrtNote>(storage, ObjectType::kCrtNote, params, [&](const TCrtNote& note) {
        Values& values = request.ValueList;
        const TBasicDocumentData& data = *note.GetData();
        AppendNumberAndDates(values, data);
        values.push_back(CorrectedNumberCell(note));
        // The note's own parties, not those of the document it corrects.
        AppendParty(values, note.GetIssuer());
        AppendParty(values, note.GetRecipient());
        // The incorrect content goes before the corrected one, as in kCrtNoteContents. Either may
        // be absent and then gives an empty cell.
        values.push_back(TextOf(note.GetIncorrectContent()));
        values.push_back(TextOf(note.GetCorrectedContent()));
    });
}

void RunCrtInvoicesQuery(TDBStorage& storage, TQueryRequest& request) {
    const TListParams params = ReadListParams(request);
    // An empty span adds no columns, so one AddColumns call serves both shapes of the list: 5 + 5
    // + 2 = 12 columns without the flag and 15 with it.
    const std::span<const TColumn> payment =
        params.Flag ? std::span<const TColumn>(kCrtInvoicePayment) : std::span<const TColumn>();
    AddColumns(storage, request, {kRegisterHead, kCrtInvoiceTotals, payment, kCrtInvoiceTail});
    WalkPeriod<TCrtInvoice>(storage, ObjectType::kCrtInvoice, params,
                            [&](const TCrtInvoice& document) {
                                Values& values = request.ValueList;
                                AppendRegisterHead(values, document);
                                values.push_back(CorrectedNumberCell(document));
                                values.push_back(NameOf(document.GetRecipient()));
                                AppendTotals(values, document);
                                // This must test the same flag that chose the payment columns. If
                                // the two differed, each row would be three cells too long or too
                                // short, and the rows after it would drift.
                                if (params.Flag)
                                    AppendPaymentState(values, document);
                                values.push_back(CurrencyCell(storage, *document.GetData()));
                                values.push_back(ProductsCell(document));
                            });
}

void RunCrtInvoiceLinesQuery(TDBStorage& storage, TQueryRequest& request) {
    // With the flag off only the first correction line of a document is listed, though its totals
    // still cover the whole correction. The currency fragment stands before the issuer to match
    // AppendCrtInvoiceLine.
    ListLines(storage, request, ObjectType::kCrtInvoice,
              {kCsvNumberAndDates, kCrtInvoiceDates, kCsvCurrency, kCsvIssuer, kCsvRecipient,
               kCrtInvoiceLine, kCsvAmountsAndRemarks},
              AppendCrtInvoiceLine);
}

// The handlers are set on the storage passed in, so each storage that is to answer these kinds
// needs its own call.
void RegisterReportAndCorrectionQueries(TDBStorage& storage) {
    storage.SetQueryKind(QueryKind::kDailyReports, RunDailyReportsQuery);
    storage.SetQueryKind(QueryKind::kDailyReportLines, RunDailyReportLinesQuery);
    storage.SetQueryKind(QueryKind::kCrtNotes, RunCrtNotesQuery);
    storage.SetQueryKind(QueryKind::kCrtNotesCsv, RunCrtNotesCsvQuery);
    storage.SetQueryKind(QueryKind::kCrtInvoices, RunCrtInvoicesQuery);
    storage.SetQueryKind(QueryKind::kCrtInvoiceLines, RunCrtInvoiceLinesQuery);
}

}  // namespace Dbstorage
