#pragma once

// The document lists in the benchmarks (the register of sale documents and
// the list of payment documents) as the program shows them, offscreen, on
// every date, and the steps and figure lines their benchmarks share.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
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

// Times a click of the mouse on the row (its second column), as the user
// chooses one document: the selection, the sums row and what the window does
// on a change of the selection.
inline void MeasureClick(TSelectResultFrame& frame, int row, TFigure& figure) {
    QTableView* list = frame.List;
    list->scrollTo(list->model()->index(row, 0));
    QApplication::processEvents();
    const QPoint at = list->visualRect(list->model()->index(row, 1)).center();
    Ms(figure, [&] {
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &release);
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
