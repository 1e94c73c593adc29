/*
 * Checks how a mail message becomes text: which addresses are accepted, how header texts and the
 * body are encoded, and how the message id, the date and the finished headers look. Expected
 * strings are given for short inputs; long inputs are checked for line length and for what may
 * stand at a line's start. Two concerns run through the cases: a line break in a value must not
 * start a header or command of its own, and lines must keep to the lengths mail allows.
 */
#include "platform/mail/mime_message.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "platform/mail/mail_address.h"

namespace {

// Measures lines between CR LF pairs, without the pair itself; a lone LF does not end a line. For
// "ab\r\nabcd" it finds 2, then 4. The last line needs no CR LF: end becomes the text's size, and
// start then moves past it and ends the loop.
size_t LongestLine(const std::string& text) {
    size_t longest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    return longest;
}

TEST(MailAddress, OnlyOneWellFormedMailboxIsAccepted) {
    struct Case {
        const char* text;
        bool valid;
        const char* name;
        const char* address;
    };
    const Case cases[] = {
        {"jan.kowalski@firma.pl", true, "", "jan.kowalski@firma.pl"},
        {"  biuro+faktury@sub.firma-x.com.pl ", true, "", "biuro+faktury@sub.firma-x.com.pl"},
        {"Jan Kowalski <jan@firma.pl>", true, "Jan Kowalski", "jan@firma.pl"},
        {"\"Kowalski, Jan\" <jan@firma.pl>", true, "Kowalski, Jan", "jan@firma.pl"},
        {"Łukasz Żółć <l@firma.pl>", true, "Łukasz Żółć", "l@firma.pl"},
        {"", false, "", ""},
        {"jan", false, "", ""},
        {"@firma.pl", false, "", ""},
        {"jan@", false, "", ""},
        {"jan@@firma.pl", false, "", ""},
        {"jan@firma.pl, ewa@firma.pl", false, "", ""},
        {"jan@firma.pl\r\nBcc: ewa@firma.pl", false, "", ""},
        {"jan@firma.pl\nRCPT TO:<x@y.pl>", false, "", ""},
        {"jan@firma.pl>\r\nRCPT TO:<x@y.pl", false, "", ""},
        {"jan kowalski@firma.pl", false, "", ""},
        {".jan@firma.pl", false, "", ""},
        {"jan..k@firma.pl", false, "", ""},
        {"jan@-firma.pl", false, "", ""},
        {"jan@firma..pl", false, "", ""},
        {"jan@firma.pl\t", false, "", ""},
        {"jan@fir\x01ma.pl", false, "", ""},
        {"Ewa <a@b.pl> <c@d.pl>", false, "", ""},
        {"Ewa <a@b.pl", false, "", ""},
        {"żółw@firma.pl", false, "", ""},
    };
    // Letters outside ASCII are accepted in the display name but not in the address. Blanks around
    // the address are trimmed, yet a trailing tab makes it invalid, and a second address or a line
    // break refuses the whole text and is not cut off.
    for (const Case& c : cases) {
        const auto box = mail::ParseMailbox(c.text);
        ASSERT_EQ(box.has_value(), c.valid) << c.text;
        if (box) {
            EXPECT_EQ(box->Name, c.name) << c.text;
            EXPECT_EQ(box->Address, c.address) << c.text;
        }
    }
    // ParseMailbox accepts this form with a name; IsValidMailbox takes the bare address.
    EXPECT_FALSE(mail::IsValidMailbox("Jan <jan@firma.pl>"));
}

TEST(MimeMessage, HeaderTextsAreEncodedWordsOfWholeCharacters) {
    // The second argument is the room already used on the first line, here 9 for "Subject: ".
    // Plain ASCII text comes back as it is.
    EXPECT_EQ(mail::EncodeHeaderText("Faktura 12/2026", 9), "Faktura 12/2026");
    EXPECT_EQ(mail::EncodeHeaderText("Zażółć", 9), "=?utf-8?B?WmHFvMOzxYLEhw==?=");
    // CR LF in a subject becomes blanks before anything else.
    EXPECT_EQ(mail::EncodeHeaderText("a\r\nBcc: x@y.pl", 9), "a  Bcc: x@y.pl");
    // A text that only looks like an encoded word is encoded itself.
    EXPECT_EQ(mail::EncodeHeaderText("=?x?", 9).rfind("=?utf-8?B?", 0), 0u);
    // Each round adds 9 bytes, four letters of two bytes and a blank, so 360 bytes have to be
    // split over several encoded words.
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "żółć ";
    const std::string encoded = mail::EncodeHeaderText(longText, 9);
    // The first line follows the 9 characters of the header's name, which LongestLine does not
    // see, so they are added here.
    EXPECT_LE(encoded.find("\r\n") + 9, 78u);
    EXPECT_LE(LongestLine(encoded), 78u);
    // The first LF must belong to a CR LF followed by a blank; without the blank the next line
    // would read as a new header.
    EXPECT_EQ(encoded.find('\n'), encoded.find("\r\n ") + 1);
}

TEST(MimeMessage, QuotedPrintableKeepsLinesShortAndDotsSafe) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"a=b", "a=3Db"},
        {"ż", "=C5=BC"},
        {"end ", "end=20"},
        {"line \r\nnext", "line=20\r\nnext"},
        {".dot", "=2Edot"},
        {"a\r\n.b", "a\r\n=2Eb"},
        {"lone\nlf", "lone=0Alf"},
    };
    // A dot at a line's start becomes =2E because SMTP gives such a dot a meaning of its own. A
    // blank at a line's end becomes =20, since blanks there may be lost on the way.
    for (const Case& c : cases)
        EXPECT_EQ(mail::QuotedPrintable(c.input), c.expected) << c.input;

    // The input holds no line break, so each break in the result was put in by the encoder. The
    // repeated dots give those breaks many chances to fall just before one.
    std::string html = "<html>";
    for (int i = 0; i < 500; ++i)
        html += "Zażółć gęślą jaźń & <b>.</b> = ";
    const std::string qp = mail::QuotedPrintable(html);
    EXPECT_LE(LongestLine(qp), 76u);
    std::istringstream lines(qp);
    std::string line;
    while (std::getline(lines, line))
        EXPECT_NE(line.front(), '.');
}

