/*
 * Each dialog's constructor names the window and keeps the check box that AddSummaryCheckBox
 * returns, and its AddSummary override reads that box at the moment of the call, so a later change
 * of the box counts at once.
 */
#include "registers/documents_report_wnds.h"

#include <QCheckBox>

TPrintDocumentsReportWnd::TPrintDocumentsReportWnd(TPrintReportFormatWnd* format, QWidget* parent)
    : TPrintReportWnd(format, parent) {
    setObjectName("PrintDocumentsReportWnd");
    setWindowTitle(QString::fromUtf8("Drukuj raport"));
    CBSummary = AddSummaryCheckBox(*this);
}

bool TPrintDocumentsReportWnd::AddSummary() const {
    return CBSummary->isChecked();
}

TDocumentsHtmlReportWnd::TDocumentsHtmlReportWnd(QWidget* parent) : THtmlReportWnd(parent) {
    setObjectName("DocumentsHtmlReportWnd");
    setWindowTitle(QString::fromUtf8("Zapisz raport HTML"));
    CBSummary = AddSummaryCheckBox(*this);
}

bool TDocumentsHtmlReportWnd::AddSummary() const {
    return CBSummary->isChecked();
}
