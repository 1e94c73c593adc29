/*
 * Turns one sales document, correction or daily report into page markup. Make runs the steps in
 * order: it resolves the document's class, sets the metrics, activates the document language, then
 * writes a header, the requested copies and a footer into the lines that Script points at. A copy
 * is built from a matrix of two columns: the rows above the products form the upper area, the
 * items and amounts follow, and the rows below the products hold signatures and the footer. When
 * stacked parties cost a second page, the whole document is written again with a changed matrix
 * and the shorter result may be kept.
 */
#include "layout/invoice_script.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/core/my_application.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "layout/document_language_scope.h"
#include "layout/millimetres.h"
#include "layout/running_line.h"
#include "layout/script_functions.h"
#include "layout/unbroken_text.h"
#include "model/amount_text.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "model/derived_amounts.h"
#include "model/margin_invoice.h"
#include "model/payment_terms.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model/sale_document.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "platform/translation/shells.h"
#include "shell/settings/kept_content.h"
#include "shell/settings/margin_scheme.h"
#include "shell/settings/my_settings.h"

namespace {

// A text of the active document language; a "||" of the language's text
// breaks the line (the engine's hard break), one in an argument does not.
template <typename... Args>
WideString DocText(std::string_view section, std::string_view key, const Args&... args) {
    // The arguments are converted to wide text and handed over with their count, so a text without
    // arguments passes a count of 0.
    return GLS_LngLinesW(section, key, kMarkupLineBreak, GLS_StrArgsW(WideString(args)...),
                         static_cast<int>(sizeof...(args)));
}

// A text of the reference document language, Polish, whatever document
// language is active: the wording the law gives in Polish.
WideString PolishDocText(std::string_view section, std::string_view key) {
    const translation::TLanguageRecord* polish =
        translation::DocLanguages().FindByCode(translation::kLangPolish);
    // Without a Polish record the result is empty, which MarginSchemeNote copes with by printing
    // the document language's wording alone.
    if (polish == nullptr)
        return {};
    // The active language is remembered and put back after the one lookup; otherwise the rest of
    // the document would go on in Polish.
    const int active = GLS_GetActiveShell();
    polish->Activate();
    WideString text = DocText(section, key);
    GLS_ActivateShell(active);
    return text;
}

// Lengths in lines of text, so they grow with the font: 0.25 gives "0.25ln".
std::string Ln(double value) {
    return FloatToCanonicalText(value) + "ln";
}

// ` name="value"`, or nothing for an empty value (an alignment code outside
// the three has no name, and the engine refuses an empty keyword).
std::string OptionalAttr(const char* name, const std::string& value) {
    if (value.empty())
        return {};
    return std::string(" ") + name + "=\"" + value + "\"";
}

bool CheckPaper(bool fits, const char* key) {
    if (fits)
        return true;
    translation::ShowMessageBox(GLS_LngStrW("ERRORS", key), translation::kMbError);
    return false;
}

// What a kind prints beyond what every kind prints: the date of sale and
// the agreement (when the document names one) under the dates; the issuer's
// and the recipient's signature fields whatever the layout settings say, or
// never the recipient's.
struct TKindPrintout {
    bool SaleDate = true;
    bool Agreement = true;
    bool IssuerSignature = false;
    bool RecipientSignature = false;
    bool NoRecipientSignature = false;
};

// Members not named in a case keep the defaults of TKindPrintout. A receipt, for example, turns
// off the sale date and forces the issuer's signature, while its agreement line stays on. A
// correction invoice drops both lines under the dates and forces only the recipient's signature.
TKindPrintout KindPrintoutOf(TDocumentKind kind) {
    switch (kind) {
        case kDocVatRR:
            return {.IssuerSignature = true, .RecipientSignature = true};
        case kDocCorrectionNote:
            return {.SaleDate = false, .Agreement = false};
        case kDocCorrectionInvoice:
            return {.SaleDate = false, .Agreement = false, .RecipientSignature = true};
        case kDocReceipt:
            return {.SaleDate = false, .IssuerSignature = true};
        case kDocInternal:
            return {.Agreement = false, .NoRecipientSignature = true};
        case kDocVat:
        case kDocVatMp:
        case kDocProForma:
        case kDocMargin:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return {};
    }
    return {};
}

}  // namespace

TInvoiceScript::TInvoiceScript(const TPrinterPage& sheet, Network::TRequestServer& server)
    : TDocRendererScriptBase(sheet, server) {
    AutoDimensions = true;
    AdjustPadding = true;
}

void TInvoiceScript::ApplySettings(const TMySettings& settings) {
    Colors = settings.DocumentColors;
    Spacing = settings.DocumentSpacing;
    Font = settings.DocumentFont;
    // The matrix is stored column after column: cell (0, 2) is at index 2 and cell (1, 2) at
    // kMatrixRows + 2. MatrixCell and SideBySideMatrix rely on the same formula.
    for (int column = 0; column < kMatrixColumns; ++column)
        for (int row = 0; row < kMatrixRows; ++row)
            Matrix[column * kMatrixRows + row] = settings.GetInvoiceMatrix(column, row);
    settings.GetInvoiceAlignments(Alignments);
    GUILanguage = settings.GUILanguage;
    PrintLogo = settings.PrintLogo;
    Logo = settings.LogoImage;
    PrintIssuerSignature = settings.PrintIssuerSignature;
    PrintIssuerFacsimile = settings.PrintIssuerFacsimile;
    Facsimile = settings.IssuerFacsimileImage;
    PrintAdFooter = settings.PrintAdFooter;
    AdFooterAsImage = settings.AdFooterAsImage;
    AdFooter = settings.AdFooter;
    AdFooterImage = settings.AdFooterImage;
    PrintRecipientSignature = settings.PrintRecipientSignature;
    PaymentTimingAsDate = settings.PaymentTimingAsDate;
    MarginScheme = settings.MarginScheme;
}

// Runs at the start of Make and answers false when the paper does not pass, before anything is
// written. After it the class pointers and the font attribute strings match the current Document
// and settings, so Document and the settings must be in place before Make is called.
bool TInvoiceScript::Prepare() {
    if (!IsPaperA5(PageSheet()))
        return false;
    RegularInvoice = nullptr;
    RRInvoice = nullptr;
    DailyReport = nullptr;
    Receipt = nullptr;
    MarginInvoice = nullptr;
    CrtInvoice = nullptr;
    CrtNote = nullptr;
    SaleDocument = nullptr;
    // A cast gives null when the document is of another class, and later methods test for that.
    // More than one pointer can be set at once: WriteAmounts looks at RRInvoice and MarginInvoice
    // inside its branch for SaleDocument.
    RegularInvoice = dynamic_cast<TRegularInvoice*>(Document);
    RRInvoice = dynamic_cast<TRRInvoice*>(Document);
    DailyReport = dynamic_cast<TDailyReport*>(Document);
    Receipt = dynamic_cast<TReceipt*>(Document);
    MarginInvoice = dynamic_cast<TMarginInvoice*>(Document);
    CrtInvoice = dynamic_cast<TCrtInvoice*>(Document);
    CrtNote = dynamic_cast<TCrtNote*>(Document);
    SaleDocument = dynamic_cast<TSaleDocument*>(Document);

    // Built once here from the colours and styles, then pasted into the markup by the methods that
    // write headings, cells and paragraphs.
    OuterTextFont = MakeFontStr(Colors.OuterText, Font.OuterText);
    OuterHeaderTextFont = MakeFontStr(Colors.OuterHeaderText, Font.OuterHeaderText);
    CellTextFont = MakeFontStr(Colors.CellText, Font.CellText);
    HeaderTextFont = MakeFontStr(Colors.HeaderText, Font.HeaderText);
    ParagraphSpacing = "margin-bottom=\"" + Ln(Spacing.Interline) + "\"";

    FontColor = Colors.OuterText;
    FontStyle = Font.OuterText;
    FontFace = Font.Name;
    return true;
}

