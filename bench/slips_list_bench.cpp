// The payment-document list over a synthetic database of cash vouchers and
// remittance forms (synthetic_database.h), all kinds on all dates,
// offscreen: showing the query's result (the query itself is the data
// layer's figure), a local sort by number, one key typed into the search
// bar, the customer filter and the title filter, and the sums row with every
// row selected. Each figure is the median of several runs, in milliseconds.
//
//   bench_slips_list [documents] [runs]      (default 50000 5)

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

#include "editors/option_frames.h"
#include "framework/objects/select_query.h"
#include "key_events.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_search.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "registers/slips_list_wnd.h"
#include "synthetic_database.h"
#include "synthetic_result.h"

namespace {

constexpr uint32_t kNumberField = 93;

struct TFigures {
    TFigure query, show, sort, sums, search, customer, title;
    int rows = 0, filtered = 0, titled = 0;
};

void Run(TFigures& figures) {
    TSlipsListWnd window;
    window.DocumentTypeFrame->SetValue(0);  // all kinds
    window.ApplyViewMode();
    TListPeriodFilterExWnd* period = window.PeriodFilter->GetFilterWnd();
    period->OnChange = nullptr;
    period->CBMonths->setCurrentIndex(0);  // all dates
    window.show();
    QApplication::processEvents();
    Ms(figures.query, [&] { window.RunQuery(); });
    Ms(figures.show, [&] {
        window.ShowQueryResult();
        QApplication::processEvents();
    });
    TSelectResultFrame& frame = *window.SelectResultFrame;
    figures.rows = frame.GetRowCount();
    Ms(figures.sort, [&] {
        frame.SortByColumn(kNumberField);
        QApplication::processEvents();
    });
    // Every row selected: the currency check (PLN and EUR mixed: "-").
    Ms(figures.sums, [&] {
        frame.SelectAll();
        QApplication::processEvents();
    });
    // The search bar finds the first number holding "7".
    Ms(figures.search, [&] { TypeKey(frame.SearchFrame->EPhrase, u'7'); });
    TListFilterWnd* customer = window.CustomerFilter->GetFilterWnd();
    customer->SetActive(true);
    Ms(figures.customer, [&] { TypeKey(customer->CBDictionary->lineEdit(), u'7'); });
    figures.filtered = frame.GetRowCount();
    TListFilterWnd* title = window.AgreementFilter->GetFilterWnd();
    title->SetActive(true);
    Ms(figures.title, [&] { TypeKey(title->CBDictionary->lineEdit(), u'9'); });
    figures.titled = frame.GetRowCount();
}

void Line(const char* what, const TFigure& figure, const char* target) {
    std::printf("  %-40s %8.2f %8.2f   %s\n", what, Median(figure.Wall), Median(figure.Cpu),
                target);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int documents = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QApplication app(argc, argv);
    FillSyntheticPaymentDocuments(PrepareBenchmarkStorage(), documents);
    TFigures figures;
    for (int run = 0; run < runs; ++run)
        Run(figures);
    std::printf("payment-document list, %d documents (%d rows), median of %d runs (ms)\n",
                documents, figures.rows, runs);
    std::printf("                                                 wall      cpu   target\n");
    Line("the query (data layer)", figures.query, "");
    Line("show the rows", figures.show, "< 300");
    Line("sort by number", figures.sort, "");
    Line("select every row (sums row check)", figures.sums, "");
    Line("search bar, key \"7\"", figures.search, "< 100");
    Line("customer filter, key \"7\"", figures.customer, "< 100");
    Line("title filter, key \"9\" (after the customer)", figures.title, "< 100");
    std::printf("  rows left by the customer filter: %d, then by the title filter: %d\n",
                figures.filtered, figures.titled);
    return 0;
}
