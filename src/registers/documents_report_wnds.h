#pragma once

// The document register's print and XHTML report dialogs: the list report
// dialogs with the amounts-summary check box CBSummary in the range group
// (sections PRINTDOCUMENTSREPORTWND and DOCUMENTSHTMLREPORTWND). The
// register appends a sums row only while it is checked. One instance each,
// kept by the window registry. GUI thread only.

#include "lists/reports/export_report_wnd.h"

class QCheckBox;

class TPrintDocumentsReportWnd : public TPrintReportWnd {
    Q_OBJECT

  public:
    explicit TPrintDocumentsReportWnd(TPrintReportFormatWnd* format = nullptr,
                                      QWidget* parent = nullptr);
    // CBSummary's check state.
    bool AddSummary() const override;

    QCheckBox* CBSummary = nullptr;
};

class TDocumentsHtmlReportWnd : public THtmlReportWnd {
    Q_OBJECT

  public:
    explicit TDocumentsHtmlReportWnd(QWidget* parent = nullptr);
    bool AddSummary() const override;

    QCheckBox* CBSummary = nullptr;
};