void TInvoiceScript::SetMetrics() {
    // Rounded, not truncated: 0.29 x 100 is a hair below 29 in doubles.
    Interline = static_cast<int>(std::lround(Spacing.Interline * 100.0 + 100.0));
    PaddingLeft = Spacing.MarginLeft;
    // A first value only; the last statement of this method replaces it, because the final top
    // margin depends on the small font size and the line spacing computed in between.
    PaddingTop = Spacing.MarginTop;
    PaddingBottom = Spacing.MarginBottom;
    PaddingRight = Spacing.MarginRight;
    TDocRendererScriptBase::SetMetrics();
    const int size = Font.BaseSize;
    FontSize = size;
    // The other sizes are derived from the base size and rounded to whole points. Base 10 gives
    // cells 9 (from 9.5), small 8 (from 8.75) and large 12 (from 11.5). A base of 7 or less keeps
    // its size in cells, as 5 per cent less would round down to a whole point less.
    CellFontSize = size > 7 ? static_cast<int>(std::floor(size - size * 0.05)) : size;
    SmallFontSize = static_cast<int>(std::floor(size - size * 0.125));
    LargeFontSize = static_cast<int>(std::ceil(size * 0.15 + size));
    // The running line of a document of several pages stands in the top
    // margin, set at the document's line spacing; where the margin cannot
    // hold it clear of the printer's strip with a millimetre to spare above
    // the content, the printout's margin grows (the setting stays as the
    // user made it).
    PaddingTop = MarginTopForRunningLine(Spacing.MarginTop, SmallFontSize, Interline);
}

// Without a document this throws, and on refused paper it returns with `output` untouched.
// Otherwise `output` is emptied and filled, and Script is left pointing at it. The order matters:
// Prepare fills the strings and pointers that the writing uses, and the metrics and Title must
// stand before the first page asks for them.
void TInvoiceScript::Make(TMarkupLines& output) {
    if (Document == nullptr)
        throw std::logic_error("TInvoiceScript::Make without a document");
    if (!Prepare())
        return;
    // A document an earlier version kept with a second currency or a fund
    // past the largest amount goes out without it, the user told first (in
    // the interface's language, before the document's is active).
    const TAmountsLeftOut leftOut(Server(), *Document);
    if (!leftOut.Warning().empty())
        translation::ShowMessageBox(UTF8ToUnicode_2(leftOut.Warning()), translation::kMbWarning);
    output.clear();
    Script = &output;
    SetMetrics();
    Title = Document->GetData()->Number.GetValue();
    // The document language never outlives Make, whichever way Make is left.
    const TDocumentLanguageScope language(
        static_cast<int>(Document->GetData()->Language.GetValue()), GUILanguage);
    // The first writing uses the matrix as set. It remains the result unless the second attempt
    // below proves shorter.
    WriteDocument();
    // The parties stacked one above the other take the room of one more
    // block. When that alone sends a short document on to a second page,
    // the parties stand side by side instead; a document that needs more
    // pages anyway keeps the grid as set.
    TInvoiceMatrix sideBySide;
    if (!SideBySideMatrix(sideBySide))
        return;
    const std::vector<int> stacked = CopyPageCounts(output);
    // Only a longest copy of exactly 2 pages is worth a second attempt: one page needs no saving,
    // and 3 or more keep the grid. An empty list means the pages could not be counted, and the
    // first writing stands.
    if (stacked.empty() || *std::max_element(stacked.begin(), stacked.end()) != 2)
        return;
    // Matrix is swapped only for the second writing, which reads it through MatrixCell, and goes
    // back on both ways out. Without that, the user's grid would stay changed for the next Make,
    // and Script would point at a local that is gone.
    const TInvoiceMatrix kept = Matrix;
    Matrix = sideBySide;
    TMarkupLines narrower;
    Script = &narrower;
    try {
        WriteDocument();
    } catch (...) {
        Matrix = kept;
        Script = &output;
        throw;
    }
    Matrix = kept;
    Script = &output;
    const std::vector<int> pages = CopyPageCounts(narrower);
    // The second version replaces the first only when it has as many copies and each fits one
    // page. An original and a copy counted as {2, 2} must become {1, 1}; {1, 2} leaves the stacked
    // version in place.
    if (pages.size() == stacked.size() &&
        std::all_of(pages.begin(), pages.end(), [](int count) { return count == 1; }))
        output = std::move(narrower);
}

// May run twice within one Make, with a different matrix and target, so what it leaves in the
// members must not depend on having run before.
void TInvoiceScript::WriteDocument() {
    GenerateHeader();
    WriteCopies();
    GenerateFooter();
}

// Answers true and fills `matrix` only when the recipient can move up beside the issuer without
// displacing anything printed; `matrix` is untouched when it answers false. The daily report is
// left out because its upper area does not come from the matrix at all.
bool TInvoiceScript::SideBySideMatrix(TInvoiceMatrix& matrix) const {
    if (Document->GetKind() == kDocDailyReport || Document->GetKind() == kDocCorrectionNote)
        return false;
    // The scan goes row by row, left cell before right. It takes the first issuer, then the first
    // recipient in the same column on a lower row; a recipient above the issuer or in the other
    // column leaves recipientRow at -1, and the attempt ends.
    int issuerRow = -1;
    int recipientRow = -1;
    int column = -1;
    for (int row = 0; row < kMatrixRows; ++row)
        for (int c = 0; c < kMatrixColumns; ++c) {
            if (MatrixCell(c, row) == diIssuer && issuerRow < 0) {
                issuerRow = row;
                column = c;
            }
            if (MatrixCell(c, row) == diRecipient && recipientRow < 0 && issuerRow >= 0 &&
                c == column && row > issuerRow)
                recipientRow = row;
        }
    // The recipient must actually be printed, and a row must exist below it, because the next test
    // looks there for the products.
    if (issuerRow < 0 || recipientRow < 0 || recipientRow + 1 >= kMatrixRows ||
        !IsCellFilled(column, recipientRow))
        return false;
    // Works because the matrix has two columns: 0 gives 1 and 1 gives 0.
    const int other = 1 - column;
    // Nothing printed beside either party, nothing between them, and the
    // products straight after the recipient.
    if (IsCellFilled(other, issuerRow) || IsCellFilled(other, recipientRow) ||
        MatrixCell(other, issuerRow) == diProducts || MatrixCell(other, recipientRow) == diProducts)
        return false;
    // A printed block between the parties would lose its place in the order, so a single filled
    // row is enough to give up.
    for (int row = issuerRow + 1; row < recipientRow; ++row)
        if (IsRowFilled(row))
            return false;
    if (MatrixCell(0, recipientRow + 1) != diProducts &&
        MatrixCell(1, recipientRow + 1) != diProducts)
        return false;
    // With issuer and recipient in column 0 of rows 1 and 2 and nothing beside them, row 1 becomes
    // issuer and recipient, and row 2 becomes empty in both cells. The upper area then ends one
    // row sooner.
    matrix = Matrix;
    const auto at = [](int c, int row) { return static_cast<size_t>(c * kMatrixRows + row); };
    matrix[at(other, issuerRow)] = diRecipient;
    // The recipient's row is left with the unprinted block beside it in
    // both cells, so it prints nothing.
    matrix[at(column, recipientRow)] = MatrixCell(other, recipientRow);
    return true;
}

