#pragma once

// Conversions between Qt's texts and the texts below the windows: UTF-16
// `WideString` of the data layer and UTF-8 `std::string` of the settings and
// services. GUI code only; no locale is involved.

#include <QString>
#include <string>
#include <string_view>

#include "framework/core/wide_string.h"

inline QString FromWide(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline WideString ToWide(const QString& text) {
    return text.toStdU16String();
}

// The text without blanks at either end, as the model stores it.
inline WideString TrimmedWide(const QString& text) {
    return text.trimmed().toStdU16String();
}

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

// The text as the settings hold it (UTF-8), without blanks at either end.
inline std::string TrimmedText(const QString& text) {
    return text.trimmed().toStdString();
}
