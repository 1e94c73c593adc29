#pragma once

// The number fields of the windows: an edit (or an editable combo box's
// edit) marked with the description of the number it takes
// (number_field.h) is read by that description alone, so that a text the
// field cannot keep exactly is refused where it was typed, with the reason
// and the form the field takes, and never stored as some other value.

#include <string>

#include "framework/core/money.h"
#include "framework/core/number_field.h"

class QComboBox;
class QLineEdit;
class QWidget;

// Marks the edit as taking numbers of `field`.
void SetNumberField(QLineEdit* edit, const TNumberField& field);
// Marks an editable combo box's edit (a port, a font size); what is typed
// is no longer completed to an item of its list.
void SetNumberField(QComboBox* combo, const TNumberField& field);
// Marks a rate box as taking kTaxRateField: a rate, or one of the
// language's rate words.
void SetTaxRateField(QComboBox* combo);

// The edit the number field of `control` is: the control itself, an
// editable combo box's edit; null when `control` takes no number marked so.
QLineEdit* NumberFieldEdit(QWidget* control);
// The description the edit was marked with (a spin box's edit: a whole
// number of the box's range); false when it has none.
bool NumberFieldOf(const QLineEdit* edit, TNumberField& field);

// A number the program writes into an edit is read back as the value it was
// written for while the edit still shows that text: the text may be grouped
// as a person's typing would be refused ("1,000" where a point separates
// the decimals) or show a stored value of more places than the field takes
// (12,345 % imported into a discount), and neither may change the value of
// a field the user left untouched. A text typed over it is read by the
// field's description.

// Writes `text`, the program's text for `value`, into the edit.
void ShowNumber(QLineEdit* edit, const std::string& text, double value);
// Writes the value as its field shows it (FieldNumberText): a rate, a
// discount fraction as a percentage; with `allPlaces` a value the field
// keeps exactly is shown with all the field's places ("4,2500", as rates
// are written).
void ShowFieldNumber(QLineEdit* edit, double value, bool allPlaces = false);
// The same for an amount.
void ShowAmount(QLineEdit* edit, const std::string& text, Money value);

// Whether the edit still shows the text the program wrote into it.
bool ShowsProgramText(const QLineEdit* edit);

// The edit's number as its field keeps it (a fraction for a discount): the
// shown value while its text is unchanged, else ReadFieldNumber of its text
// (a rate word's code for a rate box). Throws ETypedNumber for a refused
// text; 0 for an empty text of a field where empty is not given.
double FieldNumber(const QLineEdit* edit);
// FieldNumber, or `otherwise` for a text the field refuses; never throws
// (for a value taken after TypedNumberAccepted, or shown while typed).
double FieldNumberOr(const QLineEdit* edit, double otherwise);
// The edit's amount: the shown amount while its text is unchanged, else the
// typed amount. Throws ETypedNumber for a refused text.
Money FieldAmount(const QLineEdit* edit);
// Whether the edit's text reads by its field (or still shows the program's
// text); never throws, never shows anything.
bool FieldReads(const QLineEdit* edit);
// Whether the edit holds a number: false only for an empty text of a field
// where empty is not given (a price to follow from the other one).
bool FieldGiven(const QLineEdit* edit);

// True when the edit still shows the program's text or its text reads by
// its field. Otherwise puts the focus on the edit with its text selected,
// shows the refusal (the reason and the form the field takes) in an error
// box, leaves the text as typed and returns false. While that box is shown
// (it takes the focus, which ends the edit again) the edit is refused
// without a second box: one typed value, one refusal. Never throws.
bool TypedNumberAccepted(QLineEdit* edit);
// The same for a combo box marked by SetNumberField or SetTaxRateField.
bool TypedNumberAccepted(QComboBox* combo);
// TypedNumberAccepted of every number field of `window` the user can type
// into (enabled, writable, shown or on a page behind another), in the order
// they were made, up to the first it refuses: the edits marked by
// SetNumberField and the edits of spin boxes; then ValueFieldsAccepted
// (typed_value_field.h): the dates, accounts, identifiers and e-mail
// addresses. A window's OK calls it.
bool NumberFieldsAccepted(QWidget* window);
// A rate box's check (SetTaxRateField marks it when it is not yet).
bool TaxRateAccepted(QComboBox* combo);
// Refuses a value the field's own rule refuses beyond its description
// (a price that does not agree with the other): as TypedNumberAccepted
// does, with `message`. Always false.
bool RefuseNumber(QLineEdit* edit, const std::string& message);
