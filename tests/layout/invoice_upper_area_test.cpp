// The upper area of a sales document's page: the block matrix as a table,
// the title with its copy caption, the dates, the parties, the logo and the
// currency line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "invoice_script_support.h"
#include "layout/invoice_script.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"

namespace {

using layouttest::Date;
using layouttest::FillSale;
using layouttest::Has;
using layouttest::InvoiceScriptTest;
using layouttest::TOpenScript;

// The lines of the first table of the markup (the upper area), from its
// opening line to its closing one.
// The upper table: from the first table after the header line (the page
// numbers' box comes before it) to its end.
std::vector<std::string> UpperTable(const TMarkupLines& lines) {
    std::vector<std::string> table;
    size_t first = 1;
    while (first < lines.size() && lines[first].rfind("<table", 0) != 0)
        ++first;
    // The copy includes the closing line. Only a line that is exactly "</table>" ends it, so a
    // closing tag that follows other text in its line does not.
    for (size_t i = first; i < lines.size(); ++i) {
        table.push_back(lines[i]);
        if (lines[i] == "</table>")
            break;
    }
    return table;
}

// Whole lines are compared, not parts of them. "<trow>" therefore counts rows opened on a line of
// their own, and a row written in one line with its cell would not be counted.
int Count(const std::vector<std::string>& lines, const std::string& line) {
    int count = 0;
    for (const std::string& l : lines)
        count += l == line ? 1 : 0;
    return count;
}

// Tests change settings_ first and then render. The test framework builds a new fixture for each
// test, so a change never reaches the next test, but it does last from one loop pass to the next
// inside the same test.
class UpperArea : public InvoiceScriptTest {
  protected:
    // The whole document is rendered with settings_ as they stand at this call, and the upper
    // table is then cut out of the markup. A matrix or switch set afterwards has no effect on the
    // result.
    std::vector<std::string> Upper(TBasicInvoice& document) {
        return UpperTable(layouttest::MakeDocument(Server(), document, settings_, madeOn_));
    }
};

// No matrix is set here, so the rows come from the fixture's default one. The figures of "all" and
// "undefined recipient" belong together: 3 rows with 1 empty cell become 2 rows with none, so the
// empty cell stood in the recipient's row.
TEST_F(UpperArea, TheDefaultMatrixGivesThreeRowsLessWhatPrintsNothing) {
    struct TCase {
        const char* name;
        bool printLogo;
        bool undefinedRecipient;
        int rows;
        int emptyCells;
    };
    const TCase cases[] = {
        {"all", true, false, 3, 1},
        // The logo's cell stays, empty; the recipient's row goes.
        {"no logo", false, false, 3, 2},
        {"undefined recipient", true, true, 2, 0},
    };
    for (const TCase& c : cases) {
        // Each case sets the switch, since settings_ outlives the pass and the "no logo" case
        // would otherwise leave it off for the one after it.
        settings_.PrintLogo = c.printLogo;
        TRegularInvoice invoice;
        FillSale(invoice, kDocVat);
        // Set after FillSale, so that nothing the filling writes can replace the case's value.
        invoice.GetData()->UndefinedRecipient = c.undefinedRecipient;
        const std::vector<std::string> table = Upper(invoice);
        EXPECT_EQ(Count(table, "<trow>"), c.rows) << c.name;
        // An empty cell is its opening line followed at once by its closing.
        int empty = 0;
        // Written as i + 1 < size() and not i < size() - 1: the size is unsigned, and for an empty
        // table the subtraction would wrap to a huge number. The last line has no successor and so
        // is never taken as an opening cell.
        for (size_t i = 0; i + 1 < table.size(); ++i)
            empty += Has(table[i], "<tcell") && table[i + 1] == "</tcell>" ? 1 : 0;
        EXPECT_EQ(empty, c.emptyCells) << c.name;
        EXPECT_EQ(table.front(),
                  "<table transparent=\"on\"><columns><col width=\"50%\"/><col "
                  "width=\"50%\"/></columns>");
    }
}

TEST_F(UpperArea, CellsCarryAlignmentPaddingAndSpans) {
    // Braces zero the matrix, which leaves every cell without a block. The index runs down the
    // left column first: row r is at r on the left and at kMatrixRows + r on the right.
    TInvoiceMatrix matrix{};
    matrix[0] = diHeader;  // row 0 across both columns
    // The same block in both cells of a row is what makes one cell across the table. Two different
    // blocks, as in row 1, give two cells.
    matrix[kMatrixRows] = diHeader;
    matrix[1] = diIssuer;  // row 1: issuer | dates
    matrix[kMatrixRows + 1] = diDateLocation;
    settings_.SetInvoiceMatrix(matrix);
    settings_.DocumentSpacing.VerticalSpacing = 1.5;
    TRegularInvoice invoice;
    FillSale(invoice, kDocVat);
    const std::vector<std::string> table = Upper(invoice);
    EXPECT_EQ(Count(table, "<trow>"), 2);
    // Index 0 is the table's opening line with its columns, 1 is "<trow>" and 2 the first cell. A
    // cell that spans both columns gets the bottom padding of 1.5 lines but no side padding,
    // having no neighbour to keep clear of.
    EXPECT_EQ(table[2], "<tcell textalign=\"left\" colspan=\"2\" padding-bottom=\"1.5ln\">");
    // In a row of two cells each one is padded by 0.5 cm on its inner side, 1 cm between the
    // texts, and the right-hand cell is aligned to the right. The exact count of 1 also shows that
    // the spanning cell is not written in this form.
    EXPECT_EQ(Count(table,
                    "<tcell textalign=\"left\" padding-bottom=\"1.5ln\" "
                    "padding-right=\"0.5cm\">"),
              1);
    EXPECT_EQ(Count(table,
                    "<tcell textalign=\"right\" padding-bottom=\"1.5ln\" "
                    "padding-left=\"0.5cm\">"),
              1);
}

// Rows are printed from the top until one stops them, and whatever stands lower is dropped. A
// products block in either column stops its whole row: with the issuer on the left of row 1 and
// the products on its right, only row 0 prints.
TEST_F(UpperArea, RowsEndAtTheFirstEmptyRowOrTheProductsRow) {
    struct TCase {
        const char* name;
        std::vector<std::pair<int, TDocItem>> cells;  // matrix index, block
        int rows;
    };
    const TCase cases[] = {
        // Row 2 empty: the issuer in row 3 is not printed above the products.
        {"empty row", {{0, diHeader}, {1, diDateLocation}, {3, diIssuer}, {4, diProducts}}, 2},
        {"products first", {{0, diProducts}, {1, diHeader}}, 0},
        {"products on the right",
         {{0, diHeader}, {1, diIssuer}, {kMatrixRows + 1, diProducts}, {2, diRecipient}},
         1},
    };
    for (const TCase& c : cases) {
        // Built anew for each case, as blocks left over from the case before would fill rows that
        // this one needs empty.
        TInvoiceMatrix matrix{};
        for (const auto& [index, block] : c.cells)
            matrix[static_cast<size_t>(index)] = block;
        settings_.SetInvoiceMatrix(matrix);
        TRegularInvoice invoice;
        FillSale(invoice, kDocVat);
        EXPECT_EQ(Count(Upper(invoice), "<trow>"), c.rows) << c.name;
    }
}

TEST_F(UpperArea, CellsFilledByBlockAndSwitch) {
    TInvoiceMatrix matrix{};
    matrix[0] = diLogo;
    matrix[kMatrixRows] = diGeneric;
    matrix[1] = diRecipient;
    settings_.SetInvoiceMatrix(matrix);
    TRegularInvoice invoice;
    FillSale(invoice, kDocVat);
    TOpenScript script(Server());
    settings_.PrintLogo = false;
    // Ready hands the script its document and settings, so the logo is switched off before it and
    // the questions about cells come after it.
    script.Ready(invoice, settings_);
    // The column comes first and the row second: (1, 0) is the right cell of row 0, matrix index
    // kMatrixRows. The logo occupies (0, 0) but does not fill it while its switch is off.
    EXPECT_FALSE(script.IsCellFilled(0, 0));
    // A block the upper area does not write still fills its cell.
    EXPECT_TRUE(script.IsCellFilled(1, 0));
    // One filled cell is enough for the row, here the right one beside the logo that is switched
    // off.
    EXPECT_TRUE(script.IsRowFilled(0));
    EXPECT_TRUE(script.IsCellFilled(0, 1));
    EXPECT_FALSE(script.IsCellFilled(1, 1));
    EXPECT_FALSE(script.IsRowFilled(2));
    // Changed after Ready on purpose. The next answer must follow the new value, so the script has
    // to look at the document at each question and not keep what it saw in Ready.
    invoice.GetData()->UndefinedRecipient = true;
    EXPECT_FALSE(script.IsRowFilled(1));
}

TEST_F(UpperArea, TheCopyCaptionFollowsTheCopyTypeAndTheDuplicateFlag) {
    struct TCase {
        int copyType;
        bool duplicate;
        const char* caption;  // after the title's two lines
    };
    // Types 0 and 3 give the same caption, and the duplicate flag only puts its word in front.
    // Type 4 has no caption even for a duplicate; its title then ends with the line break that
    // follows the number.
    const TCase cases[] = {
        {1, false, "original"},
        {2, false, "copy"},
        {3, false, "original / copy"},
        {0, false, "original / copy"},
        {4, false, ""},
        {1, true, "duplicate original"},
        {2, true, "duplicate copy"},
        {3, true, "duplicate original / copy"},
        {0, true, "duplicate original / copy"},
        {4, true, ""},
    };
    for (const TCase& c : cases) {
        TRegularInvoice invoice;
        FillSale(invoice, kDocVat);
        invoice.GetData()->Duplicate = c.duplicate;
        TOpenScript script(Server());
        script.Ready(invoice, settings_);
        // The language's "||" breaks the title into its Polish and English
        // lines; the large font is 115 % of 10 points rounded up.
        EXPECT_EQ(script.MakeTitle(c.copyType),
                  std::string("<text fontsize=\"12pt\" fontcolor=\"#000000\" fontbold=\"on\" "
                              "fontitalic=\"off\" fontunderline=\"off\">FAKTURA VAT nr FV "
                              "12/2026&#13;&#10;VAT INVOICE no FV 12/2026&#13;&#10;") +
                      c.caption + "</text>")
            << c.copyType << " " << c.duplicate;
    }
}

TEST_F(UpperArea, ADailyReportTitleHasNoCaptionAndANumberWithBarsPrintsAsTyped) {
    TDailyReport report;
    TBasicDocumentData& data = *report.GetData();
    // The number holds the same two bars that break a title into lines in the language's texts. It
    // must come out unchanged, so the breaks have to be made before the number is put in, or the
    // number would be split in two.
    data.Number = u"DZ||7";
    data.Language = translation::kLangPolish;
    TOpenScript script(Server());
    script.Ready(report, settings_);
    // Types 1 and 2 add a caption to an invoice and 4 adds none; a report's title must be the same
    // for all three. The closing tag directly after the number rules out both a caption and a
    // trailing break.
    for (int copyType : {1, 2, 4}) {
        const std::string title = script.MakeTitle(copyType);
        EXPECT_TRUE(Has(title, ">DZIENNE ZESTAWIENIE SPRZEDAŻY&#13;&#10;nr DZ||7</text>")) << title;
    }
}

TEST_F(UpperArea, DatesFollowTheKind) {
    struct TCase {
        TDocumentKind kind;
        const char* text;
    };
    // Every document below gets an agreement, so its absence from the internal and correction
    // texts is a choice by kind. The sale date is left out for receipts and corrections, and where
    // it is printed a blank line follows it.
    const TCase cases[] = {
        {kDocVat,
         "Date of issue: 02/03/2026&#13;&#10;Date of sale: 01/03/2026&#13;&#10;&#13;&#10;"
         "Agreement: U-7/2026&#13;&#10;Place of issue: Kraków"},
        {kDocReceipt,
         "Date of issue: 02/03/2026&#13;&#10;Agreement: U-7/2026&#13;&#10;"
         "Place of issue: Kraków"},
        {kDocInternal,
         "Date of issue: 02/03/2026&#13;&#10;Date of transaction: 01/03/2026&#13;&#10;"
         "&#13;&#10;Place of issue: Kraków"},
        {kDocCorrectionInvoice,
         "Date of issue: 02/03/2026&#13;&#10;"
         "Place of issue: Kraków"},
        {kDocCorrectionNote,
         "Date of issue: 02/03/2026&#13;&#10;"
         "Place of issue: Kraków"},
    };
    // The document's own place of issue, not the one the settings name now.
    settings_.Place = "Poznań";
    for (const TCase& c : cases) {
        std::unique_ptr<TBasicInvoice> document;
        // An internal document has no branch of its own and is built as a TRegularInvoice; only
        // the kind stored below sets it apart from a VAT invoice.
        if (c.kind == kDocCorrectionInvoice)
            document = std::make_unique<TCrtInvoice>();
        else if (c.kind == kDocCorrectionNote)
            document = std::make_unique<TCrtNote>();
        else if (c.kind == kDocReceipt)
            document = std::make_unique<TReceipt>();
        else
            document = std::make_unique<TRegularInvoice>();
        // FillSale accepts sale documents only, so a document that is not one skips it. The fields
        // the expected texts need are therefore written below for every kind, after the filling,
        // so that they win over its values.
        if (auto* sale = dynamic_cast<TSaleDocument*>(document.get()))
            FillSale(*sale, c.kind);
        TBasicDocumentData& data = *document->GetData();
        data.Kind = StoredKind(c.kind);
        data.Language = translation::kLangEnglish;
        // Given as year, month, day and printed in English as day/month/year: 2026-03-02 becomes
        // 02/03/2026.
        data.IssueDate = Date("2026-03-02");
        data.Agreement = u"U-7/2026";
        data.IssuePlace = u"Kraków";
        TOpenScript script(Server());
        script.Ready(*document, settings_);
        EXPECT_EQ(script.MakeDates(), std::string("<text>") + c.text + "</text>") << c.kind;
    }
}

TEST_F(UpperArea, ADuplicateAndAContinuousSaleDate) {
    TRegularInvoice invoice;
    FillSale(invoice, kDocVat);
    TBasicDocumentData& data = *invoice.GetData();
    // The duplicate's own date is printed first, and the usual caption of the issue date changes
    // to that of the original.
    data.Duplicate = true;
    data.DuplicateDate = Date("2026-04-10");
    invoice.GetSaleData()->SaleDate = Date("2012-03-15");
    // A continuous sale names the month and not the day: 15 March 2012 prints as "March 2012".
    invoice.GetSaleData()->ContinuousSale = true;
    TOpenScript script(Server());
    script.Ready(invoice, settings_);
    // No agreement and no place: the blank line after the sale date is
    // trimmed away.
    EXPECT_EQ(script.MakeDates(),
              "<text>Duplicate issued on: 10/04/2026&#13;&#10;Original issued on: "
              "02/03/2026&#13;&#10;Date of sale: March 2012</text>");
}

TEST_F(UpperArea, PartiesByKind) {
    TRegularInvoice invoice;
    FillSale(invoice, kDocVat);
    TOpenScript script(Server());
    script.Ready(invoice, settings_);
    // The issuer in full (with the phone), the recipient in short.
    EXPECT_EQ(script.MakeIssuer(),
              "<p fontcolor=\"#000000\" fontbold=\"on\" fontitalic=\"off\" fontunderline=\"off\" "
              "margin-bottom=\"0.25ln\">SELLER</p><text>Seller Ltd&#13;&#10;1 High "
              "St&#13;&#10;Kraków&#13;&#10;VAT ID: 676-000-00-00&#13;&#10;phone: 12 345 67 "
              "89</text>");
    // Besides the missing phone line, this pins the escaping of the ampersand and the no-break
    // space that keeps it together with the word after it.
    EXPECT_EQ(script.MakeRecipient(),
              "<p fontcolor=\"#000000\" fontbold=\"on\" fontitalic=\"off\" fontunderline=\"off\" "
              "margin-bottom=\"0.25ln\">PURCHASER</p><text>Buyer &amp;\u00A0Co&#13;&#10;2 Low "
              "St&#13;&#10;VAT ID: 521-000-00-00</text>");
}

TEST_F(UpperArea, AnRRInvoiceShowsItsPurchaserAsIssuerWhoeverPrintsIt) {
    // The value must make no difference: for both, the purchaser stands in the issuer's place and
    // the supplier in the recipient's.
    for (uint32_t printedBy : {kPrintedByPurchaser, kPrintedBySupplier}) {
        TRRInvoice invoice;
        FillSale(invoice, kDocVatRR);
        invoice.GetData()->PrintedBy = printedBy;
        TCustomer& purchaser = *invoice.GetPurchaser();
        TCustomer& supplier = *invoice.GetSupplier();
        purchaser.Name = u"Mleczarnia";
        supplier.Name = u"Rolnik Jan";
        // Only the supplier gets a document number, so finding it in the recipient's text shows
        // that this party is printed in full.
        supplier.IdNumber = u"ABC 123456";
        TOpenScript script(Server());
        script.Ready(invoice, settings_);
        const std::string issuer = script.MakeIssuer();
        const std::string recipient = script.MakeRecipient();
        EXPECT_TRUE(Has(issuer, ">PURCHASER</p><text>Mleczarnia&#13;&#10;")) << issuer;
        // The purchaser in short: no phone.
        EXPECT_FALSE(Has(issuer, "phone") || Has(issuer, "12 345") || Has(issuer, "22 000"))
            << issuer;
        // The supplier in full: the farmer's identity document.
        EXPECT_TRUE(Has(recipient, ">SUPPLIER</p><text>Rolnik Jan&#13;&#10;")) << recipient;
        EXPECT_TRUE(Has(recipient, "ABC 123456")) << recipient;
    }
}

TEST_F(UpperArea, ANoteShowsItsOwnPartiesAndTheRecipientKeepsEveryCharacter) {
    TCrtNote note;
    TBasicDocumentData& data = *note.GetData();
    data.Language = translation::kLangEnglish;
    note.GetIssuer()->Name = u"Drawer Ltd";
    note.GetIssuer()->Email = u"office@drawer.example";
    // Greek with accents, Chinese characters and an emoji, which takes two UTF-16 units, have to
    // survive the conversion to the markup's UTF-8.
    note.GetRecipient()->Name = u"Ωmega Ἀθῆναι 東京 😀";
    // A note holds a second seller, the one in the data it corrects. Giving that seller another
    // name shows which of the two is taken for the issuer.
    note.GetCorrectedData()->GetSeller()->Name = u"Corrected seller";
    TOpenScript script(Server());
    script.Ready(note, settings_);
    const std::string issuer = script.MakeIssuer();
    EXPECT_TRUE(Has(issuer, ">ISSUER</p><text>Drawer Ltd&#13;&#10;"));
    EXPECT_TRUE(Has(issuer, "office@drawer.example"));
    EXPECT_FALSE(Has(issuer, "Corrected seller"));
    EXPECT_TRUE(Has(script.MakeRecipient(), ">RECIPIENT</p><text>Ωmega Ἀθῆναι 東京 😀"));
}

TEST_F(UpperArea, ImagesAreNarrowedToThePrintableAreaLessOneMillimetre) {
    // The limits are 180 - 1 = 179 mm and 267 - 1 = 266 mm. A width of 500 is cut to 179, a height
    // of -3 becomes the full 266, and 0 stays 0. Quality 0 gives "fast" while 1 and 5 give
    // "quality"; an alignment such as 9, outside the three named ones, writes no align attribute.
    struct TCase {
        int width, height, quality;
        uint8_t alignment;
        const char* img;
    };
    // A4 with 15 mm margins: 180 x 267 mm printable.
    const TCase cases[] = {
        {40, 20, 1, kAlignRight,
         "<img src=\"/l/a&amp;b.png\" width=\"40mm\" height=\"20mm\" scaling=\"quality\" "
         "align=\"right\"/>"},
        {0, 0, 0, kAlignLeft,
         "<img src=\"/l/a&amp;b.png\" width=\"0mm\" height=\"0mm\" scaling=\"fast\" "
         "align=\"left\"/>"},
        {179, 266, 5, kAlignCenter,
         "<img src=\"/l/a&amp;b.png\" width=\"179mm\" height=\"266mm\" scaling=\"quality\" "
         "align=\"center\"/>"},
        {180, 267, 1, 9,
         "<img src=\"/l/a&amp;b.png\" width=\"179mm\" height=\"266mm\" scaling=\"quality\"/>"},
        {500, -3, 1, kAlignLeft,
         "<img src=\"/l/a&amp;b.png\" width=\"179mm\" height=\"266mm\" scaling=\"quality\" "
         "align=\"left\"/>"},
    };
    TRegularInvoice invoice;
    FillSale(invoice, kDocVat);
    TOpenScript script(Server());
    script.Ready(invoice, settings_);
    // One script serves all the cases, because the limits come from the settings given to Ready
    // and each call passes its own size. The path's ampersand must come out escaped.
    for (const TCase& c : cases)
        EXPECT_EQ(script.MakeImage("/l/a&b.png", c.width, c.height, c.quality, c.alignment), c.img)
            << c.width;
}

TEST_F(UpperArea, TheLogoPrintsOnlyWhenSwitchedOn) {
    // The width of 300 exceeds the printable area and is cut to 179 mm, the height of 30 fits and
    // is kept, so the logo obeys the same limits as MakeImage.
    settings_.LogoImage = {"/logo.png", 300, 30, 0, true, false};
    TRegularInvoice invoice;
    FillSale(invoice, kDocVat);
    for (bool on : {false, true}) {
        settings_.PrintLogo = on;
        TOpenScript script(Server());
        script.Ready(invoice, settings_);
        EXPECT_EQ(script.MakeLogo(kAlignRight),
                  on ? "<img src=\"/logo.png\" width=\"179mm\" height=\"30mm\" scaling=\"fast\" "
                       "align=\"right\"/>"
                     : "");
    }
}

TEST_F(UpperArea, TheCurrencyLineInItsFourCases) {
    struct TCase {
        const char* name;
        uint32_t currency;
        bool recalculate;
        uint32_t second;
        double rate;
        int32_t denominator;
        const char* line;  // empty: none
    };
    // Code 1 prints as PLN and 2 as EUR. From euro to zloty the denominator stands left of the
    // rate; from zloty to euro the two change sides. Without recalculation only a foreign currency
    // is named, so zloty alone writes nothing. In the last case the denominator 100 takes the
    // place of 1, and the currency is still EUR.
    const TCase cases[] = {
        {"euro to zloty", 2, true, 1, 4.1234, 1,
         "CURRENCY: EUR - EXCHANGE RATE TO PLN: 1 : 4.1234"},
        {"zloty to euro", 1, true, 2, 4.1234, 1, "PLN EXCHANGE RATE TO EUR: 4.1234 : 1"},
        {"euro alone", 2, false, 0, 1.0, 1, "CURRENCY: EUR"},
        {"zloty alone", 1, false, 0, 1.0, 1, ""},
        // The rate is a money value: four decimals, rounded to the nearest.
        {"hundred forints", 2, true, 1, 1.23456789, 100,
         "CURRENCY: EUR - EXCHANGE RATE TO PLN: 100 : 1.2346"},
    };
    for (const TCase& c : cases) {
        TRegularInvoice invoice;
        FillSale(invoice, kDocVat);
        TBasicDocumentData& data = *invoice.GetData();
        data.Currency = c.currency;
        data.Recalculate = c.recalculate;
        data.RecalcCurrency = c.second;
        data.ExchangeRate = c.rate;
        data.Denominator = c.denominator;
        TOpenScript script(Server());
        script.Ready(invoice, settings_);
        script.WriteCurrency();
        // An empty text stands for no line at all, not for an empty paragraph, so the whole list
        // of lines is compared.
        const TMarkupLines expected =
            *c.line == 0
                ? TMarkupLines{}
                : TMarkupLines{std::string("<p margin-bottom=\"0.25ln\" transparent=\"on\">") +
                               c.line + "</p>"};
        EXPECT_EQ(script.Lines, expected) << c.name;
    }
}

TEST_F(UpperArea, TheRateFollowsTheDocumentLanguagesNumberForm) {
    TRegularInvoice invoice;
    FillSale(invoice, kDocVat);
    TBasicDocumentData& data = *invoice.GetData();
    data.Language = translation::kLangPolish;
    data.Currency = 2;
    data.Recalculate = true;
    data.RecalcCurrency = 1;
    data.ExchangeRate = 4.5;
    TOpenScript script(Server());
    script.Ready(invoice, settings_);
    script.WriteCurrency();
    // An assertion that stops the test, since the next check reads Lines[0].
    ASSERT_EQ(script.Lines.size(), 1u);
    // Four decimals are kept even when they are zeros, and Polish writes a comma: 4.5 prints as
    // 4,5000.
    EXPECT_TRUE(Has(script.Lines[0], ": 1 : 4,5000</p>")) << script.Lines[0];
}

TEST_F(UpperArea, ADailyReportHasItsFixedTable) {
    TDailyReport report;
    TBasicDocumentData& data = *report.GetData();
    data.Number = u"7/2026";
    data.IssueDate = Date("2026-03-02");
    report.GetReportData()->SaleDate = Date("2026-03-01");
    report.GetIssuer()->Name = u"Sklep";
    report.GetIssuer()->Phone = u"12 345 67 89";
    // The matrix does not apply.
    TInvoiceMatrix matrix{};
    // Products in the first cell would leave an ordinary document without any upper rows, so the
    // rows found below prove that the report does not consult the matrix.
    matrix[0] = diProducts;
    settings_.SetInvoiceMatrix(matrix);
    TOpenScript script(Server());
    script.Ready(report, settings_);
    script.WriteUpperArea(1);
    // The opening line, one line each for title, dates and issuer, and the closing line. Each row
    // is written whole in one line, and the count is asserted because fixed indexes are read next.
    ASSERT_EQ(script.Lines.size(), 5u);
    EXPECT_EQ(script.Lines[0],
              "<table transparent=\"on\" cellpadding-bottom=\"2ln\"><columns><col "
              "width=\"50%\"/></columns>");
    EXPECT_TRUE(Has(script.Lines[1], "DZIENNE ZESTAWIENIE SPRZEDAŻY&#13;&#10;nr 7/2026</text>"));
    // Polish dates use dashes where the English ones use slashes, and the two dates follow each
    // other without a blank line.
    EXPECT_EQ(script.Lines[2],
              "<trow><tcell>Data wystawienia: 02-03-2026&#13;&#10;Data sprzedaży: "
              "01-03-2026</tcell></trow>");
    // The issuer in short.
    EXPECT_TRUE(Has(script.Lines[3], ">WYSTAWCA</p><text>Sklep</text></tcell></trow>"))
        << script.Lines[3];
    EXPECT_EQ(script.Lines[4], "</table>");
}

}  // namespace
