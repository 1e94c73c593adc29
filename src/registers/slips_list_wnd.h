#pragma once

// TSlipsListWnd: the list of the stored payment documents: incoming cash
// vouchers (kind 11), outgoing cash vouchers (12) and remittance forms (13),
// one kind or all of them, issued in the chosen period (the period combo in
// the simple view, the period tree in the workspace view), narrowed by
// customer, title, the header filters and the search bar. From it the user
// creates, opens, clones and deletes payment documents, opens the sale
// document one is attached to, prints the documents one after another and
// makes list reports through the base.
//
// The sums (on screen and in reports) are offered only while the rows
// concerned share one currency; report sums are exact money totals.
//
// Texts: section SLIPSLISTWND (which includes BASEOBJECTLISTWND). Kept by the
// window manager as "TSlipsListWnd". GUI thread only; the action handlers
// show what fails in a message box.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lists/object_list_base_wnd_ex.h"
#include "model/document_kind.h"
#include "registers/document_list_parts.h"

class TBasicDataObject;
class TListFilterFrame;
class TPaymentDocumentTypeFrame;
class TProductsFilterFrame;

class TSlipsListWnd : public TObjectListBaseWndEx, public TDocumentListMembers {
    Q_OBJECT

  public:
    // Its texts: section SLIPSLISTWND of the language file.
    static constexpr const char* kTextSection = "SLIPSLISTWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TSlipsListWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSlipsListWnd() override;

    // --- Overrides of the list base ---
    void OnShellLoaded() override;
    // Opens the selected document in the editor ChooseEditor chose; nothing
    // without a selection or an editor.
    void OpenSelected() override;
    // One kind: the base's delete (its question, one request). All kinds:
    // one question, then one request per selected row by the row's object
    // type; then the list refreshes and the data file is written, also when
    // a request failed midway (its error is rethrown after that).
    void DeleteSelected() override;
    void UpdateActionStates() override;
    // The base's, and the dialog is remembered for the report sums.
    void PrepareReportWnd(TListReportDialog& dialog) override;
    // The period the list shows, from the active period control.
    std::string ReportPeriodText() const override;
    // ApplyKindLayout, then the query runs.
    void RunQuery() override;
    // The period panel and the period tree in the workspace view, the
    // period combo in the simple view; binds the period controls' events.
    void ApplyViewMode() override;
    // The sums row of a list report: per chosen shown column in result
    // order, the exact money total (two decimals) or an empty text. False
    // (no row) when the rows concerned mix currencies or the report dialog's
    // summary box is not ticked.
    bool AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                          const TFieldIdSet& columns, TTableScriptType kind) override;

    // --- The list's operations ---
    // Query, object type, hidden columns, width shares, decimals and query
    // parameters for the combo kind and the active period; the stored
    // payment documents' date range to both period controls.
    virtual void ApplyKindLayout();
    // A new kind: the query runs again and the columns take their shares.
    virtual void ReloadForKind();
    virtual void OnPeriodTypeChanged();
    virtual void OnFilterChanged();
    // EditWnd := the cash-voucher editor for kinds 11 and 12, the
    // remittance-form editor for 13; with all kinds the first selected row's
    // kind decides; null without one or while it is not registered.
    virtual void ChooseEditor();
    // Runs the query again and selects the document: by id when the combo
    // shows its kind (nothing when it shows another kind), by id and kind
    // with all kinds.
    // `alone`: the document was the only stored object changed, so its row
    // alone is read again where it can be (ReselectDocumentRows).
    virtual void ReselectDocument(int kind, uint32_t id, bool alone = false);
    // A new payment document of the kind through its editor; selected
    // afterwards under the kind the editor left it with.
    virtual void NewDocumentOfKind(int kind);
    // A copy of the one selected document through its editor, selected.
    virtual void CloneSelected();
    // Opens the sale document the one selected payment document is attached
    // to in its editor; nothing for a document without a parent, a parent
    // not found or of a type without an editor.
    virtual void OpenParent();
    // Prints the selected rows' documents one after another.
    virtual void PrintSelected();
    // Asks TPrintPaymentDocsWnd (range, print on prepared forms), then
    // prints; nothing when it is cancelled.
    virtual void PrintWithOptions();
    // "total / visible" caption of the combo kind; the total counts every
    // stored payment document.
    virtual void UpdateCaption();
    virtual void OnSelectionChanged();
    // Whether the rows (only the selected ones when asked) share one
    // currency; false for selectedOnly without a selection.
    virtual bool RowsShareCurrency(bool selectedOnly) const;
    // The second click of the program's run shows the context-menus hint
    // instead of the menu.
    virtual void BMenuClick();

    // The combo kind (0 all, 11, 12, 13).
    int GetKind() const;
    // The new-document action of each kind this list makes (ANewKP, ...),
    // with its kind.
    std::vector<std::pair<QAction*, TDocumentKind>> NewDocumentActions() const;

    // --- Components (the frame's and the menus: TDocumentListMembers) ---
    TPaymentDocumentTypeFrame* DocumentTypeFrame = nullptr;
    TListFilterFrame* CustomerFilter = nullptr;
    TProductsFilterFrame* AgreementFilter = nullptr;

    QAction* ANewKP = nullptr;
    QAction* ANewKW = nullptr;
    QAction* ANewRemittance = nullptr;
    QAction* AClone = nullptr;
    QAction* AOpenParent = nullptr;
    QAction* APrintDocs = nullptr;
    QAction* AAdvancedPrintDocs = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    // The print run over every visible row (`all`) or the selected ones;
    // remittance forms on prepared forms as `printOnForm` says, or as the
    // settings say when it is empty.
    void RunPrint(bool all, std::optional<bool> printOnForm);
    // The stored payment document of the row, taken from its loaded parent
    // when it is attached to one (so that what follows the parent is
    // current); `holder` keeps what must live while it is used. Null when
    // the row names no payment document.
    const TBasicDataObject* LoadRowDocument(const TSelectRecord& record,
                                            std::unique_ptr<TBasicDataObject>& holder) const;

    QPointer<QWidget> FReportWnd;
    // The documents of the current run that could not be printed.
    std::vector<std::u16string> FFailed;
};
