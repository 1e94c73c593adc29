// Words too wide for their lines: broken between syllables with a hyphen in
// the document's language, never when they fit; and page fields spaced by
// the number each page shows.

#include "layout_helpers.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTemporaryDir>

#include <algorithm>

#include "platform/pagemarkup/hyphenation.h"
#include "platform/pagemarkup/measuring_device.h"

namespace {

using namespace pagemarkup;
using namespace pagemarkuptest;

// The word with a "-" at each of its break points.
QString Marked(const QString& word, const QString& language) {
    QString out;
    int from = 0;
    for (const int p : HyphenationPoints(word, language)) {
        out += word.mid(from, p - from) + QLatin1Char('-');
        from = p;
    }
    return out + word.mid(from);
}

TEST(Hyphenation, SyllablesOfEachLanguageFromTheInstalledPatterns) {
    const struct {
        const char* word;
        const char* language;
        const char* marked;
    } kCases[] = {
        // Compounds, umlauts and an ISO 8859-1 pattern file.
        {"Rechnungsprüfung", "de", "Rech-nungs-prü-fung"},
        {"Überwachung", "de", "Über-wa-chung"},
        // ISO 8859-2 letters.
        {"Przedsiębiorstwo", "pl", "Przed-się-bior-stwo"},
        {"zażółcenie", "pl", "za-żół-ce-nie"},
        // A UTF-8 pattern file; the language's own least ends (2 and 3).
        {"hyphenation", "en", "hy-phen-ation"},
        // No break points: digits, too short, no language, no patterns.
        {"Faktura123", "pl", "Faktura123"},
        {"abc", "de", "abc"},
        {"Rechnungsprüfung", "", "Rechnungsprüfung"},
        {"Rechnungsprüfung", "xx", "Rechnungsprüfung"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Marked(QString::fromUtf8(c.word), QString::fromLatin1(c.language)),
                  QString::fromUtf8(c.marked))
            << c.word << " " << c.language;
}

// The lines of the paragraphs of every cell, in document order.
std::vector<std::vector<QString>> CellLines(const TLayoutResult& r) {
    std::vector<std::vector<QString>> out;
    for (const TBox& p : Boxes(r.pages[0], TBoxKind::Paragraph)) {
        std::vector<QString> lines;
        for (const TTextLine& line : p.lines) {
            QString text;
            for (const TTextRun& run : line.runs)
                text += run.text;
            lines.push_back(text.trimmed());
        }
        out.push_back(lines);
    }
    return out;
}

constexpr char kCompound[] = "Rindfleischetikettierungsüberwachungsaufgabenübertragungsgesetz";

std::string CompoundTable(const char* language) {
    return std::string("<table lang=\"") + language +
           "\" width=\"60mm\" cellpadding=\"1mm\"><columns><col width=\"55%\"/>"
           "<col width=\"15%\"/><col width=\"30%\"/></columns><trow><tcell>" +
           kCompound +
           "-Beratung</tcell><tcell>Pauschale</tcell><tcell>1\u00A0250,00</tcell></trow></table>";
}

// The German table of a compound no size fits: the name breaks between
// syllables, each piece ending in a hyphen; the unit and the amount, whose
// words can fit, take their widths first and stay whole.
TEST(WordBreaking, ACompoundBreaksAtSyllablesAndTheColumnsThatFitStayWhole) {
    const TLayoutResult r = Lay(Frame(CompoundTable("de")));
    const auto lines = CellLines(r);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::vector<QString>{QStringLiteral("Pauschale")});
    EXPECT_EQ(lines[2], std::vector<QString>{QStringLiteral("1\u00A0250,00")});
    ASSERT_GT(lines[0].size(), 2u);
    // Every line but the last ends in a hyphen at a point the patterns give
    // (or at the compound's own hyphen); the pieces make the word again.
    const QString word = QString::fromUtf8(kCompound);
    // Offsets in the name without its hyphens.
    std::vector<int> points = HyphenationPoints(word, QStringLiteral("de"));
    points.push_back(static_cast<int>(word.size()));
    for (const int p : HyphenationPoints(QStringLiteral("Beratung"), QStringLiteral("de")))
        points.push_back(static_cast<int>(word.size()) + p);
    QString joined;
    for (std::size_t i = 0; i < lines[0].size(); ++i) {
        const QString& line = lines[0][i];
        if (i + 1 == lines[0].size()) {
            joined += line;
            break;
        }
        ASSERT_TRUE(line.endsWith(QLatin1Char('-'))) << line.toStdString();
        joined += line.chopped(1);
        const auto at = static_cast<int>(QString(joined).remove(QLatin1Char('-')).size());
        EXPECT_TRUE(std::find(points.begin(), points.end(), at) != points.end())
            << line.toStdString();
    }
    joined.remove(QLatin1Char('-'));
    EXPECT_EQ(joined, word + QStringLiteral("Beratung"));
    // Nothing crosses its cell.
    const auto cells = Boxes(r.pages[0], TBoxKind::Cell);
    const auto ps = Boxes(r.pages[0], TBoxKind::Paragraph);
    for (std::size_t c = 0; c < 3; ++c)
        for (const TTextLine& line : ps[c].lines)
            EXPECT_LE(ps[c].x + line.x + line.width, cells[c].x + cells[c].width) << c;
}

// Without a pattern file for the language the word still breaks with a
// hyphen, wherever the line is full.
TEST(WordBreaking, WithoutPatternsAWordBreaksWhereTheLineEndsWithAHyphen) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const THyphenation none(empty.path());
    TLayoutOptions options;
    options.hyphenation = &none;
    const TLayoutResult r = Lay(Frame(CompoundTable("de")), options);
    const auto lines = CellLines(r);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::vector<QString>{QStringLiteral("Pauschale")});
    ASSERT_GT(lines[0].size(), 2u);
    for (std::size_t i = 0; i + 1 < lines[0].size(); ++i)
        EXPECT_TRUE(lines[0][i].endsWith(QLatin1Char('-'))) << lines[0][i].toStdString();
}

