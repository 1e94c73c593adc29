#pragma once

// Small text helpers shared by every layer. None keeps state, none throws.

#include <string>

#include "framework/core/wide_string.h"

// The text before / after the first "=" of a name=value line ("a=b=c" gives
// "a" and "b=c"); both are empty when the text holds no "=".
std::string NameOfPair(const std::string& line);
std::string ValueOfPair(const std::string& line);

// Every CR LF pair replaced by `replacement`, in one pass from the start; a
// lone CR or LF stays. ("\r\r\n" with " " gives "\r ".)
std::string ReplaceLineBreaks(const std::string& text, const std::string& replacement);
WideString ReplaceLineBreaksW(const WideString& text, const WideString& replacement);

// The text without the characters of code 32 and below at both ends.
WideString TrimBlanksW(const WideString& text);

// The byte length of the UTF-8 sequence that `lead` starts; 1 for a byte
// that starts none, so a walk over a broken text still advances.
size_t Utf8SequenceLength(unsigned char lead);
// The first UTF-8 character of the text; "" for an empty text.
std::string FirstUtf8Character(const std::string& text);

// A run of digits with `separator` between groups of three from the right
// ("1234567", " " gives "1 234 567").
std::string GroupThousands(const std::string& digits, const std::string& separator);

// In place: an LF after every CR that lacks one (a CR at the end included).
void LoneCRToCRLF(std::string& text);
// In place: a CR before every LF that lacks one (an LF at the start included).
void LoneLFToCRLF(std::string& text);

// In place: a text longer than `limit` bytes is cut to at most `limit` bytes at
// the end of a whole UTF-8 character, so no broken sequence is left at the
// end. A text of at most `limit` bytes is left alone.
void TruncateText(std::string& text, unsigned limit);

// A text a message quotes, short enough for a message box: a text of more
// than 64 bytes gives its first 40 and last 16 bytes (whole UTF-8
// characters) with an ellipsis between, so that the reader still sees how
// it begins and ends (a cell of a megabyte of zeros and a 7 shows as forty
// zeros, the ellipsis, fifteen zeros and the 7). A shorter text is given as
// it is.
std::string TextForMessage(const std::string& text);

// `fill` put before the text until it is `width` UTF-16 units long (a longer
// text is never cut), returned as UTF-8.
std::string PadLeft(const WideString& text, WideChar fill, unsigned width);

// The text with each of < > * ? \ / ' : ; and the double quote replaced by
// "_". The in-place form returns the text's length.
std::string SafeFileName(const std::string& text);
size_t SafeFileNameInPlace(std::string& text);
