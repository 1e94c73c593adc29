#pragma once

// Every window opens, each time, as it opened the first time. The program
// keeps most of its windows for the whole run and shows the same one again
// at the next opening; the toolkit would put the focus back where the user
// left it at the last close ("Zamknij", a filter field), so that a practised
// Tab count would work one day and not the next. From its second showing on,
// the focus of a window is where it was when the window was first shown (the
// control its making chose, or none, so that the window's own opening and
// the toolkit choose as they did then), and each of its tab controls shows
// the page it showed then; a window that puts the focus or a page itself
// when shown does so after this. Windows shown again only after being
// minimised keep their state.
//
// GUI thread only.

class QWidget;

// Installs it on the application (once; later calls do nothing; the
// program's TGuiApplication calls it when it is made). Call once the
// QApplication exists.
void InstallWindowOpeningState();
