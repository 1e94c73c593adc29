/*
 * Checks the HTML that TEmailer::MarkupToHtml makes of bracket-tag text, and the in-place string
 * replacement TEmailer::ReplaceAll. Two table tests compare whole documents, with each row's
 * expected body set between kHead and kTail. Another test passes a converted template through
 * ParseErrors, which runs html5lib in a Python process and returns its complaints, so it needs
 * /usr/bin/python3 with that library. No mail is sent: the emailer serves only to hold the font
 * and to convert.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/emailer/emailer.h"
#include "support/scratch_folder.h"

namespace {

using Emailer::TEmailer;

// Holds the literal font Arial at 10pt, so a test that compares against it must first set FontFace
// and FontSize to those values. A change to the converter's preamble fails every row of both
// tables at once.
const std::string kHead =
    "<!DOCTYPE html><html><head><meta http-equiv=\"Content-type\" content=\"text/html; "
    "charset=utf-8\"></head><body style=\"font-family:Arial;font-size:10pt\">";
const std::string kTail = "</body></html>";

// Covers what the tags turn into, and how the converter keeps its output nested when the markup is
// not. In "[B]a[I]b[/B]c[/I]" the [/B] arrives while [I] is open, so the i element is closed
// first, then b, and i is opened again for the "c".
TEST(MarkupToHtml, CasesFromTheTagMarkup) {
    struct Case {
        const char* what;
        std::string markup;
        std::string body;
    };
    // A line break in running text becomes one <br>, with CR LF counted once, but breaks next to
    // list and paragraph tags vanish, since those elements start a line themselves. A value ends
    // at the first quote and bracket together: in "[FONT=\"A]x[/FONT] [FONT=\"B\"]y" the font name
    // is everything from A to B, which is refused, and only "y" is left.
    const Case cases[] = {
        {"entities end with a semicolon", "a & b < c > d", "a &amp; b &lt; c &gt; d"},
        {"a typed entity is text", "&amp; &lt", "&amp;amp; &amp;lt"},
        {"[AMP] typed by the user", "x [AMP] y", "x &amp; y"},
        {"double quotes stay", "\"q\"", "\"q\""},
        {"line breaks", "a\r\nb\nc\rd", "a<br>b<br>c<br>d"},
        {"numbered list without <br>",
         "Lista:\r\n[OLIST]\r\n[LI]jeden[/LI]\r\n[LI]dwa[/LI]\r\n[/OLIST]\r\nkoniec",
         "Lista:<ol><li>jeden</li><li>dwa</li></ol>koniec"},
        {"bullet list, LF only", "[ULIST]\n\n[LI]a[/LI]\n[/ULIST]\n\nz", "<ul><li>a</li></ul>z"},
        {"paragraphs",
         "[LEFT]a[/LEFT]\r\n\r\n[CENTER]b\r\n\r\nc[/CENTER]\r\n[RIGHT]d[/RIGHT][JUSTIFY]e[/"
         "JUSTIFY]",
         "<div style=\"text-align:left\">a</div><div style=\"text-align:center\">b<br><br>c</div>"
         "<div style=\"text-align:right\">d</div><div style=\"text-align:justify\">e</div>"},
        {"simple tags", "[B]b[/B][U]u[/U][I]i[/I]", "<b>b</b><u>u</u><i>i</i>"},
        {"small letters stay", "[b]x[/b]", "[b]x[/b]"},
        {"size", "[SIZE=\"14\"]t[/SIZE]", "<span style=\"font-size:14pt\">t</span>"},
        {"font", "[FONT=\"Courier New\"]t[/FONT]",
         "<span style=\"font-family:Courier New\">t</span>"},
        {"colour by #hex", "[COLOR=\"#FF0000\"]t[/COLOR]",
         "<span style=\"color:#FF0000\">t</span>"},
        {"colour by name", "[COLOR=\"navy\"]t[/COLOR]", "<span style=\"color:navy\">t</span>"},
        {"url with ampersand", "[URL=\"http://x.pl/?a=1&b=2\"]t[/URL]",
         "<a href=\"http://x.pl/?a=1&amp;b=2\">t</a>"},
        {"e-mail", "[EMAIL=\"jan@x.pl\"]Jan[/EMAIL]", "<a href=\"mailto:jan@x.pl\">Jan</a>"},
        {"empty colour refused", "[COLOR=\"\"]t[/COLOR]", "t"},
        {"image", "[IMAGE]http://x.pl/a.png[/IMAGE]", "<img src=\"http://x.pl/a.png\">"},
        {"a value tag without its closing pattern stays text",
         "[SIZE=\"9\"]c[/SIZE] [FONT=\"Arial]a[/FONT] [FONT=\"Verdana\"b",
         "<span style=\"font-size:9pt\">c</span> [FONT=\"Arial]a [FONT=\"Verdana\"b"},
        {"a value runs to the first closing pattern", "[FONT=\"A]x[/FONT] [FONT=\"B\"]y", "y"},
        {"two value tags of a kind", "[SIZE=\"8\"]a[/SIZE][SIZE=\"9\"]b[/SIZE]",
         "<span style=\"font-size:8pt\">a</span><span style=\"font-size:9pt\">b</span>"},
        {"a closing tag without its opening writes nothing", "[/B]x[/COLOR][/EMAIL]", "x"},
        {"what is open at the end is closed", "x[B]y[I]z", "x<b>y<i>z</i></b>"},
        {"crossed tags are closed in order", "[B]a[I]b[/B]c[/I]", "<b>a<i>b</i></b><i>c</i>"},
        {"a refused colour leaves no orphan", "[COLOR=\"url(http://x/a.png)\"]t[/COLOR]!", "t!"},
        {"a refused link keeps its text", "[EMAIL=\"x\" onclick=\"\"]t[/EMAIL]",
         "<a href=\"mailto:x&quot; onclick=&quot;\">t</a>"},
        {"other brackets stay", "[X] [B ] [FONT=Arial]", "[X] [B ] [FONT=Arial]"},
        {"Polish letters untouched", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
    };
    // One emailer converts all the rows, so tags left open by a row such as "x[B]y[I]z" must not
    // carry over into the next.
    TEmailer emailer;
    emailer.FontFace = "Arial";
    emailer.FontSize = 10;
    for (const Case& c : cases)
        EXPECT_EQ(emailer.MarkupToHtml(c.markup), kHead + c.body + kTail) << c.what;
}

// Empty markup still gives a complete document, with nothing between the body tags.
TEST(MarkupToHtml, BodyFontComesFromTheSender) {
    TEmailer emailer;
    emailer.FontFace = "Verdana";
    emailer.FontSize = 14;
    EXPECT_EQ(emailer.MarkupToHtml(""),
              "<!DOCTYPE html><html><head><meta http-equiv=\"Content-type\" content=\"text/html; "
              "charset=utf-8\"></head><body style=\"font-family:Verdana;font-size:14pt\"></body>"
              "</html>");
    // A font name cannot end the declaration.
    emailer.FontFace = "Arial;background:url(http://x/)";
    // The whole name gives way to sans-serif instead of being cut at the semicolon, while the
    // size, still 14 from above, is kept.
    EXPECT_NE(emailer.MarkupToHtml("").find("font-family:sans-serif;font-size:14pt"),
              std::string::npos);
}

// Starting over lets a replacement create the next match: removing "ab" from "aabb" leaves "ab",
// which is then removed too.
TEST(ReplaceAll, RestartsFromTheStartAfterEveryReplacement) {
    struct Case {
        std::string text, from, to, expected;
    };
    // In the second row each pass takes away the one line break that touches [LI], so three breaks
    // need three passes. An empty searched text must leave the text alone, as it would match
    // everywhere without end.
    const Case cases[] = {
        {"aaa", "a", "b", "bbb"},
        {"\r\n\r\n\r\n[LI]", "\r\n[LI]", "[LI]", "[LI]"},
        {"[/OLIST]\r\n\r\nx", "[/OLIST]\r\n", "[/OLIST]", "[/OLIST]x"},
        {"abab", "ab", "", ""},
        {"aabb", "ab", "", ""},
        {"xyz", "", "q", "xyz"},
        {"no match", "zz", "y", "no match"},
        // A replacement that holds the searched text is done in one pass.
        {"a&b", "&", "&amp;", "a&amp;b"},
    };
    for (const Case& c : cases) {
        // ReplaceAll changes its argument, so it works on a copy and the row's own text stays
        // intact for the failure message.
        std::string text = c.text;
        TEmailer::ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// A tag's value stays inside its attribute whatever it holds, a link goes
// only to a web page or a message, and a picture only comes from the web.
TEST(MarkupToHtml, TagValuesCannotAddAttributesOrScripts) {
    struct Case {
        const char* what;
        std::string markup;
        std::string body;
    };
    // Refusal looks different by tag. A colour, font or size with a bad value loses its tag and
    // keeps the text; a link with a refused scheme, or none, keeps an <a> without href; a refused
    // picture leaves its address as text. A quote in an accepted link or picture address is
    // written as &quot;, so the attribute does not end there.
    const Case cases[] = {
        {"a quote in a link", "[URL=\"https://x/\" onmouseover=\"alert(1)\"]t[/URL]",
         "<a href=\"https://x/&quot; onmouseover=&quot;alert(1)\">t</a>"},
        {"a quote in a colour", "[COLOR=\"red\" onclick=\"alert(1)\"]t[/COLOR]", "t"},
        {"an apostrophe in a font", "[FONT=\"A' onclick='x\"]t[/FONT]", "t"},
        {"a quote in a size", "[SIZE=\"9\" id=\"x\"]t[/SIZE]", "t"},
        {"a quote in an e-mail address", "[EMAIL=\"a@x.pl\" onclick=\"y\"]t[/EMAIL]",
         "<a href=\"mailto:a@x.pl&quot; onclick=&quot;y\">t</a>"},
        {"a script link", "[URL=\"javascript:alert(1)\"]t[/URL]", "<a>t</a>"},
        {"a script link in capitals", "[URL=\"JavaScript:alert(1)\"]t[/URL]", "<a>t</a>"},
        {"a blank before the scheme", "[URL=\" javascript:alert(1)\"]t[/URL]", "<a>t</a>"},
        {"a data link", "[URL=\"data:text/html,x\"]t[/URL]", "<a>t</a>"},
        {"a link without a scheme", "[URL=\"www.x.pl\"]t[/URL]", "<a>t</a>"},
        {"a web link in capitals", "[URL=\"HTTPS://X.PL/\"]t[/URL]",
         "<a href=\"HTTPS://X.PL/\">t</a>"},
        {"a plain web link", "[URL=\"http://x.pl/\"]t[/URL]", "<a href=\"http://x.pl/\">t</a>"},
        {"a mailto link", "[URL=\"mailto:a@x.pl\"]t[/URL]", "<a href=\"mailto:a@x.pl\">t</a>"},
        {"a quote in a picture", "[IMAGE]https://x/a.png\" onerror=\"alert(1)[/IMAGE]",
         "<img src=\"https://x/a.png&quot; onerror=&quot;alert(1)\">"},
        {"a script picture", "[IMAGE]javascript:alert(1)[/IMAGE]", "javascript:alert(1)"},
        {"a picture without its end", "[IMAGE]http://x/a.png", "[IMAGE]http://x/a.png"},
        {"a colour with a second declaration",
         "[COLOR=\"red;background:url(https://x/)\"]t[/COLOR]", "t"},
        {"a colour from a remote picture", "[COLOR=\"url(https://x/a.png)\"]t[/COLOR]", "t"},
        {"a colour of odd digits", "[COLOR=\"#12345\"]t[/COLOR]", "t"},
        {"two pictures", "[IMAGE]http://x/a.png[/IMAGE][IMAGE]https://x/b.png[/IMAGE]",
         "<img src=\"http://x/a.png\"><img src=\"https://x/b.png\">"},
    };
    TEmailer emailer;
    emailer.FontFace = "Arial";
    emailer.FontSize = 10;
    for (const Case& c : cases)
        EXPECT_EQ(emailer.MarkupToHtml(c.markup), kHead + c.body + kTail) << c.what;
}

// What a mail reader makes of the HTML: the parse errors an outside parser
// (html5lib, as a browser parses) counts, one per line.
std::vector<std::string> ParseErrors(const std::string& html) {
    TScratchFolder folder;
    const std::string path = folder.Path("message.html");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(path, std::ios::binary) << html;
    // Error output is merged into the pipe, so a Python traceback, for example when html5lib is
    // absent, comes back as lines in the result and cannot pass for a clean parse.
    const std::string command =
        "/usr/bin/python3 -c 'import html5lib,sys\n"
        "p=html5lib.HTMLParser()\n"
        "p.parse(open(sys.argv[1],\"rb\").read().decode(\"utf-8\"))\n"
        "print(\"\\n\".join(str(e) for e in p.errors))' " +
        path + " 2>&1";
    std::vector<std::string> errors;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty result means "no errors" to the caller, so the failure has to be recorded here.
    if (pipe == nullptr) {
        ADD_FAILURE() << "html5lib did not run";
        return errors;
    }
    std::array<char, 4096> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
        std::string text(line.data());
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        // With no parse errors Python still prints one bare newline, which must not count as an
        // error.
        if (!text.empty())
            errors.push_back(text);
    }
    // Closed only after reading to the end, so that Python is not cut off while writing; a nonzero
    // exit status fails the test as well.
    EXPECT_EQ(pclose(pipe), 0) << testing::PrintToString(errors);
    return errors;
}

// A template as a user writes one, with everything the converter used to
// get wrong: entities without ";", refused values leaving orphan closing
// tags, crossed and unclosed tags. An outside parser finds no error in it.
TEST(MarkupToHtml, AnOutsideParserFindsNoError) {
    // The [LI] and [I] pairs cross over two list items, [/B] and [/U] come with nothing open, and
    // the last line leaves two tags open.
    const std::string markup =
        "Szanowni Państwo,\r\n\r\n"
        "w załączeniu faktura [B]FV 1/2024[/B] & nota < 5 zł > 1 zł; R&D &amp; &lt\r\n"
        "[COLOR=\"url(https://x/a.png)\"]kolor odrzucony[/COLOR] "
        "[COLOR=\"#00f\"]niebieski[/COLOR] [COLOR=\"red\"]czerwony[/COLOR]\r\n"
        "[EMAIL=\"javascript:x\"]zły adres[/EMAIL] [EMAIL=\"biuro@x.pl\"]biuro[/EMAIL]\r\n"
        "[URL=\"https://x.pl/?a=1&b=2\"]strona[/URL] [URL=\"data:x\"]dane[/URL]\r\n"
        "[CENTER][B]Lista[/B]\r\n[OLIST]\r\n[LI][I]jeden[/LI]\r\n[LI]dwa[/I][/LI]\r\n[/OLIST]"
        "[/CENTER]\r\n"
        "[SIZE=\"12\"][FONT=\"Courier New\"]stopka[/SIZE][/FONT][/B][/U]\r\n"
        "[IMAGE]https://x.pl/logo.png[/IMAGE][IMAGE]file:///etc/passwd[/IMAGE]\r\n"
        "[B]niezamknięte [U]tagi";
    TEmailer emailer;
    emailer.FontFace = "Arial";
    emailer.FontSize = 10;
    const std::string html = emailer.MarkupToHtml(markup);
    EXPECT_EQ(ParseErrors(html), std::vector<std::string>{}) << html;
    // The parser checks structure and would accept a style holding url(, so the refused colour is
    // looked for separately.
    EXPECT_EQ(html.find("url("), std::string::npos);
    EXPECT_EQ(html.find("&lt "), std::string::npos);
    // Typed entities are plain text: "&amp;" becomes "&amp;amp;" and the bare "&lt" becomes
    // "&amp;lt", so the reader sees what the user typed.
    EXPECT_NE(html.find("R&amp;D &amp;amp; &amp;lt"), std::string::npos);
}

}  // namespace
