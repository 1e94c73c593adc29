#pragma once

// A record's text as UTF-8, for the model tests to compare with a literal.
// Not in model_test_support.h: the editors' window tests include that
// header beside a helper of this name of their own.

#include <string>

#include "framework/core/wide_string.h"
#include "platform/textconv/unicode.h"

inline std::string Utf8(const WideString& text) {
    return textconv::Utf16ToUtf8(text);
}
