// The lower area of a sales document's page: the signatures below the
// products row of the block matrix and the advertising footer in the bottom
// margin.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "invoice_script_support.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"

namespace {

using layouttest::FillSale;
using layouttest::Has;
using layouttest::InvoiceScriptTest;
using layouttest::TFakePrinter;
using layouttest::TOpenScript;

// The line of an issuer's signature cell of the default matrix (68 mm on A4
// with 15 mm margins, aligned right).
constexpr char kIssuerCell[] =
    "<tcell><table><columns><col width=\"100%\"/></columns><trow><tcell height=\"21mm\"><div "
    "position=\"absolute\" top=\"20mm\" height=\"1mm\"><line pencolor=\"#000000\" align=\"right\" "
    "width=\"68mm\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"68mm\" y2=\"0mm\"/></div></tcell>"
    "</trow><trow><tcell><text textalign=\"center\" width=\"68mm\" align=\"right\">seller "
    "(signature)</text></tcell></trow></table></tcell>";
// The left-hand cell of the default matrix. Unlike the issuer's it opens with a declaration, which
// shares the 21 mm cell with the signature line: the line's box starts 20 mm down and is 1 mm
// high, so it ends exactly at the bottom of the cell.
constexpr char kRecipientCell[] =
    "<tcell><table><columns><col width=\"100%\"/></columns><trow><tcell height=\"21mm\"><text "
    "width=\"68mm\" align=\"left\" fontsize=\"10pt\">I accept the invoice</text><div "
    "position=\"absolute\" top=\"20mm\" height=\"1mm\"><line pencolor=\"#000000\" align=\"left\" "
    "width=\"68mm\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"68mm\" y2=\"0mm\"/></div></tcell>"
    "</trow><trow><tcell><text textalign=\"center\" width=\"68mm\" align=\"left\">purchaser "
    "(signature)</text></tcell></trow></table></tcell>";
// The opening of the table's last row: no space below it.
constexpr char kLastRow[] = "<trow cellpadding-bottom=\"0mm\">";
// Two equal columns, one for each column of the block matrix. The table may not break and stays
// with what comes before it, so the signatures do not end up split or alone on a page. Its cell
// padding of 2ln is what kLastRow cancels.
constexpr char kTableOpening[] =
    "<table transparent=\"on\" breakable=\"off\" keepwithprevious=\"on\" "
    "cellpadding-bottom=\"2ln\" cellpadding-top=\"1.0ln\" "
    "margin-top=\"2ln\"><columns><col width=\"50%\"/><col width=\"50%\"/></columns>";
// Worked out for A4 with 15 mm margins: the width is 210 - 2 x 15 = 180 mm and the top is 297 - 15
// = 282 mm, where the bottom margin begins. The box has no height attribute, unlike the one around
// a picture.
constexpr char kTextFooter[] =
    "<div transparent=\"on\" position=\"absolute\" left=\"15mm\" width=\"180mm\" "
    "top=\"282mm\"><text fontsize=\"8pt\" textalign=\"center\">Printed by us</text></div>";

// Builds an object of the class that goes with the kind, then gives it the kind and English. The
// caller owns the result. The kinds not named in the switch, among them the VAT, pro forma and
// internal invoices, share TRegularInvoice and differ by the stored kind alone.
std::unique_ptr<TBasicInvoice> DocumentOf(TDocumentKind kind) {
    std::unique_ptr<TBasicInvoice> document;
    switch (kind) {
        case kDocVatRR:
            document = std::make_unique<TRRInvoice>();
            break;
        case kDocReceipt:
            document = std::make_unique<TReceipt>();
            break;
        case kDocCorrectionInvoice:
            document = std::make_unique<TCrtInvoice>();
            break;
        case kDocCorrectionNote:
            document = std::make_unique<TCrtNote>();
            break;
        case kDocDailyReport:
            document = std::make_unique<TDailyReport>();
            break;
        default:
            document = std::make_unique<TRegularInvoice>();
            break;
    }
    // The cast gives null for a document that is not a TSaleDocument; such a document skips the
    // sample data and keeps what its constructor gave it.
    if (auto* sale = dynamic_cast<TSaleDocument*>(document.get()))
        FillSale(*sale, kind);
    // Set here for all documents, since those passed over by the cast above never reach FillSale.
    // Coming last, these two lines also win over any kind or language set earlier.
    document->GetData()->Kind = StoredKind(kind);
    document->GetData()->Language = translation::kLangEnglish;
    return document;
}

class LowerArea : public InvoiceScriptTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, so that the footer text is laid over the settings it
        // prepares and is not overwritten by them.
        InvoiceScriptTest::SetUp();
        settings_.AdFooter = "Printed by us";
    }

    // The lower area of one page of the document: the table's lines and the
    // footer's line, laid out on `sheet`.
    TMarkupLines Lower(TBasicInvoice& document, int copyType = 1,
                       const TPrinterPage& sheet = A4Sheet()) {
        TOpenScript script(Server(), sheet);
        script.Ready(document, settings_);
        script.WriteLowerArea(copyType);
        // The script ends with this call, so its width is copied to the fixture for tests that
        // check the number itself.
        signatureWidth_ = script.SignatureWidth;
        return script.Lines;
    }

    // Takes the matrix as rows of a left and a right block and stores it the way the settings keep
    // it: first the whole left column, then the whole right one. The right block of row 1 thus
    // lands at kMatrixRows + 1. At most kMatrixRows rows may be given, or the left column would
    // run into the right one. Rows not listed keep their zero-initialised entries.
    void SetMatrixRows(const std::vector<std::pair<TDocItem, TDocItem>>& rows) {
        TInvoiceMatrix matrix{};
        for (size_t row = 0; row < rows.size(); ++row) {
            matrix[row] = rows[row].first;
            matrix[kMatrixRows + row] = rows[row].second;
        }
        settings_.SetInvoiceMatrix(matrix);
    }

    // Width in millimetres from the latest call of Lower; zero until then.
    int signatureWidth_ = 0;
};