// A word that fits its line wraps whole, however narrow the paragraph; a
// word too wide breaks, in a paragraph as in a table.
TEST(WordBreaking, OnlyAWordWiderThanItsLineBreaks) {
    const TLayoutResult r =
        Lay(Frame("<p lang=\"pl\" width=\"30mm\">Przedsiębiorstwo Przedsiębiorstwo "
                  "Przedsiębiorstwo</p><p lang=\"pl\" width=\"12mm\">Przedsiębiorstwo</p>"));
    const auto lines = CellLines(r);
    ASSERT_EQ(lines.size(), 2u);
    for (const QString& line : lines[0])
        EXPECT_EQ(line, QStringLiteral("Przedsiębiorstwo"));
    ASSERT_GE(lines[1].size(), 2u);
    EXPECT_TRUE(lines[1][0].endsWith(QLatin1Char('-'))) << lines[1][0].toStdString();
}

// A word wider than its line whose part after a slash or a hyphen fits a
// line: the line breaks after the slash or hyphen, and no part that fits
// breaks between syllables; a part too wide still does.
TEST(WordBreaking, APartAfterASlashOrHyphenThatFitsItsLineStaysWhole) {
    const TLayoutResult r =
        Lay(Frame("<p lang=\"de\" width=\"30mm\">Erzeugnisse/Produktionsmittel</p>"
                  "<p lang=\"pl\" width=\"30mm\">Przedsiębiorstwo Handlowo-Produkcyjne</p>"
                  "<p lang=\"de\" width=\"30mm\">Milch/Rechnungsprüfungsverfahren</p>"));
    const auto lines = CellLines(r);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::vector<QString>{QStringLiteral("Erzeugnisse/"),
                                              QStringLiteral("Produktionsmittel")}));
    // Polish repeats the hyphen of a compound at the start of the next line.
    EXPECT_EQ(lines[1],
              (std::vector<QString>{QStringLiteral("Przedsiębiorstwo"), QStringLiteral("Handlowo-"),
                                    QStringLiteral("-Produkcyjne")}));
    ASSERT_GE(lines[2].size(), 2u);
    EXPECT_TRUE(lines[2][0].startsWith(QStringLiteral("Milch/Rech"))) << lines[2][0].toStdString();
    EXPECT_TRUE(lines[2][0].endsWith(QLatin1Char('-'))) << lines[2][0].toStdString();
}

