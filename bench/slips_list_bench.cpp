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
#include "lists/list_search.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "register_window.h"
#include "registers/document_list_fields.h"
#include "registers/slips_list_wnd.h"
#include "support/window_services.h"
#include "synthetic_database.h"
#include "synthetic_result.h"

namespace {

struct TFigures {
    TFigure query, show, sort, sums, search, customer, title;
    int rows = 0, filtered = 0, titled = 0;
};

void Run(TFigures& figures) {
    TSlipsListWnd window(TestWindowServices());
    window.DocumentTypeFrame->SetValue(0);  // all kinds
    MeasureQueryAndShow(window, figures.query, figures.show);
    TSelectResultFrame& frame = *window.SelectResultFrame;
    figures.rows = frame.GetRowCount();
    MeasureSort(frame, kDocumentNumberField, figures.sort);
    // Every row selected: the currency check (PLN and EUR mixed: "-").
    MeasureSelectAll(frame, figures.sums);
    // The search bar finds the first number holding "7".
    Ms(figures.search, [&] { TypeKey(frame.SearchFrame->EPhrase, u'7'); });
    MeasureFilterKey(*window.CustomerFilter->GetFilterWnd(), u'7', figures.customer);
    figures.filtered = frame.GetRowCount();
    MeasureFilterKey(*window.AgreementFilter->GetFilterWnd(), u'9', figures.title);
    figures.titled = frame.GetRowCount();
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
    PrintFiguresHeading("payment-document list", documents, figures.rows, runs);
    PrintFigure("the query (data layer)", figures.query, "");
    PrintFigure("show the rows", figures.show, "< 300");
    PrintFigure("sort by number", figures.sort, "");
    PrintFigure("select every row (sums row check)", figures.sums, "");
    PrintFigure("search bar, key \"7\"", figures.search, "< 100");
    PrintFigure("customer filter, key \"7\"", figures.customer, "< 100");
    PrintFigure("title filter, key \"9\" (after the customer)", figures.title, "< 100");
    std::printf("  rows left by the customer filter: %d, then by the title filter: %d\n",
                figures.filtered, figures.titled);
    return 0;
}