TEST_F(LowerArea, TheDefaultMatrixGivesTheSignaturesThenTheFooter) {
    auto invoice = DocumentOf(kDocVat);
    EXPECT_EQ(Lower(*invoice),
              (TMarkupLines{kTableOpening,
                            std::string(kLastRow) + kRecipientCell + kIssuerCell + "</trow>",
                            // The footer's row holds nothing else: it takes no
                            // room, the footer goes to the bottom margin.
                            "</table>", kTextFooter}));
    // Half of the 180 mm between the margins, less 5 mm, times 0.8: (90 - 5) x 0.8 = 68.
    EXPECT_EQ(signatureWidth_, 68);
}

// Asks the script block by block without laying anything out. For some kinds the switches decide;
// others fix the answer, so those rows set the switches against the expected result where the two
// can differ.
TEST_F(LowerArea, BlocksPrintableByKindAndSwitch) {
    struct TCase {
        TDocumentKind kind;
        bool issuerSwitch;
        bool recipientSwitch;
        bool issuer;
        bool recipient;
    };
    const TCase cases[] = {
        {kDocVat, true, true, true, true},
        {kDocVat, false, false, false, false},
        {kDocProForma, false, true, false, true},
        // The RR invoice always carries both, the receipt its issuer's, the
        // correction invoice its recipient's.
        {kDocVatRR, false, false, true, true},
        {kDocReceipt, false, false, true, false},
        {kDocCorrectionInvoice, false, false, false, true},
        // The internal invoice never has a recipient's signature.
        {kDocInternal, true, true, true, false},
        {kDocCorrectionNote, true, true, true, true},
    };
    for (const TCase& c : cases) {
        settings_.PrintIssuerSignature = c.issuerSwitch;
        settings_.PrintRecipientSignature = c.recipientSwitch;
        auto document = DocumentOf(c.kind);
        TOpenScript script(Server());
        script.Ready(*document, settings_);
        EXPECT_EQ(script.IsLowerItemPrintable(diIssuerSignature), c.issuer) << c.kind;
        EXPECT_EQ(script.IsLowerItemPrintable(diRecipientSignature), c.recipient) << c.kind;
        // These answers do not depend on the kind or on the signature switches. An empty place
        // never prints. The footer counts as printable here even though its own switch decides
        // later whether any text appears.
        EXPECT_FALSE(script.IsLowerItemPrintable(diNone));
        EXPECT_TRUE(script.IsLowerItemPrintable(diFooter));
        EXPECT_TRUE(script.IsLowerItemPrintable(diGeneric));
    }
}

