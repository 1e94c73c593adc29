#pragma once

// TSalesRegisterWnd: the VAT sales register of one month or quarter, a list
// window over query kind 30 with the period and kinds of the kept
// TNewSalesRegisterWnd: one row per document and VAT rate, a sums row of the
// per-rate net, VAT and gross amounts. Computed at every opening, ANew and
// refresh; never stored.
//
// Every report carries the same rows, sums and summary. A document's totals
// stand on its first row only, so that every amount column sums to what the
// sums row says; the sums row is labelled "Total" in the first text column
// and sums every amount column; the summary by VAT rate has a caption row, a
// row per rate and a total row. The printed, PDF and XHTML reports (output
// kinds tsDocRender, tsPDF, tsHTML) go through the sales-report dialogs and
// add a leading row-number column, with the summary as a table of its own
// after the register; the printed and PDF ones take the sales-report font
// and margins. The spreadsheet and CSV exports put the summary in the rate
// and amount columns after the sums row; CSV amounts have two decimals. The
// spreadsheet's sheet is named by the period ("VAT Q4 2026"). Sums and the
// summary add the cells' exact amounts (never doubles) over the report's
// rows.
//
// Made by the window manager through the registry ("TSalesRegisterWnd").
// Texts: section SALESREGISTERWND. GUI thread only; the action handlers show
// what fails in a message box.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/money_total.h"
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

    explicit TSalesRegisterWnd(const TApplicationServices& services, QWidget* parent = nullptr);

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
    // The sums row: an empty number cell (not in the spreadsheet), "Total"
    // in the first text column, the exact sums of 871-876 over the report's
    // rows (a document's totals once). The spreadsheet's then goes on with
    // an empty row and the summary by VAT rate in the rate and amount
    // columns.
    bool AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                          const TFieldIdSet& columns, TTableScriptType kind) override;
    // A document's totals on its first row only, and the sums row and the
    // summary by VAT rate of the spreadsheet after the rows.
    void PrepareCsv(TSelectResultFrameCsvSettings& settings) override;
    // The register's period.
    std::string ReportPeriodText() const override;
    // The period in a few characters ("VAT Q4 2026", "VAT 2026-12") while
    // the title is the window's caption; else the base's.
    std::string ReportSheetName(const std::string& title) const override;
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
    // After a run shown (ShowQueryResult, Refresh), names in one warning the
    // documents whose amounts could not be computed (their rows have none)
    // and why, and those of the register's kinds that lie in no period for
    // want of a VAT date (UndatedNumbers); nothing when there are neither.
    void WarnOfIncompleteDocuments();
    // The numbers of the documents of the dialog's kinds and transactions
    // whose VAT date is no date a date field shows, each once, in the
    // register's order: read by RunQuery.
    const std::vector<std::string>& UndatedNumbers() const { return FUndatedNumbers; }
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
    // The short name of the register's period for a spreadsheet's sheet.
    std::string FSheetName;
    // The period of the register shown.
    TDateTime FPeriodFrom = kNullDate;
    TDateTime FPeriodTo = kNullDate;
    std::vector<std::string> FUndatedNumbers;
    // The kind of the report being written and its rows in report order
    // (valid while the report is made).
    TTableScriptType FReportKind = tsXLS;
    std::vector<const TSelectRecord*> FReportRows;
    // The documents whose rows the spreadsheet report has written.
    std::set<std::u16string> FReportDocuments;

    // The lines after the rows of a spreadsheet or CSV file that holds the
    // columns `ids` (in that order) and these rows: the sums row, an empty
    // row, the summary's heading and, with the rate column, its caption row,
    // a row per VAT rate and a total row. Each cell names its field; a number
    // cell is canonical.
    std::vector<std::vector<std::pair<uint32_t, std::u16string>>> FileSummaryRows(
        const std::vector<const TSelectRecord*>& rows, const std::vector<uint32_t>& ids) const;
    // The sum of each amount column among `ids` over these rows, a
    // document's totals (874-876) counted once, in the order of `ids`.
    static std::vector<std::pair<uint32_t, TMoneyTotal>> ColumnSums(
        const std::vector<const TSelectRecord*>& rows, const std::vector<uint32_t>& ids);
    // The chosen columns the list shows, in result order.
    std::vector<uint32_t> ReportColumnIds(const TFieldIdSet& columns) const;
};
