/*
 * Sends parsed markup through the PDF writer and the printer path, and a layout through the page
 * painter, and checks what comes out. The PDF files are read back with command-line tools, so page
 * count, paper size, title, text and pictures are judged as another program sees them. Those files
 * go into temporary directories, whose listing then shows what a finished, cancelled or failed job
 * leaves behind. A progress callback links the tests to the running job: it is told the page and
 * the count, and returning false cancels.
 */
#include "platform/pagemarkup/page_output.h"
#include "layout_helpers.h"
#include "output_helpers.h"
#include "platform/pagemarkup/page_painter.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace pagemarkup;
using namespace pagemarkuptest;

// Three pages with Polish text; the page size is the device's unless `page`
// replaces the page element.
std::string ThreePages(std::string page = "") {
    // An empty argument stands for a page element that leaves the paper size to the device.
    if (page.empty())
        page =
            "<page autodimensions=\"on\" adjustpadding=\"off\" padding=\"20mm\" "
            "fontface=\"Arial\" fontsize=\"10\"/>";
    std::string body =
        "<p fontbold=\"on\">Zażółć gęślą jaźń</p><pagebreak/><p>Strona druga: "
        "Łódź, Gdańsk</p><pagebreak/><p>Koniec</p>";
    std::string m = Frame(body);
    // 19 is the length of "<title>Test</title>", so Frame has to keep exactly that title. Were it
    // missing, find would return npos and replace would throw std::out_of_range.
    m.replace(m.find("<title>Test</title>"), 19, "<title>Faktura FV 1/2024 – źdźbło</title>");
    // The search for the end starts at the page element, so an earlier self-closing element is not
    // taken for it; + 2 takes the "/>" itself into the part replaced.
    const auto from = m.find("<page "), to = m.find("/>", from) + 2;
    m.replace(from, to - from, page);
    return m;
}

TMarkupDocument Parse(const std::string& markup) {
    // Qt needs a GUI application object before fonts or printers are used. Tests that begin with
    // Parse get it here; those that construct a QPrinter first call EnsureGuiApp themselves.
    EnsureGuiApp();
    return TMarkupDocument::Parse(markup);
}

TEST(PdfOutput, VectorPagesKeepTitleSizeAndExtractableText) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("faktura.pdf"));
    std::vector<std::pair<int, int>> calls;
    const bool written =
        WritePdfPages(Parse(ThreePages()), file, TPdfPageParams{}, [&](int page, int count) {
            calls.emplace_back(page, count);
            return true;
        });
    ASSERT_TRUE(written);
    // Pages are counted from 1, and the full count is known from the first call on.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"));
    // Points are 1/72 inch: 210 mm / 25.4 * 72 is 595.3, and 297 mm gives 841.9.
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Title")), QStringLiteral("Faktura FV 1/2024 – źdźbło"));
    const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Zażółć gęślą jaźń"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Łódź, Gdańsk"))) << text.toStdString();
    // Page 2's text is on page 2.
    const QString second = RunTool(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                    QStringLiteral("2"), file, QStringLiteral("-")});
    // trimmed() also drops the form feed that pdftotext puts after a page.
    EXPECT_EQ(second.trimmed(), QStringLiteral("Strona druga: Łódź, Gdańsk"));
    // A working file left beside the result would show up as a second name here.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("faktura.pdf")});
}

// No-break spaces hold an amount together on its line, and reach the PDF's
// text as plain blanks.
TEST(PdfOutput, NoBreakSpacesAreWrittenAsBlanks) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kwota.pdf"));
    ASSERT_TRUE(WritePdfPages(Parse(Frame("<p>Do zapłaty: 25\u00a0615,67\u00a0PLN</p>")), file,
                              TPdfPageParams{}, [](int, int) { return true; }));
    const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    // The whole text is compared, so a line break inside the amount would fail as well.
    EXPECT_EQ(text.trimmed(), QStringLiteral("Do zapłaty: 25 615,67 PLN"));
}

