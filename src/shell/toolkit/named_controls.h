#pragma once

// Controls made in code, named for window translation (which finds a
// control's text by its object name). GUI thread only.

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// A label named `name` in `parent`, showing `text` (UTF-8; none by default:
// the translation gives it its text).
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text = "");

// A push button named `name` in `parent`, showing `text` (UTF-8). Return
// presses it only when it has the focus or is its window's declared
// default, as every push button of the program's windows
// (shell/toolkit/window_keys.h).
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text = "");

// A group box named `name` in `parent`; with `content`, that widget is its
// one child, laid out to fill it.
QGroupBox* MakeGroup(QWidget* parent, const char* name, QWidget* content = nullptr);
