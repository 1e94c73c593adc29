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
// - Return (and the keypad's Enter) in a window of the program presses
//   only a button the user chose: the button that has the keyboard focus
//   (Space presses it too), else the window's declared default button
//   (the one it calls setDefault(true) on), else nothing. Qt would press
//   a button it picked itself: the first "auto-default" button after the
//   focus as the window is shown, or the last one that had the focus,
//   which may be one that replaces or removes data ("Default", "Delete").
//   So auto-default is off for every push button of the program's
//   windows, and a window never needs to switch it off button by button.
//   Qt's own dialogs (message boxes, file, input, print and colour
//   dialogs) keep Qt's rule: a class between the dialog and QDialog that
//   is Qt's marks them.
// GUI thread only.

class QDialog;
class QKeyEvent;
class QPushButton;

// Whether the key press is Shift+F10 (the keypad's flag aside).
bool IsContextMenuKey(const QKeyEvent& event);
// Whether the key press is one of the platform's keys that close a window
// (Ctrl+W, Ctrl+F4).
bool IsCloseWindowKey(const QKeyEvent& event);

// Whether `dialog` is one of the program's windows, whose Return is the
// rule above's (not one of Qt's own dialogs, which keep Qt's).
bool IsProgramDialog(const QDialog& dialog);
// The dialog whose Return presses `button` (the nearest QDialog it lies
// in; null when none).
QDialog* DialogOfButton(const QPushButton& button);

// Installs the keys on the application (once; later calls do nothing; the
// program's TGuiApplication calls it when it is made). Call once the
// QApplication exists.
void InstallWindowKeys();
// Installs the Return rule on the application, likewise (TGuiApplication
// calls it before it installs its other filters, so that a key they drop
// presses nothing).
void InstallReturnRule();