TEST(PdfOutput, PageSizeFromTheParamsOrFromTheMarkup) {
    const std::string fixed =
        "<page autodimensions=\"off\" adjustpadding=\"off\" width=\"%W%mm\" height=\"%H%mm\" "
        "padding=\"10mm\" fontface=\"Arial\" fontsize=\"10\"/>";
    // Each call works on a copy of the pattern, which keeps its placeholders for the next call.
    // Both placeholders are 3 characters long, the count given to replace.
    auto sized = [&](const char* w, const char* h) {
        std::string p = fixed;
        p.replace(p.find("%W%"), 3, w);
        p.replace(p.find("%H%"), 3, h);
        return ThreePages(p);
    };
    struct Case {
        std::string markup;
        TPdfPageParams params;
        const char* size;
    };
    const TPdfPageParams a4{};
    TPdfPageParams landscape;
    landscape.landscape = true;
    TPdfPageParams letter;
    // Letter paper in whole millimetres. Converted directly, 279 mm would be 791 points, but the
    // case below expects 792, so the standard size has to be recognised.
    letter.widthMm = 216;
    letter.heightMm = 279;
    const Case cases[] = {
        {ThreePages(), a4, "595 x 842 pts (A4)"},
        {ThreePages(), landscape, "842 x 595 pts (A4)"},
        {ThreePages(), letter, "612 x 792 pts (letter)"},
        // A page that fixes its size keeps it whatever the params say.
        {sized("148", "210"), landscape, "420 x 595 pts (A5)"},
        {sized("297", "210"), a4, "842 x 595 pts (A4)"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        // The progress callback may be left out; the job then runs to its end.
        ASSERT_TRUE(WritePdfPages(Parse(c.markup), file, c.params));
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Page size")), QString::fromUtf8(c.size));
    }
}

// A viewer that snaps fills to whole pixels (pdftoppm's, as many others)
// lets a row's white background swallow the hairline between it and the row
// above unless the lines are drawn after every background: each row's line
// shows, at 100 dpi as at 300.
TEST(PdfOutput, HairlinesBetweenFilledRowsShowInTheVectorPdf) {
    std::string rows;
    for (int i = 1; i <= 40; ++i)
        rows += "<trow transparent=\"off\" bcgcolor=\"#ffffff\"><tcell>" + std::to_string(i) +
                "</tcell><tcell>Pozycja</tcell></trow>\r\n";
    const std::string markup = Frame(
        "<table transparent=\"on\" border-top=\"0.1mm\" border-right=\"0.1mm\" "
        "cellborder-left=\"0.1mm\" cellborder-bottom=\"0.1mm\" cellpadding=\"1mm\">"
        "<columns><col width=\"20%\"/><col width=\"80%\"/></columns>\r\n" +
        rows + "</table>");
    // The same markup is laid out separately to learn where the rows end. The probes below hit the
    // lines only as long as this layout and the one inside WritePdfPages agree.
    const TLayoutResult laid = Lay(markup);
    // One picture is read for each resolution, so the 40 rows have to stand on a single page.
    ASSERT_EQ(laid.pages.size(), 1u);
    const auto laidRows = Boxes(laid.pages[0], TBoxKind::Row);
    ASSERT_EQ(laidRows.size(), 40u);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wiersze.pdf"));
    ASSERT_TRUE(WritePdfPages(Parse(markup), file, TPdfPageParams{}));
    for (const int dpi : {100, 300}) {
        const QString stem = dir.filePath(QStringLiteral("strona%1").arg(dpi));
        // With -singlefile pdftoppm adds no page number to the name, so the picture is the stem
        // plus ".png", the name opened below.
        ASSERT_EQ(RunTool(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                           QStringLiteral("-png"), QStringLiteral("-singlefile"), file, stem}),
                  QString());
        const QImage page(stem + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        // A unit is 0.01 mm and an inch has 2540 of them. At 100 dpi a 0.1 mm line is 10 * 100 /
        // 2540 = 0.39 pixel thick, at 300 dpi 1.18 pixels.
        const double pxPerUnit = dpi / 2540.0;
        // Across the second column, well clear of the vertical lines.
        const int from = static_cast<int>(std::lround((2500 + 16000 * 0.3) * pxPerUnit));
        // The span runs from 30 to 90 percent of the 160 mm content width, which starts 25 mm from
        // the paper's edge; the columns meet at 20 percent. At 100 dpi it covers pixels 287 to
        // 664.
        const int to = static_cast<int>(std::lround((2500 + 16000 * 0.9) * pxPerUnit));
        for (const TBox& row : laidRows) {
            const int y = static_cast<int>(std::lround((row.y + row.height) * pxPerUnit));
            int inked = 0;
            for (int x = from; x < to; ++x) {
                // Rounding can put the line one pixel above or below the computed place, so the
                // darkest of three pixels counts. At 100 dpi that reaches about a quarter of a
                // millimetre, well within the 1 mm cell padding that separates the line from the
                // text.
                int darkest = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    darkest = std::min(darkest, qGray(page.pixel(x, y + dy)));
                // The threshold lets a line greyed by antialiasing count as ink, while bare white,
                // 255, does not.
                inked += darkest < 160 ? 1 : 0;
            }
            // The count has to match the full span, so a line with gaps fails as a missing one
            // does.
            EXPECT_EQ(inked, to - from)
                << "row ending at " << row.y + row.height << ", " << dpi << " dpi";
        }
    }
}

// A table's border lines of one pen go into the page as one path, stroked
// once, not as one stroke per cell side; a line of another pen starts a
// path of its own.
TEST(PdfOutput, BorderLinesOfOnePenAreStrokedAsOnePath) {
    std::string rows;
    for (int i = 1; i <= 30; ++i)
        rows += "<trow><tcell>" + std::to_string(i) + "</tcell><tcell>Pozycja</tcell></trow>\r\n";
    const std::string markup = Frame(
        "<table border-top=\"0.5mm\" cellborder-left=\"0.1mm\" cellborder-bottom=\"0.1mm\" "
        "cellpadding=\"1mm\"><columns><col width=\"20%\"/><col width=\"80%\"/></columns>\r\n" +
        rows + "</table>");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("linie.pdf"));
    const QString plain = dir.filePath(QStringLiteral("linie-jawnie.pdf"));
    ASSERT_TRUE(WritePdfPages(Parse(markup), file, TPdfPageParams{}));
    // The --qdf form holds the page content uncompressed, which lets the drawing operators be
    // counted as text.
    ASSERT_EQ(
        RunTool(QStringLiteral("qpdf"),
                {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), file, plain}),
        QString());
    QFile content(plain);
    ASSERT_TRUE(content.open(QIODevice::ReadOnly));
    int strokes = 0, lines = 0;
    for (const QByteArray& line : content.readAll().split('\n')) {
        const QByteArray op = line.trimmed();
        // In PDF content "l" adds a straight segment to the current path and "S" strokes the whole
        // path, so many "l" may share one "S". The operator stands alone or after its operands at
        // the end of a line.
        strokes += op == "S" || op.endsWith(" S") ? 1 : 0;
        lines += op.endsWith(" l") ? 1 : 0;
    }
    // Two sides of each of 60 cells, and the table's top in its own pen.
    EXPECT_GE(lines, 120);
    // The 0.5 mm and the 0.1 mm pen need a stroke each; the limit leaves room for one more, while
    // a stroke per cell side would give 120.
    EXPECT_LE(strokes, 3);
    EXPECT_GE(strokes, 2);
}

