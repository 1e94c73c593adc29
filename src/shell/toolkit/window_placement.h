#pragma once

// Every window opens inside the free area of its screen (the screen less
// panels and docks), frame and all, so that its buttons and totals can be
// reached. A window's own size is where it opens when it fits; one larger
// than the area is made smaller (never below its minimum size) and one that
// the program placed where it would reach past an edge is moved in (the
// window manager places the others). The frame the window manager draws
// around a window is known only once the window is on the screen: for a
// window shown the first time the frame of the program's other windows
// stands for it. GUI thread only.

#include <QRect>

class QWidget;

// The room for the client area of the top-level `window` on its screen:
// the screen's free area less the window frame. Null when it has no screen.
QRect ScreenRoomFor(const QWidget* window);

// Makes the top-level `window` fit ScreenRoomFor it as said above; nothing
// for a maximised or full-screen window.
void FitWindowToScreen(QWidget* window);

// Installs FitWindowToScreen for every window the program shows, before it
// reaches the screen (once; later calls do nothing; the program's
// TGuiApplication calls it when it is made). Call once the QApplication
// exists.
void InstallWindowPlacement();
