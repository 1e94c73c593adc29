#pragma once

// The 8-bit encodings of CSV files, chosen by a one-byte code (12 is UTF-8),
// converted through glibc iconv:
//   1 ISO-8859-1   2 ISO-8859-2   3 CP1258   4 CP1257   5 CP1256   6 CP1255
//   7 CP1254       8 CP1253       9 CP1252  10 CP1251  11 CP1250  12 UTF-8
//  13 KOI8-R      14 KOI8-U      15 ISO-8859-3  16 ISO-8859-4  17 ISO-8859-5
//  18 ISO-8859-6  19 ISO-8859-7  20 ISO-8859-8 (the logical-order -I form has
//  the same bytes)  21 ISO-8859-9  22 ISO-8859-10  23 ISO-8859-11
//  24 ISO-8859-13 25 ISO-8859-14  26 ISO-8859-15  27 ISO-8859-16

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace textconv {

// Character written for each character that the target encoding lacks.
inline constexpr char kUnmappableByte = '?';

// The iconv name of a code, or nullptr for a code outside 1..27.
const char* CodePageName(uint8_t code);

// Text in the encoding `charset` (an iconv name) -> UTF-16. Bytes the encoding
// does not define become U+FFFD each and the rest is still read. Throws
// std::invalid_argument when iconv does not know the encoding.
std::u16string DecodeCharset(std::string_view bytes, const char* charset);

// UTF-16 -> the encoding `charset`. Each character the encoding lacks becomes
// kUnmappableByte and is counted in `unmappable` (when given); the rest is
// still written. The input ends at its first NUL. Throws std::invalid_argument
// when iconv does not know the encoding.
std::string EncodeCharset(std::u16string_view text, const char* charset,
                          size_t* unmappable = nullptr);

// The same by code-page code; std::invalid_argument for an unknown code.
std::u16string ConvertToUnicode(std::string_view bytes, uint8_t code);
std::string ConvertFromUnicode(std::u16string_view text, uint8_t code,
                               size_t* unmappable = nullptr);

class IconvConverter;

// ConvertFromUnicode for many texts into one code page, the conversion set up
// once (a CSV file of many values). Each Encode gives what ConvertFromUnicode
// gives for the text. Not for use by several threads at once.
class TCodePageEncoder {
  public:
    // Throws std::invalid_argument for a code outside 1..27.
    explicit TCodePageEncoder(uint8_t code);
    ~TCodePageEncoder();
    TCodePageEncoder(const TCodePageEncoder&) = delete;
    TCodePageEncoder& operator=(const TCodePageEncoder&) = delete;

    std::string Encode(std::u16string_view text, size_t* unmappable = nullptr);

  private:
    bool FUtf8;
    std::unique_ptr<IconvConverter> FConverter;
};

}  // namespace textconv
