#pragma once

// Opening the document register in the benchmarks as the program shows it,
// offscreen, on every date.

#include <QApplication>
#include <QComboBox>

#include "lists/list_month_filter_wnd.h"
#include "registers/invoices_list_wnd.h"

// Lays `window` out, sets its period filter to all dates (without running a
// query for the change) and shows it. The query is the caller's.
inline void ShowRegisterOnAllDates(TInvoicesListWnd& window) {
    window.ApplyViewMode();
    TListPeriodFilterExWnd* period = window.PeriodFilter->GetFilterWnd();
    period->OnChange = nullptr;
    period->CBMonths->setCurrentIndex(0);  // all dates
    window.show();
}