TEST(MimeMessage, MessageIdsAreDistinctAndWellFormed) {
    const std::regex form("<[0-9A-Za-z]{16}@firma\\.pl>");
    // A set drops duplicates, so its size of 1000 at the end proves that no id came twice.
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = mail::MakeMessageId("jan@firma.pl");
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000u);
    // Without "@" in the sender, the domain is the host's name (never empty).
    const std::string local = mail::MakeMessageId("nobody");
    EXPECT_TRUE(std::regex_match(local, std::regex("<[0-9A-Za-z]{16}@[A-Za-z0-9.-]+>"))) << local;
}

TEST(MimeMessage, HeadersOfAMessage) {
    mail::TMimeMessage m;
    // A name with quotes is written as a quoted string with each inner quote escaped. The
    // recipient has no name, so its address stands without angle brackets.
    m.From = {"Biuro \"Rachunki\"", "biuro@firma.pl"};
    m.To = {"", "klient@example.com"};
    m.Subject = "Faktura";
    m.MessageId = "<abc@firma.pl>";
    m.Date = "Sat, 12 Dec 2026 23:51:49 +0100";
    m.HtmlBody = "<html></html>";
    const std::string text = mail::EncodeMessage(m);
    EXPECT_NE(text.find("From: \"Biuro \\\"Rachunki\\\"\" <biuro@firma.pl>\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("To: klient@example.com\r\n"), std::string::npos);
    // None of these headers was asked for in m, so they must be left out and not written empty.
    EXPECT_EQ(text.find("Reply-To"), std::string::npos);
    EXPECT_EQ(text.find("X-Priority"), std::string::npos);
    EXPECT_EQ(text.find("Importance"), std::string::npos);
    EXPECT_EQ(text.find("Disposition-Notification-To"), std::string::npos);
    EXPECT_EQ(text.find("X-Mailer"), std::string::npos);
    EXPECT_NE(text.find("\r\nMIME-Version: 1.0\r\n"), std::string::npos);
    // Every line ends in CR LF.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r');
}

TEST(MimeMessage, DateTextIsRfc5322) {
    // The pattern checks the form alone; a day of one digit may stand with or without a leading
    // zero.
    EXPECT_TRUE(std::regex_match(mail::CurrentDateText(),
                                 std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{1,2} "
                                            "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                            "[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}")))
        << mail::CurrentDateText();
}

}  // namespace
