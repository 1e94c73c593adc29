#pragma once

// The question a window asks before a value typed in it also changes a
// stored record that is not the window's own (the address typed in the send
// window becoming the customer's e-mail address): it says which record, the
// value stored now and the one that would replace it, and its default
// (Enter, Escape, the title bar's close) keeps the record as it is. Texts of
// section STOREDVALUECHANGE. GUI thread only.

#include <QString>

struct TStoredValueChange {
    QString question;  // what would change, asked as a question
    QString record;    // the record that would change, e.g. "Customer: Lipa"
    QString before;    // the value stored now; empty when none is
    QString after;     // the value that would replace it
};

// True when the value is to be changed: never without the user's answer,
// and without a question when `after` is what is stored already.
bool AskToChangeStoredValue(const TStoredValueChange& change);
