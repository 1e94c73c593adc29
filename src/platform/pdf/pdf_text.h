#pragma once

// Texts and dates as they are written into PDF dictionaries.

#include <ctime>
#include <string>
#include <string_view>

namespace pdf {

// A UTF-8 text as a PDF hex string in UTF-16BE with its byte order mark,
// e.g. "Kraków" -> "<FEFF004B00720061006B00F30077>". Hex keeps every
// character, Polish letters and parentheses alike, free of escaping.
std::string EncodeTextString(std::string_view utf8);

// A PDF date string with the time zone as minutes east of UTC:
// "(D:20240229235959+01'00')"; UTC is written as "Z".
std::string FormatPdfDate(std::time_t time, int utcOffsetMinutes);

// FormatPdfDate in the local time zone (TZ) of that moment.
std::string FormatPdfDateLocal(std::time_t time);

}  // namespace pdf
