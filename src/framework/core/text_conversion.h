#pragma once

// The program's calls into the text-conversion layer (platform/textconv),
// on its own string types. Each conversion has two forms: the first writes
// into the caller's output, the second (_2) returns the result; the plain
// UTF-8 / UTF-16 pair has only the second. None of them
// throws on odd text: malformed UTF-8 and unpaired surrogates become U+FFFD,
// and every output ends at the first NUL of the input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/wide_string.h"

// UTF-8 -> UTF-16; converting back with UnicodeToUTF8_2 gives the text again.
WideString UTF8ToUnicode_2(const std::string& utf8);

// UTF-16 -> UTF-8 (RFC 3629).
std::string UnicodeToUTF8_2(const WideString& text);

// The text with & < > " ' and control characters written as entities or
// character references, ready for XML attribute values, element text and page
// markup; an XML reader decodes it back to the same text. `flag` is always 0.
void FilterEntitiesIn(const WideString& text, WideString& out, uint8_t flag = 0);
WideString FilterEntitiesIn_2(const WideString& text, uint8_t flag = 0);

// Text of a CSV file in the code page `code` (1..27, 12 is UTF-8; the codes
// of platform/textconv/codepages.h) -> UTF-16. Bytes the code page does not
// define become U+FFFD. Throws std::invalid_argument for an unknown code.
void ConvertToUnicode(const std::string& bytes, WideString& out, uint8_t code);
WideString ConvertToUnicode_2(const std::string& bytes, uint8_t code);

// UTF-16 -> the code page `code`. Each character the code page lacks becomes
// "?"; the result is the count of such characters (0: converted exactly).
// Throws std::invalid_argument for an unknown code.
int ConvertFromUnicode(const WideString& text, std::string& out, uint8_t code);
std::string ConvertFromUnicode_2(const WideString& text, uint8_t code);

// The one byte the code page `code` writes for `text` as a CSV separator;
// nullopt unless `text` is one character that the code page holds in one
// byte (an empty text, a character it lacks, or one UTF-8 writes in several
// bytes). Throws std::invalid_argument for an unknown code.
std::optional<char> CsvSeparatorByte(const WideString& text, uint8_t code);

// One CSV record of the values written to `line` (values holding the
// separator, a quote or a line break are quoted, inner quotes doubled). An
// empty list leaves `line` as it was.
void CSVEncodeValues(const std::vector<std::string>& values, std::string& line, char separator);

// Decodes the record starting at lines[index] into `values` and sets `index`
// to the record's last line (a quoted value may span lines, joined with
// CR LF); the next record starts at index + 1. An empty list of lines, or an
// index outside it, changes nothing; an empty line gives no values.
void CSVDecodeValues(const std::vector<std::string>& lines, int& index,
                     std::vector<std::string>& values, char separator);
