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
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/select_result_frame.h"

namespace {

struct TColumnDef {
    uint32_t Id;
    uint32_t Type;
    const char16_t* Caption;
};

const TColumnDef kColumns[] = {
    {1, 3, u"Id"},     {2, 6, u"Number"},    {3, 6, u"Customer"},  {4, 6, u"City"},
    {5, 6, u"Tax id"}, {6, 10, u"Address"},  {7, 10, u"Products"}, {8, 5, u"Net"},
    {9, 5, u"VAT"},    {10, 5, u"Gross"},    {11, 5, u"Paid"},     {12, 4, u"Quantity"},
    {13, 4, u"Rate"},  {14, 8, u"Issued"},   {15, 8, u"Due"},      {16, 7, u"Changed"},
    {17, 9, u"Time"},  {18, 1, u"Paid off"}, {19, 2, u"Copies"},   {20, 12, u"Currency"},
};

const char* const kWords[] = {"Łódź",   "Kraków", "Gdańsk", "Poznań",  "Wrocław", "Zakład",
                              "Usługi", "Handel", "Żółw",   "Ślusarz", "Ćma",     "Budowa"};

std::unique_ptr<TSelectResult> MakeResult(int rows) {
    std::mt19937 random(12345);
    auto word = [&] { return std::string(kWords[random() % std::size(kWords)]); };
    auto amount = [&] {
        const long cents = static_cast<long>(random() % 10000000);
        return FloatToCanonicalText(cents / 100.0);
    };
    auto date = [&](bool allowNull) {
        if (allowNull && random() % 10 == 0)
            return std::string("1899-12-30");
        char text[16];
        std::snprintf(text, sizeof text, "20%02u-%02u-%02u", static_cast<unsigned>(random() % 25),
                      static_cast<unsigned>(random() % 12 + 1),
                      static_cast<unsigned>(random() % 28 + 1));
        return std::string(text);
    };
    auto result = std::make_unique<TSelectResult>();
    for (const TColumnDef& column : kColumns) {
        result->ColumnIds.push_back(column.Id);
        result->ColumnTypes.push_back(column.Type);
        result->ColumnAliases.push_back(column.Caption);
    }
    for (int r = 0; r < rows; ++r) {
        TSelectRecord* record = result->AddRecord();
        const std::string cells[] = {
            std::to_string(r + 1),
            "FV/" + std::to_string(r % 1000 + 1) + "/2024",
            word() + " " + word() + " Sp. z o.o.",
            word(),
            std::to_string(1000000000 + random() % 899999999),
            "ul. " + word() + " " + std::to_string(random() % 200) + "\r\n00-" +
                std::to_string(100 + random() % 899) + " " + word(),
            word() + ", " + word() + ", " + word(),
            amount(),
            amount(),
            amount(),
            amount(),
            FloatToCanonicalText((random() % 100000) / 1000.0),
            FloatToCanonicalText((random() % 24) / 100.0),
            date(false),
            date(true),
            date(false) + " 12:" + std::to_string(10 + random() % 50),
            std::to_string(10 + random() % 13) + ":" + std::to_string(10 + random() % 50),
            random() % 2 == 0 ? "0" : "1",
            std::to_string(random() % 5),
            random() % 3 == 0 ? "EUR" : "PLN",
        };
        for (const std::string& cell : cells)
            record->AddField(UTF8ToUnicode_2(cell));
    }
    return result;
}

double Ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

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

    std::vector<double> show, sortText, sortMoney, sortSelected, selectAll, csv, screen, paint,
        sumColumn, selCount;
    for (int run = 0; run < runs; ++run) {
        query.Result = MakeResult(rows);
        frame.SortField = 0;
        show.push_back(Ms([&] { frame.ShowResult(); }));
        QApplication::processEvents();
        sortText.push_back(Ms([&] { frame.SortByColumn(3); }));    // customer name
        sortMoney.push_back(Ms([&] { frame.SortByColumn(10); }));  // gross
        screen.push_back(Ms([&] {
            for (int r = 0; r < 40; ++r)
                frame.FillItem(r);
        }));
        paint.push_back(Ms([&] { frame.List->viewport()->grab(); }));
        selectAll.push_back(Ms([&] { frame.SelectAll(); }));
        sumColumn.push_back(Ms([&] { frame.SumColumn(10, true); }));
        selCount.push_back(Ms([&] { frame.GetSelCount(); }));
        sortSelected.push_back(Ms([&] { frame.SortByColumn(8); }));  // net, every row selected
        csv.push_back(Ms([&] {
            std::vector<std::string> lines;
            lines.reserve(static_cast<size_t>(rows) + 1);
            TSelectResultFrameCsvSettings settings;
            settings.Charset = 11;
            settings.DateFormat = "dd.mm.yyyy";
            frame.WriteCsv(lines, settings);
        }));
        frame.ClearSelection();
    }
    std::printf("rows %d, columns 20, runs %d; ms (median)                 target\n", rows, runs);
    std::printf("ShowResult                                  %8.1f      < 500\n", Median(show));
    std::printf("local sort, text column                     %8.1f      < 300\n", Median(sortText));
    std::printf("local sort, money column                    %8.1f      < 150\n",
                Median(sortMoney));
    std::printf("local sort, money, every row selected       %8.1f\n", Median(sortSelected));
    std::printf("SelectAll with the sums (4 money columns)   %8.1f      < 50\n", Median(selectAll));
    std::printf("  of which: one SumColumn, selected rows       %8.1f\n", Median(sumColumn));
    std::printf("  of which: reading the selection            %8.1f\n", Median(selCount));
    std::printf("WriteCsv, all rows, CP1250                  %8.1f      < 500\n", Median(csv));
    std::printf("texts of one screenful (40 rows)            %8.2f      < 5\n", Median(screen));
    std::printf("painting the visible rows (grab)            %8.2f\n", Median(paint));
    return 0;
}
