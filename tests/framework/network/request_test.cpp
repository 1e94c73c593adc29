/*
 * Takes requests over their text form in both directions: items added to a TRequest become one
 * name=value line each, and TPostArray parses such lines back for lookup by name. One table drives
 * the round trip, so writer and parser have to agree on the same bytes. Other tests hand the
 * parser lines written by hand to fix which line wins, how a raw value becomes a number or date,
 * and what a missing name gives. Parse replaces what an earlier call left, so one array can serve
 * several requests in turn.
 */
#include "framework/network/request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/network/post_array.h"
#include "framework/network/request_keys.h"

namespace {

using Network::TPostArray;
using Network::TRequest;

// One value through the whole road: written as a line, parsed by the server.
struct LineCase {
    const char* name;
    std::u16string value;
    std::string line;
};

// A percent sign is written as %25, which lets the decoder tell a typed %0D%0A from an escaped
// break: the typed one travels as %250D%250A and comes back as text, not as a new line.
const LineCase kLineCases[] = {
    {"action", u"4", "action=4"},
    {"422", u"", "422="},
    {"438", u"line one\r\nline two", "438=line one%0D%0Aline two"},
    {"438", u"\r\n\r\n", "438=%0D%0A%0D%0A"},
    // a typed escape and a percent sign must come back as typed
    {"438", u"%0D%0A", "438=%250D%250A"},
    {"438", u"100% of %25", "438=100%25 of %2525"},
    {"438", u"%", "438=%25"},
    // lone breaks travel as they are; only CR LF pairs are escaped
    {"438", u"a\nb\rc", "438=a\nb\rc"},
    {"438", u"\r\r\n\n", "438=\r%0D%0A\n"},
    {"438", u"a\r", "438=a\r"},
    // only the first "=" splits
    {"where", u"a=b==c", "where=a=b==c"},
    {"422", u"Zażółć gęślą jaźń €",
     "422=Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 "
     "ja\xC5\xBA\xC5\x84 \xE2\x82\xAC"},
};

TEST(RequestProtocol, ValuesAreWrittenAsEscapedUtf8LinesAndParseBackExactly) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.line);
        TRequest request;
        request.Add(c.name, c.value);
        std::vector<std::string> lines;
        request.WriteLines(lines);
        ASSERT_EQ(lines, std::vector<std::string>{c.line});

        TPostArray parsed;
        parsed.Parse(lines);
        EXPECT_TRUE(parsed.Has(c.name));
        EXPECT_EQ(parsed.GetWideString(c.name), c.value);
        EXPECT_EQ(parsed.GetString(c.name), request.Item(0)->GetValueUTF8());
    }
}

TEST(RequestProtocol, WholeRequestKeepsItemOrderAndWritesNothingElse) {
    TRequest request;
    // WriteLines appends to the vector it is given, so the line already there must survive; for
    // the same reason the vector is cleared before each later call.
    std::vector<std::string> lines{"kept"};
    request.WriteLines(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});  // an empty request adds no line

    request.Add(Network::Keys::kAction, u"5");
    request.Add(Network::Keys::kObjectType, u"2");
    request.Add(Network::Keys::kId, u"17");
    request.Add("422", u"Kowalski");
    lines.clear();
    request.WriteLines(lines);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"action=5", "objecttype=2", "id=17", "422=Kowalski"}));

    lines.clear();
    // A nonzero number is put before the name with an underscore, as in 3_action=5, while 0 adds
    // no prefix.
    request.WriteLines(lines, 3);
    EXPECT_EQ(lines.front(), "3_action=5");
    lines.clear();
    request.WriteLines(lines, 0);
    EXPECT_EQ(lines.front(), "action=5");
}