std::vector<int> TInvoiceScript::CopyPageCounts(const TMarkupLines& lines) {
    // Laying out pages needs a GUI application for its fonts. Without one the list is empty, and
    // Make keeps its first version.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    std::string markup;
    // The lines are joined into one text because the parser takes the document as a whole.
    for (const std::string& line : lines)
        markup += line + "\r\n";
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup));
    // Each copy is counted once, by its first page, which also carries the number of pages in that
    // copy. Two copies of 2 pages each make four layout pages but the list {2, 2}.
    std::vector<int> counts;
    for (const pagemarkup::TLayoutPage& page : layout.pages)
        if (page.sectionNumber == 1)
            counts.push_back(page.sectionCount);
    return counts;
}

void TInvoiceScript::WriteCopies() {
    // A daily report goes out as one page set whatever print mode is chosen.
    const int mode = Document->GetKind() == kDocDailyReport ? 1 : PrintMode;
    const auto pageBreak = [this] { AppendMarkup("<pagebreak />"); };
    switch (mode) {
        case 0:
            // No break after the original when no copy follows: a trailing
            // break would feed a blank sheet.
            WritePage(kCopyOriginal);
            // With Copies at 2 the sequence is original, break, copy, break, copy; with 0 the
            // original stands alone.
            for (unsigned i = 1; i <= Copies; ++i) {
                pageBreak();
                WritePage(kCopyCopy);
            }
            break;
        case 1:
            WritePage(kCopyOriginal);
            break;
        case 2:
            WritePage(kCopyCopy);
            break;
        case 3:
            WritePage(kCopyOriginalOrCopy);
            break;
        case 4:
            // Two sheets with the same caption, since neither is marked as the original.
            WritePage(kCopyOriginalOrCopy);
            pageBreak();
            WritePage(kCopyOriginalOrCopy);
            break;
        case 5:
            WritePage(kCopyNoCaption);
            break;
        default:
            // Any mode outside 0 to 5 gives two sets without a caption.
            WritePage(kCopyNoCaption);
            pageBreak();
            WritePage(kCopyNoCaption);
            break;
    }
}

// Writes one whole copy, which may run over several sheets. The running line goes first, then the
// blocks above the products, the items or the note's content, the amounts and finally the
// signatures. The order is the order on paper, since each step appends to the same lines.
void TInvoiceScript::WritePage(int copyType) {
    AppendMarkup(MakePageNumbers(copyType));
    WriteUpperArea(copyType);
    if (Document->GetKind() == kDocCorrectionNote)
        WriteCrtNoteContent();
    else
        WriteItemsTable();
    {
        // The amounts, payment and remarks stay with the end of the table
        // above them, as the signatures stay with them.
        KeepParagraphsWithPrevious = true;
        // Clears the flag when the block is left, also when WriteAmounts throws. The script object
        // outlives the call, and a flag left set would tie later paragraphs to whatever stands
        // before them.
        struct TReset {
            bool& flag;
            ~TReset() { flag = false; }
        } reset{KeepParagraphsWithPrevious};
        WriteAmounts(copyType);
    }
    WriteLowerArea(copyType);
}

TDocItem TInvoiceScript::MatrixCell(int column, int row) const {
    // There is no range check: the column must be 0 or 1 and the row from 0 to kMatrixRows - 1.
    return Matrix[static_cast<size_t>(column * kMatrixRows + row)];
}

std::string TInvoiceScript::KindSection() const {
    return GetDocLangSection(Document->GetKind());
}

void TInvoiceScript::WriteUpperArea(int copyType) {
    // The daily report has a fixed upper area of its own, so the user's matrix has no say in it.
    if (Document->GetKind() == kDocDailyReport) {
        WriteDailyReportUpperArea(copyType);
        return;
    }
    AppendMarkup(
        "<table transparent=\"on\"><columns><col width=\"50%\"/><col width=\"50%\"/></columns>");
    for (int row = 0; row < kMatrixRows; ++row) {
        const TDocItem left = MatrixCell(0, row);
        const TDocItem right = MatrixCell(1, row);
        // The upper area ends at the products, whichever cell holds them, and also at the first
        // row with both cells empty. The rows after the products are picked up by WriteLowerArea.
        if ((left == diNone && right == diNone) || left == diProducts || right == diProducts)
            break;
        // A row can name blocks and still print nothing, such as a logo that is turned off beside
        // an undefined recipient. Skipping it saves its height, and the rows below it still print.
        if (!IsRowFilled(row))
            continue;
        // The same block in both cells means one cell across the full width, written once.
        const bool spans = left == right;
        AppendMarkup("<trow>");
        for (int column = 0; column < (spans ? 1 : 2); ++column) {
            const TDocItem block = MatrixCell(column, row);
            const uint8_t alignment = FindItemAlignment(block, Alignments);
            std::string cell = "<tcell" + OptionalAttr("textalign", AlignmentName(alignment));
            if (spans)
                cell += " colspan=\"2\"";
            cell += " padding-bottom=\"" + Ln(Spacing.VerticalSpacing) + "\"";
            // The padding goes on the inner sides only, so two columns stand 1 cm apart and their
            // outer edges stay flush with the margins.
            if (!spans)
                cell += column == 0 ? " padding-right=\"0.5cm\"" : " padding-left=\"0.5cm\"";
            AppendMarkup(cell + ">");
            // A block that is not printed still gets its empty cell; without it the right block
            // would slide into the left column.
            if (IsCellFilled(column, row))
                WriteBlock(block, alignment, copyType);
            AppendMarkup("</tcell>");
        }
        AppendMarkup("</trow>");
    }
    AppendMarkup("</table>");
}

// Three rows in a single half-width column: the title, the issue and transaction dates, and the
// issuer. The issuer's caption prints even when the document has no issuer, with empty text under
// it.
void TInvoiceScript::WriteDailyReportUpperArea(int copyType) {
    const TBasicDocumentData& data = *Document->GetData();
    AppendMarkup("<table transparent=\"on\" cellpadding-bottom=\"" + Ln(Spacing.VerticalSpacing) +
                 "\"><columns><col width=\"50%\"/></columns>");
    AppendMarkup("<trow><tcell>" + MakeTitle(copyType) + "</tcell></trow>");
    // DailyReport is null if the document claims this kind but is of another class; the null date
    // then takes the place of the sale date.
    const TDateTime saleDate = DailyReport != nullptr ? DailyReport->GetDateOfSale() : kNullDate;
    WideString dates =
        DocText("DAILYREPORT", "IssueDate", DateToDocText(data.IssueDate.GetValue(), false));
    AppendLine(dates, DocText("DAILYREPORT", "TransactionDate", DateToDocText(saleDate, false)));
    AppendMarkup("<trow><tcell>" + StrForRender(dates) + "</tcell></trow>");
    const TCustomer* issuer = Document->GetIssuer();
    AppendMarkup("<trow><tcell><p " + OuterHeaderTextFont + " " + ParagraphSpacing + ">" +
                 StrForRender(DocText("DAILYREPORT", "Drawer")) + "</p><text>" +
                 StrForRender(issuer != nullptr ? TrimBlanksW(issuer->GetPartyBlock(Document))
                                                : WideString()) +
                 "</text></tcell></trow>");
    AppendMarkup("</table>");
}

