// The result list frame's column filters over the synthetic result of the
// result-list benchmark (50,000 rows x 20 columns), with a header filter on
// every column: showing the result (which rebuilds each header filter's
// values from the column's distinct values), re-filtering after one header
// filter changes, re-filtering by a type-ahead text filter (a substring of
// the display text), and a header filter with half of 50,000 values
// unticked. Each figure is the median of several runs, in milliseconds.
//
//   bench_result_filters [rows] [runs]      (default 50000 7)

#include <QApplication>
#include <QTableView>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/list_header_multifilter_wnd.h"
#include "lists/select_result_frame.h"
#include "synthetic_result.h"

namespace {

constexpr uint32_t kCustomerColumn = 3;
constexpr uint32_t kCityColumn = 4;
constexpr uint32_t kIdColumn = 1;

// A type-ahead filter: one text, found anywhere in the column's display text.
class TTypeAheadFilter : public TListFilterBaseFrame {
  public:
    TTypeAheadFilter() {
        SubstringMatch = true;
        WholeValue = false;
    }
    WideString Text;
    bool IsActive() const override { return !Text.empty(); }
    int GetValueCount() const override { return Text.empty() ? 0 : 1; }
    WideString GetValue(int) const override { return Text; }
    void SetValue(const WideString& text) override {
        Text = text;
        Changed();
    }
    void ClearSelection() override { Text.clear(); }
};

TListHeaderMultifilterWnd* HeaderWindow(const TSelectResultFrame& frame, uint32_t fieldId) {
    TListFilter* filter = frame.GetHeaderFilter(fieldId);
    return filter != nullptr ? qobject_cast<TListHeaderMultifilterWnd*>(filter->Window) : nullptr;
}

// Unticks the column's header-filter items from `first` on, every `step`-th,
// and applies the choice as the picker's OK does (the list is re-filtered).
void Untick(TListHeaderMultifilterWnd& window, int first, int step) {
    for (int i = first; i < window.Dictionary().Count(); i += step)
        window.Dictionary().SetTicked(i, false);
    window.Dictionary().Apply();
    window.UpdateButton();
    window.Changed();
}

// Ticks every value of every header filter again, without re-filtering.
void TickEverything(TSelectResultFrame& frame) {
    for (int i = 0; i < frame.GetHeaderFilterCount(); ++i) {
        auto* window = qobject_cast<TListHeaderMultifilterWnd*>(frame.GetHeaderFilterAt(i)->Window);
        window->Dictionary().TickAll();
        window->Dictionary().Apply();
        window->UpdateButton();
    }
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
    TTypeAheadFilter typeAhead;  // outlives the frame, as a list window's filter bar does
    TSelectResultFrame frame;
    frame.resize(1200, 800);
    frame.Query = &query;
    frame.IdField = kIdColumn;
    frame.ShowIdColumn = true;  // a header filter on all 20 columns
    frame.SortLocally = true;
    frame.AutoAlign = true;
    frame.FillDecimals(2, 20);
    frame.HeaderFiltersEnabled = true;
    frame.AddFilter(kCustomerColumn, FilterValueType::kText, &typeAhead, fmRequired);
    frame.show();
    QApplication::processEvents();

    TFigure show, distinct, oneHeader, typeAheadFigure, typeAheadLonger, halfIds;
    int headerFilters = 0;
    size_t shownAfterHeader = 0, shownAfterTypeAhead = 0, shownAfterHalf = 0;
    for (int run = 0; run < runs; ++run) {
        query.Result = MakeSyntheticResult(rows);
        typeAhead.ClearSelection();
        TickEverything(frame);
        frame.SortField = 0;
        Ms(show, [&] { frame.ShowResult(); });
        QApplication::processEvents();
        headerFilters = frame.GetHeaderFilterCount();

        // The part of the show that reads each column's distinct values.
        Ms(distinct, [&] {
            std::vector<WideString> values;
            for (int i = 0; i < frame.GetHeaderFilterCount(); ++i) {
                const TListFilter* filter = frame.GetHeaderFilterAt(i);
                filter->Window->GetDistinctValues(query.Result.get(), filter->FieldId, values);
            }
        });

        // One city unticked in its header filter (picker OK).
        TListHeaderMultifilterWnd* city = HeaderWindow(frame, kCityColumn);
        Ms(oneHeader, [&] { Untick(*city, 0, city->Dictionary().Count()); });
        shownAfterHeader = frame.Rows.size();
        QApplication::processEvents();

        // Type-ahead keystrokes: "k", then "kr" (each one re-filters).
        Ms(typeAheadFigure, [&] { typeAhead.SetValue(u"k"); });
        Ms(typeAheadLonger, [&] { typeAhead.SetValue(u"kr"); });
        shownAfterTypeAhead = frame.Rows.size();
        typeAhead.ClearSelection();
        QApplication::processEvents();

        // Every other id unticked: 25,000 excluded values tested by membership.
        TListHeaderMultifilterWnd* ids = HeaderWindow(frame, kIdColumn);
        Ms(halfIds, [&] { Untick(*ids, 0, 2); });
        shownAfterHalf = frame.Rows.size();
        QApplication::processEvents();
    }
    std::printf(
        "rows %d, columns 20, header filters %d, runs %d; ms (median)  wall      cpu   "
        "target\n",
        rows, headerFilters, runs);
    auto line = [](const char* what, const TFigure& figure, const char* target) {
        std::printf("%-48s %8.2f %8.2f   %s\n", what, Median(figure.Wall), Median(figure.Cpu),
                    target);
    };
    line("ShowResult with the header filters' values", show, "< 1000");
    line("  distinct values of the 20 columns", distinct, "");
    line("Refilter, one city unticked", oneHeader, "< 100");
    line("Refilter, type-ahead \"k\" in the customer", typeAheadFigure, "< 100");
    line("Refilter, type-ahead \"kr\"", typeAheadLonger, "< 100");
    line("Refilter, every other id unticked", halfIds, "");
    std::printf("rows shown: %zu after the city, %zu after \"kr\", %zu after the ids\n",
                shownAfterHeader, shownAfterTypeAhead, shownAfterHalf);
    return 0;
}
