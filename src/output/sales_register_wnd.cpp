/*
 * Runs the sales register's query over the parameter dialog's values, shows the rows in a result
 * frame and adds numbers, sums and a summary by rate to its reports. RunQuery replaces the result
 * and keeps the period, the sheet name and the undated numbers; showing the rows comes after it.
 * For tables and spreadsheets WriteRows resets the report state, GetRowValues gathers the written
 * records in FReportRows, and AppendSummaryRow and AfterMakeTable compute from them, so they must
 * follow in that order. A CSV file takes its own path: PrepareCsv collects rows from the frame
 * beforehand and hands over finished extra lines.
 */
#include "output/sales_register_wnd.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "database/sales_register_query.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/core/money_total.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/result_cell_texts.h"
#include "lists/select_result_frame.h"
#include "model/derived_amounts.h"
#include "output/new_sales_register_wnd.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/menus.h"
#include "shell/toolkit/window_registry.h"

namespace {

constexpr const char* kSection = "SALESREGISTERWND";
constexpr const char* kParametersClass = "TNewSalesRegisterWnd";

// Fields of the register's rows.
constexpr uint32_t kNumberField = 864;
constexpr uint32_t kRateField = 870;
// ColumnSums recognises amounts by the range from kNetField to 876, so these three ids and the
// document totals 874 to 876 have to stay one unbroken run of amount fields.
constexpr uint32_t kNetField = 871;
constexpr uint32_t kTaxField = 872;
constexpr uint32_t kGrossField = 873;

// Width and alignment of the reports' number column.
constexpr double kNumberColumnWidth = 0.035;

// The name serves as the text too until a translated one is set, as OnShellLoaded does for ANew.
// The owner deletes the action, as with any Qt child object.
QAction* NewAction(QObject* owner, const char* name) {
    auto* action = new QAction(QString::fromLatin1(name), owner);
    action->setObjectName(name);
    return action;
}

// A cell's amount exactly; a value in another form (an exponent, more
// decimals) is read in decimal and rounded to the nearest ten-thousandth;
// a missing cell is 0.
Money CellAmount(const TSelectRecord& record, uint32_t field) {
    const TSelectField cell = record.FieldByColumn(field);
    if (!cell)
        return 0;
    Money amount = 0;
    WideString buffer;
    // The readings go from exact to approximate: the double at the end is reached only when both
    // attempts on the text fail, so an amount that can be read as decimal text does not pick up
    // binary rounding.
    if (ParseCanonicalMoney(cell.Value(buffer), amount))
        return amount;
    if (CanonicalTextToMoney(UnicodeToUTF8_2(WideString(cell.Value(buffer))), amount))
        return amount;
    return RoundToMoney(cell.GetAsFloat());  // beyond Money's range: refused
}

// The fields of a document's totals, repeated on each of its rows.
bool IsDocumentTotal(uint32_t field) {
    return field >= 874 && field <= 876;
}

// The fields whose cells may take a label: the text columns.
bool IsTextField(uint32_t field) {
    // The dates 865 and 866 are left out, so a report that has them but not the number 864 puts
    // its label in the first of 867 to 870 it holds.
    return field == 864 || (field >= 867 && field <= 870);
}

// What tells one document's rows from another's: its number, dates,
// customer and totals.
std::u16string DocumentKey(const TSelectRecord& record) {
    std::u16string key;
    WideString buffer;
    // Fields 870 to 873 are not part of the key: the rate and its amounts differ between the rows
    // of one document and would make each row look like a document of its own.
    for (const uint32_t field : {864u, 865u, 866u, 867u, 868u, 869u, 874u, 875u, 876u}) {
        const TSelectField cell = record.FieldByColumn(field);
        if (cell)
            key += cell.Value(buffer);
        // The separator is added for a missing cell as well, so that values cannot slide into a
        // neighbouring field: "12" then "3" gives another key than "1" then "23".
        key += u'\x1f';
    }
    return key;
}

// The rows, in order, that repeat a document an earlier row of `rows` began.
std::set<const TSelectRecord*> LaterRowsOfDocuments(const std::vector<const TSelectRecord*>& rows) {
    // For rows of documents A, A, B, A the second and fourth are returned. The rows of a document
    // need not be adjacent, which matters because the list can be sorted locally. The returned set
    // is ordered by address and serves for membership tests, not for walking the rows.
    std::set<std::u16string> seen;
    std::set<const TSelectRecord*> later;
    for (const TSelectRecord* record : rows)
        if (!seen.insert(DocumentKey(*record)).second)
            later.insert(record);
    return later;
}

// False for the row of a document whose amounts could not be computed: its
// rate and amount cells are empty.
bool HasAmounts(const TSelectRecord& record) {
    const TSelectField cell = record.FieldByColumn(kRateField);
    // The rate cell alone is tested and stands for the three amounts; a result without the rate
    // column counts as having none.
    return cell && !cell.ValueString().empty();
}

// The numbers of the documents the register's query gives with the
// undated flag (condition 10) after `conditions`, each once, in its order.
std::vector<std::string> ReadUndatedNumbers(const TSelectQuery& query,
                                            const std::vector<std::string>& conditions) {
    // A query object of its own, with the same server and query id, leaves the window's query and
    // the result on show untouched.
    TSelectQuery undated;
    undated.SetServer(query.Server());
    undated.SetQuery(query.QueryId);
    std::vector<std::string> withFlag = conditions;
    // Conditions are told apart by position, so the list is brought to exactly ten entries before
    // the flag is added at index 10. RunQuery passes ten, which makes this a no-op for it.
    withFlag.resize(10);
    withFlag.push_back("1");
    undated.SetConditions(&withFlag);
    undated.Execute();
    std::vector<std::string> numbers;
    const TSelectResult* result = undated.Result.get();
    if (result == nullptr)
        return numbers;
    WideString buffer;
    for (int32_t r = 0; r < result->GetRecordCount(); ++r) {
        const TSelectField cell = result->GetRecord(r)->FieldByColumn(kNumberField);
        std::string number = cell ? textconv::Utf16ToUtf8(cell.Value(buffer)) : std::string("?");
        // A document with several rates comes as several rows; comparing with the last number kept
        // is enough while those rows follow one another in the query's order.
        if (numbers.empty() || numbers.back() != number)
            numbers.push_back(std::move(number));
    }
    return numbers;
}

// A double will do for the rate, unlike the amounts: it is a grouping key and is never summed, and
// equal cell texts convert to equal doubles, which the exact comparison in AddToRateItems relies
// on.
double CellRate(const TSelectRecord& record) {
    const TSelectField cell = record.FieldByColumn(kRateField);
    return cell ? cell.GetAsFloat() : 0.0;
}

}  // namespace