// Decides for the upper area whether a cell prints. Only the empty cell, the logo and the
// recipient can be unfilled; every other block counts as filled, including those WriteBlock writes
// nothing for. The lower area uses its own test, IsLowerItemPrintable.
bool TInvoiceScript::IsCellFilled(int column, int row) const {
    switch (MatrixCell(column, row)) {
        case diNone:
            return false;
        case diLogo:
            return PrintLogo;
        case diRecipient:
            return !Document->GetData()->UndefinedRecipient.GetValue();
        default:
            return true;
    }
}

bool TInvoiceScript::IsRowFilled(int row) const {
    return IsCellFilled(0, row) || IsCellFilled(1, row);
}

void TInvoiceScript::WriteBlock(TDocItem block, uint8_t alignment, int copyType) {
    switch (block) {
        case diHeader:
            AppendMarkup(MakeTitle(copyType));
            break;
        case diIssuer:
            AppendMarkup(MakeIssuer());
            break;
        case diRecipient:
            AppendMarkup(MakeRecipient());
            break;
        case diDateLocation:
            AppendMarkup(MakeDates());
            break;
        case diLogo:
            AppendMarkup(MakeLogo(alignment));
            break;
        // Signatures, the footer and the products belong further down the page, so their cells
        // stay empty here.
        default:
            break;
    }
}

std::string TInvoiceScript::MakeTitle(int copyType) {
    const TBasicDocumentData& data = *Document->GetData();
    const WideString number = data.Number.GetValue();
    // The number is passed for each of four arguments of the heading text. Under the heading come
    // the legal note, when there is one, and the copy's caption, all joined into one text before
    // it is rendered.
    WideString text = DocText(KindSection(), "Header", number, number, number, number);
    // The wording the law asks of the kind (cash accounting, the margin
    // scheme) belongs under the title; kinds that need none lack the key.
    const WideString legalNote = Document->GetKind() == kDocMargin
                                     ? MarginSchemeNote()
                                     : DocText(KindSection(), "LegalNote");
    if (!TrimBlanksW(legalNote).empty())
        AppendLine(text, legalNote);
    if (Document->GetKind() != kDocDailyReport) {
        // A copy without a caption still takes its line, so that every
        // page's title is as tall.
        AppendLine(text, CopyCaption(copyType));
    }
    return "<text fontsize=\"" + IntToAnsiText(LargeFontSize) + "pt\" " + OuterHeaderTextFont +
           ">" + StrForRender(text) + "</text>";
}

// Chooses the wording by the scheme printed for this document, or the general note when the scheme
// has no key. With Polish as the document language both lookups give the same text, which prints
// once; with another language its own wording follows on the next line.
WideString TInvoiceScript::MarginSchemeNote() const {
    const std::string_view scheme = MarginSchemeKey(PrintedMarginScheme(*Document, MarginScheme));
    const std::string_view key = scheme.empty() ? std::string_view("LegalNote") : scheme;
    // The act's Polish wording on every margin invoice, the document
    // language's beside it when that says it in other words.
    WideString note = PolishDocText(KindSection(), key);
    const WideString own = DocText(KindSection(), key);
    if (!TrimBlanksW(own).empty() && own != note)
        AppendLine(note, own);
    return note;
}

std::string TInvoiceScript::MakeDates() {
    const TBasicDocumentData& data = *Document->GetData();
    const TKindPrintout printout = KindPrintoutOf(Document->GetKind());
    const std::string section = KindSection();
    WideString text;
    // A duplicate shows two dates, its own and the original's, and the original's is the
    // document's issue date. Any other document shows the issue date alone.
    if (data.Duplicate.GetValue()) {
        AppendLine(text, DocText("COMMONS", "DuplicateDate",
                                 DateToDocText(data.DuplicateDate.GetValue(), false)));
        AppendLine(text, DocText("COMMONS", "OriginalDate",
                                 DateToDocText(data.IssueDate.GetValue(), false)));
    } else {
        AppendLine(
            text, DocText("COMMONS", "IssueDate", DateToDocText(data.IssueDate.GetValue(), false)));
    }
    if (printout.SaleDate) {
        // Without sale data the line still prints its caption, with an empty date.
        const TSaleDocumentData* sale =
            SaleDocument != nullptr ? SaleDocument->GetSaleData() : nullptr;
        const WideString saleDate = sale != nullptr ? DateToDocText(sale->SaleDate.GetValue(),
                                                                    sale->ContinuousSale.GetValue())
                                                    : WideString();
        AppendLine(text, DocText(section, "TransactionDate", saleDate));
        // An empty line added to text that is already there makes a blank line, which parts the
        // sale date from the agreement and the place.
        AppendLine(text, WideString());
    }
    // Both conditions are needed: the kind must print agreements and the document must name one.
    const WideString agreement = data.Agreement.GetValue();
    if (!agreement.empty() && printout.Agreement)
        AppendLine(text, DocText(section, "Agreement", agreement));
    // The place the document was issued at, as it keeps it: the settings'
    // place when it was made, whatever they say now.
    const WideString place = data.IssuePlace.GetValue();
    if (!place.empty())
        AppendLine(text, DocText("COMMONS", "IssuePlace", place));
    return "<text>" + StrForRender(TrimBlanksW(text)) + "</text>";
}

std::string TInvoiceScript::MakeIssuer() {
    // The RR invoice's issuer block holds its purchaser (who makes it out
    // when printed by the purchaser), in short; a note's holds the note's
    // own issuer, not the corrected invoice's seller.
    const TDocumentKind kind = Document->GetKind();
    const TCustomer* party = kind == kDocVatRR            ? Document->GetPurchaser()
                             : kind == kDocCorrectionNote ? Document->GetIssuer()
                                                          : Document->GetSupplier();
    // Without a party the text stays empty and the block still prints its caption.
    WideString text;
    if (party != nullptr)
        text = WithAccountKeptTogether(
            kind == kDocVatRR ? party->GetPartyBlock(Document) : party->GetContactBlock(Document),
            party->BankAccount.GetText());
    return PartyBlock(DocText(KindSection(), "Drawer"), text);
}

std::string TInvoiceScript::MakeRecipient() {
    const TDocumentKind kind = Document->GetKind();
    // The mirror image of MakeIssuer. On an RR invoice the supplier stands here with the contact
    // block, while the purchaser stands in the issuer's place with the shorter party block; a note
    // shows its own recipient.
    const TCustomer* party = kind == kDocVatRR            ? Document->GetSupplier()
                             : kind == kDocCorrectionNote ? Document->GetRecipient()
                                                          : Document->GetPurchaser();
    WideString text;
    if (party != nullptr)
        text = WithAccountKeptTogether(
            kind == kDocVatRR ? party->GetContactBlock(Document) : party->GetPartyBlock(Document),
            party->BankAccount.GetText());
    return PartyBlock(DocText(KindSection(), "Recipient"), text);
}

