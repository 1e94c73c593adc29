#pragma once

// The script of every sales document (VAT, VAT MP, VAT RR, pro forma and
// internal invoices, margin invoices, receipts, correction invoices,
// correction notes and daily reports): the copies by print mode, the page of
// each copy in four steps, and the switch to the document's language for the
// whole of Make.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/money.h"
#include "layout/doc_renderer_script_base.h"
#include "model/document_kind.h"
#include "shell/settings/document_layout.h"

class TBasicInvoice;
class TRegularInvoice;
class TRRInvoice;
class TDailyReport;
class TReceipt;
class TMarginInvoice;
class TCrtInvoice;
class TCrtNote;
class TSaleDocument;
class TMySettings;
class TRegularInvoiceRecordsListBase;
class TReceiptRecordsList;
class TMarginInvoiceRecordsList;
class TCrtInvoiceRecordsList;

// Copy types of a page: the caption it carries.
constexpr int kCopyOriginal = 1;
constexpr int kCopyCopy = 2;
constexpr int kCopyOriginalOrCopy = 3;
constexpr int kCopyNoCaption = 4;

class TInvoiceScript : public TDocRendererScriptBase {
  public:
    // One column of an item table: its share of the table's width (in the
    // units of its column list, whose sum need not be 1) and the default
    // alignment of its cells (0 left, 1 right, 2 center).
    struct TColumnDescription {
        double Width = 0.0;
        int8_t Alignment = 0;
    };
    using TColumnList = std::vector<TColumnDescription>;

    // Every sales document's page element carries autodimensions and
    // adjustpadding on; the pages are laid out on `sheet`, the currencies
    // read from `server` (neither owned).
    TInvoiceScript(const TPrinterPage& sheet, Network::TRequestServer& server);

    // Copies the look of printed documents from `settings`: the GUI
    // language, colours, spacing,
    // font, the block grid and alignments, logo, facsimile, footer, the
    // recipient-signature switch; and, for a document saved before it kept
    // its own (kept_content.h), whether payment terms print as their due
    // date and the margin scheme.
    void ApplySettings(const TMySettings& settings);

    // Prepare, then (when it answers true) clears `output`, writes the whole
    // document into it with the document's language active, and activates the
    // GUI language again, also when something throws (the exception then
    // leaves Make). When Prepare answers false `output` stays as it was. A
    // document whose second-currency amounts or RR fund lie beyond the
    // largest amount (TAmountsLeftOut) is written without them, after a
    // warning that says so.
    // Throws std::logic_error when Document is null.
    void Make(TMarkupLines& output) override;
    // Margins and line spacing from Spacing, the base's page size, then the
    // font sizes from the base size: cell 95 % (floored, from 8 points up),
    // small 87.5 % floored, large 115 % rounded up; the top margin grown
    // where it cannot hold the running line (MarginTopForRunningLine).
    void SetMetrics() override;

    // The paper checks made before a document is output: true when the
    // printer's sheet is at least A5 (A4 for a payment slip); otherwise the
    // GUI error "ErrorInvoicePaperSize" ("ErrorSlipPaperSize") of section
    // ERRORS is shown and the answer is false.
    static bool CheckInvoicePaperSize(const TPrinterPage& sheet);
    static bool CheckSlipPaperSize(const TPrinterPage& sheet);

    // The document-language section of a document kind's texts; empty for a
    // payment document and a value that is no kind.
    static std::string GetDocLangSection(TDocumentKind kind);
    // `line` becomes `text` when that is empty, else is appended after CR LF.
    static void AppendLine(WideString& text, const WideString& line);

    TBasicInvoice* Document = nullptr;  // not owned
    int PrintMode = 0;
    unsigned Copies = 0;

    TDocumentFont Font;
    TDocumentSpacing Spacing;
    TInvoiceMatrix Matrix{};  // column 0 rows 0..9, then column 1
    TItemAlignment Alignments{};
    // The user's GUI language, active again after Make wrote the document in
    // its own; -1 (none given): the language last loaded.
    int GUILanguage = -1;
    bool PrintLogo = false;
    TDocumentImage Logo;
    bool PrintIssuerSignature = false;
    bool PrintIssuerFacsimile = false;
    TDocumentImage Facsimile;  // SkipOnCopies: not on a copy page
    bool PrintAdFooter = false;
    bool AdFooterAsImage = false;
    std::string AdFooter;  // UTF-8
    TDocumentImage AdFooterImage;
    bool PrintRecipientSignature = false;
    TDocumentColors Colors;
    // What a document that keeps neither prints: the payment term as its
    // due date, and the margin scheme a margin invoice names (TMarginScheme;
    // 0: none chosen, the title then says no more than "margin scheme").
    bool PaymentTimingAsDate = false;
    int MarginScheme = 0;

