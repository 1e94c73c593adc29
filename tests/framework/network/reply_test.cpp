/*
 * Pins the bytes of a server reply from three sides: cutting text into lines, reading a reply and
 * writing one. A reply is its body lines, each ended by CR LF, and then a check line with the MD5
 * digest of the body in hex. ReadReply compares that digest, takes a closing meta block off the
 * body and tells a failure from an ordinary body; TReplyWriter produces the same form. The
 * expected digests are fixed strings shared by reading and writing cases, so a mistake made alike
 * on both sides would still show. The last test feeds the writer's output to the reader.
 */
#include "framework/network/reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/network/protocol_text.h"

namespace {

using Network::ReadReply;
using Network::TReply;
using Network::TReplyWriter;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Digests of the bodies below, taken with an independent MD5 tool.
const std::string kOkCheck = "E0AA021E21DDDBD6D8CECEC71E9CF564";
// The digest of the failure with code 7. It also serves as a check of the right form that does not
// belong to an OK body.
const std::string kFail7Check = "F95BB27160FFBC187C6EB318EB37F905";

// CR LF counts as one break, a lone CR or LF as one each, so "a\n\rb" has two breaks and an empty
// line between them. A break ends a line rather than starting one: "a\r\n" is one line, and
// "a\r\n\r\n" is two, the second empty. Blanks stay. The cases with a zero byte need the s suffix,
// as a plain literal would be cut at the zero before the splitter saw it.
TEST(ReplyLines, SplitAtEveryKindOfBreakAndStopAtZero) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"a\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\n\nb", {"a", "", "b"}},
        {" a \t\r\n", {" a \t"}},
        {"ab\0cd\r\nef"s, {"ab"}},
        {"ab\r\n\0"s, {"ab"}},
        {"\0ab"s, {}},
    };
    for (const Case& c : cases) {
        // Prints the breaks as escapes, so a failing case can be told from its neighbours.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Network::SplitTextLines(c.bytes), c.lines);
    }
}

// Malformed stands for no value from ReadReply, Fail for a reply with IsFail set, Body for one
// without it.
enum class Outcome { Malformed, Body, Fail };

// For a Malformed case the fields after the outcome are not compared. For a Body case the code
// must be 0 and the message empty.
struct ReadCase {
    const char* what;
    std::string bytes;
    Outcome outcome;
    // The body lines without the check and the meta block; a failure keeps all three of its lines
    // here, the word FAIL included.
    Lines lines;
    // The block with its own tags, its lines joined without breaks but with their spaces: a
    // closing line " </meta>" leaves the space before the tag. Empty means that HasMeta must be
    // false.
    std::string meta;
    int32_t failCode;
    std::u16string failMessage;
};

