#pragma once

// Checks a typed number in an edit before a window takes it over, so that a
// text the typed-number rule refuses is reported where it was typed and not
// stored as some other value.

#include <string>

#include "framework/core/money.h"

class QComboBox;
class QLineEdit;

// A number the program writes into an edit is read back as the value it was
// written for while the edit still shows that text: the text may be grouped
// as a person's typing would be refused ("1,000" where a point separates
// the decimals) or rounded for showing, and neither may change the value of
// a field the user left untouched. A text typed over it is read by the
// typed-number rule.

// How many decimal places the edit's field keeps (a discount 2, an amount
// 2, a price 4): a typed number with more is refused by the readers below
// (ETypedNumber, naming the places) instead of being rounded on save.
// Without it, any count is read.
void SetTypedPlaces(QLineEdit* edit, int places);

// Writes `text`, the program's text for `value`, into the edit.
void ShowNumber(QLineEdit* edit, const std::string& text, double value);
// The same for an amount.
void ShowAmount(QLineEdit* edit, const std::string& text, Money value);
// The edit's number: the shown value while its text is unchanged, else
// ReadTypedFloat (ReadTypedPercent with `percent`) of its text. Throws
// ETypedNumber for a refused text (also one of more places than
// SetTypedPlaces gave).
double FieldNumber(const QLineEdit* edit, bool percent = false);
// The edit's amount: the shown amount while its text is unchanged, else
// ReadTypedCurrency of its text. Throws ETypedNumber for a refused text.
Money FieldAmount(const QLineEdit* edit);

// True when the edit still shows the program's text, or its text reads as
// a typed number (a '%' after it allowed with `percent`) of no more places
// than SetTypedPlaces gave. Otherwise shows the refusal (ETypedNumber's message) in an
// error box, puts the focus on the edit with its text selected, leaves the
// text as typed and returns false. Never throws.
bool TypedNumberAccepted(QLineEdit* edit, bool percent = false);

// The same for the text of a tax-rate box: one of the language's rate words
// or a typed rate (TextToTaxRate).
bool TaxRateAccepted(QComboBox* combo);