// Switching off one signature must not move the other: an empty cell holds the place on the right,
// so the recipient's stays in the left column. The row goes only when neither cell has anything to
// print.
TEST_F(LowerArea, ASignatureSwitchedOffLeavesItsCellEmpty) {
    settings_.PrintIssuerSignature = false;
    auto invoice = DocumentOf(kDocVat);
    const TMarkupLines lines = Lower(*invoice);
    // Four entries are expected: the table's opening, the signature row, its closing tag and the
    // footer. The check protects the index used below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], std::string(kLastRow) + kRecipientCell + "<tcell/></trow>");
    // Both off: the row prints nothing and is left out.
    settings_.PrintRecipientSignature = false;
    EXPECT_EQ(Lower(*invoice), (TMarkupLines{kTableOpening, "</table>", kTextFooter}));
}

// The declaration of this kind is longer, so it is set in 8pt instead of 10pt and its cell is 5 mm
// taller. The signature line moves down by the same 5 mm, from 20 to 25, and still ends at the
// bottom of the cell.
TEST_F(LowerArea, AnRRInvoiceGetsTallerCellsAndTheSmallerDeclaration) {
    auto invoice = DocumentOf(kDocVatRR);
    const TMarkupLines lines = Lower(*invoice);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(Has(lines[1],
                    "<tcell height=\"26mm\"><text width=\"68mm\" align=\"left\" "
                    "fontsize=\"8pt\">I declare that I am a flat-rate farmer"))
        << lines[1];
    EXPECT_TRUE(Has(lines[1], "top=\"25mm\""));
    EXPECT_TRUE(Has(lines[1], ">supplier (signature)</text>"));
    EXPECT_TRUE(Has(lines[1], ">purchaser (signature)</text>"));
    // The row holds both cells, so no trace of the usual height may remain: if just the
    // recipient's cell had grown, the two signature lines would stand at different heights.
    EXPECT_FALSE(Has(lines[1], "21mm"));
}

TEST_F(LowerArea, TheFacsimileReplacesTheIssuersLineAndMaySkipCopies) {
    settings_.PrintIssuerFacsimile = true;
    // Path, width and height in millimetres, then the scaling, where 0 is written as "fast" and
    // the 1 used for the footer picture as "quality". The last value is SkipOnCopies, which the
    // loop overwrites.
    settings_.IssuerFacsimileImage = {"/stamp.png", 50, 25, 0, true, false};
    const std::string stamp =
        "<tcell><img src=\"/stamp.png\" width=\"50mm\" height=\"25mm\" "
        "scaling=\"fast\" align=\"right\"/></tcell>";
    struct TCase {
        bool skipOnCopies;
        int copyType;
        bool picture;
    };
    // Only copy type 2 loses the stamp, and only when skipping is on. Types 3 and 4 keep it, so a
    // test for "anything but 1" in the script would fail here.
    const TCase cases[] = {
        {false, 1, true}, {false, 2, true}, {true, 1, true},
        {true, 2, false}, {true, 3, true},  {true, 4, true},
    };
    for (const TCase& c : cases) {
        settings_.IssuerFacsimileImage.SkipOnCopies = c.skipOnCopies;
        auto invoice = DocumentOf(kDocVat);
        const TMarkupLines lines = Lower(*invoice, c.copyType);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(Has(lines[1], stamp), c.picture) << c.skipOnCopies << " " << c.copyType;
        // Stamp and signature line exclude each other: where the picture is dropped the ordinary
        // cell has to return, so that the copy can still be signed by hand.
        EXPECT_EQ(Has(lines[1], kIssuerCell), !c.picture) << c.skipOnCopies << " " << c.copyType;
    }
}

