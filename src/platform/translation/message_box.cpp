/*
 * Passes messages and questions to the registered TMessageBoxes, or to standard error when there
 * is none. The pointer lives in the application context and is not owned here, so the object must
 * outlive its registration.
 */
#include "platform/translation/message_box.h"

#include <iostream>

#include "platform/context/application_context.h"
#include "platform/textconv/unicode.h"

namespace translation {

namespace {

TMessageBoxes*& Registered() {
    struct TPart {
        TMessageBoxes* boxes = nullptr;
    };
    TMessageBoxes*& boxes = ApplicationContext().Part<TPart>().boxes;
    return boxes;
}

}  // namespace

void SetMessageBoxes(TMessageBoxes* boxes) {
    Registered() = boxes;
}

int ShowMessageBox(const std::u16string& text, int flags) {
    if (Registered() != nullptr) {
        return Registered()->MsgBox(text, flags);
    }
    // With no boxes, flags 36 (0x24) leave 4 and answer kIdNo, while 48 (0x30) leaves 0 and
    // answers 1.
    std::cerr << textconv::Utf16ToUtf8(text) << '\n';
    // The low four bits 4 are the Yes/No buttons.
    return (flags & 0x0F) == 4 ? kIdNo : 1;
}

int TMessageBoxes::AskChoice(const std::u16string& text, int flags, const std::u16string&,
                             const std::u16string&) {
    // Any answer other than kIdYes counts as kIdNo.
    return MsgBox(text, flags | kMbDefaultSecond) == kIdYes ? kIdYes : kIdNo;
}

int ShowChoiceBox(const std::u16string& text, int flags, const std::u16string& act,
                  const std::u16string& keep) {
    if (Registered() != nullptr)
        return Registered()->AskChoice(text, flags, act, keep);
    std::cerr << textconv::Utf16ToUtf8(text) << '\n';
    return kIdNo;
}

}  // namespace translation