// Shared by the issuer and the recipient so that both have the same heading style and the same gap
// under it. Only the caption carries the heading font.
std::string TInvoiceScript::PartyBlock(const WideString& caption, const WideString& party) const {
    return "<p " + OuterHeaderTextFont + " " + ParagraphSpacing + ">" + StrForRender(caption) +
           "</p><text>" + StrForRender(WithShortWordsKeptTogether(TrimBlanksW(party))) + "</text>";
}

std::string TInvoiceScript::MakeLogo(uint8_t alignment) {
    if (!PrintLogo)
        return {};
    return MakeImage(Logo.FileName, Logo.Width, Logo.Height, Logo.Quality, alignment);
}

std::string TInvoiceScript::MakeImage(const std::string& file, int widthMm, int heightMm,
                                      int quality, uint8_t alignment) {
    // A picture as wide or as tall as the printable area (or given a
    // negative size) is narrowed to 1 mm less, so it never forces a page of
    // its own.
    const int printableWidth = PageWidthMm - Spacing.MarginLeft - Spacing.MarginRight;
    // Uses PaddingTop, not the setting's top margin, because SetMetrics may have raised it to make
    // room for the running line.
    const int printableHeight = PageHeightMm - PaddingTop - Spacing.MarginBottom;
    if (widthMm < 0 || widthMm >= printableWidth)
        widthMm = printableWidth - 1;
    if (heightMm < 0 || heightMm >= printableHeight)
        heightMm = printableHeight - 1;
    return "<img src=\"" + StrForRender(file) + "\" width=\"" + Mm(widthMm) + "\" height=\"" +
           Mm(heightMm) + "\" scaling=\"" + (quality != 0 ? "quality" : "fast") + "\"" +
           OptionalAttr("align", AlignmentName(alignment)) + "/>";
}

void TInvoiceScript::WriteCurrency() {
    const TBasicDocumentData& data = *Document->GetData();
    const uint32_t base = data.Currency.GetValue();
    const bool recalculated = Document->IsRecalculated();
    // A document in the home currency without recalculation needs no currency line; the daily
    // report states its currency even then.
    if (base == kHomeCurrencyId && !recalculated && Document->GetKind() != kDocDailyReport)
        return;
    // The RR section words its own currency lines, so that an RR printout
    // takes no line from the general invoice section.
    const std::string section =
        Document->GetKind() == kDocVatRR ? KindSection() : std::string("INVOICE");
    WideString text;
    if (recalculated) {
        // The rate is written with 4 decimals and, unlike the document's amounts, without the
        // document's currency.
        const WideString rate = UTF8ToUnicode_2(FormatAmountDocEx(
            Server(), RoundToMoney(static_cast<long double>(data.ExchangeRate.GetValue())), 0,
            false, 4));
        const WideString denominator = UTF8ToUnicode_2(IntToAnsiText(data.Denominator.GetValue()));
        // The direction follows the document's own currency. A foreign one prints the ratio as
        // denominator : rate, for example 100 units against their rate. A document in the home
        // currency names the recalculation currency instead and prints rate : denominator.
        if (base != kHomeCurrencyId)
            text =
                DocText(section, "CurrencyPLNExchange",
                        UTF8ToUnicode_2(CurrencyCaptionById(Server(), static_cast<int32_t>(base))),
                        denominator + u" : " + rate);
        else
            text = DocText(section, "PLNCurrencyExchange",
                           UTF8ToUnicode_2(CurrencyCaptionById(
                               Server(), static_cast<int32_t>(data.RecalcCurrency.GetValue()))),
                           rate + u" : " + denominator);
    } else {
        text = DocText(section, "Currency",
                       UTF8ToUnicode_2(CurrencyCaptionById(Server(), static_cast<int32_t>(base))));
    }
    AppendMarkup("<p " + ParagraphSpacing + " transparent=\"on\">" + StrForRender(text) + "</p>");
}

std::string TInvoiceScript::DocAmountText(Money value, int decimals) const {
    // One notation of the currency on a document: the item tables write a
    // foreign currency by its code ("USD"), so the amounts below them do too;
    // only the home currency keeps its sign where the document's language
    // reads it.
    const uint32_t currency = Document->GetData()->Currency.GetValue();
    // The finished amount is wrapped so that the figure and its currency do not part at a line
    // end. WriteAmounts asks for 2 decimals, and for 3 when it prints the fund's rate per unit.
    return KeptTogether(
        FormatAmountDocEx(Server(), value, currency, currency == kHomeCurrencyId, decimals));
}

std::string TInvoiceScript::AmountWords(Money value) const {
    // The words follow the document language, so this belongs within Make, while that language is
    // active.
    return AmountInWords(Server(), value, Document->GetData()->Currency.GetValue(),
                         kWordsDocumentLanguage);
}

void TInvoiceScript::WriteParagraph(const WideString& text, bool emphasised) {
    // KeepParagraphsWithPrevious is set by WritePage around WriteAmounts, which ties the
    // paragraphs to the table above them and to each other across a page end.
    AppendMarkup(
        "<p transparent=\"on\" " +
        (KeepParagraphsWithPrevious ? std::string(kKeptWithPrevious) + " " : std::string()) +
        (emphasised ? OuterHeaderTextFont + " " : std::string()) + ParagraphSpacing + ">" +
        StrForRender(text) + "</p>");
}