TEST(PdfOutput, ImageModeGivesOnePictureAPageAtTheDpi) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("obrazy.pdf"));
    TPdfPageParams params;
    params.landscape = true;
    params.dpi = 100;
    params.asImages = true;
    ASSERT_TRUE(WritePdfPages(Parse(ThreePages()), file, params));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Title")), QStringLiteral("Faktura FV 1/2024 – źdźbło"));
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    const QStringList lines = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .mid(2);
    // The heading and the dashed line under it were cut off by mid(2), so three lines mean one
    // picture for each page.
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 3; ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "object ID" fills two columns, 10 and 11, which puts the resolutions at 12 and 13; 14
        // fields are therefore the least that can be indexed.
        ASSERT_GE(f.size(), 14);
        EXPECT_EQ(f[0], QString::number(i + 1));
        EXPECT_EQ(f[3], QStringLiteral("1169"));  // floor(297 mm * 100 / 25.4)
        // Rounding down shows on this side: 210 * 100 / 25.4 is 826.77, which rounding to nearest
        // would make 827.
        EXPECT_EQ(f[4], QStringLiteral("826"));   // floor(210 mm * 100 / 25.4)
        EXPECT_EQ(f[12], QStringLiteral("100"));
        EXPECT_EQ(f[13], QStringLiteral("100"));
    }
    // Pictures hold no text.
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).trimmed(),
              QString());
}

