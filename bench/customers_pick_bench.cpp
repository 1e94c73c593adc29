// The customer pick window over a customer directory of 50,000 customers:
// showing it (the query of kind 9, the list rebuilt, the window shown) and
// one type-ahead keystroke in its name filter, then a second one and a
// Backspace. Each
// figure is the median of several runs, in milliseconds.
//
//   bench_customers_pick [customers] [runs]      (default 50000 7)

#include <QApplication>
#include <QLineEdit>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "key_events.h"
#include "lists/list_auto_search_filter_wnd.h"
#include "lists/pick/customers_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/customer_product_registration.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "synthetic_database.h"
#include "synthetic_result.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int customers = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    QApplication app(argc, argv);
    PrepareBenchmarkStorage();
    StoreDirectoryCustomers(customers);
    RegisterCustomerProductWindows();
    auto* pick = GetWindowAs<TCustomersPickWnd>("TCustomersPickWnd", TestWindowServices());
    // Fetched once and used in every run, since the window is hidden between runs and not
    // destroyed.
    QLineEdit* box = pick->NameFilter->GetFilterWnd()->EValue;

    TFigure show, query, list, firstKey, secondKey, backKey;
    int shown = 0, afterFirst = 0, afterSecond = 0, afterBack = 0;
    for (int run = 0; run < runs; ++run) {
        // The last run left a "7" in the box; it must go before the query so that each run starts
        // from the full list.
        box->clear();
        // The timers are nested: `show` includes `query` and `list`, so the three figures must not
        // be added up. The difference is the cost of showing the window and handling its events.
        Ms(show, [&] {
            pick->SearchColumn = 422;
            Ms(query, [&] { pick->RunQuery(); });
            Ms(list, [&] { pick->ShowQueryResult(); });
            pick->SelectResultFrame->SetMultiSelect(false);
            pick->show();
            // Handles the queued events inside the timer, so that the work they bring is counted.
            QApplication::processEvents();
        });
        // Row counts are read between the timers; the printed ones are those of the last run.
        shown = pick->SelectResultFrame->GetRowCount();
        // "7" keeps the names holding a 7, "77" fewer.
        Ms(firstKey, [&] { TypeKey(box, u'7'); });
        afterFirst = pick->SelectResultFrame->GetRowCount();
        // Builds on the key before it, so the order of the three steps matters: "7", then "77",
        // then back to "7".
        Ms(secondKey, [&] { TypeKey(box, u'7'); });
        afterSecond = pick->SelectResultFrame->GetRowCount();
        Ms(backKey, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            QApplication::processEvents();
        });
        afterBack = pick->SelectResultFrame->GetRowCount();
        pick->hide();
        // The hiding is finished outside the timers, so the next run shows a hidden window again.
        QApplication::processEvents();
    }
    // For a profiler attached now: the same keys again and again.
    if (const int loops = qEnvironmentVariableIntValue("ZELMORA_BENCH_KEY_LOOPS"); loops > 0) {
        // Reached only when the variable holds a positive number, as unset or unreadable text
        // counts as 0. Nothing in this block goes into the figures.
        box->clear();
        pick->SearchColumn = 422;
        pick->RunQuery();
        pick->ShowQueryResult();
        pick->show();
        QApplication::processEvents();
        std::printf("typing %d times\n", loops);
        // Flushed so that the line is seen before the pause, which leaves three seconds to attach.
        std::fflush(stdout);
        QThread::sleep(3);
        for (int loop = 0; loop < loops; ++loop) {
            TypeKey(box, u'7');
            TypeKey(box, u'7');
            // Two Backspaces undo the two keys, so each loop starts with an empty box.
            for (int k = 0; k < 2; ++k) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
                QApplication::processEvents();
            }
        }
    }
    std::printf("customers pick window, %d customers, median of %d runs (ms)\n", customers, runs);
    std::printf("                                            wall      cpu   target\n");
    std::printf("    show the window (%6d rows)         %8.2f %8.2f   < 300\n", shown,
                Median(show.Wall), Median(show.Cpu));
    std::printf("      the query (kind 9)                     %8.2f %8.2f\n", Median(query.Wall),
                Median(query.Cpu));
    std::printf("      the list rebuilt (ShowResult)          %8.2f %8.2f\n", Median(list.Wall),
                Median(list.Cpu));
    std::printf("    type-ahead \"7\"  (%6d rows left)    %8.2f %8.2f   < 100\n", afterFirst,
                Median(firstKey.Wall), Median(firstKey.Cpu));
    std::printf("    type-ahead \"77\" (%6d rows left)    %8.2f %8.2f   < 100\n", afterSecond,
                Median(secondKey.Wall), Median(secondKey.Cpu));
    std::printf("    Backspace to \"7\" (%6d rows left)    %8.2f %8.2f   < 100\n", afterBack,
                Median(backKey.Wall), Median(backKey.Cpu));
    // Widgets have to be destroyed while the QApplication still exists, so this comes before main
    // returns; `pick` and `box` must not be used after it.
    DestroyKeptWindows();
    return 0;
}