// Sale documents print the total, the payment and any conditions; correction invoices print the
// difference and the settlement. Documents that are neither go straight to the remarks, which
// close the block for all of them.
void TInvoiceScript::WriteAmounts(int) {
    const TDocumentKind kind = Document->GetKind();
    const std::string section = KindSection();
    // An amount in figures and in words, the two arguments of the amount
    // lines.
    const auto amountLine = [&](std::string_view textSection, std::string_view key, Money value) {
        return DocText(textSection, key, UTF8ToUnicode_2(DocAmountText(value, 2)),
                       UTF8ToUnicode_2(AmountWords(value)));
    };
    if (SaleDocument != nullptr) {
        const Money gross = Document->GetGrossValue();
        const Money fund = RRInvoice != nullptr ? RRInvoice->GetFundAmount() : 0;
        // The fund's lines need its flag and an amount above 0. They then replace the single total
        // with three paragraphs: the gross total, the declaration of the fund and the amount left
        // to pay.
        if (RRInvoice != nullptr && RRInvoice->GetCompensateFund() && fund > 0) {
            const uint32_t index = RRInvoice->GetFund();
            // The list is read for indexes 0 to 8; a larger one prints the declaration with an
            // empty fund name.
            const WideString fundName =
                index <= 8 ? GLS_GetListItemW2(section, "Funds", static_cast<int>(index))
                           : WideString();
            WriteParagraph(amountLine(section, "FundTotalGross", gross), true);
            const WideString fundText = UTF8ToUnicode_2(DocAmountText(fund, 2));
            // The two methods have different texts and arguments: a rate per unit is an amount of
            // money with 3 decimals, while otherwise the fund's percentage is printed.
            if (RRInvoice->GetFundMethod() == kFundPerUnit)
                WriteParagraph(
                    DocText(section, "FundDeclaration2", fundText,
                            UTF8ToUnicode_2(DocAmountText(RRInvoice->GetFundPerUnitRate(), 3)),
                            fundName),
                    false);
            else
                WriteParagraph(DocText(section, "FundDeclaration1", fundText,
                                       UTF8ToUnicode_2(TaxFractionToText(
                                           RRInvoice->GetFundPercent(), false, true)),
                                       fundName),
                               false);
            WriteParagraph(amountLine(section, "FundPayableAmount", RRInvoice->GetPayableAmount()),
                           true);
        } else {
            WriteParagraph(amountLine(section, "AmountInWords", gross), true);
        }
        // The zero-rate amount is stated only for a margin invoice that has its margin flag on and
        // has records, and only when that amount is not 0.
        if (kind == kDocMargin && MarginInvoice != nullptr && MarginInvoice->GetMarginFlag() &&
            MarginInvoice->GetRecords() != nullptr) {
            const Money zeroRate = MarginInvoice->GetRecords()->GetZeroRateTotal();
            if (zeroRate != 0)
                WriteParagraph(amountLine("MARGIN", "NilRateAmount", zeroRate), false);
        }
        const TPaymentTerms* terms = SaleDocument->GetPaymentTerms();
        // Missing payment terms are treated as terms to be skipped, so no payment line prints.
        const uint32_t mode = terms != nullptr ? terms->Mode.GetValue() : kPaySkip;
        // Internal documents print no payment lines whatever their terms say. Other modes than
        // cash and transfer print the mode alone, without a date or term.
        if (kind != kDocInternal && mode != kPaySkip) {
            WriteParagraph(DocText(section, "ModeOfPayment", PaymentModeText(mode)), false);
            if (mode == kPayCash || mode == kPayTransfer) {
                WriteParagraph(
                    DocText(section, "PaymentMaturity",
                            PaymentTermText(*Document,
                                            PrintedTermAsDueDate(*Document, PaymentTimingAsDate))),
                    false);
                const TSaleDocumentData* sale = SaleDocument->GetSaleData();
                // Nested under cash and transfer, so the ownership line prints only with those
                // modes, after the term of payment.
                if (sale != nullptr && sale->DelayedOwnershipTransfer.GetValue())
                    WriteParagraph(DocText(section, "DelayedOwnership"), false);
            }
        }
    } else if (CrtInvoice != nullptr) {
        WriteParagraph(amountLine(section, "TotalDiffInWords", Document->GetGrossValue()), true);
        const TCrtInvoiceData* correction = CrtInvoice->GetCorrectionData();
        // The settlement line prints even without correction data, with nothing after its caption.
        WriteParagraph(
            DocText(section, "SettlementMode",
                    correction != nullptr ? correction->Settlement.GetValue() : WideString()),
            false);
    }
    const WideString remarks = Document->GetData()->Remarks.GetValue();
    // The trimmed text serves only for this test: remarks of blanks alone print nothing, and other
    // remarks keep their own spacing.
    if (!TrimBlanksW(remarks).empty()) {
        // The note's section captions its remarks so they cannot be read as
        // part of the corrected content above them. The correction invoice's
        // section (and a user language) may lack the key; the remarks then
        // print as they are rather than not at all.
        const WideString text = DocText(section, "Remarks", remarks);
        // Written without WriteParagraph because it needs a top margin, so this paragraph does not
        // carry the mark that keeps paragraphs with the previous one.
        if (Document->GetKind() == kDocCorrectionNote)
            // A line's gap too: the content table above has no bottom padding.
            AppendMarkup("<p transparent=\"on\" margin-top=\"1ln\" " + ParagraphSpacing + ">" +
                         StrForRender(text.empty() ? remarks : text) + "</p>");
        else
            WriteParagraph(text.empty() ? remarks : text, false);
    }
}
int TInvoiceScript::ComputeSignatureWidth() const {
    // Four fifths of half the printable width less 5 mm, rounded up, worked
    // out in whole numbers so that no product of doubles lands a hair above
    // a whole mm.
    const int half = (PageWidthMm - Spacing.MarginLeft - Spacing.MarginRight) / 2 - 5;
    // Margins that leave no room give a width of 0 instead of a negative length in the markup.
    if (half <= 0)
        return 0;
    return (half * 4 + 4) / 5;
}

void TInvoiceScript::WriteLowerArea(int copyType) {
    // Must be set before any signature is built, because SignatureTable and MakeRecipientSignature
    // read it.
    SignatureWidth = ComputeSignatureWidth();
    // The daily report has one fixed signature, the issuer's in the right column, whatever the
    // matrix and the signature settings say. The empty first cell holds the left half open.
    if (Document->GetKind() == kDocDailyReport) {
        AppendMarkup(std::string("<table transparent=\"on\" ") + kKeptWholeWithPrevious +
                     " cellpadding-bottom=\"1ln\" cellpadding-top=\"1.0ln\" margin-top=\"" +
                     Ln(Spacing.Interline) +
                     "\"><columns><col width=\"50%\"/><col width=\"50%\"/></columns><trow><tcell/>"
                     "<tcell>" +
                     SignatureTable("2.1cm", 20, "right", std::string(),
                                    DocText("DAILYREPORT", "DrawerSignature")) +
                     "</tcell></trow></table>");
        AppendMarkup(MakeFooter(FindItemAlignment(diFooter, Alignments), copyType));
        return;
    }
    // The lower area starts after the first row that holds the products. A matrix without products
    // leaves `start` at the end, and no row is written.
    int start = kMatrixRows;
    for (int row = 0; row < kMatrixRows; ++row) {
        if (MatrixCell(0, row) == diProducts || MatrixCell(1, row) == diProducts) {
            start = row + 1;
            break;
        }
    }
    const std::string spacing = Ln(Spacing.VerticalSpacing);
    // The signatures never start a page alone: they take along the end of
    // what comes before them.
    AppendMarkup(std::string("<table transparent=\"on\" ") + kKeptWholeWithPrevious +
                 " cellpadding-bottom=\"" + spacing + "\" cellpadding-top=\"1.0ln\" margin-top=\"" +
                 spacing + "\"><columns><col width=\"50%\"/><col width=\"50%\"/></columns>");
    std::string footer;
    // The footer counts as printable but does not take part in the table's height, so it is told
    // apart from the blocks that do.
    const auto inFlow = [this](TDocItem block) {
        return IsLowerItemPrintable(block) && block != diFooter;
    };
    // Rows are collected first because the last one gets a different opening tag, and which one is
    // last is known only after the loop.
    std::vector<std::string> rows;
    for (int row = start; row < kMatrixRows; ++row) {
        const TDocItem left = MatrixCell(0, row);
        const TDocItem right = MatrixCell(1, row);
        if (!IsLowerItemPrintable(left) && !IsLowerItemPrintable(right))
            continue;
        // A row that holds the footer and nothing else printed here takes no
        // room: the footer goes to the bottom margin.
        if (!inFlow(left) && !inFlow(right)) {
            // Both cells may name the footer, and so may several rows; the first one found gives
            // the alignment, and the test for an empty footer keeps out the rest.
            for (const TDocItem block : {left, right})
                if (IsLowerItemPrintable(block) && block == diFooter && footer.empty())
                    footer = MakeFooter(FindItemAlignment(block, Alignments), copyType);
            continue;
        }
        const bool spans = left == right;
        // This opening tag has to stay exactly these 6 characters: the loop below cuts them off
        // with substr(6) and puts its own tag in their place.
        std::string line = "<trow>";
        for (int column = 0; column < (spans ? 1 : 2); ++column) {
            const TDocItem block = MatrixCell(column, row);
            const uint8_t alignment = FindItemAlignment(block, Alignments);
            // Signatures are written only when they pass the test; a signature that is turned off
            // falls to the last branch and leaves an empty cell beside its neighbour.
            if (IsLowerItemPrintable(block) && block == diIssuerSignature) {
                line += MakeIssuerSignature(alignment, copyType, column, row);
            } else if (IsLowerItemPrintable(block) && block == diRecipientSignature) {
                line += MakeRecipientSignature(alignment, copyType, column, row);
            } else {
                // The footer is placed in the bottom margin after the table.
                // Its cell, like that of any block printed nowhere here,
                // stays empty, so the other block keeps its column.
                if (IsLowerItemPrintable(block) && block == diFooter && footer.empty())
                    footer = MakeFooter(alignment, copyType);
                line += spans ? "<tcell colspan=\"2\"/>" : "<tcell/>";
            }
        }
        rows.push_back(line);
    }
    // The space below a row parts it from the next; below the last one it
    // would only push the block (and what keeps with it) onto another page,
    // since the footer stands in the bottom margin.
    for (std::size_t i = 0; i < rows.size(); ++i)
        AppendMarkup(
            (i + 1 == rows.size() ? "<trow cellpadding-bottom=\"0mm\">" : std::string("<trow>")) +
            rows[i].substr(6) + "</trow>");
    // The table is closed before the footer is appended, since the footer is a box placed by its
    // position on the page and not a part of the flow. Without a footer an empty text is appended.
    AppendMarkup("</table>");
    AppendMarkup(footer);
}

