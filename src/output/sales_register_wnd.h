#pragma once

// TSalesRegisterWnd: the VAT sales register of one month or quarter, a list
// window over query kind 30 with the period and kinds of the kept
// TNewSalesRegisterWnd: one row per document and VAT rate, a sums row of the
// per-rate net, VAT and gross amounts. Computed at every opening, ANew and
// refresh; never stored.
//
// Its printed, PDF and XHTML reports (output kinds tsDocRender, tsPDF,
// tsHTML) go through the sales-report dialogs and carry a leading row-number
// column, a sums row and, after the table, a summary by VAT rate; the
// printed and PDF ones take the sales-report font and margins. The
// spreadsheet and CSV exports carry a document's totals on its first row
// only (so that a column of them sums to the register's totals), and after
// the rows a sums row and the summary by VAT rate in the rate and amount
// columns. Sums and the summary add the cells' exact amounts (never doubles)
// over the report's rows.
//
// Made by the window manager through the registry ("TSalesRegisterWnd").
// Texts: section SALESREGISTERWND. GUI thread only; the action handlers show
// what fails in a message box.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lists/object_list_base_wnd.h"
#include "output/sales_register_summary.h"

class QMenu;
class QPushButton;
class TNewSalesRegisterWnd;
class TSelectQuery;
class TSelectRecord;

class TSalesRegisterWnd : public TObjectListBaseWnd {
    Q_OBJECT

  public:
    using TRateItem = TSalesRateItem;

    explicit TSalesRegisterWnd(QWidget* parent = nullptr);

    // The dialog whose values the query takes: the kept TNewSalesRegisterWnd
    // unless a test set another. Throws EWindowNotRegistered without one.
    TNewSalesRegisterWnd& Parameters() const;
    void SetParameters(TNewSalesRegisterWnd* dialog) { FParameters = dialog; }

    // The display text of every rate cell (field 870) of the query's result:
    // the rate with a percent sign in the language's number format, or the
    // text of the exempt, not-applicable or undefined marker.
    virtual void FormatRateColumn(TSelectQuery& query);

    // The ten conditions from the dialog (dates, then the eight flags as "1"
    // or "0"), the query, 2 decimals in every column, the caption of the
    // month or quarter. Errors of the query pass to the caller.
    void RunQuery() override;
    // The base, then the column widths.
    void ShowQueryResult() override;
    // RunQuery again, then the rows, keeping the selection.
    void Refresh() override;
    void OnShellLoaded() override;

    // The report additions (tsHTML, tsDocRender, tsPDF only).
    void WriteRows(std::vector<std::string>& cells, bool selectedOnly, const TFieldIdSet& columns,
                   TTableScriptType kind) override;
    // "No" before the base captions.
    void GetColumnCaptions(std::vector<std::string>& cells, const TFieldIdSet& columns) override;
    // RowCounter before the base values.
    void GetRowValues(std::vector<std::string>& cells, const TSelectRecord& record,
                      const TFieldIdSet& columns, TTableScriptType kind) override;
    // The sums row: an empty number cell, then per chosen shown column the
    // exact sum of fields 871-873 over the report's rows, else empty. The
    // spreadsheet's: "Total" in the first text column, the sums of 871-876
    // (a document's totals once), then an empty row and the summary by VAT
    // rate in the rate and amount columns.
    bool AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                          const TFieldIdSet& columns, TTableScriptType kind) override;
    // A document's totals on its first row only, and the sums row and the
    // summary by VAT rate of the spreadsheet after the rows.
    void PrepareCsv(TSelectResultFrameCsvSettings& settings) override;
    // The sales-report font and margins.
    void FillReportFormat(TTableScriptParams& params) override;
    // The number column in front: width 0.035, centred, a text column.
    void BeforeMakeTable(TTableScriptParams& params) override;
    // The summary by VAT rate of the report's rows before "</body>".
    void AfterMakeTable(TTableScriptParams& params) override;

    // The summary's items of these rows, grouped and ordered.
    static std::vector<TRateItem> RateItems(const std::vector<const TSelectRecord*>& rows);

    // Shows the dialog; on OK the register of the new values.
    virtual void ANewExecute();
    virtual void BMenuClick();

    // The running number of the report's row-number column.
    int RowCounter = 0;

    QAction* ANew = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BMenu = nullptr;
    QPushButton* BClose = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* popSaveReportAs = nullptr;

  private:
    static bool HasAdditions(TTableScriptType kind) {
        return kind == tsHTML || kind == tsDocRender || kind == tsPDF;
    }

    TNewSalesRegisterWnd* FParameters = nullptr;
    // The kind of the report being written and its rows in report order
    // (valid while the report is made).
    TTableScriptType FReportKind = tsXLS;
    std::vector<const TSelectRecord*> FReportRows;
    // The documents whose rows the spreadsheet report has written.
    std::set<std::u16string> FReportDocuments;

    // The lines after the rows of a spreadsheet or CSV file that holds the
    // columns `ids` (in that order) and these rows: the sums row, an empty
    // row, the summary's heading and a row per VAT rate. Each cell names its
    // field; a number cell is canonical.
    std::vector<std::vector<std::pair<uint32_t, std::u16string>>> FileSummaryRows(
        const std::vector<const TSelectRecord*>& rows, const std::vector<uint32_t>& ids) const;
    // The chosen columns the list shows, in result order.
    std::vector<uint32_t> ReportColumnIds(const TFieldIdSet& columns) const;
};
