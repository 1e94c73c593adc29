// The result list frame over a synthetic result of 50,000 rows x 20 columns
// of mixed types (ids, short and long texts, money, numbers, dates, a
// date-time, a time, a boolean, an integer, a coded text): showing it, a
// local sort by a text and by a money column, selecting every row with the
// sums, writing all rows as CSV, and the texts of one screenful of rows.
// Each figure is the median of several runs, in milliseconds.
//
//   bench_result_list [rows] [runs]      (default 50000 7)

#include <QApplication>
#include <QTableView>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/select_result_frame.h"
#include "synthetic_result.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    QApplication app(argc, argv);
    std::setlocale(LC_COLLATE, "pl_PL.UTF-8");

    TSelectQuery query;
    query.SetOrderMode(TSelectQuery::kOrderNone);
    TSelectResultFrame frame;
    frame.resize(1200, 800);
    frame.Query = &query;
    frame.IdField = 1;
    frame.SortLocally = true;
    frame.ShowSums = true;
    frame.AutoAlign = true;
    frame.FillDecimals(2, 19);  // every shown money and number column formatted
    frame.show();
    QApplication::processEvents();

    TFigure show, sortText, sortMoney, sortSelected, selectAll, csv, screen, paint, sumColumn,
        selCount;
    for (int run = 0; run < runs; ++run) {
        query.Result = MakeSyntheticResult(rows);
        frame.SortField = 0;
        Ms(show, [&] { frame.ShowResult(); });
        QApplication::processEvents();
        Ms(sortText, [&] { frame.SortByColumn(3); });    // customer name
        Ms(sortMoney, [&] { frame.SortByColumn(10); });  // gross
        Ms(screen, [&] {
            for (int r = 0; r < 40; ++r)
                frame.FillItem(r);
        });
        Ms(paint, [&] { frame.List->viewport()->grab(); });
        Ms(selectAll, [&] { frame.SelectAll(); });
        Ms(sumColumn, [&] { frame.SumMoneyColumn(10, true); });
        Ms(selCount, [&] { frame.GetSelCount(); });
        Ms(sortSelected, [&] { frame.SortByColumn(8); });  // net, every row selected
        Ms(csv, [&] {
            std::vector<std::string> lines;
            lines.reserve(static_cast<size_t>(rows) + 1);
            TSelectResultFrameCsvSettings settings;
            settings.Charset = 11;
            settings.DateFormat = "dd.mm.yyyy";
            frame.WriteCsv(lines, settings);
        });
        frame.ClearSelection();
    }
    std::printf("rows %d, columns 20, runs %d; ms (median)    wall      cpu   target\n", rows,
                runs);
    auto line = [](const char* what, const TFigure& figure, const char* target) {
        std::printf("%-44s %8.2f %8.2f   %s\n", what, Median(figure.Wall), Median(figure.Cpu),
                    target);
    };
    line("ShowResult", show, "< 500");
    line("local sort, text column", sortText, "< 300");
    line("local sort, money column", sortMoney, "< 150");
    line("local sort, money, every row selected", sortSelected, "");
    line("SelectAll with the sums (4 money columns)", selectAll, "< 50");
    line("  one SumMoneyColumn over the selected rows", sumColumn, "");
    line("  reading the selection (GetSelCount)", selCount, "");
    line("WriteCsv, all rows, CP1250", csv, "< 500");
    line("texts of one screenful (40 rows)", screen, "< 5");
    line("painting the visible rows (grab)", paint, "");
    return 0;
}
