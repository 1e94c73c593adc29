#pragma once

// Closing the program's windows before it ends: every window but the main
// one is closed as its own close would close it (a changed editor asks what
// to do with its changes), the innermost modal window first, then the other
// windows from the top of the stack. GUI thread only.

#include "shell/services/application_services.h"

class QMdiArea;
class QWidget;

// True when no window but `main` (and popups, tool tips) is left open;
// false as soon as one stays open (its question was cancelled, it is
// busy): the windows after it are left as they are.
bool CloseEveryWindowBut(const QWidget* main);

// What the windows do at the shutdown (ShutdownApplication): the rate
// downloads that wait end, and the child windows of `area` (none when null)
// close one by one.
TShutdownWindows ShutdownWindowsOf(QMdiArea* area);
