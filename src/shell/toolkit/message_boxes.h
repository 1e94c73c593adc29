#pragma once

// The program's message boxes. Every message goes through these four
// functions: the caption is MyApp()->GetTitle(), the arrow cursor shows while
// the box is open, and the cursor from before comes back on every way out
// (also when showing the box throws). GUI thread only; modal.
//
// `flags` are read as the classic message-box flags: the buttons in the low
// four bits, the icon in the next four and the default button in the next
// four (the first button unless kMbDefButton2 or kMbDefButton3 is given).

#include <QString>
#include <string>

// Buttons (flags & 0x0F).
inline constexpr int kMbOk = 0;
inline constexpr int kMbOkCancel = 1;
inline constexpr int kMbAbortRetryIgnore = 2;
inline constexpr int kMbYesNoCancel = 3;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbRetryCancel = 5;
// Icons (flags & 0xF0).
inline constexpr int kMbIconStop = 16;
inline constexpr int kMbIconQuestion = 32;
inline constexpr int kMbIconExclamation = 48;
inline constexpr int kMbIconInformation = 64;
// Default buttons (flags & 0xF00): the second or the third of the box; a
// question whose first answer removes or replaces data makes the safe
// answer the default with these.
inline constexpr int kMbDefButton2 = 0x100;
inline constexpr int kMbDefButton3 = 0x200;
// Answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows `text` with the buttons, icon and default button of `flags`; the
// answer of the button pressed. Escape and the title-bar button answer Cancel where the box has
// Cancel; in a box of one button they answer that button, in a Yes/No box No.
int MsgBox(const QString& text, int flags);
int MsgBox(const std::u16string& text, int flags);

// A question of two buttons captioned by what they do, with the icon of
// `flags`: kIdYes for `act`, kIdNo for `keep`, which is the default and the
// answer of Escape and of the title-bar button.
int AskChoice(const QString& text, int flags, const QString& act, const QString& keep);
// A question of three buttons captioned by what they do: kIdYes for `act`,
// kIdNo for `other` and kIdCancel for `keep`, which is the default and the
// answer of Escape and of the title-bar button.
int AskChoice(const QString& text, int flags, const QString& act, const QString& other,
              const QString& keep);

// Asks whether to save the changes `text` describes, with the buttons
// Save, Discard and Cancel (their texts `save`, `discard`, `cancel`);
// Cancel is the default and Escape and the title-bar button answer it.
// kIdYes for Save, kIdNo for Discard, kIdCancel for Cancel.
int AskSaveChanges(const QString& text, const QString& save, const QString& discard,
                   const QString& cancel);

// MsgBox with OK and the stop (16), exclamation (48) or information (64) icon.
void ErrorMsg(const QString& text);
void WarnMsg(const QString& text);
void NotifyMsg(const QString& text);
void ErrorMsg(const std::u16string& text);
void WarnMsg(const std::u16string& text);
void NotifyMsg(const std::u16string& text);

// Makes code below the window layer show these boxes
// (translation::SetMessageBoxes) and use Qt's override cursor for its wait
// cursor (InstallCursorHook). Call once the QApplication exists.
void InstallMessageBoxesAndCursor();
