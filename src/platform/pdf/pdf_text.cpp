/*
 * Builds the text and date tokens that go into PDF dictionaries; the local-time variant only finds
 * the zone offset and leaves the formatting to FormatPdfDate.
 */
#include "platform/pdf/pdf_text.h"

#include <cstdio>
#include <cstdlib>

#include "platform/textconv/unicode.h"

namespace pdf {

std::string EncodeTextString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (char16_t unit : textconv::Utf8ToUtf16(utf8)) {
        // The highest four bits come first, which gives the big-endian order that FEFF announces.
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(unit >> shift) & 0xF];
    }
    out += '>';
    return out;
}

std::string FormatPdfDate(std::time_t time, int utcOffsetMinutes) {
    // Shifting first makes gmtime_r return the zone's wall clock: 22:59:59 UTC with offset 60 is
    // written as 23:59:59+01'00'.
    const std::time_t shifted = time + static_cast<std::time_t>(utcOffsetMinutes) * 60;
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "(D:%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string out = buf;
    if (utcOffsetMinutes == 0) {
        out += "Z)";
    } else {
        // The sign is written apart, so -90 gives -01'30'.
        const int minutes = std::abs(utcOffsetMinutes);
        std::snprintf(buf, sizeof buf, "%c%02d'%02d')", utcOffsetMinutes < 0 ? '-' : '+',
                      minutes / 60, minutes % 60);
        out += buf;
    }
    return out;
}

std::string FormatPdfDateLocal(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return FormatPdfDate(time, static_cast<int>(local.tm_gmtoff / 60));
}

}  // namespace pdf
