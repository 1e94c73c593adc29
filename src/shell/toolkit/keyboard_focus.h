#pragma once

// Where the keyboard focus is, the user sees it, and the keys that move it
// do what they say. The platform's own style hides the focus until Tab was
// pressed in a window, never marks a list, a text area or a scrolled page
// that holds it, and draws the focused default button as it draws the
// default button without the focus. The aids below make every control that
// holds the focus show it from the moment it has it:
// - a list, a text area or a scrolled page shows it by its frame, drawn in
//   the highlight colour (also when it is empty);
// - a push button shows a focus frame inside its border;
// - the other controls show the style's own focus marks at all times.
// The radio buttons that exclude each other are one Tab stop (the checked
// one); an arrow key moves the check with the focus, also from a button of
// the group that holds the focus unchecked. A table that moves between its
// cells by Tab lets go at its ends: Tab at its last cell and Shift+Tab at
// its first move on to the next control, as from any other.
//
// GUI thread only.

// Installs the aids on the application (once; later calls do nothing; the
// program's TGuiApplication calls it when it is made). Call once the
// QApplication exists.
void InstallKeyboardFocusAids();
