#pragma once

// The conventions of the interface language for everything the screen shows:
// dates, month names and times follow a QLocale that the language names (its
// "Locale" text in the NUMBERS section, "pl_PL"), and numbers take the
// language's own "DecimalSeparator" and "ThousandSeparator" (a space for an
// empty one), so that an amount on screen is grouped as on a printout in that
// language. Nothing here reads the desktop's locale (LANG, LC_ALL): one
// interface language gives one screen on every desktop. GUI thread only.

#include <QCollator>
#include <QLocale>
#include <cstdint>
#include <string>

#include "framework/core/number_conventions.h"
#include "framework/core/wide_string.h"

struct TInterfaceConventions {
    QLocale Locale = QLocale::c();
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator;  // "" groups nothing
};

// The conventions the active language gives (call while the GUI language is
// the active one): the locale of its "Locale" text, else of the language its
// header's symbol names, else the C locale; its separators, a space standing
// in for an empty one (a point for the decimal separator). Never throws.
TInterfaceConventions ActiveLanguageConventions();

// The conventions in force. Before any were set: the C locale, a point and no
// grouping, whatever the environment. The program reads them through
// InterfaceLocale and InterfaceNumberConventions; tests read them here to put
// them back after a test changed them.
const TInterfaceConventions& InterfaceConventions();
const QLocale& InterfaceLocale();

// The order of texts in every list and pick list: the collation of
// InterfaceLocale(), case counting (code-point order for the C locale). It is
// rebuilt whenever conventions are put in force.
const QCollator& InterfaceCollator();
// Two texts in the order of InterfaceCollator(): -1, 0 or 1. The text order
// the lists hand to the cell comparison (cell_compare.h).
int CompareByInterfaceCollator(const WideString& a, const WideString& b);
// Counts the changes of InterfaceCollator(), so that what is derived from it
// knows when to be made again.
uint64_t InterfaceCollatorGeneration();

// Puts `conventions` in force: they become the default QLocale (which new
// widgets, the calendar pop-ups among them, take) and every open window
// takes the new locale too; the numbers of InterfaceNumberConventions and
// the order of InterfaceCollator follow.
void SetInterfaceConventions(const TInterfaceConventions& conventions);

// The number conventions of the screen, for SetNumberConventions: the texts
// of the active language's number section, and the separators of
// InterfaceConventions as the user's.
const TNumberConventions& InterfaceNumberConventions();