TEST(PdfOutput, CancelledOrFailedJobsLeaveNoFile) {
    for (const bool images : {false, true}) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.pdf"));
        TPdfPageParams params;
        params.asImages = images;
        params.dpi = 50;
        int seen = 0;
        // Pages 1 and 2 are accepted and the last one refused, so the job is stopped after part of
        // its work is done.
        EXPECT_FALSE(WritePdfPages(Parse(ThreePages()), file, params, [&](int page, int) {
            seen = page;
            return page < 3;
        }));
        // The callback was asked about the last page, and a refusal there still cancels the whole
        // job.
        EXPECT_EQ(seen, 3);
        EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << FilesIn(dir.path()).join(' ').toStdString();

        // An existing file is kept as it was.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Emptying or deleting the target before the outcome is known would lose the old content
        // that is read back below.
        EXPECT_FALSE(
            WritePdfPages(Parse(ThreePages()), file, params, [](int, int) { return false; }));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("x.pdf")});
    }
    QTemporaryDir dir;
    // The directories on this path do not exist. Such a failure is thrown, whereas a cancelled job
    // returns false.
    EXPECT_THROW(WritePdfPages(Parse(ThreePages()), dir.filePath(QStringLiteral("no/such/x.pdf")),
                               TPdfPageParams{}),
                 EPageOutputError);
    // Each set holds one number that is zero or negative. The third turns both switches on, so
    // image mode has to refuse bad values as well as vector mode.
    for (const TPdfPageParams& bad :
         {TPdfPageParams{false, 297, 210, 0, false}, TPdfPageParams{false, 0, 210, 300, false},
          TPdfPageParams{true, 297, -1, 300, true}}) {
        EXPECT_THROW(WritePdfPages(Parse(ThreePages()), dir.filePath(QStringLiteral("x.pdf")), bad),
                     EPageOutputError);
    }
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

// A printer that prints into a PDF file stands in for a real one: the same
// QPrinter paint engine path, checked with the PDF tools.
TEST(PrinterOutput, PrintsAllPagesOrTheChosenRange) {
    EnsureGuiApp();
    struct Case {
        int from, to;
        const char* pages;
        const char* firstText;
    };
    // A from of 0 stands for no range at all. The range 3 to 9 runs past the end of a three-page
    // document and prints page 3 alone.
    for (const Case& c : {Case{0, 0, "3", "Zażółć gęślą jaźń"}, Case{2, 3, "2", "Strona druga"},
                          Case{3, 9, "1", "Koniec"}}) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("druk.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A5));
        if (c.from)
            printer.setFromTo(c.from, c.to);
        std::vector<int> pages;
        // The count passed on is that of the whole document, 3, even when a range prints fewer
        // pages.
        ASSERT_TRUE(PrintPages(Parse(ThreePages()), printer, [&](int page, int count) {
            EXPECT_EQ(count, 3);
            pages.push_back(page);
            return true;
        }));
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QString::fromUtf8(c.pages));
        // The callback runs once for each printed page: the range 2 to 3 gives two calls, not
        // three.
        EXPECT_EQ(static_cast<int>(pages.size()), QString::fromUtf8(c.pages).toInt());
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Title")),
                  QStringLiteral("Faktura FV 1/2024 – źdźbło"));
        // autodimensions="on": the printer's A5 paper holds.
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("420 x 595 pts (A5)"));
        // Only the first printed page is read, so its opening words show where the range began:
        // for 2 to 3 they are those of the document's second page.
        const QString text =
            RunTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-l"), QStringLiteral("1"), file, QStringLiteral("-")});
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.firstText))) << text.toStdString();
    }
}

