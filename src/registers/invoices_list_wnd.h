#pragma once

// TInvoicesListWnd: the document register. It lists the stored sale
// documents of the kind chosen in the kind combo (or all kinds) issued in
// the chosen period (the period combo in the simple view, the period tree in
// the workspace view), narrowed by customer, products, the header filters
// and the search bar, and acts on the selection: open, create, clone,
// duplicate, correct, nullify, delete with or without the attached payment
// documents, make fully paid, and list reports through the base.
//
// Rows are written in the colour of their kind, overdue payments in red;
// documents without stored payment information show "-" as paid and
// remaining; a duplicate's number carries a suffix; the sums are offered
// only while the rows concerned share one currency, and rows sharing a
// document number (letter case ignored) count once.
//
// Texts: section INVOICESLISTWND (which includes BASEOBJECTLISTWND). Kept by
// the window manager as "TInvoicesListWnd". GUI thread only; the action
// handlers show what fails in a message box.

#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/money_total.h"
#include "lists/object_list_base_wnd.h"
#include "registers/document_list_parts.h"

class QPushButton;
class TBasicInvoice;
class TInvoiceTypeFrame;
class TListFilterFrame;
class TProductsFilterFrame;
class TSelectField;

class TInvoicesListWnd : public TObjectListBaseWnd, public TDocumentListMembers {
    Q_OBJECT

  public:
    // Its texts: section INVOICESLISTWND of the language file.
    static constexpr const char* kTextSection = "INVOICESLISTWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TInvoicesListWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TInvoicesListWnd() override;

