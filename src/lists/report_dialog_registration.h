#pragma once

// Enters the list-report dialogs in the window registry ("TPrintReportWnd",
// "THtmlReportWnd", "TXlsReportWnd",
// "TCsvReportWnd"), the sales register's "TPrintSalesReportWnd" and
// "THtmlSalesReportWnd", with the format dialogs they open
// ("TPrintReportFormatWnd", "TPrintSalesReportFormatWnd"). Each is kept: one
// instance for the whole process, shared by every list window. Call once at
// start-up, before the windows are asked for.
void RegisterReportDialogs();