TSalesRegisterWnd::TSalesRegisterWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectListBaseWnd(services, parent) {
    setObjectName("SalesRegisterWnd");
    setWindowTitle("Rejestr sprzedaży VAT");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* frame = new TSelectResultFrame(this);
    frame->setObjectName("SelectResultFrame");
    column->addWidget(frame, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName("BottomPanel");
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addStretch(1);
    Button1 = new QPushButton("Nowy...", bottom);
    Button1->setObjectName("Button1");
    BMenu = new QPushButton("Menu...", bottom);
    BMenu->setObjectName("BMenu");
    BClose = new QPushButton("Zamknij", bottom);
    BClose->setObjectName("BClose");
    for (QPushButton* button : {Button1, BMenu, BClose}) {
        buttons->addWidget(button);
    }
    column->addWidget(bottom);

    ActionList = new QObject(this);
    ActionList->setObjectName("ActionList");
    ASelectAll = NewAction(ActionList, "ASelectAll");
    APrint = NewAction(ActionList, "APrint");
    AHtml = NewAction(ActionList, "AHtml");
    ACsv = NewAction(ActionList, "ACsv");
    AXls = NewAction(ActionList, "AXls");
    APdf = NewAction(ActionList, "APdf");
    ARefresh = NewAction(ActionList, "ARefresh");
    ANew = NewAction(ActionList, "ANew");

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    PopupMenu->addAction(ASelectAll);
    PopupMenu->addSeparator();
    PopupMenu->addAction(APrint);
    // A first title; OnShellLoaded replaces it with the translated one.
    popSaveReportAs = PopupMenu->addMenu("Zapisz raport jako");
    popSaveReportAs->setObjectName("popSaveReportAs");
    popSaveReportAs->addActions({APdf, AHtml, AXls, ACsv});
    PopupMenu->addSeparator();
    PopupMenu->addAction(ARefresh);

    // 1. The standard actions.
    SetSelectResultFrame(frame);
    BindActions();
    // 2. The sales-report variants of the print, HTML and PDF dialogs.
    UseReportDialogs("TPrintSalesReportWnd", "THtmlSalesReportWnd", "TPdfSalesReportWnd");
    // 3. The register's query; its rate cells are made readable after each run.
    Query->SetQuery(Dbstorage::QueryKind::kSalesRegister);
    Query->SetOrderMode(TSelectQuery::kOrderNone);
    // The hook calls the virtual method through the window, so a derived class that overrides
    // FormatRateColumn is used here too.
    Query->OnAfterExecute = [this](TSelectQuery& query) { FormatRateColumn(query); };
    // 4. The list: popup menu, navy text, local sorting, alignment by type,
    // the sums row.
    frame->SetPopupMenu(PopupMenu);
    QPalette palette = frame->List->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    frame->List->setPalette(palette);
    frame->SortLocally = true;
    frame->AutoAlign = true;
    frame->ShowSums = true;
    frame->SetColumnClick(true);
    // 5. The per-rate amounts are summed; no amount column gets a header
    // filter.
    frame->SummedColumns = {kNetField, kTaxField, kGrossField};
    frame->HeaderFilterExcluded = {871, 872, 873, 874, 875, 876};
    // The document number is read whole.
    frame->WholeValueColumns = {864};
    // 6. Number, issue and sale dates, customer, address, VAT ID, the three
    // document totals, rate, net, VAT, gross.
    frame->SetWidthRatios(
        {0.07, 0.07, 0.07, 0.125, 0.145, 0.09, 0.065, 0.065, 0.065, 0.04, 0.065, 0.065, 0.065});
    // 7. The menu painter.
    new TPaintMenu(PopupMenu, this);

    // Exceptions are caught inside the slot because Qt does not support letting them travel
    // through its signal delivery; the user sees the message instead.
    connect(ANew, &QAction::triggered, this, [this] {
        try {
            ANewExecute();
        } catch (...) {
            ShowCurrentException();
        }
    });
    // The button triggers the action rather than calling the handler, so both ways in share the
    // error handling above, and a disabled action also stops the button.
    connect(Button1, &QPushButton::clicked, ANew, &QAction::trigger);
    connect(BMenu, &QPushButton::clicked, this, [this] {
        try {
            BMenuClick();
        } catch (...) {
            ShowCurrentException();
        }
    });
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    UpdateActionStates();
    // Thirteen columns with amounts, dates, document numbers and NIPs shown
    // whole leave the customer and address little room at 1100 pixels: a
    // wider screen gives the register nearly all its width, up to 1400.
    int width = 1100;
    // With 1366 pixels available the width is 1366 * 97 / 100 = 1325; 1920 gives 1862 and is cut
    // to 1400; 1024 gives 993 and is raised to 1100. Without a screen it stays at 1100.
    if (const QScreen* shown = screen(); shown != nullptr)
        width = std::clamp(shown->availableGeometry().width() * 97 / 100, 1100, 1400);
    resize(width, 600);
}

TNewSalesRegisterWnd& TSalesRegisterWnd::Parameters() const {
    // A dialog given by SetParameters wins without the registry being asked. It is held as a plain
    // pointer and not deleted here, so it must outlive its use by this window.
    if (FParameters != nullptr)
        return *FParameters;
    auto* dialog = GetWindowAs<TNewSalesRegisterWnd>(kParametersClass, Services());
    if (dialog == nullptr)
        throw EWindowNotRegistered(kParametersClass);
    return *dialog;
}

void TSalesRegisterWnd::FormatRateColumn(TSelectQuery& query) {
    TSelectResult* result = query.Result.get();
    if (result == nullptr)
        return;
    const int32_t column = result->IndexOfColumn(kRateField);
    if (column < 0)
        return;
    for (int32_t r = 0; r < result->GetRecordCount(); ++r) {
        const TSelectField cell = result->GetRecord(r)->GetField(column);
        // Empty cells keep their blank display; formatting them would show a rate for a document
        // that has no computed amounts.
        if (!cell || cell.ValueString().empty())
            continue;
        const double rate = cell.GetAsFloat();
        // Only the display text is set. The cell's value stays the plain number that HasAmounts
        // and CellRate read later for the summary.
        cell.SetDisplayText(textconv::Utf8ToUtf16(TaxRateToText(rate, false, true)));
    }
}

void TSalesRegisterWnd::RunQuery() {
    // The pointers kept from an earlier report point at records of the result that this run is
    // about to replace, so they are dropped first.
    FReportRows.clear();
    const TNewSalesRegisterWnd& dialog = Parameters();
    const TDateTime from = dialog.GetDateFrom();
    const TDateTime to = dialog.GetDateTo();
    // The order is fixed by the query: the two dates, then the flags at index 2 to 9.
    // ReadUndatedNumbers adds its own flag behind them, so an entry put in here would shift that
    // one.
    const std::vector<std::string> conditions = {
        DateToISOText(from),
        DateToISOText(to),
        BoolToStr01(dialog.GetVat()),
        BoolToStr01(dialog.GetVatMp()),
        BoolToStr01(dialog.GetDaily()),
        BoolToStr01(dialog.GetCrt()),
        BoolToStr01(dialog.GetInternal()),
        BoolToStr01(dialog.GetLocal()),
        BoolToStr01(dialog.GetEU()),
        BoolToStr01(dialog.GetExport()),
    };
    Query->SetConditions(&conditions);
    // The period is copied at the time of the run, so that reports name the period of the register
    // on show even after the dialog's dates have been changed without a new run.
    FPeriodFrom = from;
    FPeriodTo = to;
    TObjectListBaseWnd::RunQuery();
    // The same conditions go to the second query, so the warning covers the same kinds of
    // documents as the register. It runs with each RunQuery and an error in it leaves this method
    // like one of the main query.
    FUndatedNumbers = ReadUndatedNumbers(*Query, conditions);
    const int32_t columns = Query->Result ? Query->Result->GetColumnCount() : 0;
    SelectResultFrame->FillDecimals(2, columns);

    int fromYear = 0, fromMonth = 0, fromDay = 0, toYear = 0, toMonth = 0, toDay = 0;
    DecodeDate(from, fromYear, fromMonth, fromDay);
    DecodeDate(to, toYear, toMonth, toDay);
    // The end date only decides between month and quarter; the name comes from the start. December
    // alone gives month index 11, while October to December gives (10 - 1) / 3 = 3, the fourth
    // quarter in a list counted from 0.
    const std::string period = fromYear == toYear && fromMonth == toMonth
                                   ? GLS_GetListItem2("NUMBERS", "Months", fromMonth - 1)
                                   : GLS_GetListItem2("NUMBERS", "Quarters", (fromMonth - 1) / 3);
    SetCaption(QString::fromStdString(GLS_LngStr(kSection, "Caption") + " " + period + " " +
                                      std::to_string(fromYear)));
    char month[16];
    // The remainders bound the number of digits, so the text fits the buffer: year 2026 and month
    // 12 give "2026-12".
    std::snprintf(month, sizeof month, "%04d-%02d", fromYear % 10000, fromMonth % 100);
    FSheetName = GLS_LngStr(kSection, "SheetName") + " " +
                 (fromYear == toYear && fromMonth == toMonth
                      ? std::string(month)
                      : GLS_GetListItem2(kSection, "SheetQuarters", (fromMonth - 1) / 3) + " " +
                            std::to_string(fromYear));
}

std::string TSalesRegisterWnd::ReportPeriodText() const {
    return ReportPeriodBetween(FPeriodFrom, FPeriodTo);
}

std::string TSalesRegisterWnd::ReportSheetName(const std::string& title) const {
    // The caption is the one RunQuery composed. A report title that differs from it in any
    // character gets an empty name from here.
    return title == GetCaption().toStdString() ? FSheetName : std::string();
}

void TSalesRegisterWnd::ShowQueryResult() {
    TObjectListBaseWnd::ShowQueryResult();
    SelectResultFrame->ApplyWidthRatios();
    // Comes last, so that the rows are already in the list when the message box names documents
    // among them.
    WarnOfIncompleteDocuments();
}

// Does not go through ShowQueryResult: the width ratios are not applied again, and the warning
// therefore has to be called here as well.
void TSalesRegisterWnd::Refresh() {
    RunQuery();
    SelectResultFrame->Refresh(true);
    WarnOfIncompleteDocuments();
}

void TSalesRegisterWnd::OnShellLoaded() {
    TObjectListBaseWnd::OnShellLoaded();
    ANew->setText(QString::fromStdString(GLS_LngStr(kSection, "ANew")));
    popSaveReportAs->setTitle(
        QString::fromStdString(GLS_LngStr("BASEOBJECTLISTWND", "popSaveReportAs")));
}

// --- The reports ---

void TSalesRegisterWnd::WriteRows(std::vector<std::string>& cells, bool selectedOnly,
                                  const TFieldIdSet& columns, TTableScriptType kind) {
    // GetColumnCaptions is not told the kind and reads it from this field, so it must be set
    // before the base starts writing.
    FReportKind = kind;
    // AfterMakeTable empties the rows only for the kinds with additions; after a spreadsheet they
    // are still here and would be added to the next report's sums.
    FReportRows.clear();
    FReportDocuments.clear();
    RowCounter = 1;
    TObjectListBaseWnd::WriteRows(cells, selectedOnly, columns, kind);
}

void TSalesRegisterWnd::GetColumnCaptions(std::vector<std::string>& cells,
                                          const TFieldIdSet& columns) {
    // The caption cell must appear under the same test as the number cell of GetRowValues and the
    // extra column of BeforeMakeTable, or the captions would stand one column off.
    if (HasAdditions(FReportKind)) {
        RowCounter = 1;
        cells.push_back(GLS_LngStr(kSection, "ItemNo"));
    }
    TObjectListBaseWnd::GetColumnCaptions(cells, columns);
}

void TSalesRegisterWnd::GetRowValues(std::vector<std::string>& cells, const TSelectRecord& record,
                                     const TFieldIdSet& columns, TTableScriptType kind) {
    if (HasAdditions(kind)) {
        cells.push_back(std::to_string(RowCounter));
        ++RowCounter;
    }
    FReportRows.push_back(&record);
    // Taken after the number cell, so that first + i is the cell of the i-th shown column. In a
    // PDF row that starts with an empty list the number is at 0 and the first field at 1.
    const size_t first = cells.size();
    TObjectListBaseWnd::GetRowValues(cells, record, columns, kind);
    // Every format's column of document totals sums to the register's
    // totals: a document's totals stand on its first row only.
    if (FReportDocuments.insert(DocumentKey(record)).second)
        return;
    // Relies on the base writing one cell per shown column in result order, the order
    // ReportColumnIds gives. Totals on later rows are blanked, not removed, so that the cells
    // after them keep their columns.
    const std::vector<uint32_t> ids = ReportColumnIds(columns);
    for (size_t i = 0; i < ids.size() && first + i < cells.size(); ++i)
        if (IsDocumentTotal(ids[i]))
            cells[first + i].clear();
}

std::vector<uint32_t> TSalesRegisterWnd::ReportColumnIds(const TFieldIdSet& columns) const {
    std::vector<uint32_t> ids;
    const TSelectResult* result = Query->Result.get();
    if (result == nullptr)
        return ids;
    for (int32_t c = 0; c < result->GetColumnCount(); ++c) {
        const uint32_t id = result->GetColumn(c);
        // A column has to be both visible in the list and chosen for the report. The result's
        // order decides, not the order of the choice.
        if (SelectResultFrame->IsColumnShown(id) && columns.Contains(id))
            ids.push_back(id);
    }
    return ids;
}

std::vector<std::pair<uint32_t, TMoneyTotal>> TSalesRegisterWnd::ColumnSums(
    const std::vector<const TSelectRecord*>& rows, const std::vector<uint32_t>& ids) {
    // Which row is a document's first is judged within the given rows. If a report holds only the
    // second row of a document, that row carries the totals and is counted.
    const std::set<const TSelectRecord*> later = LaterRowsOfDocuments(rows);
    std::vector<std::pair<uint32_t, TMoneyTotal>> sums;
    for (const uint32_t id : ids) {
        if (id < kNetField || id > 876)
            continue;
        // For a document with net 100 at one rate and 50 at another and a total of 150 on both
        // rows, column 871 adds 100 + 50, while the total's column takes 150 from the first row
        // alone. With no rows the column still gets an entry of 0.
        TMoneyTotal sum;
        for (const TSelectRecord* record : rows)
            if (!IsDocumentTotal(id) || later.count(record) == 0)
                sum += CellAmount(*record, id);
        sums.emplace_back(id, sum);
    }
    return sums;
}

std::vector<std::vector<std::pair<uint32_t, std::u16string>>> TSalesRegisterWnd::FileSummaryRows(
    const std::vector<const TSelectRecord*>& rows, const std::vector<uint32_t>& ids) const {
    using TRow = std::vector<std::pair<uint32_t, std::u16string>>;
    const auto label = std::find_if(ids.begin(), ids.end(), IsTextField);
    // Without a text column among the ids the row comes back empty: the sums then stand unlabelled
    // and the heading line is blank.
    const auto labelled = [&](std::string_view key) {
        TRow row;
        if (label != ids.end())
            row.emplace_back(*label, GLS_LngStrW(kSection, key));
        return row;
    };
    const auto amount = [](const TMoneyTotal& value) {
        return textconv::Utf8ToUtf16(MoneyTotalToCanonicalText(value));
    };
    TRow sums = labelled("Total");
    for (const auto& [id, sum] : ColumnSums(rows, ids))
        sums.emplace_back(id, amount(sum));
    // These three lines are there in each case; a file without the rate column ends with them, as
    // there is no column to name the rates in.
    std::vector<TRow> lines = {sums, TRow{}, labelled("SummaryHeader")};
    if (std::find(ids.begin(), ids.end(), kRateField) == ids.end())
        return lines;
    // The summary by rate as the printed register has it: a caption row, a
    // row per rate, a total row.
    const auto chosen = [&](uint32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    const auto summaryRow = [&](std::u16string rate, const TMoneyTotal& net, const TMoneyTotal& tax,
                                const TMoneyTotal& gross) {
        // The reference holds only until the next line is appended, since growing the vector may
        // move its elements. The same goes for captions below, which is filled completely before
        // the first call of summaryRow.
        TRow& line = lines.emplace_back();
        line.emplace_back(kRateField, std::move(rate));
        for (const auto& [id, value] :
             {std::pair{kNetField, net}, std::pair{kTaxField, tax}, std::pair{kGrossField, gross}})
            if (chosen(id))
                line.emplace_back(id, amount(value));
    };
    TRow& captions = lines.emplace_back();
    captions.emplace_back(kRateField, GLS_LngStrW(kSection, "Rate"));
    for (const auto& [id, key] : {std::pair{kNetField, "Net"}, std::pair{kTaxField, "Tax"},
                                  std::pair{kGrossField, "Gross"}})
        if (chosen(id))
            captions.emplace_back(id, GLS_LngStrW(kSection, key));
    // The total row is built from the items just written, so it agrees with the lines above it:
    // 100 / 23 / 123 at 23% and 50 / 4 / 54 at 8% end in 150 / 27 / 177.
    TRateItem total;
    for (const TRateItem& item : RateItems(rows)) {
        summaryRow(textconv::Utf8ToUtf16(TaxRateToText(item.Rate, false, true)), item.Net, item.Tax,
                   item.Gross);
        total.Net += item.Net;
        total.Tax += item.Tax;
        total.Gross += item.Gross;
    }
    summaryRow(GLS_LngStrW(kSection, "Total"), total.Net, total.Tax, total.Gross);
    return lines;
}

void TSalesRegisterWnd::PrepareCsv(TSelectResultFrameCsvSettings& settings) {
    const TSelectResult* result = Query->Result.get();
    if (result == nullptr)
        return;
    // The rows and columns as the frame writes them.
    std::vector<const TSelectRecord*> rows;
    // Rows are read by their position in the list, not from the result, so the file follows the
    // order on screen and "first row of a document" means the first one exported.
    for (int row = 0; row < SelectResultFrame->GetRowCount(); ++row)
        if (!settings.SelectedOnly || SelectResultFrame->IsIndexSelected(row))
            rows.push_back(SelectResultFrame->GetRecord(row));
    std::vector<uint32_t> ids;
    // An empty choice means every column here, and visibility in the list is not asked, unlike in
    // ReportColumnIds.
    for (int32_t c = 0; c < result->GetColumnCount(); ++c)
        if (settings.Columns.Empty() || settings.Columns.Contains(result->GetColumn(c)))
            ids.push_back(result->GetColumn(c));
    // Shared ownership keeps the set alive after this method returns, as the callback is called
    // later, while the file is written. It recognises rows by address, so it must be given the
    // same record objects as were collected above.
    auto later = std::make_shared<const std::set<const TSelectRecord*>>(LaterRowsOfDocuments(rows));
    settings.LeaveEmpty = [later](const TSelectRecord& record, uint32_t field) {
        return IsDocumentTotal(field) && later->count(&record) != 0;
    };
    settings.ExtraRows = FileSummaryRows(rows, ids);
    // Amounts in grosze, each with its two decimals, as the other formats
    // show them.
    settings.MinMoneyDecimals = 2;
}

bool TSalesRegisterWnd::AppendSummaryRow(std::vector<std::string>& cells, bool /*selectedOnly*/,
                                         const TFieldIdSet& columns, TTableScriptType kind) {
    const TSelectResult* result = Query->Result.get();
    if (kind == tsXLS && result != nullptr) {
        const std::vector<uint32_t> ids = ReportColumnIds(columns);
        // The cells form one flat list, so each line must fill exactly one cell per shown column.
        // The blank separator line therefore adds as many empty cells as there are ids; adding
        // none would pull the summary up into its place.
        for (const auto& line : FileSummaryRows(FReportRows, ids)) {
            for (const uint32_t id : ids) {
                const auto given = std::find_if(
                    line.begin(), line.end(), [id](const auto& cell) { return cell.first == id; });
                cells.push_back(given == line.end() ? std::string()
                                                    : textconv::Utf16ToUtf8(given->second));
            }
        }
        return true;
    }
    if (!HasAdditions(kind) || result == nullptr)
        return false;
    // The number column, then "Total" in the first text column and the sums
    // of every amount column (a document's totals once), as in the files.
    cells.emplace_back();
    const std::vector<uint32_t> ids = ReportColumnIds(columns);
    // Needs the rows gathered by GetRowValues, so it has to run after the last row and before
    // AfterMakeTable clears them.
    const std::vector<std::pair<uint32_t, TMoneyTotal>> sums = ColumnSums(FReportRows, ids);
    const auto label = std::find_if(ids.begin(), ids.end(), IsTextField);
    for (const uint32_t id : ids) {
        // The sum is looked up before the label, but the two cannot compete for a column: sums
        // exist for 871 to 876, labels for 864 and 867 to 870.
        const auto sum = std::find_if(sums.begin(), sums.end(),
                                      [id](const auto& given) { return given.first == id; });
        if (sum != sums.end())
            cells.push_back(FormatMoneyTotal(sum->second, 2, true));
        else if (label != ids.end() && id == *label)
            cells.push_back(GLS_LngStr(kSection, "Total"));
        else
            cells.emplace_back();
    }
    return true;
}

void TSalesRegisterWnd::FillReportFormat(TTableScriptParams& params) {
    const TMySettings& settings = Services().Settings;
    params.FontFace = settings.SalesReportFontName;
    params.FontSize = settings.SalesReportFontSize;
    params.MarginLeft = settings.SalesReportMarginLeft;
    params.MarginTop = settings.SalesReportMarginTop;
    params.MarginRight = settings.SalesReportMarginRight;
    params.MarginBottom = settings.SalesReportMarginBottom;
    // On paper the register keeps its font: its columns of amounts and
    // names take an A4 sheet turned sideways when they need it, in a PDF
    // file as on the printer.
    params.MayTurnPage = params.Kind == tsDocRender || params.Kind == tsPDF;
}

void TSalesRegisterWnd::BeforeMakeTable(TTableScriptParams& params) {
    if (!HasAdditions(params.Kind))
        return;
    // Widths, alignments, types and the count describe the same columns by position, so all four
    // grow together, and by the one cell that captions, rows and the sums row put in front.
    params.ColWidths.insert(params.ColWidths.begin(), kNumberColumnWidth);
    params.ColAligns.insert(params.ColAligns.begin(), kTableAlignCenter);
    // The numbers are written as text, like every other cell's display text.
    params.ColTypes.insert(params.ColTypes.begin(), 0);
    ++params.ColCount;
}

std::vector<TSalesRegisterWnd::TRateItem> TSalesRegisterWnd::RateItems(
    const std::vector<const TSelectRecord*>& rows) {
    // Rows without amounts are skipped, as they would otherwise open a line for a rate they do not
    // have. Items arise in order of first appearance, which is why sorting follows once all rows
    // are in.
    std::vector<TRateItem> items;
    for (const TSelectRecord* record : rows)
        if (HasAmounts(*record))
            AddToRateItems(items, CellRate(*record), CellAmount(*record, kNetField),
                           CellAmount(*record, kTaxField), CellAmount(*record, kGrossField));
    SortRateItems(items);
    return items;
}

void TSalesRegisterWnd::AfterMakeTable(TTableScriptParams& params) {
    if (!HasAdditions(params.Kind))
        return;
    // Filled by position: the order must match the fields of TSalesSummaryTexts, where a swap
    // would compile and exchange headings.
    const TSalesSummaryTexts texts = {
        GLS_LngStrW(kSection, "SummaryHeader"), GLS_LngStrW(kSection, "Rate"),
        GLS_LngStrW(kSection, "Net"),           GLS_LngStrW(kSection, "Tax"),
        GLS_LngStrW(kSection, "Gross"),         GLS_LngStrW(kSection, "Total"),
    };
    const std::vector<std::string> lines =
        SalesSummaryLines(RateItems(FReportRows), params.Kind, texts);
    // Cleared once the lines are built, as the record pointers are of no use after the report and
    // would dangle after the next query.
    FReportRows.clear();
    InsertBeforeBody(params.Output, lines);
}

// --- Handlers ---

void TSalesRegisterWnd::ANewExecute() {
    TNewSalesRegisterWnd& dialog = Parameters();
    // Any result but 1 leaves the shown register, its period and its result as they were.
    if (ExecOver(dialog, this) != 1)
        return;
    RunQuery();
    ShowQueryResult();
}

void TSalesRegisterWnd::WarnOfIncompleteDocuments() {
    const TSelectResult* result = Query->Result.get();
    if (result == nullptr)
        return;
    // Two lists are made: rows without amounts, found in the result, and the undated numbers that
    // RunQuery has read. A number cell that is missing is shown as "?".
    std::string numbers;
    WideString buffer;
    for (int32_t r = 0; r < result->GetRecordCount(); ++r) {
        const TSelectRecord& record = *result->GetRecord(r);
        if (HasAmounts(record))
            continue;
        const TSelectField number = record.FieldByColumn(kNumberField);
        numbers += numbers.empty() ? "" : ", ";
        numbers += number ? textconv::Utf16ToUtf8(number.Value(buffer)) : std::string("?");
    }
    std::string undated;
    for (const std::string& number : FUndatedNumbers)
        undated += (undated.empty() ? "" : ", ") + number;
    std::string text;
    // The message for missing amounts also names the largest amount that can be kept, as the
    // reason. When both lists have entries, a blank line separates the two parts in one box.
    if (!numbers.empty())
        text = GLS_LngStr(kSection, "DocumentsWithoutAmounts",
                          GLS_StrArgsA(LargestKeptAmountText(), numbers), 2);
    if (!undated.empty())
        text += (text.empty() ? "" : "\n\n") +
                GLS_LngStr(kSection, "DocumentsWithoutVatDate", GLS_StrArgsA(undated), 1);
    if (text.empty())
        return;
    translation::ShowMessageBox(textconv::Utf8ToUtf16(text), translation::kMbWarning);
}

void TSalesRegisterWnd::BMenuClick() {
    PopupMenuAt(BMenu, PopupMenu);
}
