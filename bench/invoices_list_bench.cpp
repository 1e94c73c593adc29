// The document register over a synthetic database of sale documents
// (synthetic_database.h), all kinds on all dates, offscreen: showing the
// query's result (the query itself is the data layer's figure), a local
// sort by number each way, one key typed into the search bar and into the
// customer filter, the sums row with every row selected, and the customer and
// product filters' lists read when first dropped down (no longer part of
// showing the rows). Each figure is the median of several runs, in
// milliseconds.
//
//   bench_invoices_list [documents] [runs]      (default 100000 5)
//   bench_invoices_list --on-file FILE [runs]   (a data file loaded instead,
//                                                as the program opens it)
//
// With --pick-list-file, the register of a data file's documents shown with
// header filters (all kinds, all dates) and the number column's pick list
// opened and closed several times: the time of each opening, the resident
// size before the first, the peak while the lists were open and what is
// held once the last one is closed.
//
//   bench_invoices_list --pick-list-file FILE [runs]   (default 3 runs)

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/core/file_system.h"
#include "framework/objects/select_query.h"
#include "key_events.h"
#include "lists/list_search.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "pick_list_openings.h"
#include "process_memory.h"
#include "register_window.h"
#include "registers/document_list_fields.h"
#include "registers/invoices_list_wnd.h"
#include "shell/settings/my_settings.h"
#include "support/window_services.h"
#include "synthetic_database.h"
#include "synthetic_result.h"