// A compound broken at its own hyphen: Polish repeats the hyphen at the
// start of the next line, and that line keeps within its width; German and
// English do not repeat it.
TEST(WordBreaking, APolishCompoundRepeatsItsHyphenOnTheNextLine) {
    const TLayoutResult r = Lay(Frame(
        "<p lang=\"pl\" width=\"32mm\">Fundusz ubezpieczeniowo-inwestycyjny</p>"
        "<p lang=\"de\" width=\"32mm\">Fundusz ubezpieczeniowo-inwestycyjny</p>"
        "<p lang=\"pl\" width=\"32mm\" textalign=\"right\">ubezpieczeniowo-inwestycyjny</p>"));
    const auto lines = CellLines(r);
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<QString> polish = {QStringLiteral("Fundusz"),
                                         QStringLiteral("ubezpieczeniowo-"),
                                         QStringLiteral("-inwestycyjny")};
    EXPECT_EQ(lines[0], polish);
    EXPECT_EQ(lines[1],
              (std::vector<QString>{QStringLiteral("Fundusz"), QStringLiteral("ubezpieczeniowo-"),
                                    QStringLiteral("inwestycyjny")}));
    EXPECT_EQ(lines[2], (std::vector<QString>{QStringLiteral("ubezpieczeniowo-"),
                                              QStringLiteral("-inwestycyjny")}));
    for (const TBox& p : Boxes(r.pages[0], TBoxKind::Paragraph))
        for (const TTextLine& line : p.lines) {
            EXPECT_GE(line.x, -0.01);
            EXPECT_LE(line.x + line.width, p.width + 0.01);
            // The runs stand side by side, each as wide as its text.
            for (const TTextRun& run : line.runs) {
                const QFontMetricsF fm(r.fonts[static_cast<std::size_t>(run.font)].font,
                                       &MeasuringDevice());
                EXPECT_NEAR(run.width, fm.horizontalAdvance(run.text), 1.0)
                    << run.text.toStdString();
            }
        }
}

// An amount with its currency, a document number, a number, a date, a tax
// number, a web and an e-mail address never break inside, neither at their
// own hyphens, slashes and stops nor between syllables nor where a line
// ends: in a narrow paragraph each stands whole on a line, and one wider
// than its line sets its paragraph smaller rather than break.
TEST(WordBreaking, AmountsNumbersCodesAndAddressesNeverBreakInside) {
    const char* const kWords[] = {
        "99\u00A0999\u00A0999,99\u00A0EUR",
        "426\u00A0929\u00A0999,96\u00A0PLN",
        "203.703.481,35\u00A0EUR",
        "FV/1/12/2026",
        "526-104-08-28",
        "02.03.2026",
        "https://firma.pl/wersja-ostateczna",
        "biuro-handlowe@firma-przyklad.pl",
        "1234567890123456789012345678901234567890",
    };
    for (const char* width : {"45mm", "20mm"}) {
        for (const char* word : kWords) {
            SCOPED_TRACE(std::string(word) + " in " + width);
            const TLayoutResult r = Lay(Frame(std::string("<p lang=\"pl\" width=\"") + width +
                                              "\">Razem " + word + " dnia</p>"));
            const auto lines = CellLines(r);
            ASSERT_EQ(lines.size(), 1u);
            const QString shown = QString::fromUtf8(word);
            QString all;
            bool whole = false;
            for (const QString& line : lines[0]) {
                whole = whole || line.contains(shown);
                all += line + QLatin1Char('|');
            }
            EXPECT_TRUE(whole) << all.toStdString();
            const TBox p = Boxes(r.pages[0], TBoxKind::Paragraph).at(0);
            for (const TTextLine& line : p.lines)
                EXPECT_LE(line.x + line.width, p.width + 0.01);
        }
    }
}

// A soft hyphen in the text breaks a word only where the word is too wide
// for its line, and shows a hyphen there; a word that fits moves to the
// next line whole, in a paragraph as in a table's cell.
TEST(WordBreaking, ASoftHyphenBreaksOnlyAWordTooWideForItsLine) {
    const TLayoutResult r =
        Lay(Frame("<p lang=\"pl\" width=\"36mm\">Spółdzielnia Mleczar\u00ADska Mlekovita</p>"
                  "<table lang=\"pl\" width=\"36mm\"><columns><col width=\"100%\"/></columns><trow>"
                  "<tcell>Spółdzielnia Mleczar\u00ADska Mlekovita</tcell></trow></table>"
                  "<p lang=\"xx\" width=\"15mm\">Rechnungs\u00ADprüfung</p>"));
    const auto lines = CellLines(r);
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<QString> whole = {QStringLiteral("Spółdzielnia"),
                                        QStringLiteral("Mleczarska Mlekovita")};
    EXPECT_EQ(lines[0], whole);
    EXPECT_EQ(lines[1], whole);
    ASSERT_GE(lines[2].size(), 2u);
    EXPECT_TRUE(lines[2][0].endsWith(QLatin1Char('-'))) << lines[2][0].toStdString();
}

