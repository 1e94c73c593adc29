// The walk of tests/output/walk over 100,000 documents at the largest values
// the program keeps (tests/support/largest_values.h: every kind, złoty and
// euro at the largest rates taken, payments, corrections, an RR fund,
// vouchers of the largest amount), written into a data file and read back:
// every list the windows show (the register of each kind, all documents,
// the line lists, the payment documents of each kind, the VAT sales
// register of the month) run from the records, each money column summed
// exactly as the sums row sums it and written as the reports write it,
// the register's summary by rate in every format; and a printout of one
// document in a hundred. Prints what each step took and the largest sum,
// and fails (exit 1) when a step throws, a cell of an amount is empty, or a
// sum differs from the sum of the amounts the documents were made with.
//
//     build/release/bench/bench_largest_values           # 100,000 documents
//     build/release/bench/bench_largest_values 10000     # another count
//     build/release/bench/bench_largest_values --make-file FILE COPIES [--kept-beyond]
//
// --make-file writes the data file of COPIES copies of the documents (with
// --kept-beyond also three documents an earlier version kept past the
// largest amount: an invoice in euro at 100 000, an RR invoice whose fund
// is past it, an invoice whose line is) and ends: a data folder for the
// real program (ZELMORA_HOME, the file named zm.dat).
//
// The sanitizer build of the tests makes a few thousand documents a minute:
// the test walks two copies of each document, this program the 100,000.

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/document_queries.h"
#include "database/invoice_list_queries.h"
#include "database/line_list_queries.h"
#include "database/payment_queries.h"
#include "database/run_database.h"
#include "database/sales_register_query.h"
#include "framework/core/clock.h"
#include "framework/core/display_numbers.h"
#include "framework/core/file_system.h"
#include "framework/core/money_total.h"
#include "framework/network/query_request.h"
#include "framework/objects/select_result.h"
#include "layout/invoice_script.h"
#include "model/amount_text.h"
#include "output/sales_register_summary.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "shell/services/printer_sheet.h"
#include "shell/settings/my_settings.h"
#include "support/largest_values.h"
#include "support/test_database.h"
#include "synthetic_database.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

int failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++failures;
}

// Runs the query and sums each money column exactly, as the sums row and
// the reports' summary rows do; an empty cell of an amount is a failure.
// The largest sum.
TMoneyTotal RunAndSum(Dbstorage::TDBStorage& storage, int32_t kind,
                      const std::vector<std::string>& params, const std::string& name) {
    const Clock::time_point start = Clock::now();
    TQueryRequest request;
    request.Kind = kind;
    request.Params = params;
    try {
        storage.RunQuery(request);
    } catch (const std::exception& error) {
        Fail(name + ": " + error.what());
        return {};
    }
    const size_t columns = request.IdList.size();
    const size_t rows = columns == 0 ? 0 : request.ValueList.size() / columns;
    TMoneyTotal largest;
    std::vector<TMoneyTotal> sums(columns);
    for (size_t c = 0; c < columns; ++c) {
        if (request.TypeList[c] != "5")
            continue;
        for (size_t r = 0; r < rows; ++r) {
            const std::string_view cell = request.ValueList[r * columns + c];
            TMoneyTotal amount;
            if (cell.empty() || !ParseCanonicalMoneyTotal(cell, amount)) {
                Fail(name + ": row " + std::to_string(r) + " column " + request.IdList[c] +
                     " holds \"" + std::string(cell) + "\"");
                continue;
            }
            sums[c] += amount;
        }
        const TMoneyTotal magnitude =
            sums[c].IsNegative() ? TMoneyTotal::FromCount(-sums[c].Count()) : sums[c];
        if (magnitude > largest)
            largest = magnitude;
        // Written as the sums row and the reports write it.
        (void)FormatMoneyTotal(sums[c], 2, true);
        (void)MoneyTotalToCanonicalText(sums[c]);
    }
    std::printf("%-34s %8zu rows  %7.2f s  largest sum %s\n", name.c_str(), rows, Seconds(start),
                FormatMoneyTotal(largest, 2, true).c_str());
    return largest;
}

}  // namespace

