#pragma once

// Limits on what the user can type into a window's text controls, in the
// UTF-8 bytes the store keeps for the field (a short text 255, a long text
// 65535): typing and pasting stop at the limit, so that no text is cut when
// it is saved. A text already longer (read from an older file) is shown
// whole and can be shortened, never lengthened.
//
// GUI thread only.

#include <cstddef>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace TextLimits {
inline constexpr size_t kShortText = 255;
inline constexpr size_t kLongText = 65535;
}  // namespace TextLimits

// Limits the control to `bytes` UTF-8 bytes; a control limited before keeps
// only the last limit. A line edit gets a validator (it must have none of
// its own), a plain-text edit removes what was typed or pasted past the
// limit.
void LimitTextInput(QLineEdit* edit, size_t bytes);
void LimitTextInput(QPlainTextEdit* edit, size_t bytes);

// Limits every text control inside `root` that is not limited yet: a line
// edit to a short text, a plain-text edit to a long text. Line edits with a
// validator of their own, read-only ones and the editors inside spin boxes
// and date edits are left as they are.
void LimitTextInputs(QWidget* root);
