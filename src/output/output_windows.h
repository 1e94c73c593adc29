#pragma once

class TRunSession;

// Registers the windows of the output layer with the window registry: the
// CSV exchange window ("TCsvWnd", "TCsvWndEx"), the backup window
// ("TBackupWnd"), and the VAT sales register's period dialog
// ("TNewSalesRegisterWnd", kept) and list window ("TSalesRegisterWnd", made
// by the window manager), and the e-mail windows with the e-mail service
// (email_windows.h), whose service goes into `session`. Called once at
// start-up, before the main window is made.
void RegisterOutputWindows(TRunSession& session);