// Whether a block counts in the lower area. A signature prints when either the setting or the kind
// asks for it. Other named blocks count as printable although WriteLowerArea writes only
// signatures and the footer, so their row stays and their cell is empty.
bool TInvoiceScript::IsLowerItemPrintable(TDocItem block) const {
    const TKindPrintout printout = KindPrintoutOf(Document->GetKind());
    switch (block) {
        case diNone:
            return false;
        case diIssuerSignature:
            return PrintIssuerSignature || printout.IssuerSignature;
        case diRecipientSignature:
            // Tested before the setting, so an internal document has no recipient's signature even
            // when the layout asks for one.
            if (printout.NoRecipientSignature)
                return false;
            return PrintRecipientSignature || printout.RecipientSignature;
        default:
            return true;
    }
}

std::string TInvoiceScript::SignatureTable(const std::string& height, int lineTopMm,
                                           const std::string& alignment,
                                           const std::string& declaration,
                                           const WideString& caption) const {
    // The line and the caption under it share this width and the same alignment, which keeps the
    // caption centred below the line.
    const std::string width = Mm(SignatureWidth);
    return "<table><columns><col width=\"100%\"/></columns><trow><tcell height=\"" + height +
           "\">" + declaration + "<div position=\"absolute\" top=\"" + Mm(lineTopMm) +
           "\" height=\"1mm\"><line pencolor=\"" + VCLColorToHTMLColorStr(Colors.Lines) + "\"" +
           OptionalAttr("align", alignment) + " width=\"" + width +
           "\" height=\"1mm\" x1=\"0mm\" y1=\"0mm\" x2=\"" + width +
           "\" y2=\"0mm\"/></div></tcell></trow><trow><tcell><text textalign=\"center\" width=\"" +
           width + "\"" + OptionalAttr("align", alignment) + ">" + StrForRender(caption) +
           "</text></tcell></trow></table>";
}

std::string TInvoiceScript::SignatureCell(int row) const {
    // The same comparison as `spans` in WriteLowerArea; if the two differed, the row would have
    // too many or too few columns.
    return MatrixCell(0, row) == MatrixCell(1, row) ? "<tcell colspan=\"2\">" : "<tcell>";
}

std::string TInvoiceScript::MakeIssuerSignature(uint8_t alignment, int copyType, int /*column*/,
                                                int row) {
    std::string cell = SignatureCell(row);
    // The facsimile takes the place of the line and its caption together. When it is to be skipped
    // on copies, a copy falls back to the empty line for signing by hand.
    if (PrintIssuerFacsimile && (!Facsimile.SkipOnCopies || !IsCopyPage(copyType))) {
        cell += MakeImage(Facsimile.FileName, Facsimile.Width, Facsimile.Height, Facsimile.Quality,
                          alignment);
    } else {
        // The RR invoice uses the taller field here too, so the issuer's line stands level with
        // the recipient's, whose declaration needs the room.
        const int height = Document->GetKind() == kDocVatRR ? 26 : 21;
        cell += SignatureTable(Mm(height), height - 1, AlignmentName(alignment), std::string(),
                               DocText(KindSection(), "DrawerSignature"));
    }
    return cell + "</tcell>";
}

std::string TInvoiceScript::MakeRecipientSignature(uint8_t alignment, int /*copyType*/,
                                                   int /*column*/, int row) {
    // The RR supplier's declaration is a long statement: smaller and with
    // more room above the line.
    const bool rr = Document->GetKind() == kDocVatRR;
    const int height = rr ? 26 : 21;
    const std::string name = AlignmentName(alignment);
    // The declaration is set to the width of the line and aligned like it, so that it stands
    // directly above the place to sign.
    const std::string declaration =
        "<text width=\"" + Mm(SignatureWidth) + "\"" + OptionalAttr("align", name) +
        " fontsize=\"" + IntToAnsiText(rr ? SmallFontSize : FontSize) + "pt\">" +
        StrForRender(DocText(KindSection(), "RecipientDeclaration")) + "</text>";
    return SignatureCell(row) +
           SignatureTable(Mm(height), height - 1, name, declaration,
                          DocText(KindSection(), "RecipientSignature")) +
           "</tcell>";
}

WideString TInvoiceScript::CopyCaption(int copyType) const {
    const bool duplicate = Document->GetData()->Duplicate.GetValue();
    const char* caption = nullptr;
    // A duplicate document has its own set of captions. Type 0 is captioned like an original or
    // copy, and a type not listed here, such as kCopyNoCaption, gives an empty text, which
    // MakeTitle still gives a line.
    switch (copyType) {
        case kCopyOriginal:
            caption = duplicate ? "OriginalDup" : "Original";
            break;
        case kCopyCopy:
            caption = duplicate ? "CopyDup" : "Copy";
            break;
        case 0:
        case kCopyOriginalOrCopy:
            caption = duplicate ? "OriginalCopyDup" : "OriginalCopy";
            break;
        default:
            break;
    }
    return caption != nullptr ? DocText("COMMONS", caption) : WideString();
}

std::string TInvoiceScript::MakePageNumbers(int copyType) const {
    // Every page names its copy, not only the first with the title.
    const WideString copy =
        Document->GetKind() == kDocDailyReport ? WideString() : CopyCaption(copyType);
    // Takes Title, which Make sets before writing, and the margin from the settings, not the top
    // padding that SetMetrics may have raised. The width runs between the side margins.
    return RunningLineMarkup(Title, copy, Spacing.MarginTop, Spacing.MarginLeft,
                             PageWidthMm - Spacing.MarginLeft - Spacing.MarginRight, SmallFontSize);
}

