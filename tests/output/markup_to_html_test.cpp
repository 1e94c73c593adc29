#include <gtest/gtest.h>

#include "output/emailer.h"

namespace {

using Emailer::TEmailer;

const std::string kHead =
    "<html><head><meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\" /></head>"
    "<body style=\"font-family:Arial;font-size:10pt\">";
const std::string kTail = "</body></html>";

TEST(MarkupToHtml, CasesFromTheTagMarkup) {
    struct Case {
        const char* what;
        std::string markup;
        std::string body;
    };
    const Case cases[] = {
        {"entities without semicolon", "a & b < c > d", "a &amp b &lt c &gt d"},
        {"[AMP] typed by the user", "x [AMP] y", "x &amp y"},
        {"double quotes stay", "\"q\"", "\"q\""},
        {"line breaks", "a\r\nb\nc\rd", "a<br>b<br>c<br>d"},
        {"numbered list without <br>",
         "Lista:\r\n[OLIST]\r\n[LI]jeden[/LI]\r\n[LI]dwa[/LI]\r\n[/OLIST]\r\nkoniec",
         "Lista:<ol><li>jeden</li><li>dwa</li></ol>koniec"},
        {"bullet list, LF only", "[ULIST]\n\n[LI]a[/LI]\n[/ULIST]\n\nz", "<ul><li>a</li></ul>z"},
        {"paragraphs",
         "[LEFT]a[/LEFT]\r\n\r\n[CENTER]b\r\n\r\nc[/CENTER]\r\n[RIGHT]d[/RIGHT][JUSTIFY]e[/"
         "JUSTIFY]",
         "<p style=\"text-align:left\">a</p><p style=\"text-align:center\">b<br><br>c</p>"
         "<p style=\"text-align:right\">d</p><p style=\"text-align:justify\">e</p>"},
        {"simple tags", "[B]b[/B][U]u[/U][I]i[/I]", "<b>b</b><u>u</u><i>i</i>"},
        {"small letters stay", "[b]x[/b]", "[b]x[/b]"},
        {"size", "[SIZE=\"14\"]t[/SIZE]", "<span style=\"font-size:14pt\">t</span>"},
        {"font", "[FONT=\"Courier New\"]t[/FONT]",
         "<span style=\"font-family:Courier New\">t</span>"},
        {"colour", "[COLOR=\"#FF0000\"]t[/COLOR]", "<span style=\"color:#FF0000\">t</span>"},
        {"url with ampersand", "[URL=\"http://x.pl/?a=1&b=2\"]t[/URL]",
         "<a href=\"http://x.pl/?a=1&ampb=2\">t</a>"},
        {"e-mail", "[EMAIL=\"jan@x.pl\"]Jan[/EMAIL]", "<a href=\"mailto:jan@x.pl\">Jan</a>"},
        {"empty value", "[COLOR=\"\"]t[/COLOR]", "<span style=\"color:\">t</span>"},
        {"image", "[IMAGE]http://x.pl/a.png[/IMAGE]", "<img src=\"http://x.pl/a.png\" />"},
        {"unclosed font stops all later fonts",
         "[SIZE=\"9\"]c[/SIZE] [FONT=\"Arial]a[/FONT] [FONT=\"Verdana\"b",
         "<span style=\"font-size:9pt\">c</span> [FONT=\"Arial]a</span> [FONT=\"Verdana\"b"},
        {"a value runs to the first closing pattern", "[FONT=\"A]x[/FONT] [FONT=\"B\"]y",
         "<span style=\"font-family:A]x</span> [FONT=&quot;B\">y"},
        {"two value tags of a kind", "[SIZE=\"8\"]a[/SIZE][SIZE=\"9\"]b[/SIZE]",
         "<span style=\"font-size:8pt\">a</span><span style=\"font-size:9pt\">b</span>"},
        {"unbalanced tags stay unbalanced", "[/B]x[B]", "</b>x<b>"},
        {"other brackets stay", "[X] [B ] [FONT=Arial]", "[X] [B ] [FONT=Arial]"},
        {"Polish letters untouched", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
    };
    TEmailer emailer;
    emailer.FontFace = "Arial";
    emailer.FontSize = 10;
    for (const Case& c : cases)
        EXPECT_EQ(emailer.MarkupToHtml(c.markup), kHead + c.body + kTail) << c.what;
}

TEST(MarkupToHtml, BodyFontComesFromTheSender) {
    TEmailer emailer;
    emailer.FontFace = "Verdana";
    emailer.FontSize = 14;
    EXPECT_EQ(emailer.MarkupToHtml(""),
              "<html><head><meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\" "
              "/></head>"
              "<body style=\"font-family:Verdana;font-size:14pt\"></body></html>");
}

TEST(ReplaceAll, RestartsFromTheStartAfterEveryReplacement) {
    struct Case {
        std::string text, from, to, expected;
    };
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
        std::string text = c.text;
        TEmailer::ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(ConvertValueTag, ValuesMayHoldAnythingButTheClosingPattern) {
    std::string text = "[FONT=\"a[FONT=\"b\"]x[/FONT] [FONT=\"c\"]";
    TEmailer::ConvertValueTag(text, "FONT", "span style", "font-family:", "");
    // The first value runs to the first closing pattern; the opening it held
    // stays inside the attribute, its quote escaped.
    EXPECT_EQ(text,
              "<span style=\"font-family:a[FONT=&quot;b\">x[/FONT] "
              "<span style=\"font-family:c\">");
}

// A tag's value stays inside its attribute whatever it holds, a link goes
// only to a web page or a message, and a picture only comes from the web.
TEST(MarkupToHtml, TagValuesCannotAddAttributesOrScripts) {
    struct Case {
        const char* what;
        std::string markup;
        std::string body;
    };
    const Case cases[] = {
        {"a quote in a link", "[URL=\"https://x/\" onmouseover=\"alert(1)\"]t[/URL]",
         "<a href=\"https://x/&quot; onmouseover=&quot;alert(1)\">t</a>"},
        {"a quote in a colour", "[COLOR=\"red\" onclick=\"alert(1)\"]t[/COLOR]",
         "<span style=\"color:red&quot; onclick=&quot;alert(1)\">t</span>"},
        {"an apostrophe in a font", "[FONT=\"A' onclick='x\"]t[/FONT]",
         "<span style=\"font-family:A&#39; onclick=&#39;x\">t</span>"},
        {"a quote in a size", "[SIZE=\"9\" id=\"x\"]t[/SIZE]",
         "<span style=\"font-size:9&quot; id=&quot;xpt\">t</span>"},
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
         "<img src=\"https://x/a.png&quot; onerror=&quot;alert(1)\" />"},
        {"a script picture", "[IMAGE]javascript:alert(1)[/IMAGE]", "javascript:alert(1)"},
        {"a picture without its end", "[IMAGE]http://x/a.png", "[IMAGE]http://x/a.png"},
        {"two pictures", "[IMAGE]http://x/a.png[/IMAGE][IMAGE]https://x/b.png[/IMAGE]",
         "<img src=\"http://x/a.png\" /><img src=\"https://x/b.png\" />"},
    };
    TEmailer emailer;
    emailer.FontFace = "Arial";
    emailer.FontSize = 10;
    for (const Case& c : cases)
        EXPECT_EQ(emailer.MarkupToHtml(c.markup), kHead + c.body + kTail) << c.what;
}

}  // namespace