    // Set by Prepare: the document seen as each class it may be (null when
    // it is not one), the four font attribute texts and the paragraph gap.
    TRegularInvoice* RegularInvoice = nullptr;
    TRRInvoice* RRInvoice = nullptr;
    TDailyReport* DailyReport = nullptr;
    TReceipt* Receipt = nullptr;
    TMarginInvoice* MarginInvoice = nullptr;
    TCrtInvoice* CrtInvoice = nullptr;
    TCrtNote* CrtNote = nullptr;
    TSaleDocument* SaleDocument = nullptr;
    std::string OuterTextFont;
    std::string OuterHeaderTextFont;
    std::string CellTextFont;
    std::string HeaderTextFont;
    std::string ParagraphSpacing;
    int SignatureWidth = 0;  // mm
    int CellFontSize = 0;    // points

  protected:
    // False (nothing to write) when the printer's sheet is smaller than A5;
    // otherwise sets the typed views, the font texts, the paragraph gap and
    // the page font, and answers true.
    virtual bool Prepare();
    // The pages of the print mode, "<pagebreak />" between them; a daily
    // report is always one original page.
    virtual void WriteCopies();
    // One copy: upper area, the kind's body, amounts, lower area.
    virtual void WritePage(int copyType);
    // The blocks above the products row of the matrix, as a borderless
    // two-column table (rows up to the first empty one; rows that print
    // nothing left out; a block in both cells spans them); a daily report's
    // fixed table of title, dates and issuer instead.
    virtual void WriteUpperArea(int copyType);
    // Whether a matrix cell prints: not when empty, a logo while logos are
    // off, or the recipient of a document whose recipient is undefined.
    virtual bool IsCellFilled(int column, int row) const;
    // Either cell of the row prints.
    virtual bool IsRowFilled(int row) const;
    // Appends the upper-area block as one line; blocks the upper area does
    // not print append nothing.
    virtual void WriteBlock(TDocItem block, uint8_t alignment, int copyType);
    // The kind's title with the number, and (except on a daily report) the
    // copy caption by copy type and duplicate flag, in the large font.
    virtual std::string MakeTitle(int copyType);
    // What a margin invoice's title says of its scheme: the act's Polish
    // wording of the scheme it keeps (else MarginScheme), with the document
    // language's on the next line when it differs; without a scheme, the
    // kind's Polish "LegalNote" and the document language's in the same way.
    WideString MarginSchemeNote() const;
    // The dates (issue or duplicate and original; sale per kind), the
    // agreement and the document's place of issue.
    virtual std::string MakeDates();
    // The caption and party text of the issuer and recipient blocks.
    virtual std::string MakeIssuer();
    virtual std::string MakeRecipient();
    // The logo's picture when logos print, else an empty text.
    virtual std::string MakeLogo(uint8_t alignment);
    // An `img` of the file, narrowed to the printable width and height less
    // 1 mm; smooth scaling for a quality other than 0; no `align` for an
    // alignment code other than left, right or centre.
    virtual std::string MakeImage(const std::string& file, int widthMm, int heightMm, int quality,
                                  uint8_t alignment);
    // The currency paragraph: the currency, or the exchange rate to or from
    // the zloty; nothing for a zloty document without recalculation (other
    // than a daily report). Called by the item tables above their tables.
    virtual void WriteCurrency();
    // The correction note's reference, parties and the two contents.
    virtual void WriteCrtNoteContent();
    // The paragraphs under the body: the amount due in figures and words
    // (the RR invoice's fund deduction in three lines instead), the margin
    // invoice's zero-rate amount, the payment mode, term and ownership
    // clause, the correction invoice's total difference and settlement, and
    // the remarks when not blank. The copy type is not used.
    virtual void WriteAmounts(int copyType);
    // Sets SignatureWidth and writes the blocks below the products row (the
    // signatures, as a borderless two-column table) and then the footer; a
    // daily report gets the issuer's signature on the right half and the
    // footer, whatever the matrix says.
    virtual void WriteLowerArea(int copyType);
    // Whether a block below the products row prints, by its switch and the
    // kind: the issuer's signature always on RR invoices and receipts, the
    // recipient's never on internal invoices and always on RR and correction
    // invoices; never diNone; every other block yes.
    virtual bool IsLowerItemPrintable(TDocItem block) const;
    // One cell (spanning the row when both its cells hold the block): the
    // signature line over its caption, or for the issuer the facsimile
    // (unless it skips copies and this is a copy page); for the recipient
    // the declaration above the line. Column and row are the cell's place.
    virtual std::string MakeIssuerSignature(uint8_t alignment, int copyType, int column, int row);
    virtual std::string MakeRecipientSignature(uint8_t alignment, int copyType, int column,
                                               int row);
    // The footer's box placed in the page's bottom margin, holding the
    // footer text or picture; an empty text when the footer is off.
    virtual std::string MakeFooter(uint8_t alignment, int copyType);
    // The running line of a page of a copy that runs over several pages
    // (running_line.h): the number, which copy the page belongs to (none on
    // a daily report), and "page n of m".
    std::string MakePageNumbers(int copyType) const;
    // The caption naming the copy ("original", "copy", their duplicates);
    // empty for a copy printed without one.
    WideString CopyCaption(int copyType) const;
    // The kind's item table (kinds other than 4): the VAT table for kinds 1,
    // 2, 3, 6 and 8, the receipt (7), margin (9) and correction (5) tables and
    // the daily report's sale block (10); nothing for another kind or a
    // document whose class does not match its kind.
    virtual void WriteItemsTable();