std::string TInvoiceScript::MakeFooter(uint8_t alignment, int copyType) {
    if (!PrintAdFooter)
        return {};
    // A picture that is to be skipped on copies does not leave the copy without a footer: the
    // footer's text prints there instead.
    const bool picture = AdFooterAsImage && !(AdFooterImage.SkipOnCopies && IsCopyPage(copyType));
    // A picture's box is as tall as the picture; a text's box has no height,
    // so it grows with the footer's lines.
    std::string box = "<div transparent=\"on\" position=\"absolute\" left=\"" +
                      Mm(Spacing.MarginLeft) + "\" width=\"" +
                      Mm(PageWidthMm - Spacing.MarginLeft - Spacing.MarginRight) + "\"";
    if (picture)
        box += " height=\"" + Mm(AdFooterImage.Height) + "\"";
    // The box begins where the bottom margin begins: 277 mm down on a page of 297 mm with a margin
    // of 20. Its contents are therefore outside the area of the document's own text.
    box += " top=\"" + Mm(PageHeightMm - Spacing.MarginBottom) + "\">";
    if (picture)
        box += MakeImage(AdFooterImage.FileName, AdFooterImage.Width, AdFooterImage.Height,
                         AdFooterImage.Quality, alignment);
    else
        box += "<text fontsize=\"" + IntToAnsiText(SmallFontSize) + "pt\"" +
               OptionalAttr("textalign", AlignmentName(alignment)) + ">" + FooterText() + "</text>";
    return box + "</div>";
}

std::string TInvoiceScript::FooterText() const {
    // The footer the program proposes speaks the document's language while
    // the user keeps it; a footer of the user's own prints as written.
    if (AdFooter != TMySettings::GetDefaultAdFooter())
        return StrForRender(AdFooter);
    const std::string& address = MyApp()->GetWebAddress();
    // The web address selects a text with a place for it. If the document language has only a
    // blank text, the stored footer prints instead.
    const WideString text = address.empty()
                                ? DocText("COMMONS", "AdFooter")
                                : DocText("COMMONS", "AdFooterWeb", UTF8ToUnicode_2(address));
    return TrimBlanksW(text).empty() ? StrForRender(AdFooter) : StrForRender(text);
}

void TInvoiceScript::WriteCrtNoteContent() {
    const TCrtDocumentData* corrected = CrtNote != nullptr ? CrtNote->GetCorrectedData() : nullptr;
    // This also covers a document of the wrong class, whose CrtNote is null, so the code below can
    // use CrtNote without testing it again.
    if (corrected == nullptr)
        throw std::logic_error("a correction note without its corrected-document part");
    // The prefix picks the captions: "Drawer" reads DrawerName, DrawerAddress and DrawerVatID. A
    // missing customer prints the same three captions with empty values, so the form keeps its
    // shape.
    const auto party = [&](const char* caption, const char* prefix, const TCustomer* customer) {
        const std::string name = std::string(prefix) + "Name";
        const std::string address = std::string(prefix) + "Address";
        const std::string vatId = std::string(prefix) + "VatID";
        WideString lines = DocText("CRTNOTE", caption);
        AppendLine(lines, DocText("COMMONS", name.c_str(),
                                  customer != nullptr ? customer->Name.GetValue() : WideString()));
        AppendLine(lines,
                   DocText("COMMONS", address.c_str(),
                           customer != nullptr ? customer->Address.GetValue() : WideString()));
        AppendLine(lines, DocText("COMMONS", vatId.c_str(),
                                  customer != nullptr ? customer->VatId.GetValue() : WideString()));
        return StrForRender(lines);
    };
    // Used for the wrong and the right content, which thus stand side by side with the same
    // heading; a null property prints as an empty paragraph.
    const auto content = [&](const char* caption, const TTextProperty* value) {
        return "<p " + OuterHeaderTextFont + " " + ParagraphSpacing + ">" +
               StrForRender(DocText("CRTNOTE", caption)) + "</p><p>" +
               StrForRender(value != nullptr ? value->GetValue() : WideString()) + "</p>";
    };

    AppendMarkup("<table transparent=\"on\" cellpadding-bottom=\"" + Ln(Spacing.VerticalSpacing) +
                 "\"><columns><col width=\"50%\"/><col width=\"50%\"/></columns>");

    // Identifies the corrected document by number, issue date and sale date, one to a line, across
    // both columns.
    WideString reference = DocText("CRTNOTE", "ReSequentialNo", corrected->Number.GetValue());
    AppendLine(reference, DocText("CRTNOTE", "ReIssueDate",
                                  DateToDocText(corrected->IssueDate.GetValue(), false)));
    AppendLine(reference, DocText("CRTNOTE", "ReTransactionDate",
                                  DateToDocText(corrected->SaleDate.GetValue(),
                                                corrected->ContinuousSale.GetValue())));
    AppendMarkup("<trow><tcell colspan=\"2\"><p " + OuterHeaderTextFont + " " + ParagraphSpacing +
                 ">" + StrForRender(DocText("CRTNOTE", "RefersTo")) + "</p><text>" +
                 StrForRender(reference) + "</text></tcell></trow>");

    AppendMarkup("<trow><tcell padding-right=\"0.5cm\">" +
                 party("Seller", "Drawer", corrected->GetSeller()) +
                 "</tcell><tcell padding-left=\"0.5cm\">" +
                 party("Purchaser", "Recipient", corrected->GetPurchaser()) + "</tcell></trow>");

    // The last row drops the bottom padding that the table gives its other rows. The remarks,
    // which may follow directly, bring their own gap of one line in WriteAmounts.
    AppendMarkup("<trow cellpadding-bottom=\"0mm\"><tcell padding-right=\"0.5cm\">" +
                 content("IncorrectContent", CrtNote->GetIncorrectContent()) +
                 "</tcell><tcell padding-left=\"0.5cm\">" +
                 content("CorrectContent", CrtNote->GetCorrectedContent()) + "</tcell></trow>");
    AppendMarkup("</table>");
}

bool TInvoiceScript::IsCopyPage(int copyType) const {
    // A page captioned as original or copy does not count as a copy, so a facsimile or footer
    // picture skipped on copies still prints on it.
    return copyType == kCopyCopy;
}

// Applies the same paper test as Prepare but tells the user when it fails, while Prepare makes
// Make return without a word. Callers can thus ask before printing starts.
bool TInvoiceScript::CheckInvoicePaperSize(const TPrinterPage& sheet) {
    return CheckPaper(IsPaperA5(sheet), "ErrorInvoicePaperSize");
}

// Slips are measured by a different paper test and have their own message.
bool TInvoiceScript::CheckSlipPaperSize(const TPrinterPage& sheet) {
    return CheckPaper(IsPaperA4(sheet), "ErrorSlipPaperSize");
}

// The section names are keys of the language texts and must match them letter for letter.
// KindSection passes them to nearly all the lookups that depend on the kind of document.
std::string TInvoiceScript::GetDocLangSection(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
            return "VAT";
        case kDocVatMp:
            return "VATMP";
        case kDocVatRR:
            return "VATRR";
        case kDocCorrectionNote:
            return "CRTNOTE";
        case kDocCorrectionInvoice:
            return "CRTINVOICE";
        case kDocProForma:
            return "PROFORMA";
        case kDocReceipt:
            return "RECEIPT";
        case kDocInternal:
            return "INTERNAL";
        case kDocMargin:
            return "MARGIN";
        case kDocDailyReport:
            return "DAILYREPORT";
        // These kinds have no section here and give an empty name, as does a value outside the
        // enum.
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return {};
    }
    return {};
}

// The break goes between lines, so the first line gets none. Adding an empty line to "A" gives "A"
// and a break, a visible blank line; adding it to empty text leaves the text empty.
void TInvoiceScript::AppendLine(WideString& text, const WideString& line) {
    if (text.empty())
        text = line;
    else
        text += u"\r\n" + line;
}