TEST(RequestProtocol, CopyHoldsItsOwnItemsAndItemOutsideIsNull) {
    TRequest request;
    request.Add("action", u"4");
    request.Add("action", u"5");
    TRequest copy(request);
    // Emptying the source first shows that the copy does not share its items; shared ones would be
    // gone here.
    request.Clear();
    EXPECT_EQ(request.Count(), 0);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item(0)->Name, "action");
    EXPECT_EQ(copy.Item(0)->Value, u"4");
    EXPECT_EQ(copy.Item(1)->Value, u"5");
    EXPECT_EQ(copy.Item(2), nullptr);
    EXPECT_EQ(copy.Item(-1), nullptr);
}

TEST(RequestProtocol, NamesAreFoundWithoutRegardToCaseAndTheFirstLineWins) {
    TPostArray parsed;
    // A line without "=" and a line that starts with it both keep a slot under an empty name, so
    // Names and Values stay parallel, index by index.
    parsed.Parse({"Action=4", " id=9", "ID=7", "id=8", "no equals sign", "=orphan"});
    EXPECT_TRUE(parsed.Has("action"));
    EXPECT_TRUE(parsed.Has("ACTION"));
    EXPECT_EQ(parsed.GetInteger("action"), 4);
    EXPECT_EQ(parsed.GetInteger("id"), 7);  // " id" is another name
    EXPECT_FALSE(parsed.Has("ID "));
    EXPECT_EQ(parsed.Names(), (std::vector<std::string>{"action", " id", "id", "id", "", ""}));
    EXPECT_EQ(parsed.Values(), (std::vector<std::string>{"4", "9", "7", "8", "", "orphan"}));

    parsed.Parse({});  // an empty request forgets the previous one
    EXPECT_FALSE(parsed.Has("action"));
    EXPECT_EQ(parsed.GetInteger("action"), 0);
}

TEST(RequestProtocol, DecodingLeavesUnknownEscapesAlone) {
    EXPECT_EQ(Network::DecodeRequestValue("50% %0d%0a %0D %41"), "50% %0d%0a %0D %41");
    // Decoding runs once over the text: the %25 it yields is not decoded again.
    EXPECT_EQ(Network::DecodeRequestValue("%2525"), "%25");
    EXPECT_EQ(Network::DecodeRequestValue("%%0D%0A"), "%\r\n");
}

struct GetterCase {
    const char* value;
    int32_t integer;
};

// Characters that are not digits are skipped rather than ending the number, so 12.75 reads as 1275
// and 1.5E3 as 153. A value beyond 32 bits gives 0.
const GetterCase kGetterCases[] = {
    {"", 0},         {"2", 2},       {"true", 0}, {"-15", -15},
    {"12.75", 1275}, {"1.5E3", 153}, {"3a", 3},   {"99999999999", 0},
};

TEST(RequestProtocol, TypedGettersConvertTheRawValue) {
    for (const GetterCase& c : kGetterCases) {
        SCOPED_TRACE(c.value);
        TPostArray parsed;
        parsed.Parse({std::string("v=") + c.value});
        EXPECT_EQ(parsed.GetInteger("v"), c.integer);
    }
}

TEST(RequestProtocol, DateGetter) {
    TPostArray parsed;
    parsed.Parse({"d=2024-02-29", "bad=2023-02-29", "short=2024-2-9"});
    // 2024-01-01 is day 45292, and 29 February comes 59 days later.
    EXPECT_DOUBLE_EQ(parsed.GetDate("d"), 45351.0);  // days since 1899-12-30
    EXPECT_DOUBLE_EQ(parsed.GetDate("bad"), 0.0);
    EXPECT_DOUBLE_EQ(parsed.GetDate("short"), 0.0);
}

TEST(RequestProtocol, MissingNamesGiveDefaults) {
    TPostArray parsed;
    parsed.Parse({"action=4"});
    EXPECT_FALSE(parsed.Has("id"));
    EXPECT_EQ(parsed.GetWideString("id"), u"");
    EXPECT_EQ(parsed.GetString("id"), "");
    EXPECT_EQ(parsed.GetInteger("id"), 0);
    EXPECT_EQ(parsed.GetDate("id"), 0.0);
}

}  // namespace
