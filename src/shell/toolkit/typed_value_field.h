#pragma once

// The fields of the windows that take a typed value of a kind that is no
// number (numbers have typed_number_field.h): a date, a bank account number,
// a tax identifier (a NIP or an EU VAT number), a PESEL, an e-mail address.
// Each kind has one description (what it takes, its refusal, its question,
// and for dates the earliest and latest day) and one reader,
// ReadTypedValue; every field of the kind is marked with it
// (SetValueField) and read by that alone, so that:
// - a text the kind cannot keep (no date, a day outside the dates kept, an
//   e-mail address no message can go to) is refused where it was typed: one
//   box names the text, why and the form the kind takes, the text stays as
//   typed and selected, the cursor in the field; the field is never emptied
//   or put back, and every way a save starts (NumberFieldsAccepted walks
//   these fields too) refuses it again;
// - a text of the kind's form whose check fails (a NIP, PESEL or account
//   number whose check digits do not match) is kept only after a question
//   that names it, going back to the field the default.
// A text the program wrote into the field (a stored value shown) is never
// refused: only what the user typed is (the line edit's modified flag), and
// the emptiness of a field that must hold a value where the program found a
// stored value it could not show (SetValueFieldUnshown). GUI thread only.

#include <QDate>
#include <QString>

#include "framework/core/canonical_text.h"
#include "model/typed_values.h"

class QComboBox;
class QLineEdit;
class QWidget;

struct TValueReading {
    TValueVerdict Verdict = TValueVerdict::Kept;
    // The value as kept: the text without the blanks around it; empty for
    // no value.
    QString Text;
    // A date's day (0, the null date, for an empty text).
    TDateTime Date = 0.0;
    // The refusal or the question, naming the text; empty when kept.
    QString Message;
};

// The earliest and the latest day a date field takes: the first of January
// 1900 and the last of December 9999 (before 1900 a day would fall on the
// null date or below it; the year has four digits).
QDate EarliestTypedDate();
QDate LatestTypedDate();

// Reads `text` as the kind takes it: the kind's one reader,
// CheckTypedValue (model/typed_values.h), a date in the form ParseShortDate
// (date_formats.h) reads, with the refusal or question worded for a window.
// `example` is the day a date refusal shows how a date is written with (0:
// the latest date kept). Never throws.
TValueReading ReadTypedValue(TValueKind kind, const QString& text, bool emptyAllowed = true,
                             TDateTime example = 0.0);

// Marks the edit (or an editable combo box's edit) as taking values of
// `kind`; an empty text is refused unless `emptyAllowed`.
void SetValueField(QLineEdit* edit, TValueKind kind, bool emptyAllowed = true);
void SetValueField(QComboBox* combo, TValueKind kind, bool emptyAllowed = true);
// The kind the edit was marked with; false when it has none.
bool ValueFieldOf(const QLineEdit* edit, TValueKind& kind, bool& emptyAllowed);
// Sets the day a date field's refusal shows as its example of the form (the
// window's clock's day); the latest date kept until then.
void SetValueFieldExample(QLineEdit* edit, TDateTime example);

// Marks the edit as showing empty a stored value it could not show (a
// stored date that is no day a date field shows), or, with false, as
// showing what was stored. While it is empty so, a field that must hold a
// value refuses to be read until one is typed.
void SetValueFieldUnshown(QLineEdit* edit, bool unshown);

// The edit's text read by its kind (ReadTypedValue); a text the program
// wrote into it (not modified by the user) is kept as it stands, an empty
// one too, unless it stands for a stored value not shown
// (SetValueFieldUnshown) where a value is required.
TValueReading ReadValueField(const QLineEdit* edit);

// True when the edit's text is no refusal of its kind. Otherwise shows the
// refusal in one box with the cursor in the field, the text left as typed
// and selected, and returns false. While that box is shown the field is not
// refused again. A doubtful text passes here (asked on a save by
// TypedValueAccepted). True for an edit of no kind. Never throws.
bool TypedValueReads(QLineEdit* edit);
// TypedValueReads, and for a doubtful text the kind's question naming it
// (`question`, when given, in place of the kind's own: the window names
// whose value it is), No the default, which puts the cursor back into the
// field with the text selected. Whether the value may be kept.
bool TypedValueAccepted(QLineEdit* edit, const QString& question = QString());
bool TypedValueAccepted(QComboBox* combo, const QString& question = QString());

// TypedValueReads of every value field of `window` the user can type into,
// in the order they were made, up to the first it refuses; a text it reads
// that the user typed is handed on to whatever takes the field's value when
// it is left (its editingFinished), so that a save started in the field
// keeps it. NumberFieldsAccepted calls it.
bool ValueFieldsAccepted(QWidget* window);

// Every field of a kind answers Return or Enter the same way: while
// `reads` refuses the edit's text (showing its one box), the key is refused
// there and goes no further. Otherwise the key would end the edit (a
// refusal) and then press the window's default button, whose save would
// refuse the same text a second time, or pass a window without one by.
// One key, one box, the text kept and selected.
void RefuseReturnWhileUnread(QLineEdit* edit, bool (*reads)(QLineEdit*));

// Whether the user can type into `edit` within `window`: enabled, writable
// and shown, or on a page of a stack that another page covers. A dialog
// the window made keeps its own fields.
bool TypableIn(QLineEdit* edit, const QWidget* window);

// Whether the focus that `field` lost went to another window (a box or a
// dialog over the field's window, or the window is closing): a field that
// refuses a text when it is left does not refuse it then, so that Escape on
// a field holding a refused text asks once (whether to discard the
// changes), and the save's check refuses it when a save is chosen.
bool FocusLeftForAnotherWindow(const QWidget* field);
