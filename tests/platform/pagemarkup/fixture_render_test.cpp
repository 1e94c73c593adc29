#include "layout_helpers.h"
#include "output_helpers.h"
#include "platform/pagemarkup/page_output.h"
#include "platform/pagemarkup/page_painter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>

#include <cmath>
#include "support/test_paths.h"

namespace {

using namespace pagemarkup;
using namespace pagemarkuptest;

constexpr double kDpi = 100.0;

int Px(double mm, double dpi = kDpi) {
    return static_cast<int>(std::lround(mm * dpi / 25.4));
}

bool Dark(QRgb c) {
    return qGray(c) < 160;
}

// Dark pixels in a rectangle given in mm on the paper of an image at `dpi`.
int DarkPixels(const QImage& image, double leftMm, double topMm, double widthMm, double heightMm,
               double dpi = kDpi) {
    int count = 0;
    const int bottom = std::min(image.height(), Px(topMm + heightMm, dpi));
    const int right = std::min(image.width(), Px(leftMm + widthMm, dpi));
    for (int y = Px(topMm, dpi); y < bottom; ++y)
        for (int x = Px(leftMm, dpi); x < right; ++x)
            count += Dark(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The folder beside the test binary where the pictures and PDFs made to be
// looked at go, never the folder the test was started from.
QDir OutputDir() {
    QDir folder(QString::fromUtf8(ZELMORA_SCREENSHOT_DIR));
    folder.mkpath(QStringLiteral("."));
    return folder;
}

// Every page drawn at 100 dpi, saved beside the test binary to be looked at.
std::vector<QImage> Render(const TLayoutResult& r, const char* name) {
    std::vector<QImage> pages;
    for (const TLayoutPage& page : r.pages) {
        pages.push_back(RenderPageImage(r, page, kDpi));
        pages.back().save(OutputDir().filePath(
            QStringLiteral("%1_page%2.png").arg(QLatin1String(name)).arg(page.number)));
    }
    return pages;
}

TEST(FixtureRender, CashVoucherHalvesAndDottedCutLine) {
    const TLayoutResult r = Lay(ReadFixture("voucher.xml"));
    ASSERT_EQ(r.pages.size(), 1u);
    const auto divs = Boxes(r.pages[0], TBoxKind::Div);
    ASSERT_EQ(divs.size(), 5u);  // two halves, two footers, the cut line's holder
    EXPECT_DOUBLE_EQ(divs[0].y, 1500);
    EXPECT_DOUBLE_EQ(divs[0].height, 11800);
    EXPECT_DOUBLE_EQ(divs[2].y, 16300);
    EXPECT_DOUBLE_EQ(divs[3].y, 28200);
    const auto rules = Boxes(r.pages[0], TBoxKind::Rule);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_DOUBLE_EQ(rules[2].y, 14800);
    EXPECT_EQ(rules[2].pen.style, TLineStyle::Dot);

    const QImage page = Render(r, "voucher")[0];
    // The cut line is dotted: along 148 mm, ink and gaps alternate.
    int ink = 0, changes = 0;
    bool last = false;
    for (int x = 0; x < page.width(); ++x) {
        const bool dark = qGray(page.pixel(x, Px(148))) < 250;
        ink += dark ? 1 : 0;
        changes += dark != last ? 1 : 0;
        last = dark;
    }
    EXPECT_GT(ink, page.width() / 5);
    EXPECT_GT(changes, 100);
    // The signature lines (0.1 mm, a faint grey at 100 dpi) are solid over
    // their 72 mm at the right of each half, and end there.
    for (const TBox& rule : {rules[0], rules[1]}) {
        const int y = static_cast<int>(rule.y / 100.0 * kDpi / 25.4);
        auto inked = [&](int x) {
            return qGray(page.pixel(x, y)) < 250 || qGray(page.pixel(x, y + 1)) < 250;
        };
        int solid = 0;
        for (int x = Px(123 + 1); x < Px(195 - 1); ++x)
            solid += inked(x) ? 1 : 0;
        EXPECT_EQ(solid, Px(195 - 1) - Px(123 + 1));
        EXPECT_FALSE(inked(Px(123 - 1)));
        EXPECT_FALSE(inked(Px(195 + 1)));
    }
    // Nothing is drawn between a half's signature and the next half.
    EXPECT_EQ(DarkPixels(page, 15, 136, 180, 11), 0);
}

TEST(FixtureRender, RemittanceSlipTurnedCaptionsGreyPanelDashedSeal) {
    const TLayoutResult r = Lay(ReadFixture("remittance.xml"));
    ASSERT_EQ(r.pages.size(), 1u);
    const QImage page = Render(r, "remittance")[0];

    // Turned captions stand in a narrow, tall strip: the slip's caption just
    // right of the frame (centre 146 mm into the slip), the form's name left
    // of it (centre 3.5 mm, crossing the slip's edge).
    for (const double centre : {30 + 146.0, 30 + 3.5}) {
        int minY = page.height(), maxY = 0, minX = page.width(), maxX = 0;
        for (int y = Px(42); y < Px(148); ++y)
            for (int x = Px(centre - 3); x < Px(centre + 3); ++x)
                if (Dark(page.pixel(x, y))) {
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        ASSERT_LT(minY, maxY) << centre;
        EXPECT_GT(maxY - minY, Px(30)) << centre;   // a line of text, read upwards
        EXPECT_LT(maxX - minX, Px(3.5)) << centre;  // one 2.5 mm line high
    }
    // The light grey panel shows between the box rows.
    EXPECT_EQ(page.pixel(Px(30 + 100), Px(42 + 10.5)), qRgb(0xc0, 0xc0, 0xc0));
    // The seal circle, radius 7.5 mm about (110.75, 91.25) in the slip: grey
    // dashes with gaps, and nothing at its centre.
    int dashes = 0, gaps = 0;
    for (int step = 0; step < 360; ++step) {
        const double a = step * M_PI / 180.0;
        const QRgb c =
            page.pixel(Px(30 + 110.75 + 7.5 * std::cos(a)), Px(42 + 91.25 + 7.5 * std::sin(a)));
        (qGray(c) < 230 ? dashes : gaps)++;
    }
    EXPECT_GT(dashes, 60);
    EXPECT_GT(gaps, 30);
    EXPECT_EQ(page.pixel(Px(30 + 110.75), Px(42 + 91.25)), qRgb(255, 255, 255));
    // The cross in the "W" box (46.5 mm): ink on its diagonal.
    EXPECT_TRUE(Dark(page.pixel(Px(30 + 46.5 + 2.5), Px(42 + 28.5 + 2.5))));
}

TEST(FixtureRender, InvoiceLogoFooterAndAMissingPicture) {
    TLayoutOptions options;
    options.now = QDateTime(QDate(2024, 3, 9), QTime(12, 0));
    const TLayoutResult r = Lay(ReadFixture("invoice.xml"), options);
    const QImage page = Render(r, "invoice")[0];
    // The logo's blue square (pixels 8..40 of 120 across a 30 mm wide logo at 170 mm).
    EXPECT_EQ(page.pixel(Px(170 + 6), Px(10 + 5)), qRgb(30, 90, 160));
    // Its transparent corner lets the paper through.
    EXPECT_EQ(page.pixel(Px(170 + 29.5), Px(10 + 0.5)), qRgb(255, 255, 255));
    // The footer text lies in the bottom margin, from 287 mm.
    EXPECT_GT(DarkPixels(page, 60, 287, 90, 5), 50);

    // The same page with the logo's file gone: the picture, given a width but
    // no readable height, takes no height; the rest is drawn 10 mm higher.
    std::string markup = ReadFixture("invoice.xml");
    markup.replace(markup.find("logo.png"), 8, "gone.png");
    const TLayoutResult lost = Lay(markup, options);
    ASSERT_EQ(lost.pages.size(), 1u);
    const auto image = Boxes(lost.pages[0], TBoxKind::Image);
    ASSERT_EQ(image.size(), 1u);
    EXPECT_DOUBLE_EQ(image[0].width, 3000);
    EXPECT_DOUBLE_EQ(image[0].height, 0);
    EXPECT_DOUBLE_EQ(Boxes(lost.pages[0], TBoxKind::Table)[0].y, 1000);
    // Compared at 127 dpi, where 10 mm is a whole 50 pixels: the moved
    // hairlines then fall on the same fraction of a pixel as before.
    constexpr double kFine = 127.0;
    const QImage with = RenderPageImage(r, r.pages[0], kFine);
    const QImage without = RenderPageImage(lost, lost.pages[0], kFine);
    EXPECT_EQ(DarkPixels(without, 170, 20, 30, 10, kFine),
              DarkPixels(with, 170, 30, 30, 10, kFine));
    const int logo = DarkPixels(with, 170, 10, 30, 10, kFine);
    EXPECT_GT(logo, 500 * 1.27 * 1.27);
    EXPECT_NEAR(DarkPixels(without, 0, 0, 210, 297, kFine),
                DarkPixels(with, 0, 0, 210, 297, kFine) - logo, 0.02 * logo);
}

TEST(FixtureRender, LongTableCrossesPagesInVectorPdf) {
    std::string rows;
    for (int i = 1; i <= 120; ++i)
        rows += "<trow><tcell>" + std::to_string(i) + "</tcell><tcell>Pozycja " +
                std::to_string(i) + ": żółta łódź</tcell><tcell>1 000,00</tcell></trow>\r\n";
    const std::string markup = Frame(
        "<table border=\"0.1mm\" cellborder-left=\"0.1mm\" cellborder-bottom=\"0.1mm\" "
        "cellpadding=\"1mm\"><columns><col width=\"10%\"/><col width=\"70%\"/>"
        "<col width=\"20%\" textalign=\"right\"/></columns>\r\n" +
        rows + "</table><p>Strona <textfield filltype=\"pagenum\"/></p>");
    const TLayoutResult r = Lay(markup);
    ASSERT_GE(r.pages.size(), 3u);
    for (const TLayoutPage& p : r.pages) {
        const auto laidRows = Boxes(p, TBoxKind::Row);
        ASSERT_FALSE(laidRows.empty());
        EXPECT_DOUBLE_EQ(laidRows.front().y, 2500) << p.number;  // each page starts at the padding
        EXPECT_LE(laidRows.back().y + laidRows.back().height, 29700 - 2500 + 1e-6) << p.number;
    }
    Render(r, "long_table");

    QDir here = OutputDir();
    const QString file = here.filePath(QStringLiteral("long_table.pdf"));
    ASSERT_TRUE(WritePdfPages(TMarkupDocument::Parse(markup), file, TPdfPageParams{}));
    EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QString::number(r.pages.size()));
    const QString last =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(r.pages.size()), file, QStringLiteral("-")});
    EXPECT_TRUE(last.contains(QStringLiteral("Pozycja 120: żółta łódź"))) << last.toStdString();
}

// Each fixture as a vector PDF beside the test binary (pdftoppm shows it):
// one page, and its Polish words come back out as text, also the turned ones.
TEST(FixtureRender, FixturesAsVectorPdfKeepTheirText) {
    struct Case {
        const char* fixture;
        const char* title;
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {"voucher.xml", "KP 7/2024", {"Dowód wpłaty nr KP 7/2024", "ORYGINAŁ", "podpis kasjera"}},
        {"remittance.xml",
         "Przelew [Zapłata za FV 12/2024]",
         {"Kraków", "Polecenie przelewu / wpłata gotówkowa", "Odcinek dla banku zleceniodawcy"}},
        {"invoice.xml", "FV 12/2024", {"Faktura VAT nr FV 12/2024", "Usługa projektowa"}},
    };
    for (const Case& c : cases) {
        EnsureGuiApp();
        const QString file =
            OutputDir().filePath(QString::fromUtf8(c.fixture).replace(".xml", ".pdf"));
        ASSERT_TRUE(
            WritePdfPages(TMarkupDocument::Parse(ReadFixture(c.fixture)), file, TPdfPageParams{}));
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1")) << c.fixture;
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Title")), QString::fromUtf8(c.title));
        const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        for (const char* word : c.words)
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << c.fixture << ": " << word;
    }
}

}  // namespace