namespace {

struct TFigures {
    TFigure query, show, sortUp, sortDown, search, customer, sums, totals, totalsAgain, lists;
    // In one currency (the currency check's answer ignored), as a user's
    // register of PLN documents: a sort by an amount column each way, the
    // first click on a row after it, every row selected with the sums row.
    TFigure amountUp, amountDown, clickAfterSort, selectAllSums;
    uint32_t amountField = 0;  // the amount column sorted by
    int rows = 0, searched = 0, filtered = 0, customers = 0, products = 0;
    long shownRss = 0;     // kB, the largest resident size right after showing
    long firstPeak = 0;    // kB, the peak resident size after the first showing
    size_t cellBytes = 0;  // what the result's cells take after showing
};

void Run(TFigures& figures) {
    Settings().Type = 0;  // all kinds
    TInvoicesListWnd window(TestWindowServices());
    MeasureQueryAndShow(window, figures.query, figures.show);
    figures.shownRss = std::max(figures.shownRss, StatusKb("VmRSS"));
    if (figures.firstPeak == 0)
        figures.firstPeak = StatusKb("VmHWM");
    TSelectResultFrame& frame = *window.SelectResultFrame;
    figures.rows = frame.GetRowCount();
    if (frame.Query != nullptr && frame.Query->Result != nullptr)
        figures.cellBytes = frame.Query->Result->CellBytes();
    MeasureSort(frame, kDocumentNumberField, figures.sortUp);
    MeasureSort(frame, kDocumentNumberField, figures.sortDown);
    MeasureSelectAll(frame, figures.sums);
    // The synthetic documents mix PLN and EUR, so the sums row shows "-":
    // the same row made regardless (the currency check is made and its
    // answer ignored), every row selected: once right after the rows changed
    // (the number index built) and once more (the index kept).
    const auto allowed = frame.OnSumsAllowed;
    bool rebuild = true;
    frame.OnSumsAllowed = [&](TSelectResultFrame& owner, bool& sums) {
        allowed(owner, sums);
        sums = true;
        if (rebuild)
            window.RebuildSumExclusions();
    };
    Ms(figures.totals, [&] {
        frame.UpdateSums();
        QApplication::processEvents();
    });
    rebuild = false;
    Ms(figures.totalsAgain, [&] {
        frame.UpdateSums();
        QApplication::processEvents();
    });
    // A click on a row, a sort by the first amount column shown each way,
    // the first click after it and every row selected with its sums.
    TFigure firstClick;
    MeasureClick(frame, 0, firstClick);
    const TSelectResult* result = frame.Query != nullptr ? frame.Query->Result.get() : nullptr;
    uint32_t amount = 0;
    for (const uint32_t field : frame.ColumnFieldIds) {
        const int column = result != nullptr ? result->IndexOfColumn(field) : -1;
        if (column >= 0 && result->GetColumnType(column) == 5) {
            amount = field;
            figures.amountField = field;
            break;
        }
    }
    if (amount != 0) {
        MeasureSort(frame, amount, figures.amountUp);
        MeasureSort(frame, amount, figures.amountDown);
        MeasureClick(frame, frame.GetRowCount() / 2, figures.clickAfterSort);
        MeasureSelectAll(frame, figures.selectAllSums);
    }
    frame.OnSumsAllowed = allowed;
    // The search bar finds the first number holding "7".
    Ms(figures.search, [&] { TypeKey(frame.SearchFrame->EPhrase, u'7'); });
    figures.searched = frame.GetSelCount();
    TListFilterWnd* customer = window.CustomerFilter->GetFilterWnd();
    MeasureFilterKey(*customer, u'7', figures.customer);
    figures.filtered = frame.GetRowCount();
    // The filters' lists, read from the rows when first wanted.
    TListFilterWnd* products = window.ProductsFilter->GetFilterWnd();
    Ms(figures.lists, [&] {
        customer->EnsureValues();
        products->EnsureValues();
    });
    figures.customers = customer->CBDictionary->count();
    figures.products = products->CBDictionary->count();
}

// The number column's pick list opened `runs` times over the register of
// the file's documents.
int OpenNumberPickList(const char* file, int runs) {
    PrepareBenchmarkStorage().LoadFromFile(RealFileSystem(), file);
    Settings().Type = 0;  // all kinds
    TInvoicesListWnd window(TestWindowServices());
    ShowListOnAllDates(window);
    window.SelectResultFrame->HeaderFiltersEnabled = true;
    QApplication::processEvents();
    window.RunQuery();
    window.ShowQueryResult();
    QApplication::processEvents();
    std::printf("%s\n", file);
    return MeasurePickListOpenings(*window.SelectResultFrame, kDocumentNumberField, runs, "number");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && std::string(argv[1]) == "--pick-list-file") {
        QApplication app(argc, argv);
        return OpenNumberPickList(argv[2], argc > 3 ? std::atoi(argv[3]) : 3);
    }
    const bool onFile = argc > 2 && std::string(argv[1]) == "--on-file";
    const int documents = onFile ? 0 : argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = onFile     ? (argc > 3 ? std::atoi(argv[3]) : 5)
                     : argc > 2 ? std::atoi(argv[2])
                                : 5;
    QApplication app(argc, argv);
    if (onFile) {
        const auto start = std::chrono::steady_clock::now();
        PrepareBenchmarkStorage().LoadFromFile(RealFileSystem(), argv[2]);
        std::printf(
            "%s loaded in %.0f ms, peak resident %ld MB\n", argv[2],
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count(),
            StatusKb("VmHWM") / 1024);
    } else {
        FillSyntheticDatabase(PrepareBenchmarkStorage(), documents);
    }
    const long databaseRss = StatusKb("VmRSS");
    TFigures figures;
    for (int run = 0; run < runs; ++run)
        Run(figures);
    PrintFiguresHeading("document register", documents, figures.rows, runs);
    PrintFigure("the query (data layer)", figures.query, "");
    PrintFigure("show the rows", figures.show, "< 300");
    PrintFigure("sort by number, ascending", figures.sortUp, "< 300");
    PrintFigure("sort by number, descending", figures.sortDown, "< 300");
    PrintFigure("sums row, every row selected", figures.sums, "< 100");
    PrintFigure("  made in one currency, rows changed", figures.totals, "< 100");
    PrintFigure("  made in one currency, again", figures.totalsAgain, "< 100");
    if (!figures.amountUp.Cpu.empty()) {
        std::printf("  (the amount column: field %u)\n", figures.amountField);
        PrintFigure("sort by an amount, ascending", figures.amountUp, "< 300");
        PrintFigure("sort by an amount, descending", figures.amountDown, "< 300");
        PrintFigure("first click on a row after the sort", figures.clickAfterSort, "< 300");
        PrintFigure("every row selected, sums in one currency", figures.selectAllSums, "< 300");
    }
    PrintFigure("search bar, key \"7\"", figures.search, "< 100");
    PrintFigure("customer filter, key \"7\"", figures.customer, "< 100");
    PrintFigure("customer and product lists, first read", figures.lists, "");
    std::printf("  rows left by the customer filter: %d\n", figures.filtered);
    std::printf("  list items: customers %d, products %d\n", figures.customers, figures.products);
    // The database is generated in this process, so its peak is the
    // generation's; what the register adds is the resident size with the
    // rows shown less the database's.
    std::printf("  resident MB: database %ld, register shown %ld (+%ld), peak %ld\n",
                databaseRss / 1024, figures.shownRss / 1024,
                (figures.shownRss - databaseRss) / 1024, StatusKb("VmHWM") / 1024);
    // With a loaded file the process holds what the program would: the
    // database as loaded and the register; its peak after the first showing
    // is the program's after opening the register.
    std::printf("  peak resident MB after the first showing: %ld\n", figures.firstPeak / 1024);
    std::printf("  the result's cells: %.1f MB\n",
                static_cast<double>(figures.cellBytes) / 1048576.0);
    return 0;
}
