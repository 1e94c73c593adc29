#include "platform/pagemarkup/markup_tree.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

namespace {

using namespace pagemarkup;

std::string Doc(const std::string& body, const std::string& title = "T") {
    return "<document><head><title>" + title + "</title></head><page fontsize=\"10\" /><body>" +
           body + "</body></document>";
}

// The message of the error that parsing throws, or "" when it parses.
std::string ErrorOf(const std::string& markup) {
    try {
        TMarkupDocument::Parse(markup);
    } catch (const EPageMarkupError& e) {
        return e.what();
    }
    return "";
}

// The same, parsing in place in a copy of the markup.
std::string InPlaceErrorOf(std::string markup) {
    try {
        TMarkupDocument::ParseInPlace(markup);
    } catch (const EPageMarkupError& e) {
        return e.what();
    }
    return "";
}

// Every node of two trees alike: element, line, text and attributes, and
// their children in order.
void ExpectSameTree(const TMarkupNode& a, const TMarkupNode& b, const std::string& where) {
    ASSERT_EQ(a.element, b.element) << where;
    ASSERT_EQ(a.sourceLine, b.sourceLine) << where;
    ASSERT_EQ(a.text, b.text) << where;
    ASSERT_EQ(a.attrs.size(), b.attrs.size()) << where;
    for (std::size_t i = 0; i < a.attrs.size(); ++i) {
        const TAttrValue& x = a.attrs[i];
        const TAttrValue& y = b.attrs[i];
        ASSERT_TRUE(x.attr == y.attr && x.length.value == y.length.value &&
                    x.length.unit == y.length.unit && x.color == y.color && x.number == y.number &&
                    x.whole == y.whole && x.text == y.text)
            << where << ", attribute " << i;
    }
    ASSERT_EQ(a.children.size(), b.children.size()) << where;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        ExpectSameTree(*a.children[i], *b.children[i], where + "/" + std::to_string(i));
}

TEST(MarkupTree, BuildsTheTreeWithDeclarationAndBom) {
    const std::string markup =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" +
        Doc("\r\n<p fontbold=\"on\">Za&amp;b <text fontsize=\"8pt\">x</text></p>\r\n"
            "<table><columns><col width=\"50%\" textalign=\"right\" /></columns>"
            "<trow><tcell colspan=\"2\">1</tcell></trow></table>\r\n");
    const TMarkupDocument doc = TMarkupDocument::Parse(markup);
    EXPECT_EQ(doc.Title(), QStringLiteral("T"));
    ASSERT_NE(doc.Page(), nullptr);
    EXPECT_DOUBLE_EQ(doc.Page()->Length(TAttr::FontSize)->value, 10.0);
    const TMarkupNode& body = doc.Body();
    // The line breaks between elements are not content.
    ASSERT_EQ(body.children.size(), 2u);
    const TMarkupNode& p = *body.children[0];
    EXPECT_EQ(p.element, TElement::P);
    EXPECT_EQ(p.Switch(TAttr::FontBold), true);
    ASSERT_EQ(p.children.size(), 2u);
    EXPECT_EQ(p.children[0]->text, QStringLiteral("Za&b "));
    EXPECT_EQ(p.children[1]->element, TElement::TextRun);
    const TMarkupNode& table = *body.children[1];
    EXPECT_EQ(table.children[0]->children[0]->Whole(TAttr::TextAlign),
              static_cast<int>(TAlign::Right));
    EXPECT_EQ(table.children[1]->children[0]->Whole(TAttr::ColSpan), 2);
    EXPECT_EQ(table.sourceLine, 4);
}

TEST(MarkupTree, TitleIsCutAt256Units) {
    const std::string long300(300, 'a');
    EXPECT_EQ(TMarkupDocument::Parse(Doc("", long300)).Title().size(), 256);
    // A cut that would split a surrogate pair drops the whole character.
    std::string withEmoji(255, 'b');
    withEmoji += "\xF0\x9F\x98\x80tail";
    const QString cut = TMarkupDocument::Parse(Doc("", withEmoji)).Title();
    EXPECT_EQ(cut.size(), 255);
    EXPECT_FALSE(cut.back().isHighSurrogate());
    EXPECT_EQ(TMarkupDocument::Parse(Doc("", "")).Title(), QString());
    EXPECT_EQ(TMarkupDocument::Parse("<document><body/></document>").Page(), nullptr);
}

TEST(MarkupTree, ClearErrorsWithLineNumbers) {
    struct Case {
        std::string markup;
        std::string message;
    };
    const Case cases[] = {
        {Doc("\n<p>open"), "page markup, line 2: malformed markup"},
        {Doc("\n\n<blink/>"), "page markup, line 3: unknown element <blink>"},
        {Doc("\n<trow/>"), "page markup, line 2: <trow> cannot stand inside <body>"},
        {Doc("<p><table/></p>"), "<table> cannot stand inside <p>"},
        {Doc("<table>x</table>"), "text cannot stand inside <table>"},
        {Doc("<div><pagebreak/></div>"), "<pagebreak> cannot stand inside <div>"},
        {Doc("<p fontbold=\"yes\">a</p>"), "invalid switch \"yes\" in fontbold of <p>"},
        {Doc("<table width=\"50 %\"/>"), "invalid length \"50 %\" in width of <table>"},
        {Doc("<p textalign=\"justify\"/>"), "invalid keyword \"justify\" in textalign of <p>"},
        {Doc("<table><trow><tcell colspan=\"0\"/></trow></table>"), "invalid span \"0\""},
        {Doc("<p colour=\"#000000\"/>"), "unknown attribute colour on <p>"},
        {Doc("<p>&nbsp;</p>"), "unknown entity &nbsp;"},
        {Doc("<p fontface=\"A&B\">x</p>"), "unknown entity"},
        {"<html><body/></html>", "the root element must be <document>"},
        {"<document><head/></document>", "<document> has no <body>"},
        {"", "malformed markup"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.markup);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.markup << "\n got: " << error;
    }
}

// Lines are counted to each node of a long document, across CR LF pairs,
// line breaks inside attribute values and text, and lone CRs (which do not
// start a line).
TEST(MarkupTree, SourceLinesDownALongDocument) {
    std::string rows;
    for (int i = 0; i < 3000; ++i)
        rows +=
            "<trow>\r\n<tcell>" + std::to_string(i) + "</tcell><tcell>a\nb\rc</tcell></trow>\r\n";
    // The table starts on line 2 and its tag ends on line 3, where row 0
    // starts; row i on line 3 + 3 i, its cells one below; the table's end
    // on line 9003.
    const std::string body = "\n<table fontface=\"A\nB\">" + rows + "</table>";
    const TMarkupDocument doc = TMarkupDocument::Parse(Doc(body));
    const TMarkupNode& table = *doc.Body().children.at(0);
    EXPECT_EQ(table.sourceLine, 2);
    ASSERT_EQ(table.children.size(), 3000u);
    // A long table's rows are packed: their cells keep their lines too.
    TRowCells rowCells;
    for (int i = 0; i < 3000; ++i) {
        const TMarkupNode& row = *table.children[i];
        ASSERT_EQ(row.sourceLine, 3 + 3 * i) << "row " << i;
        ASSERT_TRUE(row.children.empty()) << "row " << i;
        const auto cells = rowCells.Of(doc, row);
        ASSERT_EQ(cells.size(), 2u) << "row " << i;
        ASSERT_EQ(cells.at(0)->sourceLine, 4 + 3 * i) << "row " << i;
        // The text node of the second cell starts on the cell's line.
        ASSERT_EQ(cells.at(1)->children.at(0)->sourceLine, 4 + 3 * i) << "row " << i;
        ASSERT_EQ(cells.at(1)->children.at(0)->text, QStringLiteral("a\nb\nc")) << "row " << i;
    }

    struct Case {
        std::string markup;
        std::string message;
    };
    const Case cases[] = {
        {Doc(body + "\n<blink/>"), "page markup, line 9004: unknown element <blink>"},
        {Doc(body + "\r\n\r\n<p fontbold=\"yes\"/>"), "page markup, line 9005: invalid switch"},
        {Doc(body + "\n<p>&nbsp;</p>"), "page markup, line 9004: unknown entity &nbsp;"},
        {Doc(body + "\n\n<p>open"), "page markup, line 9005: malformed markup"},
        {Doc(body + "\r<blink/>"), "page markup, line 9003: unknown element <blink>"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.markup);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        // Parsed in place, the markup's bytes are written into: the lines
        // are still those of the markup as it was given.
        EXPECT_EQ(InPlaceErrorOf(c.markup), error);
    }
}

// A report's markup is parsed in its own bytes (the output jobs and the
// bench): the tree is the one a parse of a copy builds, with the lines,
// entities, line ends inside texts and attributes, a byte-order mark and
// texts that come again.
TEST(MarkupTree, ParsedInPlaceBuildsTheSameTree) {
    std::string rows;
    for (int i = 0; i < 500; ++i)
        rows += "<trow>\r\n<tcell>" + std::to_string(i % 7) +
                "</tcell><tcell fontbold=\"on\">a&amp;b\r\nc\rd&#x17C;</tcell>"
                "<tcell><![CDATA[x\r\ny]]></tcell></trow>\r\n";
    const std::string markups[] = {
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" +
            Doc("\r\n<p fontbold=\"on\">Za&amp;b <text fontsize=\"8pt\">x</text></p>\r\n"
                "<table fontface=\"A\r\nB\"><columns><col width=\"50%\" textalign=\"right\" "
                "/></columns>" +
                    rows + "</table>\r\n",
                "Tytu\xC5\x82 &lt;1&gt;"),
        Doc("\n<p>\r\n  x  \r\n</p><div position=\"absolute\" left=\"1mm\"><p>y</p></div>"),
    };
    for (const std::string& markup : markups) {
        const TMarkupDocument copied = TMarkupDocument::Parse(markup);
        std::string bytes = markup;
        TMarkupDocument inPlace = TMarkupDocument::ParseInPlace(bytes);
        EXPECT_EQ(inPlace.Title(), copied.Title());
        ASSERT_NE(inPlace.Page(), nullptr);
        ExpectSameTree(inPlace.Root(), copied.Root(), "document");
        // The document is moved out whole: its nodes stay where they were.
        const TMarkupNode* body = &inPlace.Body();
        const TMarkupDocument moved = std::move(inPlace);
        EXPECT_EQ(&moved.Body(), body);
        ExpectSameTree(moved.Root(), copied.Root(), "moved");
    }
}

}  // namespace
