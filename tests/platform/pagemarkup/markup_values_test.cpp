/*
 * Checks the parsers that turn attribute text into lengths, colours, switches, angles and whole
 * numbers, and the two conversions that take a parsed length on to layout units or to points. The
 * tests feed literal texts to these functions, several of them from tables, and text that is
 * refused has to raise EPageMarkupError. The conversion tests get their input from ParseLength, so
 * a parsing fault shows there too.
 */
#include "platform/pagemarkup/markup_values.h"

#include <gtest/gtest.h>

namespace {

using namespace pagemarkup;

TEST(MarkupValues, LengthsAsTheWritersWriteThem) {
    struct Case {
        const char* text;
        double value;
        TUnit unit;
    };
    // A number without a suffix stays TUnit::Bare because its meaning depends on the use: ToUnits
    // takes 210 as millimetres, FontSizeToPoints takes 12 as points.
    const Case cases[] = {
        {"0.1mm", 0.1, TUnit::Mm},
        {"0.15ln", 0.15, TUnit::Ln},
        {"2.1cm", 2.1, TUnit::Cm},
        {"-2.75ln", -2.75, TUnit::Ln},
        {"1px", 1, TUnit::Px},
        {"3.703703%", 3.703703, TUnit::Percent},
        {"210", 210, TUnit::Bare},
        {"11pt", 11, TUnit::Pt},
        {"0", 0, TUnit::Bare},
        {".5mm", 0.5, TUnit::Mm},
        {"10100%", 10100, TUnit::Percent},
    };
    for (const Case& c : cases) {
        const TLength l = ParseLength(c.text);
        EXPECT_DOUBLE_EQ(l.value, c.value) << c.text;
        EXPECT_EQ(l.unit, c.unit) << c.text;
    }
}

TEST(MarkupValues, MalformedValuesAreRefused) {
    // The whole text has to match: "1mmx" must not pass as 1mm with a rest left over.
    for (const char* bad : {"", "mm", "1 mm", "1.5e3mm", "12in", "1,5mm", "--1mm", "1mmx"})
        EXPECT_THROW(ParseLength(bad), EPageMarkupError) << bad;
    for (const char* bad : {"#12345", "#1234567", "red", "123456", "#12345g"})
        EXPECT_THROW(ParseColor(bad), EPageMarkupError) << bad;
    for (const char* bad : {"yes", "ON", "1", ""})
        EXPECT_THROW(ParseSwitch(bad), EPageMarkupError) << bad;
    // 1234567890 would still fit a 32-bit int, so its refusal is a tighter limit than overflow.
    for (const char* bad : {"", "2.5", "x", "1234567890"})
        EXPECT_THROW(ParseWhole(bad), EPageMarkupError) << bad;
    EXPECT_THROW(ParseAngle("270rad"), EPageMarkupError);
}

TEST(MarkupValues, ColoursSwitchesAnglesWholeNumbers) {
    EXPECT_EQ(ParseColor("#ff0000"), QColor(255, 0, 0));
    EXPECT_EQ(ParseColor("#563412"), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(ParseColor("#A0b0C0"), QColor(0xa0, 0xb0, 0xc0));
    EXPECT_EQ(ParseColor("gray"), QColor(128, 128, 128));
    EXPECT_EQ(ParseColor("ltgray"), QColor(192, 192, 192));
    EXPECT_TRUE(ParseSwitch("on"));
    EXPECT_FALSE(ParseSwitch("off"));
    EXPECT_DOUBLE_EQ(ParseAngle("270deg"), 270.0);
    EXPECT_DOUBLE_EQ(ParseAngle("90"), 90.0);
    EXPECT_EQ(ParseWhole("3"), 3);
    EXPECT_EQ(ParseWhole("-12"), -12);
}

TEST(MarkupValues, UnitsInHundredthsOfAMillimetre) {
    const TLengthContext ctx{500.0, 16000.0};  // a 5 mm line, a 160 mm width
    struct Case {
        const char* text;
        double units;
    };
    // An inch is 2540 units, hence 72pt and 96px agree; -2.75ln is -2.75 * 500 and 50% is half of
    // 16000.
    const Case cases[] = {
        {"25mm", 2500.0},     {"2.1cm", 2100.0}, {"72pt", 2540.0}, {"96px", 2540.0},
        {"-2.75ln", -1375.0}, {"50%", 8000.0},   {"210", 21000.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ToUnits(ParseLength(c.text), ctx), c.units, 1e-9) << c.text;
}

TEST(MarkupValues, FontSizesInPoints) {
    EXPECT_DOUBLE_EQ(FontSizeToPoints(ParseLength("12")), 12.0);
    EXPECT_DOUBLE_EQ(FontSizeToPoints(ParseLength("9pt")), 9.0);
    EXPECT_NEAR(FontSizeToPoints(ParseLength("2mm")), 5.669, 1e-3);
    EXPECT_DOUBLE_EQ(FontSizeToPoints(ParseLength("16px")), 12.0);
    // Lines and percentages need a context, which FontSizeToPoints is not given.
    EXPECT_THROW(FontSizeToPoints(ParseLength("1ln")), EPageMarkupError);
    EXPECT_THROW(FontSizeToPoints(ParseLength("50%")), EPageMarkupError);
}

}  // namespace