// A text to print as typed (`hyphenate="off"`, set on the paragraph or
// inherited from the page or a box): a word too wide for its line breaks
// where the line ends, between syllables or letters alike, and no line gains
// a hyphen nor repeats one; the lines put together are the text. A word
// that fits still moves to the next line whole.
TEST(WordBreaking, ATextPrintedAsTypedBreaksWithoutAddingAHyphen) {
    const struct {
        const char* markup;
        const char* text;
    } kCases[] = {
        // A title of one long "word", as a bank reference: no patterns help.
        {"<p hyphenate=\"off\" width=\"30mm\">WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW</p>",
         "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
        // Words with syllables in a language with patterns.
        {"<p lang=\"pl\" hyphenate=\"off\" width=\"14mm\">Przedsiębiorstwo "
         "Wielobranżowe</p>",
         "Przedsiębiorstwo Wielobranżowe"},
        // A soft hyphen the text holds adds nothing either.
        {"<p lang=\"pl\" hyphenate=\"off\" width=\"15mm\">Rechnungs\u00ADprüfung</p>",
         "Rechnungsprüfung"},
        // A Polish compound broken at its own hyphen: not repeated.
        {"<p lang=\"pl\" hyphenate=\"off\" width=\"32mm\">ubezpieczeniowo-inwestycyjny</p>",
         "ubezpieczeniowo-inwestycyjny"},
        // Inherited from a box and from a table's cell.
        {"<div hyphenate=\"off\" width=\"20mm\"><p lang=\"de\">Rechnungsprüfungsverfahren</p>"
         "</div>",
         "Rechnungsprüfungsverfahren"},
        {"<table hyphenate=\"off\" lang=\"pl\" width=\"12mm\"><columns><col width=\"100%\"/>"
         "</columns><trow><tcell>Przedsiębiorstwowielobranżowe</tcell></trow></table>",
         "Przedsiębiorstwowielobranżowe"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.markup);
        const auto lines = CellLines(Lay(Frame(c.markup)));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_GE(lines[0].size(), 2u);
        QString joined;
        for (const QString& line : lines[0])
            joined += line;
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(joined, QString(text).remove(QLatin1Char(' ')));
    }
    // The same word hyphenated where the text does not ask otherwise.
    const auto lines =
        CellLines(Lay(Frame("<p width=\"30mm\">WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW</p>")));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines[0].size(), 2u);
    EXPECT_TRUE(lines[0][0].endsWith(QLatin1Char('-'))) << lines[0][0].toStdString();
}

// "strona 1 z 10": on each page the number takes its own width, the text
// after it closes up, and the right-aligned line still ends at the margin.
TEST(WordBreaking, PageFieldsTakeTheWidthOfTheirOwnNumber) {
    std::string body;
    for (int i = 1; i <= 10; ++i)
        body += std::string(i > 1 ? "<pagebreak/>" : "") +
                "<p textalign=\"right\">strona <textfield filltype=\"pagenum\"/> z "
                "<textfield filltype=\"pagecount\"/></p>";
    const TLayoutResult r = Lay(Frame(body));
    ASSERT_EQ(r.pages.size(), 10u);
    for (const int page : {1, 9, 10}) {
        SCOPED_TRACE(page);
        const TBox p = Boxes(r.pages[static_cast<std::size_t>(page - 1)], TBoxKind::Paragraph)[0];
        const TTextLine& line = p.lines[0];
        ASSERT_EQ(line.runs.size(), 4u);
        const TTextRun& number = line.runs[1];
        const TTextRun& after = line.runs[2];
        const QFontMetricsF fm(r.fonts[number.font].font, &MeasuringDevice());
        EXPECT_NEAR(number.width, fm.horizontalAdvance(QString::number(page)), 0.01);
        EXPECT_NEAR(after.x, number.x + number.width, 0.01);
        EXPECT_NEAR(line.runs[0].x + line.runs[0].width, number.x, 0.01);
        EXPECT_NEAR(line.x + line.runs[3].x + line.runs[3].width, 16000.0, 1.0);
        EXPECT_NEAR(line.x + line.width, 16000.0, 1.0);
    }
}

}  // namespace