    // Item tables (item_table_script.cpp). Each appends its lines to Script
    // and answers nothing; a failing lookup or model call throws out of it
    // with the lines written so far left in Script. A null list writes the
    // table without lines.
    virtual void MakeVatItemsTable(TRegularInvoiceRecordsListBase* records);
    // The "Sale" heading, then the VAT table of the report's lines (report
    // type 1) or its three totals (any other type). Needs DailyReport.
    virtual void MakeDailyReportSale();
    virtual void MakeReceiptItemsTable(TReceiptRecordsList* records);
    virtual void MakeMarginItemsTable(TMarginInvoiceRecordsList* records);
    // The reference to the corrected invoice, then the three-row blocks of
    // the correction lines and the totals of the differences. Needs
    // CrtInvoice.
    virtual void MakeCrtItemsTable(TCrtInvoiceRecordsList* records);

    // With a non-empty `summaryWidths` (a placeholder 0, then the widths of a
    // separate summary table in the units of `columns`): rewrites the list in
    // place as shares of the item table's width without the placeholder, and
    // sets `summaryShare` to their sum. An empty list changes nothing.
    virtual void FitColumnWidths(const TColumnList& columns, std::vector<double>& summaryWidths,
                                 double& summaryShare);
    // Scales the widths of `columns` in place to add up to 1 and appends one
    // `col` line per column (width in percent, canonical number text).
    virtual void WriteColumns(TColumnList& columns);
    // Whether a page of this copy type is a copy, for the pictures that skip
    // copies: true for a page captioned "copy" only.
    virtual bool IsCopyPage(int copyType) const;

    void AppendMarkup(std::string line) { Script->push_back(std::move(line)); }

    // The block in a cell of the matrix.
    TDocItem MatrixCell(int column, int row) const;
    // GetDocLangSection of the document's kind.
    std::string KindSection() const;

  private:
    // The footer's text for the markup: the proposed footer in the
    // document's language, any other as the settings hold it.
    std::string FooterText() const;
    // Header, every copy and footer into Script.
    void WriteDocument();
    // The grid with the recipient moved up beside the issuer, when the two
    // stand one above the other with nothing printed beside either and only
    // the products follow the recipient; false when the grid is not so.
    bool SideBySideMatrix(TInvoiceMatrix& matrix) const;
    // Each copy's pages in `lines`, as the layout engine pages them; empty
    // when no GUI application runs to measure the fonts.
    static std::vector<int> CopyPageCounts(const TMarkupLines& lines);
    void WriteDailyReportUpperArea(int copyType);
    // Money in the document's currency in the document language's form (its
    // blanks no-break spaces: an amount never breaks across lines), and in
    // words.
    std::string DocAmountText(Money value, int decimals) const;
    std::string AmountWords(Money value) const;
    // One transparent paragraph of the amounts block, emphasised in the
    // outer header font or plain.
    void WriteParagraph(const WideString& text, bool emphasised);
    // While set, paragraphs keep with the block before them on its page.
    bool KeepParagraphsWithPrevious = false;
    // The length of the signature lines: four fifths of half the printable
    // width less 5 mm, rounded up (68 mm on A4 with 15 mm margins).
    int ComputeSignatureWidth() const;
    // A one-column table: a cell `height` tall holding `declaration` and the
    // signature line `lineTopMm` from its top, over the centred caption.
    std::string SignatureTable(const std::string& height, int lineTopMm,
                               const std::string& alignment, const std::string& declaration,
                               const WideString& caption) const;
    std::string SignatureCell(int row) const;
    // A caption paragraph over the party's text, trimmed.
    std::string PartyBlock(const WideString& caption, const WideString& party) const;
};
