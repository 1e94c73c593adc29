#pragma once

// The document lists in the benchmarks (the register of sale documents and
// the list of payment documents) as the program shows them, offscreen, on
// every date, and the steps and figure lines their benchmarks share.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdint>
#include <cstdio>

#include "key_events.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "synthetic_result.h"

// Lays `window` out, sets its period filter to all dates (without running a
// query for the change) and shows it. The query is the caller's.
template <typename TWindow>
void ShowListOnAllDates(TWindow& window) {
    window.ApplyViewMode();
    TListPeriodFilterExWnd* period = window.PeriodFilter->GetFilterWnd();
    period->OnChange = nullptr;
    period->CBMonths->setCurrentIndex(0);  // all dates
    window.show();
}

// Shows the window on all dates, then times its query and the showing of
// its rows (with the events that follow).
template <typename TWindow>
void MeasureQueryAndShow(TWindow& window, TFigure& query, TFigure& show) {
    ShowListOnAllDates(window);
    QApplication::processEvents();
    Ms(query, [&] { window.RunQuery(); });
    Ms(show, [&] {
        window.ShowQueryResult();
        QApplication::processEvents();
    });
}

// Times one local sort by the column; a second call sorts the other way.
inline void MeasureSort(TSelectResultFrame& frame, uint32_t fieldId, TFigure& figure) {
    Ms(figure, [&] {
        frame.SortByColumn(fieldId);
        QApplication::processEvents();
    });
}

// Times selecting every row (the sums row's currency check follows).
inline void MeasureSelectAll(TSelectResultFrame& frame, TFigure& figure) {
    Ms(figure, [&] {
        frame.SelectAll();
        QApplication::processEvents();
    });
}

// Activates the filter and times one key typed into its edit.
inline void MeasureFilterKey(TListFilterWnd& filter, char16_t key, TFigure& figure) {
    filter.SetActive(true);
    Ms(figure, [&] { TypeKey(filter.CBDictionary->lineEdit(), key); });
}

// The figures table's title and column heads.
inline void PrintFiguresHeading(const char* list, int documents, int rows, int runs) {
    std::printf("%s, %d documents (%d rows), median of %d runs (ms)\n", list, documents, rows,
                runs);
    std::printf("                                                 wall      cpu   target\n");
}

// One line of the figures table: median wall and CPU time and the target.
inline void PrintFigure(const char* what, const TFigure& figure, const char* target) {
    std::printf("  %-40s %8.2f %8.2f   %s\n", what, Median(figure.Wall), Median(figure.Cpu),
                target);
}
