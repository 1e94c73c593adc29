#pragma once

// Checks a typed number in an edit before a window takes it over, so that a
// text the typed-number rule refuses is reported where it was typed and not
// stored as some other value.

class QComboBox;
class QLineEdit;

// True when the edit's text reads as a typed number (a '%' after it allowed
// with `percent`). Otherwise shows the refusal (ETypedNumber's message) in an
// error box, puts the focus on the edit with its text selected, leaves the
// text as typed and returns false. Never throws.
bool TypedNumberAccepted(QLineEdit* edit, bool percent = false);

// The same for the text of a tax-rate box: one of the language's rate words
// or a typed rate (TextToTaxRate).
bool TaxRateAccepted(QComboBox* combo);