    // --- Overrides of the list base ---
    void OnShellLoaded() override;
    // Opens the selected document in the editor ChooseEditor chose; nothing
    // without a selection or an editor.
    void OpenSelected() override;
    // DeleteDocuments(false).
    void DeleteSelected() override;
    void UpdateActionStates() override;
    void PrepareReportWnd(TListReportDialog& dialog) override;
    // The period the list shows, from the active period control.
    std::string ReportPeriodText() const override;
    // ApplyKindLayout, then the query runs.
    void RunQuery() override;
    // The rows, then the panel filters' labels (a filter whose column is
    // missing is disabled and named from the section).
    void ShowQueryResult() override;
    // The period panel and the period tree in the workspace view, the
    // period combo in the simple view; binds the period controls' events.
    void ApplyViewMode() override;
    // The sums row of a list report: per chosen shown column in result
    // order, the money total (two decimals) or an empty text. False (no row)
    // when the rows concerned mix currencies or the dialog asks for no
    // summary.
    bool AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                          const TFieldIdSet& columns, TTableScriptType kind) override;

    // --- The register's operations ---
    // Query, object type, hidden columns, width shares, decimals and query
    // parameters for the combo kind, the payment-columns setting and the
    // active period; the stored documents' date range to both period
    // controls.
    virtual void ApplyKindLayout();
    // A new kind: the query runs again and the columns take their shares.
    virtual void ReloadForKind();
    // EditWnd := the editor of the combo kind, or with all kinds of the
    // first selected row's object type; null when none is registered.
    virtual void ChooseEditor();
    // Runs the query again and selects the document: by id when the combo
    // shows its kind (nothing when it shows another kind), by id and kind
    // with all kinds.
    // `alone`: the document was the only stored object changed, so its row
    // alone is read again where it can be (ReselectDocumentRows).
    virtual void ReselectDocument(int kind, uint32_t id, bool alone = false);
    // Copies the one selected document (duplicate keeps the number), with
    // its payment documents when asked (automatic numbering required).
    virtual void CloneSelected(bool duplicate, bool withSlips);
    // A correction invoice of the one selected VAT or VAT MP invoice
    // (nullify: every quantity to zero).
    virtual void CorrectSelected(bool nullify);
    // Asks, then deletes the selected documents one request each; without
    // `withSlips` their payment documents are detached first and stay. Then
    // the list refreshes and the data file is written, also when a delete
    // failed midway (the error is rethrown after that).
    virtual void DeleteDocuments(bool withSlips);
    // Creates a document of the kind through its editor and selects it.
    virtual void NewDocumentOfKind(int kind);
    // Asks, then marks the selected documents fully paid in one request.
    virtual void MakeFullyPaid();
    virtual void OnPeriodTypeChanged();
    virtual void OnFilterChanged();
    // "total / visible" caption of the combo kind.
    virtual void UpdateCaption();
    virtual void OnSelectionChanged();
    // The payments of the one selected document: its editor opens with its
    // payments window over it. With no or several rows selected, or for a
    // kind without payments (correction notes, daily reports), a message
    // says so and nothing opens.
    virtual void BPaymentsClick();
    // The payment-column options (APaymentColumns); OK re-reads the list.
    virtual void PaymentColumnOptions();
    // The second click of the program's run shows the context-menus hint
    // instead of the menu.
    virtual void BMenuClick();

    // --- Printing and saving documents in batches ---
    // The run with the options of TPrintDocsWnd (printing) or TSaveDocsWnd
    // (saving): a cancelled dialog, certificate dialog or refused PDF output
    // runs nothing.
    virtual void PrintOrSaveWithOptions(bool toPdf);
    // Renders one loaded document with the copy headers and count and prints
    // it, or writes its PDF file into `directory` (numbered when an earlier
    // document of the run had the same name; a file from before the run is
    // asked about with `overwritePrompt`) and signs it with `sign`. A file
    // that could not be written or a failed print names the document in the
    // run's failure list; Abort after a signing error sets `abort`.
    virtual void PrintOrSaveDocument(TBasicInvoice* document, int copyHeaders, int copyCount,
                                     bool toPdf, const std::string& directory, bool overwritePrompt,
                                     bool sign, bool& abort);
    // The quick run over the selected rows with the settings' copy count;
    // saving uses the directory, prompt and signing held by TSaveDocsWnd,
    // and refuses to start (DirectoryDoesntExist) while that directory
    // does not exist.
    virtual void PrintOrSaveSelected(int copyHeaders, bool toPdf);

    // --- Rows and sums ---
    // Whether the rows (only the selected ones when asked) share one
    // currency; false for selectedOnly without a selection.
    virtual bool RowsShareCurrency(bool selectedOnly) const;
    // Numbers the visible rows by their lower-cased document number, for
    // IncludeRowInSums.
    virtual void RebuildSumExclusions();
    // Starts a column of sums afresh: every number counts again.
    virtual void PrepareSums();
    // A row counts in the column's sum unless a row of the same number was
    // counted before in this column.
    virtual bool IncludeRowInSums(const TSelectRecord* record);
    // The money total of a column (only the selected rows when asked) with
    // the rows sharing a number counted once; none when a row's amount is
    // unknown (SumMoneyColumn).
    std::optional<TMoneyTotal> ColumnMoneyTotal(uint32_t fieldId, bool selectedOnly);

    // The combo kind (0 all, 1-10).
    int GetKind() const;
    // The TaxationPeriod the closing window would write (0: leave it).
    int ChosenTaxationPeriod() const;

    // --- Components (the frame's and the menus: TDocumentListMembers) ---
    TInvoiceTypeFrame* InvoiceTypeFrame = nullptr;
    TListFilterFrame* CustomerFilter = nullptr;
    TProductsFilterFrame* ProductsFilter = nullptr;
    QPushButton* BPayments = nullptr;
    QMenu* popSaveDocuments = nullptr;

    QAction* AClone = nullptr;
    QAction* ACloneWithSlips = nullptr;
    QAction* ADuplicate = nullptr;
    QAction* ACorrect = nullptr;
    QAction* ANullify = nullptr;
    QAction* ADeleteWithSlips = nullptr;
    QAction* AMakeFullyPaid = nullptr;
    QAction* APaymentColumns = nullptr;
    // The new-document actions with their kinds, in PopupNew's order.
    struct TNewAction {
        QAction* Action;
        int Kind;
    };
    std::vector<TNewAction> NewActions;
    // Printing and saving documents in batches: APrintOrg, APrintCopy,
    // APrintCopyOrg, APrintDoc, ASaveOrg, ASaveCopy, ASaveCopyOrg, ASaveDoc.
    std::vector<QAction*> BatchActions;

    // --- State (StoredCount and Busy: TDocumentListMembers) ---
    // The lower-cased full names of the PDF files written in the current
    // run (UTF-8); cleared when a run starts.
    std::vector<std::string> SaveList;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    // The kind a row stands for: the combo kind, or the row's field 92.
    int KindOfRow(const TSelectRecord* record) const;
    // The text colour and the dash of one cell (the frame's draw hook).
    void PaintCell(const TSelectField& cell, const QString& text, const QRect& rect, bool selected,
                   bool focused, QPainter& painter, bool& drawText) const;
    // The duplicate suffix and "n/a" dates (the frame's format hook).
    void FormatCell(TSelectResult& result, int record, int column, bool& format) const;
    void StoreTaxationPeriod();
    // One batch run over the rows `all` (every visible row) or the selected
    // ones: busy, disabled window and progress window for its duration,
    // cleaned up in every case; `each` gets every complete loaded document
    // and may set the abort flag. The incomplete and failure warnings at
    // the end.
    void RunBatch(bool all, bool toPdf,
                  const std::function<void(TBasicInvoice&, bool& abort)>& each);
    // The certificate options of a signed run; false when cancelled or
    // without a certificate file.
    bool AskSignatureOptions();
    // Signs one written file in place, repeated on Retry; true when it was
    // signed. Abort sets `abort`; Ignore, Abort and a cancelled password
    // answer false.
    bool SignDocumentFile(const std::string& fileName, bool& abort);
    // Adds the numbers of documents that did not print to the run's
    // end-of-run warning.
    void NoteFailed(const std::vector<std::u16string>& numbers);

    QPointer<QWidget> FReportWnd;
    // The number index of a visible row's record; kNoNumber when it has none.
    uint32_t NumberOfRow(const TSelectRecord* record) const;
    // Clears include[i] for each of `rows` (positions of the visible rows, in
    // the order summed) whose number was met before: the same answer
    // IncludeRowInSums gives cell by cell in every column.
    void IncludeRowsInSums(const std::vector<int>& rows, std::vector<char>& include);
    // As IncludeRowsInSums, comparing the numbers of `rows` alone: what a few
    // rows selected cost when the index is not in step with the rows.
    void ExcludeRepeatedNumbers(const std::vector<int>& rows, std::vector<char>& include) const;
    static constexpr size_t kSelectedNumbersCompared = 4096;
    // Moves the number index of each row with its row after a local sort
    // (`order` as TSelectResultFrame::OnRowsReordered gives it).
    void FollowRowOrder(const std::vector<uint32_t>& order);

    // Document number index of each visible row by its position
    // (FRowNumbers, for the rows FIndexedRows held when it was built), and
    // whether a row of that number was already counted in the current
    // column. A row is found by its record in an open-addressing table (a
    // power of two of slots, at most half used), made from the positions
    // when first asked (the report's sums; the sums row asks by position).
    static constexpr uint32_t kNoNumber = UINT32_MAX;
    std::vector<uint32_t> FRowNumbers;
    std::vector<const TSelectRecord*> FIndexedRows;
    mutable std::vector<std::pair<const TSelectRecord*, uint32_t>> FNumberOfRow;
    mutable int FNumberShift = 64;
    std::vector<char> FCounted;
    // The rows changed since RebuildSumExclusions.
    bool FSumIndexStale = true;
    // The documents of the current run that could not be printed or saved.
    std::vector<std::u16string> FFailed;
    // The signature options of the current signed run.
    std::string FCertificateFile, FSignatureReason, FSignatureLocation, FSignatureContact;
};