TEST(PrinterOutput, FixedPageTurnsThePaperAndCancelLeavesNoFile) {
    EnsureGuiApp();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lista.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    const std::string landscape = ThreePages(
        "<page autodimensions=\"off\" adjustpadding=\"on\" width=\"297mm\" height=\"210mm\" "
        "padding=\"10mm\" fontface=\"Arial\" fontsize=\"10\"/>");
    // The printer's own paper differs from the fixed page in size and in orientation, so either
    // one left over from the job would be noticed.
    printer.setPageSize(QPageSize(QPageSize::A5));
    const QPageLayout before = printer.pageLayout();
    ASSERT_TRUE(PrintPages(Parse(landscape), printer));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
    // The turn belongs to that job: the printer keeps the paper it had,
    // upright, and the next document that takes the printer's page gets it.
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    // A QPrinter starts with fullPage off, so the job has to leave it off too.
    EXPECT_FALSE(printer.fullPage());
    const QString next = dir.filePath(QStringLiteral("nastepna.pdf"));
    printer.setOutputFileName(next);
    // The same printer object is used again: a size left over from the first job would give A4
    // here instead of A5.
    ASSERT_TRUE(PrintPages(Parse(ThreePages()), printer));
    EXPECT_EQ(PdfInfo(next, QStringLiteral("Page size")), QStringLiteral("420 x 595 pts (A5)"));

    QTemporaryDir other;
    QPrinter cancelled(QPrinter::HighResolution);
    cancelled.setOutputFormat(QPrinter::PdfFormat);
    cancelled.setOutputFileName(other.filePath(QStringLiteral("anulowany.pdf")));
    // Page 1 is accepted before page 2 is refused, so whatever the printer has written by then has
    // to be removed.
    EXPECT_FALSE(
        PrintPages(Parse(ThreePages()), cancelled, [](int page, int) { return page < 2; }));
    EXPECT_TRUE(FilesIn(other.path()).isEmpty()) << FilesIn(other.path()).join(' ').toStdString();
}

TEST(PreviewOutput, PagesDrawAtTheAskedScale) {
    // A black box 30 x 40 mm at 10 mm, 20 mm from the paper's corner, drawn at
    // 2 pixels per mm: exactly pixels 20..79 across and 40..119 down.
    const TLayoutResult r = Lay(Frame(
        "<div position=\"absolute\" left=\"10mm\" top=\"20mm\" width=\"30mm\" height=\"40mm\" "
        "bcgcolor=\"#000000\"></div>"));
    // At 2 pixels per mm the canvas shows the paper's top left 100 x 100 mm, enough for a box that
    // ends at 40 mm across and 60 mm down.
    QImage canvas(200, 200, QImage::Format_RGB32);
    // A new QImage has undefined pixels; the fill makes sure that those outside the box are white
    // when probed.
    canvas.fill(Qt::white);
    {
        // The block ends the painter's life, and so the painting, before the pixels are read.
        QPainter painter(&canvas);
        // The page is an index from 0 here, unlike the page numbers given to the progress
        // callbacks, which start at 1.
        TPagePainter(r).PaintScaled(painter, 0, 2.0);
    }
    struct Probe {
        int x, y;
        bool black;
    };
    // The first two probes are opposite corners of the box; the other four lie one pixel outside
    // its left, top, right and bottom edges, so an offset or a wrong scale of a single pixel is
    // caught.
    for (const Probe& p : {Probe{20, 40, true}, Probe{79, 119, true}, Probe{19, 40, false},
                           Probe{20, 39, false}, Probe{80, 119, false}, Probe{79, 120, false}}) {
        EXPECT_EQ(canvas.pixel(p.x, p.y) == qRgb(0, 0, 0), p.black) << p.x << ',' << p.y;
    }

    // The device's page: its paper in its orientation and its unprintable strips.
    QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                   QPageLayout::Millimeter, QMarginsF(4, 5, 6, 7));
    const TLayoutOptions options = DeviceLayoutOptions(a5);
    // Landscape turns A5's 148 x 210 mm, so the width is the longer side.
    EXPECT_DOUBLE_EQ(*options.devicePageWidthMm, 210);
    EXPECT_DOUBLE_EQ(*options.devicePageHeightMm, 148);
    // The last QMarginsF holds the minimum margins in the order left, top, right, bottom: index 0
    // is the left 4 mm, index 3 the bottom 7 mm.
    EXPECT_DOUBLE_EQ(options.deviceMarginMm[0], 4);
    EXPECT_DOUBLE_EQ(options.deviceMarginMm[3], 7);
}

}  // namespace
