/*
 * Answers two families of list queries: registers with one row per invoice or receipt, and line
 * lists with one row per item line of receipts and margin invoices. A query first declares its
 * columns, then walks one store within the requested period and appends cells to the request's
 * flat value list, so columns and cells must agree in number and order. What sets one register
 * apart from another is held in a TRegisterList, which RunRegisterList interprets. Register rows
 * are read straight from the stored records where possible and otherwise from loaded documents,
 * through two row writers that must give the same cells.
 */
#include "database/invoice_list_queries.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/document_cells.h"
#include "database/invoice_records.h"
#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/query_cells.h"
#include "model/amount_text.h"
#include "model/margin_invoice.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_terms.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"

namespace Dbstorage {

namespace {

using Values = TQueryCells;

// Field ids of the identification columns and of the columns that carry a
// computed value under a generic id.
constexpr int32_t kTypeCodeColumn = 12;
constexpr int32_t kObjectIdColumn = 151;
constexpr int32_t kCustomerNameColumn = 422;
constexpr int32_t kCurrencyCodeColumn = 326;
constexpr int32_t kProductsColumn = 157;

// The flag of parameter 2: anything that reads as a non-zero number.
bool FlagParam(const TQueryRequest& request) {
    // Index 2 is the third parameter, so the size is tested first: a request with two parameters
    // or fewer reads as flag off. The registers take the flag as a wish for the payment columns,
    // the line lists as a wish for every line.
    return request.Params.size() >= 3 && SafeStrToInt(request.Params[2]) != 0;
}

std::string PaymentModeCell(const TBasicDocument& document) {
    const TPaymentTerms* terms = document.GetPaymentTerms();
    // A document without payment terms still gives a cell, an empty one, so that the cells after
    // it stay under their columns.
    return terms != nullptr ? UnicodeToUTF8_2(PaymentModeText(terms->Mode.GetValue()))
                            : std::string();
}

// Paid, remaining and field 139. A document that keeps no payment
// information shows nothing paid and nothing remaining, whatever payments
// are attached to it.
void AppendPaymentState(Values& values, const TBasicInvoice& document) {
    const TBasicInvoiceData* invoiceData = document.GetInvoiceData();
    const TPaymentsList* payments = document.GetPayments();
    // Missing invoice data counts the same as a flag of 0: the payment information is taken as not
    // kept.
    const bool kept = invoiceData != nullptr && invoiceData->PaymentInfoKept.GetValue() != 0;
    if (kept && payments != nullptr) {
        AppendAmountCells(values, 2, [&] { return PaidAndRemaining(document); });
    } else {
        // Both branches must fill the two amount columns, 159 and 160, before the flag cell
        // follows.
        values.push_back("0");
        values.push_back("0");
    }
    // The flag depends on `kept` alone: a document that keeps payment information but has no
    // payments list shows "0", "0", "1".
    values.push_back(kept ? "1" : "0");
}

// --- The register lists: one row per document ---

struct TRegisterList {
    int32_t StoreType = 0;
    // Makes an empty document for the walk to load. It must be of the class that TotalsOf works
    // on, since the RR list casts the document down without a test.
    std::function<std::unique_ptr<TBasicInvoice>()> NewDocument;
    // The document kind (field 92) the list keeps; none keeps every document.
    std::optional<TDocumentKind> DocumentKind;
    std::string_view CustomerKey;  // caption of column 422, the recipient
    // RR invoices: the purchaser (733) and the supplier (734) after 422.
    bool TradeParties = false;
    // Totals, TotalsOf and RowTotals describe the same amounts three times, as columns, from a
    // document and from a record row. They must agree in number and order; one amount too few
    // would shift the later cells of the row, and of every row after it, by one column.
    std::vector<TColumn> Totals;
    // None where an amount cannot be computed (AmountOrNone).
    std::function<std::vector<std::optional<Money>>(const TBasicInvoice&)> TotalsOf;
    // The documents' class when their records can be read without the
    // document (TInvoiceRecords), and the totals of such a row: what
    // TotalsOf gives for the document.
    const TInvoiceClass* Records = nullptr;
    // Needed whenever Records is set, because the record path calls it for each row without
    // testing it. It is a plain function pointer, so a lambda assigned here cannot capture
    // anything.
    std::vector<Money> (*RowTotals)(const TInvoiceRow& row) = nullptr;
    // Decides both the column and the cell: the column builder and the two row writers test it the
    // same way.
    std::string_view CurrencyKey;  // empty: no currency column
    std::string_view ProductsKey;
};

// Sets the column order that AppendRegisterRow and AppendRegisterRecordRow must follow, under the
// same conditions. A regular invoice list with the payment columns has 6 + 2 + 3 + 3 + 1 + 1 = 16
// columns and without them 11; the RR list has 19 or 14, with two party columns, five totals and
// no currency.
void AddRegisterColumns(TDBStorage& storage, TQueryRequest& request, const TRegisterList& list,
                        bool paymentColumns) {
    std::vector<TColumn> columns = {
        {kTypeCodeColumn, ColumnType::kUnsigned, ""},
        {kObjectIdColumn, ColumnType::kUnsigned, ""},
        {93, ColumnType::kShortText, "BASICDOCUMENTDATA_SERIAL_NO"},
        {98, ColumnType::kShortText, "BASICDOCUMENTDATA_DUPLICATE"},
        {94, ColumnType::kDate, "BASICDOCUMENTDATA_DATE_OF_ISSUE"},
        {kCustomerNameColumn, ColumnType::kShortText, list.CustomerKey},
    };
    if (list.TradeParties) {
        columns.push_back({733, ColumnType::kShortText, "RRINVOICE_PURCHASER"});
        columns.push_back({734, ColumnType::kShortText, "RRINVOICE_SUPPLIER"});
    }
    if (paymentColumns) {
        columns.push_back({165, ColumnType::kCodedText, "PAYMENTTERMS_MODE"});
        columns.push_back({164, ColumnType::kDate, "PAYMENTTERMS_DATE"});
    }
    columns.insert(columns.end(), list.Totals.begin(), list.Totals.end());
    // The payment columns come in two groups, the terms before the totals and the state after
    // them, so the flag is tested twice here and in both row writers.
    if (paymentColumns) {
        columns.push_back({159, ColumnType::kMoney, "BASICINVOICE_PAID_AMOUNT"});
        columns.push_back({160, ColumnType::kMoney, "BASICINVOICE_REMAINING_AMOUNT"});
        columns.push_back(
            {139, ColumnType::kBoolean, "BASICINVOICEDATA_STORE_PAYMENT_INFORMATION"});
    }
    if (!list.CurrencyKey.empty())
        columns.push_back({kCurrencyCodeColumn, ColumnType::kCodedText, list.CurrencyKey});
    columns.push_back({kProductsColumn, ColumnType::kLongText, list.ProductsKey});
    AddColumns(storage, request, {columns});
}

// Writes one row from a loaded document, which must have its data part. A change to a cell here
// needs the same change in AppendRegisterRecordRow, or the list would differ with the way a
// document was read.
void AppendRegisterRow(const TDBStorage& storage, Values& values, const TRegisterList& list,
                       bool paymentColumns, const TBasicInvoice& document) {
    const TBasicDocumentData& data = *document.GetData();
    values.push_back(std::to_string(document.TypeId));
    values.push_back(std::to_string(document.Id));
    values.push_back(data.Number.GetUTF8Text());
    values.push_back(data.Duplicate.GetValue() != 0 ? "1" : "0");
    values.push_back(data.IssueDate.GetUTF8Text());
    values.push_back(NameOf(document.GetRecipient()));
    if (list.TradeParties) {
        // Field 97 names who prints the invoice: 0 the purchaser, who then
        // issues it; any other value the supplier.
        const bool purchaserIssues = data.PrintedBy.GetValue() == 0;
        // Column 422 has the recipient in either case, so one name appears twice in a row: with
        // field 97 of 0 the recipient is the supplier and repeats in 734, with any other value it
        // is the purchaser and repeats in 733.
        const TCustomer* purchaser =
            purchaserIssues ? document.GetIssuer() : document.GetRecipient();
        const TCustomer* supplier =
            purchaserIssues ? document.GetRecipient() : document.GetIssuer();
        values.push_back(NameOf(purchaser));
        values.push_back(NameOf(supplier));
    }
    if (paymentColumns) {
        values.push_back(PaymentModeCell(document));
        values.push_back(DateToISOText(GetDocumentDueDate(&document)));
    }
    // An amount that could not be computed is an empty optional but still takes a cell, which
    // keeps the totals under their own columns.
    for (const std::optional<Money>& total : list.TotalsOf(document))
        values.push_back(AmountCellText(total));
    if (paymentColumns)
        AppendPaymentState(values, document);
    if (!list.CurrencyKey.empty())
        values.push_back(CurrencyCell(storage, data));
    values.push_back(ProductsCell(document));
}

// The row of a document read from its records, cell by cell as
// AppendRegisterRow writes it from the loaded document.
void AppendRegisterRecordRow(const TDBStorage& storage, Values& values, const TRegisterList& list,
                             bool paymentColumns, const TInvoiceRow& row) {
    values.push_back(std::to_string(row.Type));
    values.push_back(std::to_string(row.Id));
    values.emplace_back(row.Number);
    values.push_back(row.Duplicate ? "1" : "0");
    values.push_back(DateToISOText(row.IssueDate));
    values.emplace_back(row.RecipientName);
    if (list.TradeParties) {
        // As AppendRegisterRow: field 97 of 0 has the purchaser issue it.
        const bool purchaserIssues = row.PrintedBy == 0;
        values.emplace_back(purchaserIssues ? row.IssuerName : row.RecipientName);
        values.emplace_back(purchaserIssues ? row.RecipientName : row.IssuerName);
    }
    if (paymentColumns) {
        values.push_back(UnicodeToUTF8_2(PaymentModeText(row.PaymentMode)));
        values.push_back(DateToISOText(row.DueDate));
    }
    // Unlike TotalsOf, RowTotals has no way to say that an amount is missing: each entry is a
    // plain Money.
    for (const Money total : list.RowTotals(row))
        values.push_back(AmountCellText(total));
    if (paymentColumns) {
        // The same three cells as AppendPaymentState gives, in the same order. When the
        // information is not kept, the row's Paid and Remaining are ignored and "0" is written for
        // both.
        values.push_back(row.PaymentInfoKept ? AmountCellText(row.Paid) : "0");
        values.push_back(row.PaymentInfoKept ? AmountCellText(row.Remaining) : "0");
        values.push_back(row.PaymentInfoKept ? "1" : "0");
    }
    if (!list.CurrencyKey.empty())
        values.push_back(CurrencyCode(storage, static_cast<int32_t>(row.Currency)));
    values.push_back(row.Products);
}

// Runs one register: declares the columns, narrows the walk to the requested documents, period and
// kind, then appends the rows from the records or, failing that, from loaded documents. With
// `fromRecords` false the record path is not tried at all.
void RunRegisterList(TDBStorage& storage, TQueryRequest& request, const TRegisterList& list,
                     bool fromRecords = true) {
    const TPeriod period = PeriodParams(request.Params);
    const bool paymentColumns = FlagParam(request);
    AddRegisterColumns(storage, request, list, paymentColumns);
    // The rows of some documents only: those of the list's store.
    const std::vector<uint32_t> only = OnlyIdsOf(request, list.StoreType);
    // Set before the early return below, so that a restriction naming no document of this store is
    // also reported as honoured.
    request.OnlyObjectsHonoured = request.OnlyObjects.has_value();
    // The request restricts the documents but none of them is in this store, so the answer is the
    // columns without rows. Both tests are needed: an empty list alone does not tell such a
    // restriction from no restriction.
    if (request.OnlyObjects && only.empty())
        return;
    // Room for a row per stored document, made once: growing the values a
    // dozen times over the years' documents moved every cell each time.
    // Rows the period leaves out only cost address space never touched.
    const TGlobalContainer* store = storage.GetStore(list.StoreType);
    if (store != nullptr && !request.OnlyObjects) {
        // One cell per column and stored document, on top of what the list already holds: 1000
        // documents and 11 columns reserve 11000 more cells. IdList must already be filled, so
        // this comes after AddRegisterColumns. The count is widened before the multiplication, so
        // that the product is not formed in a narrower type.
        request.ValueList.reserve(request.ValueList.size() +
                                  static_cast<size_t>(store->Count()) * request.IdList.size());
    }
    // The same walk description serves both ways of reading. Its callbacks and OnlyIds refer to
    // locals of this function and to `list`, so it must not be kept beyond this call.
    TDocumentWalk walk;
    walk.StoreType = list.StoreType;
    if (request.OnlyObjects)
        walk.OnlyIds = &only;
    // The extra lambda turns the invoice pointer of the list's factory into the base class pointer
    // the walk asks for.
    walk.NewDocument = [&list]() -> std::unique_ptr<TBasicDataObject> {
        return list.NewDocument();
    };
    walk.HeadPasses = [&](const TBasicDataObject& head) {
        return storage.InDateRange(head, period.From, period.To);
    };
    // The four regular invoice lists read one and the same store; without this test each of them
    // would show the documents of all four kinds. Lists without a kind leave Accepts unset.
    if (list.DocumentKind) {
        walk.Accepts = [&list](const TBasicDataObject& document) {
            return static_cast<const TBasicDocument&>(document).GetKind() == *list.DocumentKind;
        };
    }
    walk.AppendRows = [&](const TBasicDataObject& document) {
        AppendRegisterRow(storage, request.ValueList, list, paymentColumns,
                          static_cast<const TBasicInvoice&>(document));
    };
    // Read from the records; a document that some part keeps as an object
    // is read whole.
    TDocumentTypes kinds;
    // The kind once more, in its stored form, for the record path. A list without a kind passes a
    // null pointer below instead of this empty set.
    if (list.DocumentKind)
        kinds.Include(StoredKind(*list.DocumentKind));
    // The conditions are tested in order: the record walk is tried only if it is wanted and the
    // list has a record class, and the document walk runs only if the record walk was skipped or
    // returned false. A false result must therefore mean that no row was appended yet, or
    // documents would be listed twice.
    if (!fromRecords || list.Records == nullptr ||
        !WalkInvoiceRecords(storage, *list.Records, walk, list.DocumentKind ? &kinds : nullptr,
                            period.From, period.To, paymentColumns, [&](const TInvoiceRow& row) {
                                AppendRegisterRecordRow(storage, request.ValueList, list,
                                                        paymentColumns, row);
                            }))
        WalkDocuments(storage, walk);
}

// Builds the register of one kind of regular invoice. The four kinds share store, columns and
// captions and differ in DocumentKind alone.
TRegisterList RegularInvoiceList(TDocumentKind documentKind) {
    TRegisterList list;
    list.StoreType = ObjectType::kRegularInvoice;
    list.NewDocument = [] { return std::make_unique<TRegularInvoice>(); };
    list.DocumentKind = documentKind;
    list.CustomerKey = "REGULARINVOICE_PURCHASER";
    list.Totals = {{273, ColumnType::kMoney, "REGULARINVOICE_NET_VALUE"},
                   {274, ColumnType::kMoney, "REGULARINVOICE_TAX_AMOUNT"},
                   {275, ColumnType::kMoney, "REGULARINVOICE_GROSS_VALUE"}};
    // One walk over the lines for the three totals, not one each.
    list.TotalsOf = [](const TBasicInvoice& invoice) {
        const std::optional<TBasicInvoice::TTotals> totals =
            AmountOrNone([&] { return invoice.GetTotals(); });
        // The three totals come from one computation, so they are missing together. Three empty
        // entries are returned, not an empty vector, because the row still owes three cells.
        if (!totals)
            return std::vector<std::optional<Money>>(3);
        return std::vector<std::optional<Money>>{totals->Net, totals->Tax, totals->Gross};
    };
    list.Records = &kRegularInvoiceClass;
    list.RowTotals = [](const TInvoiceRow& row) {
        return std::vector<Money>{row.Totals.Net, row.Totals.Tax, row.Totals.Gross};
    };
    list.CurrencyKey = "REGULARINVOICE_CURRENCY";
    list.ProductsKey = "REGULARINVOICE_PRODUCTS";
    return list;
}

// The register of RR invoices. CurrencyKey stays empty, so these rows have no currency cell, and
// DocumentKind stays unset, so every document of the store within the period can appear.
TRegisterList RRInvoiceList() {
    TRegisterList list;
    list.StoreType = ObjectType::kRRInvoice;
    list.NewDocument = [] { return std::make_unique<TRRInvoice>(); };
    list.CustomerKey = "RRINVOICE_CUSTOMER";
    list.TradeParties = true;
    list.Totals = {{735, ColumnType::kMoney, "RRINVOICE_NET_VALUE"},
                   {736, ColumnType::kMoney, "RRINVOICE_TAX_AMOUNT"},
                   {737, ColumnType::kMoney, "RRINVOICE_GROSS_VALUE"},
                   {740, ColumnType::kMoney, "RRINVOICE_FUND_AMOUNT"},
                   {741, ColumnType::kMoney, "RRINVOICE_PAYABLE_AMOUNT"}};
    // Each amount is computed on its own here, so a fund amount that fails leaves the net, tax and
    // gross cells filled. The cast relies on NewDocument above making TRRInvoice objects.
    list.TotalsOf = [](const TBasicInvoice& document) {
        const auto& invoice = static_cast<const TRRInvoice&>(document);
        return std::vector<std::optional<Money>>{
            AmountOrNone([&] { return invoice.GetNetValue(); }),
            AmountOrNone([&] { return invoice.GetTaxAmount(); }),
            AmountOrNone([&] { return invoice.GetGrossValue(); }),
            AmountOrNone([&] { return invoice.GetFundAmount(); }),
            AmountOrNone([&] { return invoice.GetPayableAmount(); })};
    };
    list.Records = &kRRInvoiceClass;
    // The order follows columns 735, 736, 737, 740 and 741.
    list.RowTotals = [](const TInvoiceRow& row) {
        return std::vector<Money>{row.Totals.Net, row.Totals.Tax, row.Totals.Gross, row.FundAmount,
                                  row.PayableAmount};
    };
    list.ProductsKey = "RRINVOICE_PRODUCTS";
    return list;
}

// Receipts and margin invoices: one total, the sum of the lines' amounts.
std::vector<std::optional<Money>> GrossTotal(const TBasicInvoice& document) {
    // One entry in every case, empty when the sum cannot be computed, to match the single total
    // column.
    return {AmountOrNone([&] { return document.GetGrossValue(); })};
}

TRegisterList ReceiptList() {
    TRegisterList list;
    list.StoreType = ObjectType::kReceipt;
    list.NewDocument = [] { return std::make_unique<TReceipt>(); };
    list.CustomerKey = "RECEIPT_PURCHASER";
    list.Totals = {{513, ColumnType::kMoney, "RECEIPT_VALUE"}};
    list.TotalsOf = GrossTotal;
    list.Records = &kReceiptClass;
    list.RowTotals = [](const TInvoiceRow& row) { return std::vector<Money>{row.Totals.Gross}; };
    list.CurrencyKey = "RECEIPT_CURRENCY";
    list.ProductsKey = "RECEIPT_PRODUCTS";
    return list;
}

TRegisterList MarginInvoiceList() {
    TRegisterList list;
    list.StoreType = ObjectType::kMarginInvoice;
    list.NewDocument = [] { return std::make_unique<TMarginInvoice>(); };
    list.CustomerKey = "MARGININVOICE_PURCHASER";
    list.Totals = {{543, ColumnType::kMoney, "MARGININVOICE_VALUE"}};
    list.TotalsOf = GrossTotal;
    list.Records = &kMarginInvoiceClass;
    list.RowTotals = [](const TInvoiceRow& row) { return std::vector<Money>{row.Totals.Gross}; };
    list.CurrencyKey = "MARGININVOICE_CURRENCY";
    list.ProductsKey = "MARGININVOICE_PRODUCTS";
    return list;
}

// --- The CSV line lists: one row per item line ---

// Margin invoices add the date of sale, the statistical symbol and the tax
// rate to the receipts' columns, and carry their own price and amount ids.
std::vector<TColumn> LineListColumns(bool margin) {
    // Columns are built in the order AppendLineRow writes its cells, with the margin ones put in
    // between: 22 columns for receipts and 25 for margin invoices. Each test of `margin` here has
    // its counterpart there, and the two must be changed together.
    std::vector<TColumn> columns = {
        {93, ColumnType::kShortText, "BASICDOCUMENTDATA_SERIAL_NO"},
        {94, ColumnType::kDate, "BASICDOCUMENTDATA_DATE_OF_ISSUE"},
        {99, ColumnType::kDate, "BASICDOCUMENTDATA_DUPLICATE_DATE"},
    };
    if (margin)
        columns.push_back({182, ColumnType::kDate, "SALEDOCUMENTDATA_DATE_OF_SALE"});
    columns.insert(columns.end(),
                   {
                       {156, ColumnType::kCodedText, "BASICINVOICE_CURRENCY"},
                       {104, ColumnType::kDouble, "BASICDOCUMENTDATA_EXCHANGE_RATE"},
                       {96, ColumnType::kShortText, "BASICDOCUMENTDATA_AGREEMENT"},
                       {123, ColumnType::kShortText, "BASICDOCUMENT_ISSUER_NAME"},
                       {124, ColumnType::kLongText, "BASICDOCUMENT_ISSUER_ADDRESS"},
                       {125, ColumnType::kShortText, "BASICDOCUMENT_ISSUER_NIP"},
                       {126, ColumnType::kShortText, "BASICDOCUMENT_RECIPIENT_NAME"},
                       {127, ColumnType::kLongText, "BASICDOCUMENT_RECIPIENT_ADDRESS"},
                       {128, ColumnType::kShortText, "BASICDOCUMENT_RECIPIENT_NIP"},
                       {213, ColumnType::kShortText, "REGINVOICERECORD_PRODUCT"},
                       {214, ColumnType::kDouble, "REGINVOICERECORD_QUANTITY"},
                       {464, ColumnType::kShortText, "PRODUCT_UNIT_TYPE"},
                   });
    if (margin)
        columns.push_back({463, ColumnType::kShortText, "PRODUCT_SYMBOL"});
    columns.push_back({465, ColumnType::kDouble, "PRODUCT_DISCOUNT"});
    if (margin) {
        columns.push_back({565, ColumnType::kMoney, "MARGININVOICERECORD_PRICE"});
        columns.push_back({566, ColumnType::kMoney, "MARGININVOICERECORD_AMOUNT"});
        columns.push_back({468, ColumnType::kShortText, "PRODUCT_TAX_RATE"});
    } else {
        columns.push_back({455, ColumnType::kMoney, "RECEIPTRECORD_PRICE"});
        columns.push_back({456, ColumnType::kMoney, "RECEIPTRECORD_AMOUNT"});
    }
    columns.insert(columns.end(), {
                                      {155, ColumnType::kMoney, "BASICINVOICE_GROSS_VALUE"},
                                      {100, ColumnType::kLongText, "BASICDOCUMENTDATA_REMARKS"},
                                      {165, ColumnType::kCodedText, "PAYMENTTERMS_MODE"},
                                      {164, ColumnType::kDate, "PAYMENTTERMS_DATE"},
                                  });
    return columns;
}

// Writes one item line as a full row. The document's own cells, such as number, parties, remarks
// and terms, are repeated on each of its lines.
void AppendLineRow(const TDBStorage& storage, Values& values, bool margin,
                   const TGrossPricedDocument& document, const TGrossPricedRecord& line) {
    const TBasicDocumentData& data = *document.GetData();
    values.push_back(data.Number.GetUTF8Text());
    values.push_back(data.IssueDate.GetUTF8Text());
    // A document that is no duplicate has no duplicate date to show, whatever
    // the field holds.
    values.push_back(data.Duplicate.GetValue() != 0 ? data.DuplicateDate.GetUTF8Text()
                                                    : DateToISOText(kNullDate));
    if (margin) {
        const TSaleDocumentData* sale = document.GetSaleData();
        // Without sale data the null date is written, so the margin column 182 is still filled.
        values.push_back(DateToISOText(sale != nullptr ? sale->SaleDate.GetValue() : kNullDate));
    }
    values.push_back(CurrencyCell(storage, data));
    values.push_back(data.ExchangeRate.GetUTF8Text());
    values.push_back(data.Agreement.GetUTF8Text());
    AppendParty(values, document.GetIssuer());
    AppendParty(values, document.GetRecipient());
    const TProduct* product = line.GetProduct();
    const TProductQuantity* quantity = line.GetQuantity();
    values.push_back(product != nullptr ? product->Name.GetUTF8Text() : std::string());
    // A line may lack its product or quantity. The text cells are then empty, but the quantity
    // falls back to "0", since its column is numeric.
    values.push_back(quantity != nullptr ? quantity->Quantity.GetUTF8Text() : "0");
    values.push_back(product != nullptr ? product->Unit.GetUTF8Text() : std::string());
    if (margin)
        values.push_back(product != nullptr ? product->StatSymbol.GetUTF8Text() : std::string());
    // The line keeps the discount as a fraction; the column shows percent,
    // as every other line list does.
    values.push_back(FloatToCanonicalText(line.GetDiscount() * 100.0, -1));
    // The product sets how many decimals its price is written with; a line without a product uses
    // 0.
    values.push_back(CurrencyToStorageText(
        line.GetPrice(), product != nullptr ? product->PriceDecimals.GetValue() : 0));
    values.push_back(AmountCellText(line.GetAmount()));
    if (margin)
        values.push_back(HundredthsToText(product != nullptr ? product->TaxRate.GetValue() : 0.0));
    // This is the value of the whole document, not of the line. An invoice with three lines shows
    // it three times, so adding up the column would count it three times.
    values.push_back(AmountCellText(document.GetGrossValue()));
    values.push_back(data.Remarks.GetUTF8Text());
    values.push_back(PaymentModeCell(document));
    // The CSV file states the term itself, also for a document already paid.
    values.push_back(DateToISOText(ComputeDueDate(document)));
}

// Runs a line list over receipts or margin invoices. `margin` picks the columns, the store, the
// document class and the cells, which must all agree. It does not look at OnlyObjects and leaves
// OnlyObjectsHonoured as it was.
void RunLineList(TDBStorage& storage, TQueryRequest& request, bool margin) {
    AddColumns(storage, request, {LineListColumns(margin)});
    const TPeriod period = PeriodParams(request.Params);
    const bool everyLine = FlagParam(request);
    TDocumentWalk walk;
    walk.StoreType = margin ? ObjectType::kMarginInvoice : ObjectType::kReceipt;
    walk.NewDocument = [margin]() -> std::unique_ptr<TBasicDataObject> {
        if (margin)
            return std::make_unique<TMarginInvoice>();
        return std::make_unique<TReceipt>();
    };
    walk.HeadPasses = [&](const TBasicDataObject& head) {
        return storage.InDateRange(head, period.From, period.To);
    };
    walk.AppendRows = [&](const TBasicDataObject& object) {
        // The cast holds for both classes that NewDocument above can make; they share the
        // gross-priced lines that the rows are read from.
        const auto& document = static_cast<const TGrossPricedDocument&>(object);
        const TGrossPricedRecordsList* lines = document.GetLines();
        if (lines == nullptr)
            return;
        // Without the flag only the first line stands for its document.
        const int32_t rows = everyLine ? lines->GetCount() : std::min(lines->GetCount(), 1);
        // With the flag off the bound is the smaller of the line count and 1: a document of five
        // lines gives one row, one of no lines gives none.
        for (int32_t i = 0; i < rows; ++i) {
            // An empty place in the list is passed over, not replaced by the next line. With the
            // flag off, a document whose first place is empty gives no row.
            if (const TGrossPricedRecord* line = lines->GetRecordIncludingDeleted(i))
                AppendLineRow(storage, request.ValueList, margin, document, *line);
        }
    };
    WalkDocuments(storage, walk);
}

// The register list of the kind; none for another kind.
std::optional<TRegisterList> RegisterListOf(int32_t kind) {
    // A new register needs its case here. RegisterInvoiceListQueries dereferences the result
    // untested for the kinds it loops over, while RunRegisterListFromObjects accepts a kind
    // without a list.
    switch (kind) {
        case QueryKind::kVatInvoices:
            return RegularInvoiceList(kDocVat);
        case QueryKind::kVatMpInvoices:
            return RegularInvoiceList(kDocVatMp);
        case QueryKind::kProFormaInvoices:
            return RegularInvoiceList(kDocProForma);
        case QueryKind::kInternalInvoices:
            return RegularInvoiceList(kDocInternal);
        case QueryKind::kRRInvoices:
            return RRInvoiceList();
        case QueryKind::kReceipts:
            return ReceiptList();
        case QueryKind::kMarginInvoices:
            return MarginInvoiceList();
        default:
            return std::nullopt;
    }
}

}  // namespace

void RegisterInvoiceListQueries(TDBStorage& storage) {
    // Relies on the query kinds from kVatInvoices to kReceipts being consecutive numbers, each
    // with a case in RegisterListOf. A number in between without one would dereference an empty
    // optional here.
    for (int32_t kind = QueryKind::kVatInvoices; kind <= QueryKind::kReceipts; ++kind) {
        // The list is built once, at registration, and the handler keeps its own copy, so the
        // references taken during a run stay valid. The handler leaves `fromRecords` at its
        // default and so tries the records first.
        storage.SetQueryKind(kind, [list = *RegisterListOf(kind)](TDBStorage& s, TQueryRequest& r) {
            RunRegisterList(s, r, list);
        });
    }
    storage.SetQueryKind(QueryKind::kReceiptLines,
                         [](TDBStorage& s, TQueryRequest& r) { RunLineList(s, r, false); });
    storage.SetQueryKind(QueryKind::kMarginInvoiceLines,
                         [](TDBStorage& s, TQueryRequest& r) { RunLineList(s, r, true); });
}

// Runs the register of the request's kind with every row read from a loaded document, even where
// the list has a record class. For a kind that has no register the request is left untouched.
void RunRegisterListFromObjects(TDBStorage& storage, TQueryRequest& request) {
    if (const std::optional<TRegisterList> list = RegisterListOf(request.Kind))
        RunRegisterList(storage, request, *list, false);
}

}  // namespace Dbstorage
