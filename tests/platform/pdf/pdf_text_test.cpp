/*
 * Checks the conversions between UTF-8 and PDF text strings and the writing of PDF dates, using
 * fixed tables of inputs and results. Encoding is tested in both directions, while decoding also
 * covers literal strings and Latin-1 bytes that the encoder never yields in this table.
 */
#include "platform/pdf/pdf_text.h"

#include <gtest/gtest.h>

#include "platform/pdf/pdf_object.h"

namespace {

TEST(PdfText, TextStringsAreUtf16BigEndianHex) {
    const struct {
        const char* utf8;
        const char* pdf;
    } cases[] = {
        {"", "<FEFF>"},
        {"Kraków", "<FEFF004B00720061006B00F30077>"},
        {"(ąę)", "<FEFF002801050119 0029>"},
        {"€ 😀", "<FEFF20AC0020D83DDE00>"},
    };
    for (const auto& c : cases) {
        std::string expected = c.pdf;
        // The blanks in the table only separate groups of digits for the reader; the encoder
        // writes none.
        std::erase(expected, ' ');
        EXPECT_EQ(pdf::EncodeTextString(c.utf8), expected) << c.utf8;
        EXPECT_EQ(pdf::DecodeTextString(expected), c.utf8) << c.utf8;
    }
}

TEST(PdfText, DecodesLiteralAndHexStrings) {
    const struct {
        const char* raw;
        const char* utf8;
    } cases[] = {
        {"(Digital signature)", "Digital signature"},
        {R"((a\(b\)c\\))", "a(b)c\\"},
        {R"((\101\102C))", "ABC"},
        {"(\\363d\\337)", "ódß"},  // Latin-1 bytes
        {"(line\\\nwrapped)", "linewrapped"},
        {"(\\n\\t)", "\n\t"},
        {"<41 42 4>", "AB@"},  // an odd last digit counts as followed by 0
        {"<FEFF004B00F3>", "Kó"},
        {"(\xFE\xFF\\000K)", "K"},  // UTF-16BE inside a literal string
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdf::DecodeTextString(c.raw), c.utf8) << c.raw;
}

TEST(PdfText, DatesCarryTheirZone) {
    const std::time_t leapDay = 1709247599;  // 2024-02-29 22:59:59 UTC
    const struct {
        // Minutes east of UTC. For -330 the clock goes back five and a half hours, from 22:59:59
        // to 17:29:59; 120 carries it past midnight into 1 March.
        int offset;
        const char* date;
    } cases[] = {
        {60, "(D:20240229235959+01'00')"},  {120, "(D:20240301005959+02'00')"},
        {0, "(D:20240229225959Z)"},         {-330, "(D:20240229172959-05'30')"},
        {345, "(D:20240301044459+05'45')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdf::FormatPdfDate(leapDay, c.offset), c.date) << c.offset;
}

}  // namespace
