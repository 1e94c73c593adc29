#pragma once

// Widths that let a control show a given text whole, measured with the
// control's own font and style, so that they follow the font, the language
// and the screen's resolution. GUI thread only.

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

// The width at which the line edit shows `sample` whole (its frame, margins
// and cursor included).
int LineEditWidthFor(const QLineEdit& edit, const QString& sample);

// The width at which the combo box shows `sample` whole (its frame and
// arrow included).
int ComboBoxWidthFor(const QComboBox& combo, const QString& sample);

// The sample that stands for a tax id of the longest expected form: 13
// characters ("740-001-45-44") of the widest kind it can hold.
QString LongestTaxIdSample();

// The sample that stands for a bank account of the longest form a Polish
// account is written in: the country, the 26 digits in groups of four
// ("PL61 1090 1014 0000 0712 1981 2874"), with the widest digits.
QString LongestAccountSample();

// Gives every push button inside `parent` a minimum width that keeps a
// style margin on both sides of its text (the style's own size hint leaves
// only half of that, which some fonts and languages overrun). Call after
// the texts are set.
void FitButtonsToTexts(QWidget& parent);