// Goes through the whole document instead of the lower area alone, to show that the copy type
// changes from page to page within one print. The first page keeps the stamp and what follows the
// page break has none.
TEST_F(LowerArea, OnlyTheCopyPageOfAPrintLosesTheFacsimile) {
    settings_.PrintIssuerFacsimile = true;
    settings_.IssuerFacsimileImage = {"/stamp.png", 50, 25, 1, true, true};
    auto invoice = DocumentOf(kDocVat);
    const TMarkupLines lines =
        layouttest::MakeDocument(Server(), *invoice, settings_, madeOn_, 0, 1);
    const auto pageBreak = std::find(lines.begin(), lines.end(), "<pagebreak />");
    // Without a page break the second range below would be empty, and its count of zero would pass
    // without having looked at a copy.
    ASSERT_NE(pageBreak, lines.end());
    const auto stamps = [](auto from, auto to) {
        return std::count_if(from, to, [](const std::string& l) { return Has(l, "/stamp.png"); });
    };
    EXPECT_EQ(stamps(lines.begin(), pageBreak), 1);
    EXPECT_EQ(stamps(pageBreak, lines.end()), 0);
}

// The footer is the last entry in every case, and an empty string when it is switched off, so the
// number of entries does not change. The "off" case has a picture set, which shows that the print
// switch comes before the choice of text or picture.
TEST_F(LowerArea, TheFooterAsTextOrPictureInTheBottomMargin) {
    struct TCase {
        const char* name;
        bool print;
        bool picture;
        bool skipOnCopies;
        int copyType;
        std::string footer;
    };
    // The box has the place and width of the text footer, but takes the picture's 12 mm as its
    // height. From 282 mm down that ends at 294, inside the 297 mm of the sheet.
    const std::string picture =
        "<div transparent=\"on\" position=\"absolute\" left=\"15mm\" width=\"180mm\" "
        "height=\"12mm\" top=\"282mm\"><img src=\"/ad.png\" width=\"120mm\" height=\"12mm\" "
        "scaling=\"quality\" align=\"center\"/></div>";
    const std::vector<TCase> cases = {
        {"off", false, true, false, 1, ""},
        {"text", true, false, false, 1, kTextFooter},
        {"picture", true, true, false, 2, picture},
        {"picture skipping copies, on the original", true, true, true, 1, picture},
        // The text takes the picture's place on a copy; its box has no
        // height and grows with the text.
        {"picture skipping copies, on a copy", true, true, true, 2, kTextFooter},
    };
    for (const TCase& c : cases) {
        settings_.PrintAdFooter = c.print;
        settings_.AdFooterAsImage = c.picture;
        settings_.AdFooterImage = {"/ad.png", 120, 12, 1, true, c.skipOnCopies};
        auto invoice = DocumentOf(kDocVat);
        const TMarkupLines lines = Lower(*invoice, c.copyType);
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // was written.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.footer) << c.name;
    }
}

