#pragma once

// Driving the real report dialogs in the window tests.

#include <QAbstractButton>
#include <functional>

#include "lists/reports/export_report_wnd.h"
#include "windows/gui_test_support.h"

// Shows the dialog modally, runs `before` once it is up, then clicks
// `button`; the modal result.
inline int ShowAndClick(TExportReportBaseWnd& dialog, QAbstractButton* button,
                        std::function<void()> before = {}) {
    WhenModalShows([button, before](QWidget*) {
        if (before)
            before();
        button->click();
    });
    return dialog.RunModal(nullptr);
}
