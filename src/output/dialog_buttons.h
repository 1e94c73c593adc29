#pragma once

// The row of confirming and cancelling buttons under the small dialogs of
// the e-mail windows: right-aligned, the confirming one accepts the dialog
// and is its default button, the other rejects it.

#include <QString>

class QDialog;
class QPushButton;
class QVBoxLayout;

// Adds the row to `layout`; the buttons are named BOK/BCancel unless other
// names are given. Without `confirmAccepts` the caller connects the
// confirming button itself (it checks something first).
void AddDialogButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& confirm,
                      QPushButton*& cancel, const QString& confirmText = "OK",
                      const char* confirmName = "BOK", bool confirmAccepts = true);