// Unequal margins show which one goes where: the left one gives the position, 148 - 10 - 12 = 126
// gives the width and 210 - 20 = 190 the top. The text follows the base size, 10pt for a base of
// 12, and its markup characters are escaped.
TEST_F(LowerArea, OnAnA5SheetTheFooterSitsInItsBottomMargin) {
    const TFakePrinter a5 = TFakePrinter::Mm(148, 210);
    settings_.DocumentSpacing.MarginLeft = 10;
    settings_.DocumentSpacing.MarginRight = 12;
    settings_.DocumentSpacing.MarginBottom = 20;
    settings_.DocumentFont.BaseSize = 12;
    settings_.AdFooter = "a < b";
    auto invoice = DocumentOf(kDocVat);
    const TMarkupLines lines = Lower(*invoice, 1, a5);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "<div transparent=\"on\" position=\"absolute\" left=\"10mm\" width=\"126mm\" "
              "top=\"190mm\"><text fontsize=\"10pt\" textalign=\"center\">a &lt; b</text></div>");
    // (126 / 2 - 5) x 0.8 = 46.4, rounded up.
    EXPECT_EQ(signatureWidth_, 47);
}

TEST_F(LowerArea, RowsBelowTheProductsRowOnly) {
    struct TCase {
        const char* name;
        std::vector<std::pair<TDocItem, TDocItem>> rows;
        TMarkupLines lines;
    };
    // What counts is the position relative to the products row. Signatures and footer blocks above
    // it are not written here, and a matrix without such a row has nothing below it, so its
    // signature is left out as well. In both situations the table remains, empty, and the footer
    // entry is blank.
    const std::vector<TCase> cases = {
        // Products in the last row: an empty table and no footer.
        {"products last",
         {{diHeader, diNone},
          {diIssuerSignature, diRecipientSignature},
          {diFooter, diFooter},
          {diNone, diNone},
          {diNone, diNone},
          {diNone, diNone},
          {diNone, diNone},
          {diNone, diNone},
          {diNone, diNone},
          {diProducts, diProducts}},
         {kTableOpening, "</table>", ""}},
        // No footer block below the products: no footer, though it is on.
        {"no footer block",
         {{diFooter, diFooter}, {diProducts, diProducts}, {diNone, diIssuerSignature}},
         {kTableOpening, std::string(kLastRow) + "<tcell/>" + kIssuerCell + "</trow>", "</table>",
          ""}},
        // A block printed nowhere here keeps its cell, so the signature
        // beside it stays in its own column.
        {"footer beside the signature",
         {{diProducts, diProducts}, {diFooter, diIssuerSignature}},
         {kTableOpening, std::string(kLastRow) + "<tcell/>" + kIssuerCell + "</trow>", "</table>",
          kTextFooter}},
        {"no products row", {{diHeader, diIssuerSignature}}, {kTableOpening, "</table>", ""}},
    };
    for (const TCase& c : cases) {
        // Replaces the whole matrix, so a block placed by the previous case cannot linger in a
        // shorter one.
        SetMatrixRows(c.rows);
        auto invoice = DocumentOf(kDocVat);
        EXPECT_EQ(Lower(*invoice), c.lines) << c.name;
    }
}

// Rows keep the space that parts them; the last keeps none, as nothing
// follows it in the flow (the footer stands in the bottom margin).
TEST_F(LowerArea, OnlyTheLastRowLosesTheSpaceBelowIt) {
    SetMatrixRows({{diProducts, diProducts},
                   {diRecipientSignature, diNone},
                   {diFooter, diFooter},
                   {diNone, diIssuerSignature}});
    // The last row has to be found among the rows that print, not among those of the matrix. The
    // footer row between the two signatures yields no table row, yet the recipient's row must
    // still keep its space because the issuer's follows it.
    auto invoice = DocumentOf(kDocVat);
    EXPECT_EQ(
        Lower(*invoice),
        (TMarkupLines{kTableOpening, std::string("<trow>") + kRecipientCell + "<tcell/></trow>",
                      std::string(kLastRow) + "<tcell/>" + kIssuerCell + "</trow>", "</table>",
                      kTextFooter}));
}

