#pragma once

// Enters the list-report dialogs in the window registry ("TPrintReportWnd",
// "THtmlReportWnd", "TXlsReportWnd", "TCsvReportWnd", "TPdfReportWnd"), the
// sales register's "TPrintSalesReportWnd", "THtmlSalesReportWnd" and
// "TPdfSalesReportWnd", the document lists' "TDocumentsPdfReportWnd", with
// the dialogs they open ("TPrintReportFormatWnd",
// "TPrintSalesReportFormatWnd", "TPdfExportParamsWnd"). Each is kept: one
// instance for the whole process, shared by every list window. Call once at
// start-up, before the windows are asked for.
void RegisterReportDialogs();