// Built at start-up from the two digests above, which must stay above it, as initialisation runs
// from top to bottom. The check must be the last line: one trailing break is allowed, while a
// second leaves an empty line in its place. A zero ends the text, so after the check it hides
// junk, but inside the body it cuts the check off. A failure is exactly three lines starting with
// FAIL in capitals, counted after the block is removed: the six lines of "failure with a meta
// block" leave three.
const ReadCase kReadCases[] = {
    {"word", "OK\r\n" + kOkCheck, Outcome::Body, {"OK"}, "", 0, u""},
    {"one trailing break", "OK\r\n" + kOkCheck + "\r\n", Outcome::Body, {"OK"}, "", 0, u""},
    {"lone LF after the check", "OK\r\n" + kOkCheck + "\n", Outcome::Body, {"OK"}, "", 0, u""},
    {"two trailing breaks", "OK\r\n" + kOkCheck + "\r\n\r\n", Outcome::Malformed, {}, "", 0, u""},
    {"lower-case check",
     "OK\r\ne0aa021e21dddbd6d8cecec71e9cf564",
     Outcome::Body,
     {"OK"},
     "",
     0,
     u""},
    {"check with a space", "OK\r\n" + kOkCheck + " ", Outcome::Malformed, {}, "", 0, u""},
    {"wrong check", "OK\r\n" + kFail7Check, Outcome::Malformed, {}, "", 0, u""},
    {"single line", "OK", Outcome::Malformed, {}, "", 0, u""},
    {"check alone", kOkCheck, Outcome::Malformed, {}, "", 0, u""},
    {"empty", "", Outcome::Malformed, {}, "", 0, u""},
    {"blank lines", " \r\n\t\r\n", Outcome::Malformed, {}, "", 0, u""},
    {"body kept with its spaces", "  OK \r\n" + kOkCheck, Outcome::Body, {"  OK "}, "", 0, u""},
    {"text ends at zero", "OK\r\n" + kOkCheck + "\0junk"s, Outcome::Body, {"OK"}, "", 0, u""},
    {"zero inside the body", "O\0K\r\n"s + kOkCheck, Outcome::Malformed, {}, "", 0, u""},
    {"lone LF in the body is not what was digested",
     "a\nb\r\n8CDEB44417F3C26826595D5820CF5700",
     Outcome::Malformed,
     {},
     "",
     0,
     u""},
    {"two lines",
     "a\r\nb\r\n65D5F03C46E62E3F2BABBE712D2CE464",
     Outcome::Body,
     {"a", "b"},
     "",
     0,
     u""},
    {"empty middle line",
     "1;2;3\r\n\r\nx\r\n1F08AC08341BEE268452F029D173E0EB",
     Outcome::Body,
     {"1;2;3", "", "x"},
     "",
     0,
     u""},
    {"failure",
     "FAIL\r\n7\r\nInvalid request.\r\n" + kFail7Check,
     Outcome::Fail,
     {"FAIL", "7", "Invalid request."},
     "",
     7,
     u"Invalid request."},
    {"failure in lower case is a body",
     "fail\r\n7\r\nInvalid request.\r\n6F8F6F36382D7D8058D8D2B9D0EF1FE6",
     Outcome::Body,
     {"fail", "7", "Invalid request."},
     "",
     0,
     u""},
    {"four lines are a body",
     "FAIL\r\n7\r\nInvalid request.\r\nmore\r\n70EADAE95A7247084418D38234D4D5B3",
     Outcome::Body,
     {"FAIL", "7", "Invalid request.", "more"},
     "",
     0,
     u""},
    {"meta block, closing line with a space",
     "id=17\r\n<meta>\r\n<m><updatedicts/></m>\r\n </meta>\r\n13E994C05D68D2653827A550B970F991",
     Outcome::Body,
     {"id=17"},
     "<meta><m><updatedicts/></m> </meta>",
     0,
     u""},
    {"failure with a meta block",
     "FAIL\r\n23\r\nObject already exists.\r\n<meta>\r\n<m><updatelists/></m>\r\n</meta>\r\n"
     "2CE693945C3CE5C0D0E1C4C9815F505D",
     Outcome::Fail,
     {"FAIL", "23", "Object already exists."},
     "<meta><m><updatelists/></m></meta>",
     23,
     u"Object already exists."},
    {"closing line without an opening one",
     "a\r\n</meta>\r\n7C4556BA830318EB4A7918D6D69A8683",
     Outcome::Malformed,
     {},
     "",
     0,
     u""},
    {"closing line alone",
     "</meta>\r\nB68364B4003B1072DCEF78F4DBA5A1B5",
     Outcome::Malformed,
     {},
     "",
     0,
     u""},
    {"block on one line stays in the body",
     "<meta></meta>\r\nF9400119952AE20A0CF135277ABCA905",
     Outcome::Body,
     {"<meta></meta>"},
     "",
     0,
     u""},
    {"block not at the end stays in the body",
     "<meta>\r\n</meta>\r\nb\r\nFF7A4B581A97FF44A428087B08B485C7",
     Outcome::Body,
     {"<meta>", "</meta>", "b"},
     "",
     0,
     u""},
};

TEST(ReplyReading, Cases) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        const std::optional<TReply> reply = ReadReply(c.bytes);
        if (c.outcome == Outcome::Malformed) {
            EXPECT_FALSE(reply.has_value());
            // There is no reply to look into, and reading through an empty optional is undefined.
            continue;
        }
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->Lines, c.lines);
        EXPECT_EQ(reply->HasMeta, !c.meta.empty());
        EXPECT_EQ(reply->Meta, c.meta);
        EXPECT_EQ(reply->IsFail, c.outcome == Outcome::Fail);
        EXPECT_EQ(reply->FailCode, c.failCode);
        EXPECT_EQ(reply->FailMessage, c.failMessage);
    }
}

