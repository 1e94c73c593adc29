/*
 * Checks the conversions between UTF-8, UTF-16 and numbered code pages, the filter that prepares
 * text for XML, and the CSV helpers. The XML filter is judged by what pugixml reads back rather
 * than by its exact output. The CSV helpers write into variables of the caller, so the tests fill
 * those beforehand to show when they are left alone.
 */
#include "framework/core/text_conversion.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

TEST(TextConversion, Utf8WrappersRoundTripAndCutAtNul) {
    const std::string utf8 = "Łódź – 5 € \xF0\x9F\x98\x80";
    EXPECT_EQ(UTF8ToUnicode_2(utf8), u"Łódź – 5 € \U0001F600");
    EXPECT_EQ(UnicodeToUTF8_2(UTF8ToUnicode_2(utf8)), utf8);

    // 10 bytes encoding 4 characters give 4 UTF-16 units.
    EXPECT_EQ(UTF8ToUnicode_2("a\xC5\x82\xE2\x82\xAC\xC4\x85\xC4\x99"), u"ał€ąę");
    // The euro sign is one UTF-16 unit but three UTF-8 bytes, so the output can be three times as
    // long as the unit count.
    EXPECT_EQ(UnicodeToUTF8_2(WideString(1000, u'€')).size(), 3000u);
    EXPECT_EQ(UnicodeToUTF8_2(u""), "");
    // The explicit length passes all three bytes, yet the conversion ends at the NUL and the y is
    // dropped.
    EXPECT_EQ(UTF8ToUnicode_2(std::string("x\0y", 3)), u"x");
}

// What the filter writes into attribute values and element text must come back
// unchanged from the XML reader, line breaks and quotes included.
TEST(TextConversion, FilteredTextIsReadBackUnchanged) {
    const WideString samples[] = {
        u"a & b < c > d \"q\" 'a'",       u"line 1\r\nline 2\ttab\rcr\nlf",
        u"&amp; &#38; ]]> <![CDATA[x]]>", u"Zażółć gęślą jaźń €",
        u"  leading and trailing  ",      u"\x01\x02 control",
    };
    for (const WideString& text : samples) {
        const std::string filtered = UnicodeToUTF8_2(FilterEntitiesIn_2(text));
        // The same filtered text stands between double quotes, between single quotes and as
        // element text, so one filter must suit all three. A parser turns raw CR LF into LF and
        // raw breaks or tabs in attributes into spaces, so these survive only as character
        // references.
        const std::string xml =
            "<r value=\"" + filtered + "\" v2='" + filtered + "'>" + filtered + "</r>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size())) << xml;
        const pugi::xml_node r = doc.child("r");
        const std::string expected = UnicodeToUTF8_2(text);
        EXPECT_EQ(std::string(r.attribute("value").value()), expected) << xml;
        EXPECT_EQ(std::string(r.attribute("v2").value()), expected) << xml;
        // child_value() gives only the first text node, so an unescaped < that split the text
        // would show up here.
        EXPECT_EQ(std::string(r.child_value()), expected) << xml;

        WideString viaOut;
        FilterEntitiesIn(text, viaOut);
        EXPECT_EQ(viaOut, FilterEntitiesIn_2(text));
    }
}

}  // namespace

namespace {

TEST(TextConversion, CodePageWrappersHandOnTheUnmappableCount) {
    std::string bytes;
    EXPECT_EQ(ConvertFromUnicode(u"Żółw €1", bytes, 11), 0);
    // The literal is split after \x80 because a hex escape takes in all hex digits that follow,
    // the 1 included.
    EXPECT_EQ(bytes,
              "\xAF\xF3\xB3w \x80"
              "1");
    EXPECT_EQ(ConvertToUnicode_2(bytes, 11), u"Żółw €1");
    // Code 1 has no byte for Ż, ł and €: each becomes a question mark and the count is 3, while ó
    // keeps its byte F3.
    EXPECT_EQ(ConvertFromUnicode(u"Żółw €1", bytes, 1), 3);
    EXPECT_EQ(bytes, "?\xF3?w ?1");
    EXPECT_EQ(ConvertFromUnicode_2(u"Żółw", 12), "Żółw");
    WideString wide;
    // The d is written as \x64 because a plain d after \xF3 would be read as part of that escape.
    ConvertToUnicode("\xA3\xF3\x64\xBC", wide, 2);
    EXPECT_EQ(wide, u"Łódź");
}

// No value is the answer in three cases: an empty text, a character the code page lacks, and one
// that takes several bytes, as ą does in UTF-8.
TEST(TextConversion, CsvSeparatorIsOneByteOfTheCodePageOrNone) {
    struct Case {
        WideString text;
        uint8_t code;
        std::optional<char> expected;
    };
    // 11: Windows-1250, 2: ISO-8859-2, 1: ISO-8859-1, 12: UTF-8.
    const std::vector<Case> cases = {
        {u"|", 12, '|'},          {u"|", 1, '|'},          {u"\t", 11, '\t'},
        {u"ą", 11, '\xB9'},       {u"ą", 2, '\xB1'},       {u"ą", 1, std::nullopt},
        {u"ą", 12, std::nullopt}, {u"§", 1, '\xA7'},       {u"", 11, std::nullopt},
        {u"€", 11, '\x80'},       {u"€", 2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvSeparatorByte(c.text, c.code), c.expected)
            << static_cast<int>(c.code) << " " << c.text.size();
}

TEST(TextConversion, CsvWrappersKeepTheirInputsWhenGivenNothing) {
    std::string line = "previous";
    // An empty list of values leaves the line as it was instead of clearing it.
    CSVEncodeValues({}, line, ';');
    EXPECT_EQ(line, "previous");
    CSVEncodeValues({"a;b", "c"}, line, ';');
    EXPECT_EQ(line, "\"a;b\";c");

    std::vector<std::string> values = {"kept"};
    int index = 0;
    CSVDecodeValues({}, index, values, ';');
    EXPECT_EQ(values, std::vector<std::string>{"kept"});
    CSVDecodeValues({line}, index, values, ';');
    EXPECT_EQ(values, (std::vector<std::string>{"a;b", "c"}));
    EXPECT_EQ(index, 0);
    index = 1;
    // Index 1 selects the empty middle line, which clears the old values and yields none, not one
    // empty value. With no lines at all, as above, the old values stay.
    CSVDecodeValues({line, "", line}, index, values, ';');
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(index, 1);
}

}  // namespace
