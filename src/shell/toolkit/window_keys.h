#pragma once

// Keys that every window answers for itself, whatever other windows are
// open:
// - Ctrl+W (and Ctrl+F4, the platform's other close key) closes the modal
//   window it is pressed in, as its title bar's close button does (an
//   editor asks about its changes first). The main window's commands wait
//   while a modal window is open: their keys act only in the main window
//   and in the lists inside it, never over a window that waits for an
//   answer.
// - Shift+F10 opens the focused control's context menu as the Menu key
//   does, at the control's text cursor or current item (many keyboards
//   have no Menu key). The platform turns only the Menu key into that
//   request.
// GUI thread only.

class QKeyEvent;

// Whether the key press is Shift+F10 (the keypad's flag aside).
bool IsContextMenuKey(const QKeyEvent& event);
// Whether the key press is one of the platform's keys that close a window
// (Ctrl+W, Ctrl+F4).
bool IsCloseWindowKey(const QKeyEvent& event);

// Installs the keys on the application (once; later calls do nothing; the
// program's TGuiApplication calls it when it is made). Call once the
// QApplication exists.
void InstallWindowKeys();