// Body() ends the last line with a break too, unlike the text that PostText returns.
TEST(ReplyReading, BodyIsEachLineWithCrLf) {
    const std::optional<TReply> reply = ReadReply("a\r\nb\r\n65D5F03C46E62E3F2BABBE712D2CE464");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->Body(), "a\r\nb\r\n");
    EXPECT_EQ(TReply().Body(), "");
}

TEST(ReplyWriting, ExactBytesOfEachForm) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*write)(TReplyWriter&);
        std::string bytes;
    };
    // WriteText adds its break even after a text that ends in one, and digests the text without
    // its outer blanks: "\t x \r\n" and "x" share a check. In a failure message each CR and each
    // LF becomes a space, so "\r\n" gives two; a break left in would add a line, and the reply
    // would read back as a body. WriteRaw adds neither break nor check.
    const Case cases[] = {
        {"OK", [](TReplyWriter& w) { w.WriteOK(); }, "OK\r\n" + kOkCheck},
        {"YES", [](TReplyWriter& w) { w.WriteYes(); }, "YES\r\n7469A286259799E5B37E5DB9296F00B3"},
        {"NO", [](TReplyWriter& w) { w.WriteNo(); }, "NO\r\nC2F3F489A00553E7A01D369C103C7251"},
        {"NULL", [](TReplyWriter& w) { w.WriteNull(); },
         "NULL\r\n6C3E226B4D4795D518AB341B0824EC29"},
        {"text digested without its outer blanks",
         [](TReplyWriter& w) { w.WriteText(u"\t x \r\n"); },
         "\t x \r\n\r\n9DD4E461268C8034F5C8564E155C67A6"},
        {"UTF-8 bytes as they are", [](TReplyWriter& w) { w.WriteText(std::string_view("x")); },
         "x\r\n9DD4E461268C8034F5C8564E155C67A6"},
        {"XML", [](TReplyWriter& w) { w.WriteXml(u"<a>ż</a>"); },
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\xC5\xBC</a>\r\n"
         "6AA8D1BCAD3FDBF47D2E22B35092B217"},
        {"XML from UTF-8", [](TReplyWriter& w) { w.WriteXml(std::string_view("<a>\xC5\xBC</a>")); },
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\xC5\xBC</a>\r\n"
         "6AA8D1BCAD3FDBF47D2E22B35092B217"},
        {"failure", [](TReplyWriter& w) { w.WriteFail(7, u"Invalid request."); },
         "FAIL\r\n7\r\nInvalid request.\r\n" + kFail7Check},
        {"failure message kept on one line",
         [](TReplyWriter& w) { w.WriteFail(13, u"Unknow\r\naction\ntype."); },
         "FAIL\r\n13\r\nUnknow  action type.\r\n0031CAAA8168706C64921AFDA1525E00"},
        {"raw",
         [](TReplyWriter& w) {
             w.WriteRaw("O");
             w.WriteRaw("");
         },
         "O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shows that the writer appends, and that what stood there before does not enter the
        // digest.
        std::string reply = "before|";
        TReplyWriter writer(reply);
        c.write(writer);
        EXPECT_EQ(reply, "before|" + c.bytes);
    }
}

TEST(ReplyWriting, EveryFormReadsBack) {
    std::string reply;
    TReplyWriter writer(reply);
    writer.WriteFail(24, u"Brak wymaganych kolumn – CSV");
    std::optional<TReply> read = ReadReply(reply);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->IsFail);
    EXPECT_EQ(read->FailCode, 24);
    EXPECT_EQ(read->FailMessage, u"Brak wymaganych kolumn – CSV");

    // The writer still refers to this string, so it must be emptied or the second reply would
    // follow the first.
    reply.clear();
    writer.WriteXml(u"<object id=\"3\">\r\n<v>zł</v>\r\n</object>");
    read = ReadReply(reply);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->IsFail);
    // The declaration is an ordinary body line to the reader, and the breaks inside the XML come
    // back as CR LF.
    EXPECT_EQ(read->Body(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<object id=\"3\">\r\n<v>z\xC5\x82</v>"
              "\r\n</object>\r\n");
}

}  // namespace