// The same block in both places of a row is written once, in a cell spanning two columns. The
// expected text reuses kIssuerCell: adding the length of "<tcell>" to the pointer skips its plain
// opening tag, and the spanning one is put in front instead.
TEST_F(LowerArea, ASignatureAcrossBothColumnsSpansThem) {
    SetMatrixRows({{diProducts, diProducts}, {diIssuerSignature, diIssuerSignature}});
    auto invoice = DocumentOf(kDocVat);
    const TMarkupLines lines = Lower(*invoice);
    ASSERT_EQ(lines.size(), 4u);
    // The one cell of the default issuer's signature, spanning the row.
    EXPECT_EQ(lines[1], std::string(kLastRow) + "<tcell colspan=\"2\">" +
                            (kIssuerCell + std::string_view("<tcell>").size()) + "</trow>");
}

TEST_F(LowerArea, ADailyReportHasOnlyItsIssuersSignatureAndTheFooter) {
    // Neither the matrix nor the switch below asks for a signature, and still one is expected: the
    // daily report puts its issuer's into the right-hand column regardless of both.
    SetMatrixRows({{diProducts, diProducts}, {diNone, diNone}});
    settings_.PrintIssuerSignature = false;
    auto report = DocumentOf(kDocDailyReport);
    // Replaces the English set by DocumentOf, so the caption under the line is the Polish one.
    report->GetData()->Language = translation::kLangPolish;
    // This table is one entry, from its opening to its closing tag, unlike the separate entries of
    // the other kinds. Its spacing is tighter too, 1ln and 0.25ln against 2ln for both, and its
    // row keeps the padding that kLastRow would remove.
    EXPECT_EQ(Lower(*report),
              (TMarkupLines{
                  "<table transparent=\"on\" breakable=\"off\" keepwithprevious=\"on\" "
                  "cellpadding-bottom=\"1ln\" cellpadding-top=\"1.0ln\" "
                  "margin-top=\"0.25ln\"><columns><col width=\"50%\"/><col "
                  "width=\"50%\"/></columns><trow><tcell/><tcell><table><columns><col "
                  "width=\"100%\"/></columns><trow><tcell height=\"2.1cm\"><div "
                  "position=\"absolute\" top=\"20mm\" height=\"1mm\"><line pencolor=\"#000000\" "
                  "align=\"right\" width=\"68mm\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" "
                  "x2=\"68mm\" y2=\"0mm\"/></div></tcell></trow><trow><tcell><text "
                  "textalign=\"center\" width=\"68mm\" align=\"right\">wystawca "
                  "(podpis)</text></tcell></trow></table></tcell></trow></table>",
                  kTextFooter}));
}

TEST_F(LowerArea, TheLinesColourAndAnUnknownAlignment) {
    // The colour is stored with red in the lowest byte: 0x3366CC has CC as red, 66 as green and 33
    // as blue, and is written as #cc6633. A value that reads the same both ways would not show a
    // swapped order.
    settings_.DocumentColors.Lines = 0x3366CC;
    TItemAlignment alignments{};
    // The list is read, changed for one block and written back whole, so the other blocks keep
    // their alignment.
    settings_.GetInvoiceAlignments(alignments);
    for (TItemAlignmentPair& pair : alignments)
        if (pair.item == diIssuerSignature)
            pair.alignment = 7;
    settings_.SetInvoiceAlignments(alignments);
    auto invoice = DocumentOf(kDocVat);
    const TMarkupLines lines = Lower(*invoice);
    ASSERT_EQ(lines.size(), 4u);
    // For an alignment it does not know, the script leaves the attribute out instead of writing a
    // wrong one. The width therefore follows the colour directly, where kIssuerCell has
    // align="right" between them.
    EXPECT_TRUE(Has(lines[1], "<line pencolor=\"#cc6633\" width=\"68mm\"")) << lines[1];
    EXPECT_TRUE(Has(lines[1], "<text textalign=\"center\" width=\"68mm\">seller")) << lines[1];
}

}  // namespace
