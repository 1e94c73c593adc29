#pragma once

// Sort order of list cells. The functions read the canonical cell texts and
// never throw; unreadable cells read as 0 or the null date.

#include <string>

#include "framework/core/money_total.h"
#include "framework/core/wide_string.h"

// Two "yyyy-mm-dd" texts in date order: -1, 0 or 1. An empty text sorts
// first; texts of different lengths are equal (0). Positions where the first
// text holds "-" are skipped.
int CompareISODateTexts(const std::string& a, const std::string& b);

// The order of texts, answering -1, 0 or 1.
using TCellTextCompare = int (*)(const WideString& a, const WideString& b);

// The order of code points (UTF-16 surrogate pairs after U+FFFF, as UTF-8
// bytes order them): the order of texts that no language orders.
int CompareCodePointTexts(const WideString& a, const WideString& b);

// Column types: 1 boolean, 2 integer, 3 object id, 4 number, 5 money,
// 6 short text, 7 date-time, 8 date, 9 time, 10 long text, 12 coded text.
// Numbers, dates and times compare by value; texts (6, 10, 12) by
// `textOrder`, which the caller takes from the language its list is shown
// in (never the process's locale, which the desktop sets and which may name
// another language than the interface's); any other type: 0. The result is
// always -1, 0 or 1.
int CompareCellTexts(const WideString& a, const WideString& b, int columnType,
                     TCellTextCompare textOrder);

// A money cell's sort key: its amount read exactly when the text is a plain
// amount (a document's gross of 10^14 zł and more differs from its
// neighbour by a grosz, which a double no longer tells apart), else the
// number a double makes of it.
struct TAmountCellKey {
    bool Exact = false;
    TMoneyTotal Amount;
    double Number = 0.0;
};
TAmountCellKey AmountCellKeyOf(const WideString& text);
// -1, 0 or 1: exact amounts by their value, any other pair by the numbers.
int CompareAmountCellKeys(const TAmountCellKey& a, const TAmountCellKey& b);
