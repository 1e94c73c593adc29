#pragma once

// Registers the windows of the output layer with the window registry: the
// CSV exchange window ("TCsvWnd", "TCsvWndEx") and the backup window
// ("TBackupWnd"). Called once at start-up, before the main window is made.
void RegisterOutputWindows();
