#pragma once

// How code below the window layer shows a message box: the window layer
// registers its implementation at start-up; tests register a recording one.
// Flags and answers are those of the program's message boxes.

#include <string>

namespace translation {

constexpr int kMbError = 16;        // stop icon, OK
constexpr int kMbWarning = 48;      // exclamation icon, OK
constexpr int kMbInformation = 64;  // information icon, OK
constexpr int kMbYesNoQuestion = 36;
constexpr int kMbYesNoWarning = 52;  // exclamation icon, Yes and No
// Added to the flags of a question: its second button (No) is the default,
// the answer of Enter. For questions whose Yes replaces or drops data.
constexpr int kMbDefaultSecond = 0x100;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

class TMessageBoxes {
  public:
    virtual ~TMessageBoxes() = default;
    // Shows `text` with the application title as caption; the button pressed.
    virtual int MsgBox(const std::u16string& text, int flags) = 0;
    // A question of two buttons named by what they do: `act` answers kIdYes,
    // `keep` kIdNo; `keep` is the default and the answer of Escape. Unless
    // overridden, the Yes/No box of `flags` with No as its default.
    virtual int AskChoice(const std::u16string& text, int flags, const std::u16string& act,
                          const std::u16string& keep);
};

// The registered message boxes (nullptr: none). With none registered, a
// message goes to the standard error stream and a question (any Yes/No
// box) is answered No, which never changes a file.
void SetMessageBoxes(TMessageBoxes* boxes);
int ShowMessageBox(const std::u16string& text, int flags);
// TMessageBoxes::AskChoice of the registered boxes; with none registered,
// the text goes to the standard error stream and the answer is kIdNo.
int ShowChoiceBox(const std::u16string& text, int flags, const std::u16string& act,
                  const std::u16string& keep);

}  // namespace translation
