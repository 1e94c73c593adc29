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

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

#include "framework/objects/select_query.h"
#include "key_events.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_search.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "register_window.h"
#include "registers/invoices_list_wnd.h"
#include "shell/settings/my_settings.h"
#include "synthetic_database.h"
#include "synthetic_result.h"

namespace {

constexpr uint32_t kNumberField = 93;

struct TFigures {
    TFigure query, show, sortUp, sortDown, search, customer, sums, totals, totalsAgain, lists;
    int rows = 0, searched = 0, filtered = 0, customers = 0, products = 0;
};

void Run(TFigures& figures) {
    Settings().Type = 0;  // all kinds
    TInvoicesListWnd window;
    ShowRegisterOnAllDates(window);
    QApplication::processEvents();
    Ms(figures.query, [&] { window.RunQuery(); });
    Ms(figures.show, [&] {
        window.ShowQueryResult();
        QApplication::processEvents();
    });
    TSelectResultFrame& frame = *window.SelectResultFrame;
    figures.rows = frame.GetRowCount();
    Ms(figures.sortUp, [&] {
        frame.SortByColumn(kNumberField);
        QApplication::processEvents();
    });
    Ms(figures.sortDown, [&] {
        frame.SortByColumn(kNumberField);
        QApplication::processEvents();
    });
    Ms(figures.sums, [&] {
        frame.SelectAll();
        QApplication::processEvents();
    });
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
    frame.OnSumsAllowed = allowed;
    // The search bar finds the first number holding "7".
    Ms(figures.search, [&] { TypeKey(frame.SearchFrame->EPhrase, u'7'); });
    figures.searched = frame.GetSelCount();
    TListFilterWnd* customer = window.CustomerFilter->GetFilterWnd();
    customer->SetActive(true);
    Ms(figures.customer, [&] { TypeKey(customer->CBDictionary->lineEdit(), u'7'); });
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

void Line(const char* what, const TFigure& figure, const char* target) {
    std::printf("  %-40s %8.2f %8.2f   %s\n", what, Median(figure.Wall), Median(figure.Cpu),
                target);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int documents = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QApplication app(argc, argv);
    FillSyntheticDatabase(PrepareBenchmarkStorage(), documents);
    TFigures figures;
    for (int run = 0; run < runs; ++run)
        Run(figures);
    std::printf("document register, %d documents (%d rows), median of %d runs (ms)\n", documents,
                figures.rows, runs);
    std::printf("                                                 wall      cpu   target\n");
    Line("the query (data layer)", figures.query, "");
    Line("show the rows", figures.show, "< 300");
    Line("sort by number, ascending", figures.sortUp, "< 300");
    Line("sort by number, descending", figures.sortDown, "< 300");
    Line("sums row, every row selected", figures.sums, "< 100");
    Line("  made in one currency, rows changed", figures.totals, "< 100");
    Line("  made in one currency, again", figures.totalsAgain, "< 100");
    Line("search bar, key \"7\"", figures.search, "< 100");
    Line("customer filter, key \"7\"", figures.customer, "< 100");
    Line("customer and product lists, first read", figures.lists, "");
    std::printf("  rows left by the customer filter: %d\n", figures.filtered);
    std::printf("  list items: customers %d, products %d\n", figures.customers, figures.products);
    return 0;
}
