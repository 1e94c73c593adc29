// The table writer's three documents: their shape checks, the repair of the
// column arrays, the escaping the callers rely on, the exact text of each
// kind against reviewed files, and XHTML pages and workbooks that an XML
// reader takes back with the values they were given.

#include "layout/table_script_writer.h"
#include "golden_support.h"
#include "layout/print_service.h"
#include "layout/unbroken_text.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fake_printer.h"
#include "layout/doc_renderer_script_base.h"
#include "shell/services/table_script.h"
#include "support/outside_reader.h"
#include "support/test_paths.h"
#include "table_script_support.h"

namespace {

using layouttest::Joined;
using layouttest::Table;
using layouttest::TFakePrinter;

// The lines of `lines` that begin with `prefix`.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
    // The result keeps the order of the output, so a caller may take element r as table row r or
    // column r.
    std::vector<std::string> found;
    // rfind with position 0 can match at the start of the line and nowhere else, so it is a plain
    // prefix test: "<tr " finds a line that begins with a row and skips one that holds a row
    // further on.
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// Parses the output as XML; fails the test with pugixml's reason when it is
// not well formed.
void ParseXml(const std::vector<std::string>& lines, pugi::xml_document& document) {
    // The output is parsed as one text because an element may open on one line and close on
    // another. load_buffer makes its own copy of the bytes, so the document stays usable after
    // this local string is gone.
    const std::string text = Joined(lines);
    // parse_doctype is added because pugixml's default options leave the doctype out of the tree.
    // The encoding is stated as UTF-8, so no guess from the first bytes is involved.
    const pugi::xml_parse_result result = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    // An ASSERT in a helper leaves only the helper. After a parse error the calling test is
    // already marked as failed but runs on with whatever was parsed, so further failures after
    // this message are usually its consequences.
    ASSERT_TRUE(result) << result.description() << " at byte " << result.offset << "\n" << text;
}

const std::string kAllKindsCells[] = {"a", "b", "c", "d"};

// A refused table must leave the parameters as they were. MakeTableScript escapes the cells in
// place and appends to the output, so the shape and the kind have to be checked before either of
// these begins.
TEST(TableScriptWriter, ShapeAndKindChecksWriteNothing) {
    // Six cells in four columns leave two over (6 % 4 = 2), so the last row would be incomplete.
    // The other cases have four cells, which fit their column count or fail on the count or the
    // kind alone.
    const struct {
        const char* what;
        int32_t kind;
        int32_t columns;
        size_t cells;
    } cases[] = {
        {"six cells, four columns", tsHTML, 4, 6},
        {"six cells, four columns (markup)", tsDocRender, 4, 6},
        {"no columns", tsXLS, 0, 4},
        {"negative column count", tsPDF, -2, 4},
        {"unknown kind", 4, 2, 4},
        {"negative kind", -1, 2, 4},
    };
    for (const auto& c : cases) {
        TTableScriptParams params;
        // The kinds 4 and -1 match none of the four kinds, hence the cast from a plain number.
        params.Kind = static_cast<TTableScriptType>(c.kind);
        params.ColCount = c.columns;
        // The texts hold angle brackets on purpose: if a refused call had escaped them, "<0>"
        // would have become "&lt;0&gt;" and the comparison with the copy below would show it.
        for (size_t i = 0; i < c.cells; ++i)
            params.Cells.push_back("<" + std::to_string(i) + ">");
        // A line already in the output shows both mistakes at once: an output that was cleared and
        // an output that was begun before the refusal.
        params.Output = {"kept"};
        const std::vector<std::string> cells = params.Cells;
        EXPECT_FALSE(MakeTableScript(params)) << c.what;
        EXPECT_EQ(params.Output, std::vector<std::string>{"kept"}) << c.what;
        EXPECT_EQ(params.Cells, cells) << c.what;
    }
}

// The writer adds its lines after those already there and clears nothing, so a caller that wants
// one document alone must start with an empty output. The XML declaration then stands right after
// the caller's line.
TEST(TableScriptWriter, AppendsToWhatTheOutputHolds) {
    for (const TTableScriptType kind : {tsHTML, tsDocRender, tsXLS, tsPDF}) {
        TTableScriptParams params = Table(kind, 2, {"a", "b"});
        params.Output = {"first"};
        ASSERT_TRUE(MakeTableScript(params)) << kind;
        ASSERT_GT(params.Output.size(), 2u);
        EXPECT_EQ(params.Output.front(), "first");
        EXPECT_EQ(params.Output[1].rfind("<?xml version=\"1.0\"", 0), 0u) << kind;
    }
}

// The expected numbers are percents. XHTML divides by the sum: 1, 1, 2 give 1/4, 1/4 and 2/4, so
// 25, 25 and 50. Markup multiplies by 100 and leaves the sum alone, so the same widths give 100,
// 100 and 200.
TEST(TableScriptWriter, ColumnWidthsByKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The repairs differ by what is wrong. Too few widths drop the whole array and make the
    // columns equal, so {3, 1} for three columns does not keep its 3. A single bad value becomes 1
    // and its neighbours stay. Fractions must be rounded, not cut: 0.29 * 100 is
    // 28.999999999999996 in a double, yet 29 is expected.
    const struct {
        const char* what;
        TTableScriptType kind;
        std::vector<double> widths;
        std::vector<std::string> percents;
    } cases[] = {
        // XHTML widths are shares of 100 %.
        {"1, 1, 2 as XHTML", tsHTML, {1, 1, 2}, {"25", "25", "50"}},
        // Markup keeps them as given; the engine scales shares.
        {"1, 1, 2 as print markup", tsDocRender, {1, 1, 2}, {"100", "100", "200"}},
        {"1, 1, 2 as PDF markup", tsPDF, {1, 1, 2}, {"100", "100", "200"}},
        {"fractions as markup", tsPDF, {0.29, 0.21, 0.5}, {"29", "21", "50"}},
        {"thirds as XHTML", tsHTML, {1, 1, 1}, {"33", "33", "33"}},
        {"two widths for three columns", tsHTML, {3, 1}, {"33", "33", "33"}},
        {"two widths for three columns (markup)", tsDocRender, {3, 1}, {"100", "100", "100"}},
        {"zero, negative, NaN become 1", tsDocRender, {0, -2, nan}, {"100", "100", "100"}},
        {"infinite becomes 1", tsHTML, {inf, 1, 2}, {"25", "25", "50"}},
        {"huge widths sum past the range", tsHTML, {1e308, 1e308, 1e308}, {"33", "33", "33"}},
        {"extra widths ignored", tsHTML, {1, 1, 2, 100}, {"25", "25", "50"}},
    };
    for (const auto& c : cases) {
        // Six cells in three columns make two rows; the second one is there to show that the
        // widths are not repeated below the first.
        TTableScriptParams params = Table(c.kind, 3, {"a", "b", "c", "d", "e", "f"});
        params.ColWidths = c.widths;
        ASSERT_TRUE(MakeTableScript(params)) << c.what;
        std::vector<std::string> percents;
        // The two families keep the widths in different places: XHTML in the style of the first
        // row's cells, markup in its col elements. Both branches collect bare numbers as text, so
        // one comparison serves for both.
        if (c.kind == tsHTML) {
            pugi::xml_document document;
            ParseXml(params.Output, document);
            const pugi::xpath_node_set rows = document.select_nodes("//tr");
            ASSERT_EQ(rows.size(), 2u) << c.what;
            for (const pugi::xml_node td : rows[0].node().children("td")) {
                const std::string style = td.attribute("style").value();
                const size_t at = style.find("width:");
                ASSERT_NE(at, std::string::npos) << style;
                // The width must be the last part of the style, without a semicolon after it.
                // "width:" takes 6 characters and the closing percent sign one more, hence the 7:
                // in "width:25%" with at = 0 and a size of 9, two characters from position 6
                // remain, "25".
                percents.push_back(style.substr(at + 6, style.size() - at - 7));
            }
            // The widths stand in the first row only.
            for (const pugi::xml_node td : rows[1].node().children("td"))
                EXPECT_EQ(std::string(td.attribute("style").value()).find("width"),
                          std::string::npos);
        } else {
            for (const std::string& line : LinesStartingWith(params.Output, "<col ")) {
                // The 7 skips the seven characters of the attribute's name, equals sign and
                // opening quote, so the number runs from there up to the percent sign.
                const size_t at = line.find("width=\"") + 7;
                percents.push_back(line.substr(at, line.find('%', at) - at));
            }
        }
        EXPECT_EQ(percents, c.percents) << c.what;
        // The caller's array is never repaired in place.
        EXPECT_EQ(params.ColWidths.size(), c.widths.size()) << c.what;
    }
}

TEST(TableScriptWriter, AlignmentsRepairedAndNamed) {
    // Three repairs are traced here. A short array is dropped whole, so {2, 1} does not even keep
    // its right alignment; a value outside 0 to 2 becomes left for that column alone; and a fourth
    // value for three columns is ignored.
    const struct {
        std::vector<uint32_t> aligns;
        std::vector<std::string> written;
    } cases[] = {
        {{0, 1, 2}, {"left", "center", "right"}},
        {{2, 1}, {"left", "left", "left"}},  // short: all left
        {{7, 2, 1, 0}, {"left", "right", "center"}},
    };
    for (const auto& c : cases) {
        TTableScriptParams params = Table(tsPDF, 3, {"a", "b", "c"});
        params.ColAligns = c.aligns;
        ASSERT_TRUE(MakeTableScript(params));
        std::vector<std::string> written;
        for (const std::string& line : LinesStartingWith(params.Output, "<col ")) {
            // The 11 skips the attribute's name, equals sign and opening quote; the value ends at
            // the next quote.
            const size_t at = line.find("textalign=\"") + 11;
            written.push_back(line.substr(at, line.find('"', at) - at));
        }
        EXPECT_EQ(written, c.written);
    }
}

// After a successful call the cells hold markup, not the caller's texts. A second call with the
// same parameters would escape them again, "&amp;" becoming "&amp;amp;", so the cells have to be
// filled anew for each document. The title and the page texts are escaped in a copy and can be
// used again.
TEST(TableScriptWriter, CellsAreEscapedInPlaceTitleAndTextsOnlyInTheCopy) {
    for (const TTableScriptType kind : {tsHTML, tsDocRender, tsXLS, tsPDF}) {
        TTableScriptParams params =
            Table(kind, 2, {"Łódź & <syn>", "\"Żuraw\" 'x'", "ąę\tśćź", "plain"});
        params.Title = "Zestawienie <1> & \"2\"";
        params.FirstPageText = u"Strona <#pagenum#>";
        ASSERT_TRUE(MakeTableScript(params));
        // On paper "&" goes with the word after it.
        const bool paper = kind == tsDocRender || kind == tsPDF;
        // On paper the blank after "&" becomes a no-break space before the escaping, so the line
        // cannot break between the two words. The XHTML page and the workbook keep the ordinary
        // blank. The tab turns into a character reference in all four kinds.
        EXPECT_EQ(params.Cells,
                  (std::vector<std::string>{
                      paper ? "Łódź &amp;\u00A0&lt;syn&gt;" : "Łódź &amp; &lt;syn&gt;",
                      "&quot;Żuraw&quot; &apos;x&apos;", "ąę&#9;śćź", "plain"}))
            << kind;
        EXPECT_EQ(params.Title, "Zestawienie <1> & \"2\"");
        EXPECT_EQ(params.FirstPageText, u"Strona <#pagenum#>");
    }
}

TEST(TableScriptWriter, EveryCellComesOutAsStrForRenderGivesIt) {
    // Plain cells are left as they are, the others escaped: either way the
    // result is the escaped text, for every ASCII character and a few more.
    std::vector<std::string> texts;
    // A shortcut for plain cells would go wrong if it missed a character that needs escaping, so
    // every ASCII character from 1 up is tried between two letters. Zero cannot come from this
    // loop; it is added below in a text whose length of 7 is given, as the literal would otherwise
    // end at the nul.
    for (int ch = 1; ch < 128; ++ch)
        texts.push_back("a" + std::string(1, static_cast<char>(ch)) + "b");
    texts.insert(texts.end(), {"", "plain text 123", std::string("nul\0cut", 7), "Łódź",
                               "bad \xFF byte", "cut \xC5"});
    // With one column any number of cells makes whole rows. The table takes a copy of the texts,
    // so the originals remain for computing the expected results after the cells have been escaped
    // in place.
    TTableScriptParams params = Table(tsDocRender, 1, texts);
    ASSERT_TRUE(MakeTableScript(params));
    ASSERT_EQ(params.Cells.size(), texts.size());
    // On paper a one-letter word ("a") goes with the word after it.
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(params.Cells[i], StrForRender(WithShortWordsKeptTogether(texts[i]))) << i;
}

TEST(TableScriptWriter, XmlDocumentsDropWhatXmlCannotCarry) {
    // Control characters but tab, line feed and carriage return, and
    // U+FFFE / U+FFFF, are not XML 1.0 even as references.
    const struct {
        // A carriage return reads back as itself only when it is written as a reference: an XML
        // parser turns a raw one into a line feed. That makes the case with tab, line feed and
        // carriage return a check of the escaping as well as of the filter.
        std::string text, readBack;
    } cases[] = {
        {"a\x01"
         "b",
         "ab"},
        {"a\x0B\x0C\x1F"
         "b",
         "ab"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {"a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF"
         "c",
         "abc"},
        {"a\xEF\xBF\xBD"
         "b",
         "a\xEF\xBF\xBD"
         "b"},  // U+FFFD stays
        {"del\x7F", "del\x7F"},
    };
    for (const TTableScriptType kind : {tsHTML, tsXLS}) {
        // The table starts without cells and gets one per case. With a single column and no
        // heading row, cell i of the document belongs to case i, and all XHTML cells are td
        // elements.
        TTableScriptParams params = Table(kind, 1, {});
        for (const auto& c : cases)
            params.Cells.push_back(c.text);
        // The title and the font name take other paths into the document than the cells do, so
        // each carries a control character of its own: 2 for the title and 3 for the font. The
        // list of references below then tells which path let one through.
        params.Title = "Ti\x02tle";
        params.FontFace = "Ar\x03ial";
        ASSERT_TRUE(MakeTableScript(params));
        const std::string text = Joined(params.Output);
        for (const char* reference : {"&#1;", "&#2;", "&#3;", "&#11;", "&#12;", "&#31;"})
            EXPECT_EQ(text.find(reference), std::string::npos) << kind << " " << reference;
        pugi::xml_document document;
        ParseXml(params.Output, document);
        std::vector<std::string> readBack;
        for (const pugi::xpath_node& cell :
             document.select_nodes(kind == tsHTML ? "//td" : "//Data"))
            readBack.push_back(cell.node().child_value());
        ASSERT_EQ(readBack.size(), std::size(cases)) << kind;
        for (size_t i = 0; i < readBack.size(); ++i)
            EXPECT_EQ(readBack[i], cases[i].readBack) << kind << " " << i;
        // The title ends up in the title element of the XHTML page and in the sheet's name in the
        // workbook; in both the control character is gone and the letters around it have closed
        // up.
        EXPECT_NE(text.find(kind == tsHTML ? "<title>Title</title>" : "ss:Name=\"Title\""),
                  std::string::npos);
    }
    // Page markup keeps them as references, which the engine reads.
    TTableScriptParams markup = Table(tsPDF, 1,
                                      {"a\x01"
                                       "b"});
    // The filter belongs to the two XML documents alone. A change that moved it into the escaping
    // shared with page markup would drop the reference expected here.
    ASSERT_TRUE(MakeTableScript(markup));
    EXPECT_EQ(markup.Cells, std::vector<std::string>{"a&#1;b"});
}

// Placed 10 mm above the paper's bottom edge, a 10 pt page text starts at
// 11 mm: its line ends clear of a printer's unprintable strip.
TEST(TableScriptWriter, PageTextsAsFieldsOrPlacedTexts) {
    // A text that equals a placeholder, in lower case and with nothing around it, becomes a field
    // the page engine fills. Anything else is written as literal text, so "Page #pagenum#" is
    // printed with its hash signs. These texts are escaped but keep the ordinary blank after "&",
    // unlike table cells on paper.
    const struct {
        std::u16string text;
        std::string line;
    } cases[] = {
        {u"#pagenum#",
         "<textfield position=\"absolute\" filltype=\"pagenum\" onpages=\"all\" left=\"0mm\" "
         "top=\"-11mm\" "
         "textalign=\"center\"/>"},
        {u"#pagecount#",
         "<textfield position=\"absolute\" filltype=\"pagecount\" onpages=\"all\" left=\"0mm\" "
         "top=\"-11mm\" "
         "textalign=\"center\"/>"},
        {u"#date#",
         "<textfield position=\"absolute\" filltype=\"date\" onpages=\"all\" left=\"0mm\" "
         "top=\"-11mm\" "
         "textalign=\"center\"/>"},
        {u"#time#",
         "<textfield position=\"absolute\" filltype=\"time\" onpages=\"all\" left=\"0mm\" "
         "top=\"-11mm\" "
         "textalign=\"center\"/>"},
        {u"#datetime#",
         "<textfield position=\"absolute\" filltype=\"datetime\" onpages=\"all\" left=\"0mm\" "
         "top=\"-11mm\" "
         "textalign=\"center\"/>"},
        // Only the whole text is a placeholder.
        {u"Page #pagenum#",
         "<text position=\"absolute\" onpages=\"all\" left=\"0mm\" top=\"-11mm\" "
         "textalign=\"center\">Page "
         "#pagenum#</text>"},
        {u"#PAGENUM#",
         "<text position=\"absolute\" onpages=\"all\" left=\"0mm\" top=\"-11mm\" "
         "textalign=\"center\">#PAGENUM#</text>"},
        {u"Wydruk: Kowalski & Syn",
         "<text position=\"absolute\" onpages=\"all\" left=\"0mm\" top=\"-11mm\" "
         "textalign=\"center\">Wydruk: "
         "Kowalski &amp; Syn</text>"},
    };
    for (const auto& c : cases) {
        TTableScriptParams params = Table(tsDocRender, 1, {"x"});
        params.FirstPageText = c.text;
        ASSERT_TRUE(MakeTableScript(params));
        // The position is fixed: without a title and a second page text, five lines of prologue
        // come first and the page text is the sixth. A line added to the prologue shifts this
        // index and the ones in the next test.
        EXPECT_EQ(params.Output[5], c.line);
        EXPECT_EQ(params.Output[6].rfind("<table ", 0), 0u) << "no title, no paragraph";
    }
}

// The two texts are written second before first, and each keeps its own left, top and alignment.
// Alignments 0, 1 and 2 mean left, center and right. The top of 12 mm counts from the upper edge
// and is written as given, while the default of -10 counts from the lower edge and becomes -11 mm.
TEST(TableScriptWriter, SecondPageTextComesFirstWithItsOwnPlace) {
    TTableScriptParams params = Table(tsPDF, 1, {"x"});
    params.FirstPageText = u"#pagenum#";
    params.FirstPageTextLeft = 5;
    params.FirstPageTextAlign = 2;
    params.SecondPageText = u"Lista";
    params.SecondPageTextTop = 12;
    params.SecondPageTextAlign = 0;
    ASSERT_TRUE(MakeTableScript(params));
    EXPECT_EQ(params.Output[5],
              "<text position=\"absolute\" onpages=\"all\" left=\"0mm\" top=\"12mm\" "
              "textalign=\"left\">Lista</text>");
    EXPECT_EQ(params.Output[6],
              "<textfield position=\"absolute\" filltype=\"pagenum\" onpages=\"all\" left=\"5mm\" "
              "top=\"-11mm\" "
              "textalign=\"right\"/>");
    // The XHTML page and the workbook have no pages.
    for (const TTableScriptType kind : {tsHTML, tsXLS}) {
        // Both texts are set here although these kinds cannot show them: they must be ignored
        // without an error.
        TTableScriptParams other = Table(kind, 1, {"x"});
        other.FirstPageText = u"#pagenum#";
        other.SecondPageText = u"Lista";
        ASSERT_TRUE(MakeTableScript(other));
        EXPECT_EQ(Joined(other.Output).find("Lista"), std::string::npos);
        EXPECT_EQ(Joined(other.Output).find("pagenum"), std::string::npos);
    }
}

TEST(TableScriptWriter, LineWidthWithTwoDecimals) {
    const struct {
        // The width is rounded to two decimals and padded to two, so 0.333 gives "0.33mm" and 1
        // gives "1.00mm".
        double width;
        const char* written;
    } cases[] = {{0.1, "0.10mm"}, {0.25, "0.25mm"}, {1, "1.00mm"}, {0.333, "0.33mm"}};
    for (const auto& c : cases) {
        TTableScriptParams params = Table(tsDocRender, 1, {"x"});
        params.LineWidth = c.width;
        ASSERT_TRUE(MakeTableScript(params));
        const std::string w = c.written;
        // One width goes to four attributes. The cells draw their bottom and left lines, and the
        // table adds the right and top edges that no cell draws, so neighbouring cells do not draw
        // the same line twice.
        EXPECT_EQ(LinesStartingWith(params.Output, "<table "),
                  std::vector<std::string>{"<table cellpadding=\"1.5pt\" cellpadding-top=\"1pt\" "
                                           "cellpadding-bottom=\"1pt\" border-right=\"" +
                                           w + "\" border-top=\"" + w + "\" cellborder-bottom=\"" +
                                           w + "\" cellborder-left=\"" + w + "\">"});
    }
}

TEST(TableScriptWriter, BoldRowsInMarkupAndXhtml) {
    const struct {
        bool header, summary;
        // Six cells in two columns give three rows; the heading is the first of them and the sums
        // row the last. Both are part of the cells the caller passes, and the flags only change
        // how they are written.
        std::vector<bool> bold;  // per row of three
    } cases[] = {
        {false, false, {false, false, false}},
        {true, false, {true, false, false}},
        {false, true, {false, false, true}},
        {true, true, {true, false, true}},
    };
    for (const auto& c : cases) {
        for (const TTableScriptType kind : {tsDocRender, tsHTML}) {
            TTableScriptParams params = Table(kind, 2, {"a", "b", "c", "d", "e", "f"});
            params.HeaderRow = c.header;
            params.SummaryRow = c.summary;
            ASSERT_TRUE(MakeTableScript(params));
            // This relies on a table row being written as one output line with its cells in it;
            // the count of marks below would otherwise miss cells.
            const auto rows = LinesStartingWith(params.Output, kind == tsHTML ? "<tr " : "<trow");
            ASSERT_EQ(rows.size(), 3u);
            for (size_t r = 0; r < rows.size(); ++r) {
                const std::string mark = kind == tsHTML ? "font-weight:bold" : "fontbold=\"on\"";
                // Both cells of the row, or neither.
                size_t count = 0;
                // Bold is marked on the cells and not on the row, so a bold row of two columns
                // must hold the mark twice. Searching on from at + 1 finds the second one, and a
                // count of 1 would mean a row that is bold in part.
                for (size_t at = rows[r].find(mark); at != std::string::npos;
                     at = rows[r].find(mark, at + 1))
                    ++count;
                EXPECT_EQ(count, c.bold[r] ? 2u : 0u) << kind << " row " << r << ": " << rows[r];
            }
        }
    }
}

TEST(TableScriptWriter, XhtmlCellStylesKeepEmptyParts) {
    TTableScriptParams params = Table(tsHTML, 2, {"a", "b", "c", "d"});
    params.ColWidths = {1, 3};
    params.ColAligns = {2, 1};
    params.HeaderRow = true;
    ASSERT_TRUE(MakeTableScript(params));
    // The style has three places, weight, alignment and width, joined by semicolons even where one
    // is empty. A plain cell below the first row therefore reads ";text-align:right;", with
    // neither weight nor width. The widths 1 and 3 give 1/4 and 3/4, so 25% and 75%.
    EXPECT_EQ(LinesStartingWith(params.Output, "<tr "),
              (std::vector<std::string>{
                  "<tr style=\"vertical-align:top\"><th scope=\"col\" "
                  "style=\"font-weight:bold;text-align:right;width:25%\">a</th><th scope=\"col\" "
                  "style=\"font-weight:bold;text-align:center;width:75%\">b</th></tr>",
                  "<tr style=\"vertical-align:top\"><td style=\";text-align:right;\">c</td><td "
                  "style=\";text-align:center;\">d</td></tr>"}));
}

TEST(TableScriptWriter, XhtmlFontAppliesThroughFontFamily) {
    TTableScriptParams params = Table(tsHTML, 1, {"x"});
    params.FontFace = "Times New Roman";
    params.FontSize = 12;
    ASSERT_TRUE(MakeTableScript(params));
    // The font name goes into the style without quotes even when it has blanks, and the size is in
    // points.
    EXPECT_EQ(
        LinesStartingWith(params.Output, "<span"),
        std::vector<std::string>{"<span style=\"font-family:Times New Roman;font-size:12pt\">"});
}

// A sheet name holds 31 characters (UTF-16 units); a longer title is cut
// where it shows: an ellipsis ends it.
TEST(TableScriptWriter, SheetNames) {
    const std::string ellipsis = "\u2026";
    // Traced for the 40 digits: they are more than 31 units, so 30 are kept and the ellipsis makes
    // 31. With 27 letters, three blanks and "yzzz" the cut at 30 leaves the blanks at the end;
    // they are removed before the ellipsis is added, and the name has 28 units. A title of 31
    // units or fewer is not cut, whatever its size in bytes.
    const struct {
        const char* what;
        std::string title;
        std::string name;  // as read back
    } cases[] = {
        {"short", "Klienci", "Klienci"},
        {"thirty-one characters", std::string(31, 'x'), std::string(31, 'x')},
        {"thirty-one letters of two bytes", "ą" + std::string(30, 'x'), "ą" + std::string(30, 'x')},
        {"forty characters", "0123456789012345678901234567890123456789",
         "012345678901234567890123456789" + ellipsis},
        {"register's title", "VAT sales report 4th quarter 2026",
         "VAT sales report 4th quarter 2" + ellipsis},
        {"forbidden characters", "Q1/2012: [sales]", "Q1_2012_ _sales_"},
        // A blank where the cut falls is no part of the name.
        {"blank at the cut", "Saved customers (total count: 12)",
         "Saved customers (total count_" + ellipsis},
        {"blanks before the cut", std::string(27, 'x') + "   yzzz",
         std::string(27, 'x') + ellipsis},
        {"all forbidden", "/?*[]:\\", "_______"},
        // A letter of two units (outside the basic plane) that would end
        // past 30 units is left out whole.
        {"wide letter at the cut", std::string(29, 'x') + "\U0001F600" + "bc",
         std::string(29, 'x') + ellipsis},
        {"letters of two bytes", std::string(29, 'x') + "ąbc",
         std::string(29, 'x') + "ą" + ellipsis},
        // The ampersand is character 30: cut before escaping, it stays whole.
        {"ampersand at the cut", std::string(29, 'x') + "&bc",
         std::string(29, 'x') + "&" + ellipsis},
        {"ampersand after the cut", std::string(30, 'x') + "&b", std::string(30, 'x') + ellipsis},
        {"markup characters", "<a> \"b\" 'c'", "<a> \"b\" 'c'"},
        {"empty", "", "Sheet1"},
    };
    for (const auto& c : cases) {
        TTableScriptParams params = Table(tsXLS, 1, {"x"});
        params.Title = c.title;
        ASSERT_TRUE(MakeTableScript(params)) << c.what;
        pugi::xml_document document;
        ParseXml(params.Output, document);
        const pugi::xml_node sheet = document.child("Workbook").child("Worksheet");
        // The parser has already resolved the escapes, so the name compared is the one a reader
        // sees: forbidden characters have become underscores, while "&", quotes and angle brackets
        // are kept.
        const std::string name = sheet.attribute("ss:Name").value();
        EXPECT_EQ(name, c.name) << c.what;
        // The limit counts UTF-16 units, which is what QString::size gives. The size of the
        // std::string would count UTF-8 bytes, and names with Polish letters would seem too long.
        EXPECT_LE(QString::fromStdString(name).size(), 31) << c.what;
    }
    // A sheet name given beside the title names the sheet.
    TTableScriptParams params = Table(tsXLS, 1, {"x"});
    // This title is the one that is cut in the table above; the sheet name given beside it must
    // win, so nothing of the title may show in the name.
    params.Title = "VAT sales report 4th quarter 2026";
    params.SheetName = "VAT Q4 2026";
    ASSERT_TRUE(MakeTableScript(params));
    pugi::xml_document document;
    ParseXml(params.Output, document);
    EXPECT_STREQ(document.child("Workbook").child("Worksheet").attribute("ss:Name").value(),
                 "VAT Q4 2026");
}

// Texts that must come back unchanged from each XML document.
const std::vector<std::string> kAwkwardTexts = {
    "Łódź & Syn",
    "<b>nie pogrubione</b>",
    "\"cudzysłów\" i 'apostrof'",
    "zażółć gęślą",
    "a\tb",
    "]]> koniec",
    "&amp; już",
    "€ 100",
    "",
};

TEST(TableScriptWriter, XhtmlPageIsWellFormedAndHoldsTheTexts) {
    const std::string title = "Faktury & korekty <2024> \"Łódź\"";
    const size_t count = kAwkwardTexts.size();
    // There are as many columns as texts, so one copy of the list fills the heading row. The
    // second copy, added below, is the sums row, and every awkward text is thus tried in both
    // kinds of bold row.
    TTableScriptParams params = Table(tsHTML, static_cast<int32_t>(count), kAwkwardTexts);
    params.Cells.insert(params.Cells.end(), kAwkwardTexts.begin(), kAwkwardTexts.end());
    params.Title = title;
    // The font name stands inside an attribute, where an unescaped double quote would end the
    // value and an angle bracket would make the page malformed.
    params.FontFace = "Arial \"Narrow\" <x>";
    params.HeaderRow = true;
    params.SummaryRow = true;
    ASSERT_TRUE(MakeTableScript(params));
    pugi::xml_document document;
    ParseXml(params.Output, document);
    const pugi::xml_node html = document.child("html");
    EXPECT_STREQ(html.attribute("xmlns").value(), "http://www.w3.org/1999/xhtml");
    // The parameters name no language, so this also pins the default, Polish. The language is
    // given in both attributes, for XML readers and for HTML readers.
    EXPECT_STREQ(html.attribute("xml:lang").value(), "pl");
    EXPECT_STREQ(html.attribute("lang").value(), "pl");
    EXPECT_EQ(std::string(html.child("head").child_value("title")), title);
    const pugi::xml_node span = html.child("body").child("span");
    EXPECT_EQ(std::string(span.attribute("style").value()),
              "font-family:Arial \"Narrow\" <x>;font-size:10pt");
    // The title is shown twice, in the page's head and as a paragraph above the table, and must be
    // escaped in both places.
    EXPECT_EQ(std::string(span.child_value("p")), title);
    const pugi::xml_node table = span.child("table");
    size_t rows = 0;
    for (const pugi::xml_node tr : table.children("tr")) {
        size_t c = 0;
        // The heading's cells are header cells, the others data cells.
        const char* cellName = rows == 0 ? "th" : "td";
        // The other kind of cell must not occur in the row at all. Without this check a row that
        // mixed th and td would be noticed only through its cell count.
        EXPECT_FALSE(tr.child(rows == 0 ? "td" : "th")) << "row " << rows;
        for (const pugi::xml_node td : tr.children(cellName))
            EXPECT_EQ(std::string(td.child_value()), kAwkwardTexts.at(c++)) << "row " << rows;
        // An empty text still needs its cell; if it were left out, the later texts would move one
        // column to the left and the count would fall short.
        EXPECT_EQ(c, count);
        ++rows;
    }
    EXPECT_EQ(rows, 2u);
    // The doctype names the transitional document type.
    EXPECT_NE(Joined(params.Output)
                  .find("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
                        "Transitional//EN\" \"DTD/xhtml1-transitional.dtd\">"),
              std::string::npos);
}

// The report as a browser and a spreadsheet's XML import read it: the page
// in the language it is written in, its heading in header cells; the
// workbook's column widths on the columns they belong to, its sheet named
// without a trailing blank.
TEST(TableScriptWriter, OutsideReadersTakeTheXhtmlPageAndTheWorkbook) {
    const std::vector<std::string> cells = {"Name",       "City",   "Total",
                                            "Łódź & Syn", "Kraków", "12345.67"};
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / "table_script_outside_readers";
    std::filesystem::create_directories(folder);
    // The lambda returns a path, so it can use EXPECT but not ASSERT, which needs a function
    // without a result. If the writer fails, the file is still written and the reader's checks
    // fail after it.
    const auto write = [&](TTableScriptType kind, const std::string& language,
                           const std::string& name) {
        TTableScriptParams params = Table(kind, 3, cells);
        params.Title = "Saved customers (total count: 12)";
        params.Language = language;
        params.HeaderRow = true;
        // The column types matter to the workbook alone; the XHTML page gets the same list and
        // shows the same texts. Type 5 makes the third column's data a number, while its heading
        // "Total" remains text.
        params.ColTypes = {0, 0, 5};
        EXPECT_TRUE(MakeTableScript(params));
        const std::filesystem::path path = folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader is started on the file. Binary mode keeps the line ends as the writer
        // made them.
        std::ofstream(path, std::ios::binary) << Joined(params.Output);
        return QString::fromStdString(path.string());
    };
    for (const char* language : {"en", "pl"}) {
        // Both languages use the same file name. Opening the stream empties the file first, so the
        // second page replaces the first and nothing of the earlier one is read.
        const QJsonObject page =
            ReadWithOutsideReader("html", write(tsHTML, language, "report.html"));
        EXPECT_EQ(page["lang"].toString().toStdString(), language);
        EXPECT_EQ(page["title"].toString().toStdString(), "Saved customers (total count: 12)");
        const QJsonArray rows = page["tables"].toArray().at(0).toArray();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_TRUE(rows[0].toObject()["header"].toBool());
        EXPECT_FALSE(rows[1].toObject()["header"].toBool());
        EXPECT_EQ(rows[0].toObject()["cells"].toArray(), (QJsonArray{"Name", "City", "Total"}));
        EXPECT_EQ(
            rows[1].toObject()["cells"].toArray(),
            (QJsonArray{QString::fromUtf8("Łódź & Syn"), QString::fromUtf8("Kraków"), "12345.67"}));
    }

    const QJsonObject book = ReadWithOutsideReader("workbook", write(tsXLS, "en", "report.xml"));
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    // The colon, which a sheet name may not hold, has become an underscore, and the blank in place
    // 30, where the cut falls, has gone: 29 characters and the ellipsis.
    EXPECT_EQ(sheet["name"].toString(), QString::fromUtf8("Saved customers (total count_\u2026"));
    const QJsonArray columns = sheet["columns"].toArray();
    ASSERT_EQ(columns.size(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(columns[c].toObject()["index"].toInt(), c + 1);
    const QJsonArray rows = sheet["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray values = rows[1].toArray();
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].toObject()["text"].toString(), QString::fromUtf8("Łódź & Syn"));
    EXPECT_EQ(values[2].toObject()["type"].toString(), "Number");
    EXPECT_EQ(values[2].toObject()["text"].toString(), "12345.67");
}

// A printed or PDF report declares the language its texts are written in
// (the interface's, which the report carries), whatever language the
// documents are printed in: the page engine breaks words by it.
TEST(TableScriptWriter, PrintedPagesDeclareTheReportsLanguage) {
    for (const TTableScriptType kind : {tsDocRender, tsPDF}) {
        // The language may come in upper or mixed case and is written in lower case. "De" shows
        // that the attribute follows the parameter and is not a choice between English and Polish.
        for (const auto& [language, attribute] :
             {std::pair{"EN", " lang=\"en\""}, std::pair{"pl", " lang=\"pl\""},
              std::pair{"De", " lang=\"de\""}}) {
            SCOPED_TRACE(language);
            TTableScriptParams params = Table(kind, 2, {"Name", "City", "Alfa", "Kraków"});
            params.Language = language;
            ASSERT_TRUE(MakeTableScript(params));
            const std::string markup = Joined(params.Output);
            const std::size_t page = markup.find("<page ");
            ASSERT_NE(page, std::string::npos);
            // The search is narrowed to the page element itself, from its name to its closing, so
            // that a language declared on another element does not satisfy the check. The blank
            // before the attribute's name keeps "xml:lang" from matching.
            const std::string element = markup.substr(page, markup.find("/>", page) - page);
            EXPECT_NE(element.find(attribute), std::string::npos) << element;
        }
    }
}

TEST(TableScriptWriter, WorkbookCellTypesByColumnType) {
    // Types 2 to 5 all become numbers. Types 7, 8 and 9 share one data type and differ in the
    // style, which decides whether date and time, date or time is shown. An unassigned type such
    // as 6 or 10 falls back to text, and so does 4000000000, which would turn negative if the type
    // were kept in a signed 32-bit integer.
    const struct {
        uint32_t type;
        const char* dataType;
        const char* style;  // of the cell; "" none
    } cases[] = {
        {0, "String", ""},
        {1, "Boolean", ""},
        {2, "Number", ""},
        {3, "Number", ""},
        {4, "Number", ""},
        {5, "Number", ""},
        {6, "String", ""},
        {7, "DateTime", "GeneralDateStr"},
        {8, "DateTime", "LongDateStr"},
        {9, "DateTime", "LongTimeStr"},
        {10, "String", ""},
        {4000000000u, "String", ""},
    };
    // One value per column, in the order of the types. Dates and times are passed in full, both
    // parts, even where the style shows one of them; the writer puts them into the document as
    // they are.
    const std::vector<std::string> values = {"tekst & <b>",
                                             "1",
                                             "12",
                                             "-3",
                                             "4.5",
                                             "1234.5678",
                                             "x",
                                             "2024-03-01T12:30:00.000",
                                             "2024-03-01T00:00:00.000",
                                             "1899-12-31T08:15:00.000",
                                             "y",
                                             "z"};
    const size_t count = std::size(cases);
    TTableScriptParams params = Table(tsXLS, static_cast<int32_t>(count), {});
    params.HeaderRow = true;
    for (size_t c = 0; c < count; ++c) {
        params.Cells.push_back("Kolumna " + std::to_string(c));
        // The type holds for the column's data and not for its heading: "Kolumna 2" is no number,
        // and a heading written with the column's type would not be a valid cell.
        params.ColTypes.push_back(cases[c].type);
    }
    params.Cells.insert(params.Cells.end(), values.begin(), values.end());
    ASSERT_TRUE(MakeTableScript(params));
    pugi::xml_document document;
    ParseXml(params.Output, document);
    const pugi::xml_node table = document.child("Workbook").child("Worksheet").child("Table");

    // One Column element per column, indexed from 1.
    int index = 1;
    for (const pugi::xml_node column : table.children("Column")) {
        EXPECT_EQ(column.attribute("ss:Index").as_int(), index++);
        EXPECT_STREQ(column.attribute("ss:AutoFitWidth").value(), "0");
        EXPECT_STREQ(column.attribute("ss:Width").value(), "110");
    }
    // The index was raised after each column, so twelve columns leave it at 13. This is what
    // catches a missing column, as the loop itself checks only those it finds.
    EXPECT_EQ(index, static_cast<int>(count) + 1);

    const pugi::xml_node heading = table.child("Row");
    EXPECT_STREQ(heading.attribute("ss:StyleID").value(), "hdr");
    size_t c = 0;
    for (const pugi::xml_node cell : heading.children("Cell")) {
        EXPECT_STREQ(cell.child("Data").attribute("ss:Type").value(), "String") << c;
        // The heading is bold through the style of its row. A style on a cell would take the place
        // of the row's style.
        EXPECT_FALSE(cell.attribute("ss:StyleID")) << c;
        EXPECT_EQ(std::string(cell.child_value("Data")), "Kolumna " + std::to_string(c));
        ++c;
    }
    EXPECT_EQ(c, count);

    const pugi::xml_node row = heading.next_sibling("Row");
    EXPECT_FALSE(row.attribute("ss:StyleID"));
    c = 0;
    for (const pugi::xml_node cell : row.children("Cell")) {
        EXPECT_STREQ(cell.child("Data").attribute("ss:Type").value(), cases[c].dataType)
            << cases[c].type;
        // pugixml gives an empty string for an attribute that is not there, so "" in the table
        // above stands for a cell without a style.
        EXPECT_STREQ(cell.attribute("ss:StyleID").value(), cases[c].style) << cases[c].type;
        EXPECT_EQ(std::string(cell.child_value("Data")), values[c]);
        ++c;
    }
    EXPECT_EQ(c, count);
    // The twelve headings and twelve values make two rows, and nothing may follow the second.
    EXPECT_FALSE(row.next_sibling("Row"));

    // The four styles the cells name.
    std::vector<std::string> ids;
    for (const pugi::xml_node style : document.child("Workbook").child("Styles").children("Style"))
        ids.push_back(style.attribute("ss:ID").value());
    // The list is compared whole and in order, so a style that is added, dropped or moved shows
    // here. A cell that names a style must find it among these.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"hdr", "LongDateStr", "LongTimeStr", "GeneralDateStr"}));
    const pugi::xml_node hdr =
        document.child("Workbook").child("Styles").find_child_by_attribute("ss:ID", "hdr");
    EXPECT_STREQ(hdr.attribute("ss:Name").value(), "Header");
    EXPECT_STREQ(hdr.child("Font").attribute("ss:Bold").value(), "1");
}

TEST(TableScriptWriter, WorkbookEmptyTypedCellsAreEmpty) {
    // Date and time, date, time, number, boolean, text; the text column
    // keeps an empty string.
    TTableScriptParams params = Table(tsXLS, 6, {"", "", "", "", "", ""});
    // The types follow the order given above: 7, 8 and 9 for the dates and times, 5 for the
    // number, 1 for the boolean and 0 for the text.
    params.ColTypes = {7, 8, 9, 5, 1, 0};
    ASSERT_TRUE(MakeTableScript(params));
    pugi::xml_document document;
    ParseXml(params.Output, document);
    const pugi::xml_node row =
        document.child("Workbook").child("Worksheet").child("Table").child("Row");
    std::vector<pugi::xml_node> cells;
    for (const pugi::xml_node cell : row.children("Cell"))
        cells.push_back(cell);
    ASSERT_EQ(cells.size(), 6u);
    // An empty text is neither a number, a boolean nor a date, so these five cells are written
    // without a Data element. The cell itself stays and keeps its place, so the columns after it
    // do not shift.
    for (size_t c = 0; c < 5; ++c) {
        EXPECT_FALSE(cells[c].child("Data")) << c;
        EXPECT_EQ(std::string(cells[c].child_value()), "") << c;
    }
    EXPECT_STREQ(cells[5].child("Data").attribute("ss:Type").value(), "String");
    EXPECT_STREQ(cells[5].child_value("Data"), "");
    const std::string text = Joined(params.Output);
    // 1899-12-30 is day zero of spreadsheet-style date numbers, the date an empty value would turn
    // into if it were converted as zero.
    EXPECT_EQ(text.find("1899-12-30"), std::string::npos);
}

TEST(TableScriptWriter, WorkbookShortColumnTypesAreText) {
    TTableScriptParams params = Table(tsXLS, 3, {"5", "2024-01-01T00:00:00.000", "7"});
    // A short list of types keeps what it has and the columns beyond it are text. Widths and
    // alignments behave differently: there a short array is dropped as a whole. So "7" in the
    // third column stays a string here although it looks like a number.
    params.ColTypes = {2};
    ASSERT_TRUE(MakeTableScript(params));
    pugi::xml_document document;
    ParseXml(params.Output, document);
    std::vector<std::string> types;
    for (const pugi::xml_node cell :
         document.child("Workbook").child("Worksheet").child("Table").child("Row").children("Cell"))
        types.push_back(cell.child("Data").attribute("ss:Type").value());
    EXPECT_EQ(types, (std::vector<std::string>{"Number", "String", "String"}));
}

TEST(TableScriptWriter, WorkbookIsWellFormedAndHoldsTheTexts) {
    const size_t count = kAwkwardTexts.size();
    TTableScriptParams params = Table(tsXLS, static_cast<int32_t>(count), kAwkwardTexts);
    // The title mixes what the sheet name has to deal with: a forbidden colon, characters that
    // need escaping, letters of two bytes and too great a length. The 30th character is the
    // closing angle bracket, so the cut falls right after it.
    params.Title = "Sprzedaż & zwroty: \"Q1\" <Łxąd> ęśćźżółń";
    ASSERT_TRUE(MakeTableScript(params));
    pugi::xml_document document;
    ParseXml(params.Output, document);
    const pugi::xml_node worksheet = document.child("Workbook").child("Worksheet");
    // 30 characters of the title and an ellipsis where it was cut.
    EXPECT_EQ(std::string(worksheet.attribute("ss:Name").value()),
              "Sprzedaż & zwroty_ \"Q1\" <Łxąd>\u2026");
    size_t c = 0;
    // The texts go through the workbook's own elements here; the same list is checked for the
    // XHTML page above. A text that is empty must still give a cell, or the count below would be
    // one short.
    for (const pugi::xml_node cell : worksheet.child("Table").child("Row").children("Cell"))
        EXPECT_EQ(std::string(cell.child_value("Data")), kAwkwardTexts.at(c++));
    EXPECT_EQ(c, count);
    EXPECT_STREQ(document.child("Workbook").attribute("xmlns").value(),
                 "urn:schemas-microsoft-com:office:spreadsheet");
    EXPECT_STREQ(document.child("Workbook").attribute("xmlns:ss").value(),
                 "urn:schemas-microsoft-com:office:spreadsheet");
    EXPECT_STREQ(document.child("Workbook").attribute("xmlns:x").value(),
                 "urn:schemas-microsoft-com:office:excel");
    EXPECT_STREQ(document.child("Workbook").attribute("xmlns:html").value(),
                 "http://www.w3.org/TR/REC-html40");
}

TEST(TableScriptWriter, InitReadsTheKind) {
    // A letter sheet: 215.9 x 279.4 mm, floored by the printer's page.
    const TFakePrinter letter(2159, 2794, 254, 254);
    // Only print markup takes the page size from the printer. The PDF, the XHTML page and the
    // workbook get A4 even though a letter sheet is passed in.
    const struct {
        TTableScriptType kind;
        int32_t width, height;
    } cases[] = {{tsDocRender, 215, 279}, {tsPDF, 210, 297}, {tsHTML, 210, 297}, {tsXLS, 210, 297}};
    for (const auto& c : cases) {
        // Every field set here differs from its default, so the checks show which ones the call
        // keeps and which it resets. The kind, the cells and the title survive; the font, the
        // heading flag, the margins and the page texts do not.
        TTableScriptParams params;
        params.Kind = c.kind;
        params.Cells = {"kept"};
        params.ColCount = 1;
        params.Title = "kept";
        params.FontFace = "Courier";
        params.HeaderRow = true;
        params.MarginLeft = 3;
        params.FirstPageText = u"x";
        // The kind must be set before this call because the page size depends on it, and layout
        // options must be set after it, as it would overwrite them.
        InitTableScriptParams(letter, params);
        EXPECT_EQ(params.PageWidthMm, c.width) << c.kind;
        EXPECT_EQ(params.PageHeightMm, c.height) << c.kind;
        EXPECT_EQ(params.Kind, c.kind);
        EXPECT_EQ(params.Cells, std::vector<std::string>{"kept"});
        EXPECT_EQ(params.Title, "kept");
        EXPECT_EQ(params.FontFace, "Arial");
        EXPECT_EQ(params.FontSize, 10);
        EXPECT_FALSE(params.HeaderRow);
        EXPECT_DOUBLE_EQ(params.LineWidth, 0.1);
        EXPECT_EQ(params.MarginLeft, 20);
        EXPECT_TRUE(params.FirstPageText.empty());
        EXPECT_EQ(params.FirstPageTextTop, -10);
        EXPECT_EQ(params.SecondPageTextTop, 10);
        EXPECT_EQ(params.FirstPageTextAlign, 1);
    }
    // The sheet's sides are taken as they come: a width greater than the height is kept and not
    // turned upright.
    const TFakePrinter landscape = TFakePrinter::Mm(297, 210);
    TTableScriptParams params;
    params.Kind = tsDocRender;
    InitTableScriptParams(landscape, params);
    EXPECT_EQ(params.PageWidthMm, 297);
    EXPECT_EQ(params.PageHeightMm, 210);
}

TEST(TableScriptWriter, InitWithoutAPrinterTakesA4) {
    TPrintService::TOptions noPrinterOptions;
    noPrinterOptions.hasPrinter = false;
    const TPrintService noPrinter(std::move(noPrinterOptions));
    TTableScriptParams params;
    params.Kind = tsDocRender;
    // A width no sheet has, so that the 210 below must come from the call and cannot be left over
    // from the structure's defaults.
    params.PageWidthMm = 1;
    InitTableScriptParams(noPrinter.Sheet(), params);
    EXPECT_EQ(params.PageWidthMm, 210);
    EXPECT_EQ(params.PageHeightMm, 297);
}

// --- The whole text of each kind against reviewed files ---

void ExpectGoldenText(const std::string& text, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(ZELMORA_LAYOUT_GOLDEN_DIR) / name;
    // With this variable set, to whatever value, the file is overwritten first and then compared
    // with what was just written, so the test passes on the new text. The change in the files then
    // has to be read by a person before it is kept.
    if (std::getenv("ZELMORA_UPDATE_GOLDEN") != nullptr) {
        // The stream lives in this block only; leaving the block closes it, so the whole text is
        // on disk before it is opened for reading below.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Both sides are handled as bytes, so a difference in line ends or encoding counts as a
    // difference.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << name;
}

// A small customer list with a heading and a sums row, as a list window
// hands it over.
TTableScriptParams SampleList(TTableScriptType kind) {
    TTableScriptParams params =
        Table(kind, 4,
              {"Nazwa", "NIP", "Data", "Kwota",                                  //
               "Łódzka Spółka & syn", "725-18-01-126", "2024-03-01", "1234.50",  //
               "\"Żuraw\" <sp. z o.o.>", "", "", "",                             //
               "Razem", "", "", "1234.50"});
    // The shares add up to 1, so the XHTML percents and the markup percents are the same for this
    // list: 40, 20, 20 and 20.
    params.ColWidths = {0.4, 0.2, 0.2, 0.2};
    params.ColAligns = {0, 1, 1, 2};
    params.ColTypes = {0, 0, 8, 5};
    params.HeaderRow = true;
    // The sums row is part of the cells for all kinds; the workbook merely gets it as an ordinary
    // data row, without the flag that makes it bold.
    params.SummaryRow = kind != tsXLS;
    params.Title = "Klienci: Łódź & okolice";
    // Under the title of a page or printout; a workbook has no place for them.
    params.HeadingLines = {"Sprzedawca: Kowalski & Syn, NIP: 725-18-01-126", "Okres: marzec 2024"};
    params.FirstPageText = u"#pagenum#";
    params.SecondPageText = u"Wydruk z programu";
    // Cell 6 is row 1, column 2 (1 * 4 + 2), the one date in the list. Its column has type 8, and
    // the workbook needs the full form with the time, while paper and page show the short date as
    // text. The empty dates in the rows below stay empty.
    if (kind == tsXLS)
        params.Cells[6] = "2024-03-01T00:00:00.000";
    return params;
}

TEST(TableScriptWriter, WholeDocumentsAsReviewed) {
    const struct {
        TTableScriptType kind;
        const char* name;
    } cases[] = {
        {tsDocRender, "table_list.markup"},
        {tsHTML, "table_list.html"},
        {tsXLS, "table_list.xml"},
    };
    for (const auto& c : cases) {
        // The list is built anew for each kind because the call escapes its cells in place.
        TTableScriptParams params = SampleList(c.kind);
        ASSERT_TRUE(MakeTableScript(params));
        ExpectGoldenText(Joined(params.Output), c.name);
    }
    // Print and PDF markup are the same text.
    TTableScriptParams print = SampleList(tsDocRender);
    // The PDF kind has no file of its own: it is compared with the print markup, which is checked
    // against its file above. If the two ever need to differ, the PDF needs a file too.
    TTableScriptParams pdf = SampleList(tsPDF);
    ASSERT_TRUE(MakeTableScript(print));
    ASSERT_TRUE(MakeTableScript(pdf));
    EXPECT_EQ(print.Output, pdf.Output);
}

}  // namespace