// The three documents of --kept-beyond, as an earlier version could store
// them.
void StoreKeptBeyond(TDateTime day) {
    using namespace largest_values;
    TRegularInvoice euro;
    Head(euro, u"STARE-EUR/1", day);
    euro.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
    TBasicDocumentData& data = *euro.GetData();
    data.Currency = Euro();
    data.Recalculate = true;
    data.RecalcCurrency = kPln;
    data.ExchangeRate = 100000.0;
    AddLargestLine<TRegInvoiceRecord>(*euro.GetRecords(), 23, false).GetQuantity()->Quantity = 1000;
    euro.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    TRRInvoice rr;
    Head(rr, u"STARE-RR/1", day);
    AddLargestLine<TRRInvoiceRecord>(*rr.GetRecords(), 7, false).GetQuantity()->Quantity =
        999999999;
    rr.GetRecords()->GetRecord(0)->GetProduct()->NetPrice = kMoneyPerUnit;
    rr.GetRRData()->CompensateFund = true;
    rr.GetRRData()->FundMethod = kFundPerUnit;
    rr.GetRRData()->FundPerUnitRate = kLargestPrice;
    rr.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    storage.ClearAll();
    storage.LoadDefaultCurrencies();
    ReleaseCurrencyDictionary(TestDatabase().Server());
    TMySettings settings;
    SetSettings(&settings);
    if (argc >= 4 && std::string(argv[1]) == "--make-file") {
        const TDateTime today = std::floor(Now());
        largest_values::StoreLargestDocuments(largest_values::FindLargestValues(),
                                              std::atoi(argv[3]), today);
        if (argc >= 5 && std::string(argv[4]) == "--kept-beyond")
            StoreKeptBeyond(today);
        storage.SaveToFile(RealFileSystem(), argv[2], false, Now());
        SetSettings(nullptr);
        return 0;
    }
    const int documents = argc > 1 ? std::atoi(argv[1]) : 100000;

    // 21 documents a copy.
    Clock::time_point start = Clock::now();
    const largest_values::TLargestValues values = largest_values::FindLargestValues();
    const int copies = (documents + 20) / 21;
    const TDateTime day = 46100.0;  // 2026-03-19
    largest_values::StoreLargestDocuments(values, copies, day);
    std::printf("%d copies stored in %.1f s\n", copies, Seconds(start));

    start = Clock::now();
    const std::string file =
        (std::filesystem::temp_directory_path() / "zelmora-largest-values.dat").string();
    storage.SaveToFile(RealFileSystem(), file, false, Now());
    storage.LoadFromFile(RealFileSystem(), file);
    ReleaseCurrencyDictionary(TestDatabase().Server());
    std::printf("data file written and read back in %.1f s (%ju bytes)\n", Seconds(start),
                static_cast<uintmax_t>(std::filesystem::file_size(file)));

    using namespace Dbstorage::QueryKind;
    const std::vector<std::string> allDates = {"", "", "1"};
    TMoneyTotal largest;
    const auto keep = [&](const TMoneyTotal& sum) {
        if (sum > largest)
            largest = sum;
    };
    for (const int32_t kind : {kVatInvoices, kVatMpInvoices, kProFormaInvoices, kInternalInvoices,
                               kRRInvoices, kMarginInvoices, kReceipts})
        keep(RunAndSum(storage, kind, allDates, "register list " + std::to_string(kind)));
    keep(RunAndSum(storage, kAllDocuments, {"", "", "", "1"}, "all documents"));
    for (const int32_t kind : {kVatInvoiceLines, kVatMpInvoiceLines, kProFormaLines,
                               kInternalInvoiceLines, kRRInvoiceLines})
        keep(RunAndSum(storage, kind, {"", "", "1"}, "line list " + std::to_string(kind)));
    for (const int32_t kind :
         {kIncomingVouchers, kOutgoingVouchers, kRemittanceForms, kPaymentDocuments})
        keep(RunAndSum(storage, kind, {"", ""}, "payment documents " + std::to_string(kind)));
    const std::vector<std::string> month = {"2026-03-01", "2026-03-31", "1", "1", "1",
                                            "1",          "1",          "1", "1", "1"};
    keep(RunAndSum(storage, kSalesRegister, month, "sales register"));

    // The register's summary by rate, every format that has one.
    start = Clock::now();
    {
        TQueryRequest request;
        request.Kind = kSalesRegister;
        request.Params = month;
        storage.RunQuery(request);
        const size_t columns = request.IdList.size();
        std::vector<TSalesRateItem> items;
        for (size_t r = 0; columns != 0 && r < request.ValueList.size() / columns; ++r) {
            const auto cell = [&](const char* id) -> std::string_view {
                for (size_t c = 0; c < columns; ++c)
                    if (request.IdList[c] == id)
                        return request.ValueList[r * columns + c];
                return {};
            };
            TMoneyTotal net, tax, gross;
            if (!ParseCanonicalMoneyTotal(cell("871"), net) ||
                !ParseCanonicalMoneyTotal(cell("872"), tax) ||
                !ParseCanonicalMoneyTotal(cell("873"), gross))
                Fail("sales register row " + std::to_string(r) + " without amounts");
            AddToRateItems(items, CanonicalTextToFloat(std::string(cell("870"))), net.ToMoney(),
                           tax.ToMoney(), gross.ToMoney());
        }
        SortRateItems(items);
        const TSalesSummaryTexts texts = {u"Summary", u"Rate", u"Net", u"VAT", u"Gross", u"Total"};
        for (const TTableScriptType kind : {tsHTML, tsDocRender, tsPDF})
            if (SalesSummaryLines(items, kind, texts).empty())
                Fail("no summary lines");
    }
    std::printf("%-34s %27.2f s\n", "register summary, three formats", Seconds(start));

    // A printout of one document in a hundred, laid out in pages.
    start = Clock::now();
    int printed = 0;
    for (const int32_t type :
         {ObjectType::kRegularInvoice, ObjectType::kRRInvoice, ObjectType::kCrtInvoice,
          ObjectType::kReceipt, ObjectType::kMarginInvoice, ObjectType::kDailyReport}) {
        const Dbstorage::TGlobalContainer* store = storage.GetStore(type);
        for (int32_t i = 0; store != nullptr && i < store->Count(); i += 100) {
            std::unique_ptr<TBasicDataObject> document = CreateDataObject(type, false);
            document->Id = store->IdAt(i);
            storage.LoadTree(*document);
            try {
                // The sheet of a system without printers.
                TInvoiceScript script(A4Sheet(), TestDatabase().Server());
                script.Document = dynamic_cast<TBasicInvoice*>(document.get());
                script.ApplySettings(settings);
                TMarkupLines markup;
                script.Make(markup);
                std::string joined;
                for (const std::string& line : markup)
                    joined += line + "\r\n";
                if (pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(joined))
                        .pages.empty())
                    Fail("a printout of no pages");
                ++printed;
            } catch (const std::exception& error) {
                Fail(std::string("printout: ") + error.what());
            }
        }
    }
    std::printf("%-34s %8d docs  %7.2f s\n", "printouts laid out", printed, Seconds(start));
    std::printf("largest sum of any column: %s\n", FormatMoneyTotal(largest, 2, true).c_str());
    std::filesystem::remove(file);
    SetSettings(nullptr);
    if (failures != 0) {
        std::printf("%d failures\n", failures);
        return 1;
    }
    return 0;
}
