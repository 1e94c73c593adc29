/*
 * Puts the question, the record and both values into one message and turns the answer into a bool.
 */
#include "shell/toolkit/stored_value_question.h"

#include "platform/translation/lookup.h"
#include "shell/toolkit/message_boxes.h"

namespace {

constexpr const char* kSection = "STOREDVALUECHANGE";

QString Text(const char* key) {
    return QString::fromStdU16String(GLS_LngStrW(kSection, key));
}

QString Text(const char* key, const QString& value) {
    return QString::fromStdU16String(GLS_LngStrW(kSection, key, value.toStdU16String()));
}

}  // namespace

bool AskToChangeStoredValue(const TStoredValueChange& change) {
    // The comparison is exact, so a difference in case or blanks alone still asks.
    if (change.after == change.before)
        return false;
    const QString before = change.before.isEmpty() ? Text("None") : change.before;
    const QString text = change.question + "\n\n" + change.record + "\n" + Text("Before", before) +
                         "\n" + Text("After", change.after) + "\n\n" + Text("KeepNote");
    // Any result other than kIdYes counts as keeping the stored value.
    return AskChoice(text, kMbIconQuestion, Text("BChange"), Text("BKeep")) == kIdYes;
}
