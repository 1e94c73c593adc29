#pragma once

// The text conversions the customer and product windows share between the
// object model's wide texts and Qt's.

#include <QString>

#include "framework/core/wide_string.h"

inline QString FromWide(const WideString& text) {
    return QString::fromStdU16String(text);
}

// The text without blanks at either end, as the model stores it.
inline WideString TrimmedWide(const QString& text) {
    return text.trimmed().toStdU16String();
}
