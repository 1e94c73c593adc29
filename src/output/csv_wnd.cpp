/*
 * Exports a table to a CSV file or replaces a table with the rows of one. The choices live in the
 * exchange utility: showing the window copies them into the controls, and Execute checks the
 * controls, stores them back and branches. An export finishes within that call. An import only
 * starts there: a reading thread posts notes to the window's thread, which takes rows in short
 * slices, keeps a copy of the old data and then replaces the table in further slices. FImport and
 * FReplacement carry that state between slices until EndImport clears them. TCsvWndEx adds an
 * issue-date range for document tables.
 */
#include "output/csv_wnd.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QShowEvent>
#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "database/csv_exchange.h"
#include "database/csv_file_import.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/display_numbers.h"
#include "framework/core/file_system.h"
#include "framework/core/text_conversion.h"
#include "framework/core/wait_cursor.h"
#include "framework/network/database_client.h"
#include "framework/network/request_keys.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/data_replacement.h"
#include "shell/services/error_reasons.h"
#include "shell/services/replaced_data.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/file_filters.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/window_manager.h"
#include "ui_csv_wnd.h"

// The position in this array is the entry in CBDateFormat, and ShowDateFormat and StoreDateFormat
// carry its length as the literals 24 and 23. Adding or removing a format means changing those as
// well.
const char* const kCsvDateFormats[24] = {
    "DD-MM-YYYY", "MM-DD-YYYY", "DD-MM-YY", "MM-DD-YY", "YYYY-MM-DD", "YY-MM-DD",
    "DD/MM/YYYY", "MM/DD/YYYY", "DD/MM/YY", "MM/DD/YY", "YYYY/MM/DD", "YY/MM/DD",
    "DD.MM.YYYY", "MM.DD.YYYY", "DD.MM.YY", "MM.DD.YY", "YYYY.MM.DD", "YY.MM.DD",
    "DDMMYYYY",   "MMDDYYYY",   "DDMMYY",   "MMDDYY",   "YYYYMMDD",   "YYMMDD"};

namespace {

using Dataexchange::TCsvExchangeItem;

// One entry of CBCharset: the caption shown and the number stored in the exchange utility's
// CodePage. The numbers don't follow the list order, so entry and code page must be converted by
// CsvCharsetCodePage and CsvCharsetEntry, never used for each other. Both functions rely on UTF-8
// being the last entry, 26.
struct TCharset {
    const char* caption;
    int codePage;
};

// The character sets in list order with the code page number each stands for.
constexpr std::array<TCharset, 27> kCharsets = {{
    {"ISO-8859-1 (Western)", 1},         {"ISO-8859-2 (Central European)", 2},
    {"ISO-8859-3 (South European)", 15}, {"ISO-8859-4 (North European)", 16},
    {"ISO-8859-5 (Cyrillic)", 17},       {"KOI8-R (Russian)", 13},
    {"KOI8-U (Ukrainian)", 14},          {"ISO-8859-6 (Arabic)", 18},
    {"ISO-8859-7 (Greek)", 19},          {"ISO-8859-8-I (Hebrew)", 20},
    {"ISO-8859-9 (Turkish)", 21},        {"ISO-8859-10 (Nordic)", 22},
    {"ISO-8859-11 (Thai)", 23},          {"ISO-8859-13 (Baltic)", 24},
    {"ISO-8859-14 (Celtic)", 25},        {"ISO-8859-15 (Western)", 26},
    {"ISO-8859-16 (Romanian)", 27},      {"Windows1250 (Central European)", 11},
    {"Windows1251 (Cyrillic)", 10},      {"Windows1252 (Western)", 9},
    {"Windows1253 (Greek)", 8},          {"Windows1254 (Turkish)", 7},
    {"Windows1255 (Hebrew)", 6},         {"Windows1256 (Arabic)", 5},
    {"Windows1257 (Baltic)", 4},         {"Windows1258 (Vietnamese)", 3},
    {"UTF-8 (multilingual)", 12},
}};

// Object types whose tables are documents: only they export by issue date.
constexpr std::array<int32_t, 9> kDocumentTables = {15, 19, 22, 25, 31, 32, 38, 39, 45};
// Line-item fields: with one of them chosen a document export writes one row
// per line item.
constexpr std::array<uint32_t, 16> kLineItemFields = {213, 214, 464,  465, 455, 456, 565, 566,
                                                      463, 468, 1123, 466, 467, 215, 216, 217};
// Items with this QueryKind never ask for one row per line item, whatever columns are chosen; see
// TCsvWndEx::SetExportConditions.
constexpr int32_t kProductsQueryKind = 5;

// These two are positions in CBOperationType and must match the order in which the constructor
// adds "eksport" and "import".
constexpr int kExportEntry = 0;
constexpr int kImportEntry = 1;

// The name the copy of the data an import replaces starts with; the time of
// the import follows it, as in the names proposed for backups.
constexpr const char* kCopyBeforeImport = "backup before import";

// The window's text of `key` with its "%s" filled by the arguments in order.
template <class... Arguments>
QString CsvText(const char* key, const Arguments&... arguments) {
    // Each argument has to be a std::string or convert to one, so callers turn numbers into text
    // first with std::to_string or FormatNumber.
    return TBaseForm::SectionText(TCsvWnd::kTextSection, key,
                                  {QString::fromStdString(arguments)...});
}

// How many rows hold a value the file does not state (a product's price
// basis), and the lines of the first of them.
QString ChosenRowsText(const Dataexchange::TCsvFileImport& import) {
    std::string lines;
    for (const int64_t line : import.FirstChosen())
        lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    // The import counts all the rows but may keep the lines of only some, so the dots appear just
    // when the count is larger than the kept list.
    if (import.ChosenRows() > static_cast<int64_t>(import.FirstChosen().size()))
        lines += ", ...";
    return QString::fromStdString(
        GLS_LngStr("CSVWND", "ImportBasisChosen",
                   GLS_StrArgsA(std::to_string(import.ChosenRows()), lines), 2));
}

// The question whether cells whose number fails its check (an account, a
// NIP, a PESEL) are imported as the file writes them: how many, and the
// first of them with their lines, columns and values.
QString DoubtfulCellsQuestion(const Dataexchange::TCsvFileImport& import) {
    // Cells are joined by "; " rather than by a comma, and each is worded by its own language text
    // with line, column and doubt in that order. A translation of "ImportDoubtfulCell" has to
    // accept the three in this sequence.
    std::string cells;
    for (const auto& cell : import.FirstDoubts()) {
        if (!cells.empty())
            cells += "; ";
        cells += GLS_LngStr(
            "CSVWND", "ImportDoubtfulCell",
            GLS_StrArgsA(std::to_string(cell.Line), std::to_string(cell.Column), cell.Doubt), 3);
    }
    // A total above the number of cells listed is marked by a closing "; ...", so the user can
    // tell that the list is only a sample.
    if (import.DoubtfulCells() > static_cast<int64_t>(import.FirstDoubts().size()))
        cells += "; ...";
    return QString::fromStdString(
        GLS_LngStr("CSVWND", "ImportDoubtful",
                   GLS_StrArgsA(std::to_string(import.DoubtfulCells()), cells), 2));
}

// How many rows a later row of the file replaced, and the first of them
// with the lines of both ("line 3 by line 40; ...").
QString MergedRowsText(const Dataexchange::TCsvFileImport& import) {
    std::string lines;
    for (const auto& merge : import.FirstMerges()) {
        if (!lines.empty())
            lines += "; ";
        // The earlier line goes first and the line that replaced it second; swapping them would
        // reverse the meaning of the sentence.
        lines += GLS_LngStr(
            "CSVWND", "ImportMergedLine",
            GLS_StrArgsA(std::to_string(merge.Line), std::to_string(merge.ReplacedBy)), 2);
    }
    if (import.MergedRows() > static_cast<int64_t>(import.FirstMerges().size()))
        lines += "; ...";
    return QString::fromStdString(GLS_LngStr(
        "CSVWND", "ImportMerged", GLS_StrArgsA(std::to_string(import.MergedRows()), lines), 2));
}

// Megabytes with one decimal, as the GUI language writes numbers.
std::string Megabytes(uint64_t bytes) {
    // Divides by 1024 * 1024, so 1,572,864 bytes become 1.5.
    return FormatNumber(static_cast<double>(bytes) / (1024.0 * 1024.0), 1, false);
}

// How long one slice of applying rows keeps the window from its events.
constexpr std::chrono::milliseconds kImportSlice{25};

QString Caption(const std::u16string& caption) {
    return QString::fromStdU16String(caption);
}

// Each row of ColumnsList keeps its field id under this role. The id, not the row's position or
// caption, identifies the column, because the arrows reorder rows and a change of language
// rewrites captions.
constexpr int kFieldIdRole = Qt::UserRole;

uint32_t FieldIdOf(const QListWidgetItem* row) {
    return row->data(kFieldIdRole).toUInt();
}

}  // namespace

// Entry 26 and anything outside the list, including the -1 of a combo box without a selection,
// give 12, the code page of UTF-8. Entry 17 gives 11.
int CsvCharsetCodePage(int entry) {
    if (entry < 0 || entry > 25)
        return 12;
    return kCharsets[static_cast<size_t>(entry)].codePage;
}

// The inverse of CsvCharsetCodePage. The loop leaves out the last entry because UTF-8 is also the
// fallback: 12 and any number not in the table both end at 26, while 11 is found at 17.
int CsvCharsetEntry(int codePage) {
    for (size_t i = 0; i + 1 < kCharsets.size(); ++i) {
        if (kCharsets[i].codePage == codePage)
            return static_cast<int>(i);
    }
    return 26;
}

// The fixed lists are filled before the signals are connected, so filling them calls no handler.
// The table and column lists stay empty until showEvent, since they need the exchange utility.
TCsvWnd::TCsvWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      TServicesWindow(services),
      FUi(std::make_unique<Ui::CsvWnd>()) {
    FUi->setupUi(this);
    FUi->CBOperationType->addItems({"eksport", "import"});
    FUi->CBDecimalSeparator->addItems({"przecinek", "kropka"});
    for (const char* format : kCsvDateFormats)
        FUi->CBDateFormat->addItem(format);
    for (const TCharset& charset : kCharsets)
        FUi->CBCharset->addItem(charset.caption);
    // Entry 17 is Windows1250, the choice until showEvent puts the stored code page in its place.
    FUi->CBCharset->setCurrentIndex(17);
    FUi->ColumnsList->setUniformItemSizes(true);

    FOpenDlg = new QFileDialog(this);
    FOpenDlg->setObjectName("OpenDlg");
    FOpenDlg->setAcceptMode(QFileDialog::AcceptOpen);
    FOpenDlg->setFileMode(QFileDialog::ExistingFile);
    FOpenDlg->setDefaultSuffix("csv");
    FOpenDlg->setNameFilters(FileFilters({TFileKind::Csv, TFileKind::All}));

    // "activated" comes only from a choice by the user. Code that sets the table by
    // setCurrentIndex, as showEvent does, has to call TableSelected itself.
    connect(FUi->CBDatabase, &QComboBox::activated, this, [this] { TableSelected(); });
    // Unlike "activated", this signal also follows changes made by code, so the controls stay
    // right when TableSelected switches the operation.
    connect(FUi->CBOperationType, &QComboBox::currentIndexChanged, this,
            [this] { UpdateOperationControls(); });
    connect(FUi->ColumnsList, &QListWidget::itemSelectionChanged, this, [this] { UpdateArrows(); });
    connect(FUi->SBItemUp, &QToolButton::clicked, this, [this] {
        const int row = FUi->ColumnsList->currentRow();
        if (row > 0)
            SwapColumns(row, row - 1);
    });
    connect(FUi->SBItemDown, &QToolButton::clicked, this, [this] {
        const int row = FUi->ColumnsList->currentRow();
        if (row >= 0 && row + 1 < FUi->ColumnsList->count())
            SwapColumns(row, row + 1);
    });
    connect(FUi->RBOther, &QRadioButton::clicked, this, [this] { FUi->EOther->setFocus(); });
    connect(FUi->SBFile, &QToolButton::clicked, this, [this] { ChooseFile(); });
    connect(FUi->BExecute, &QPushButton::clicked, this, [this] { Execute(); });
    // Calls done directly and so bypasses reject and its check for a running import. That works
    // because ShowImportProgress disables this button for as long as an import runs.
    connect(FUi->BClose, &QPushButton::clicked, this, [this] { done(2); });
    connect(FUi->BStop, &QPushButton::clicked, this, [this] { StopImport(); });
}

TCsvWnd::~TCsvWnd() {
    // Joins the reading thread before the window goes.
    FImport.reset();
}

// Has to come before the first show: showEvent does nothing without a utility, and it fills the
// table list only once. From then on the list entries are matched to the utility's items by index.
void TCsvWnd::SetExchangeUtility(Dataexchange::TCsvExchangeUtility* utility) {
    FExchange = utility;
}

// Relies on CBDatabase listing the items in the order of FExchange. Returns null without a utility
// or a selection, and the callers treat that as nothing to do.
TCsvExchangeItem* TCsvWnd::SelectedItem() const {
    const int index = FUi->CBDatabase->currentIndex();
    if (FExchange == nullptr || index < 0 || index >= FExchange->Count())
        return nullptr;
    return FExchange->GetItem(index);
}

bool TCsvWnd::IsExport() const {
    return FUi->CBOperationType->currentIndex() == kExportEntry;
}

// Spontaneous events come from the window system, for example when a minimised window is restored.
// They are ignored because reloading the stored settings then would discard what the user has
// entered since.
void TCsvWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || FExchange == nullptr)
        return;
    // Filled on the first show only, so a window shown again keeps the table chosen before, while
    // the settings below are read afresh each time.
    if (FUi->CBDatabase->count() == 0) {
        for (int i = 0; i < FExchange->Count(); ++i)
            FUi->CBDatabase->addItem(
                Caption(Services().Storage.QueryCaption(FExchange->GetItem(i)->QueryKind)));
        FUi->CBDatabase->setCurrentIndex(0);
    }
    switch (FExchange->FieldSeparator) {
        case ',':
            FUi->RBComma->setChecked(true);
            break;
        case ';':
            FUi->RBSemicolon->setChecked(true);
            break;
        case '\t':
            FUi->RBTabulator->setChecked(true);
            break;
        default:
            FUi->RBOther->setChecked(true);
            // The byte as the kept character set writes it.
            FUi->EOther->setText(QString::fromStdU16String(ConvertToUnicode_2(
                std::string(1, FExchange->FieldSeparator), FExchange->CodePage)));
    }
    // Any stored separator other than a point is shown as the comma, entry 0.
    FUi->CBDecimalSeparator->setCurrentIndex(FExchange->DecimalSeparator == '.' ? 1 : 0);
    FUi->CBCharset->setCurrentIndex(CsvCharsetEntry(FExchange->CodePage));
    ShowDateFormat();
    FUi->CBHeadingRow->setChecked(FExchange->HeadingRow);
    FUi->CBFlattenMultiLineText->setChecked(FExchange->FlattenMultiLineText);
    // Fills the columns and sets the controls for the current table; setCurrentIndex above does
    // not emit the signal that would do it.
    TableSelected();
}

// Rewrites the captions in place from the storage's current texts. Refilling the lists instead
// would lose the column order and the ticks the user has set.
void TCsvWnd::OnShellLoaded() {
    if (FExchange == nullptr)
        return;
    for (int i = 0; i < FUi->CBDatabase->count() && i < FExchange->Count(); ++i)
        FUi->CBDatabase->setItemText(
            i, Caption(Services().Storage.QueryCaption(FExchange->GetItem(i)->QueryKind)));
    for (int i = 0; i < FUi->ColumnsList->count(); ++i) {
        QListWidgetItem* row = FUi->ColumnsList->item(i);
        row->setText(
            Caption(Services().Storage.FieldCaption(static_cast<int32_t>(FieldIdOf(row)))));
    }
}

// A table that goes only one way forces that operation; one that allows both keeps the operation
// already chosen. UpdateOperationControls is called explicitly at the end because setCurrentIndex
// emits nothing when the entry does not change.
void TCsvWnd::TableSelected() {
    TCsvExchangeItem* item = SelectedItem();
    if (item == nullptr)
        return;
    if (item->Importable && !item->Exportable)
        FUi->CBOperationType->setCurrentIndex(kImportEntry);
    else if (item->Exportable && !item->Importable)
        FUi->CBOperationType->setCurrentIndex(kExportEntry);
    FillColumns();
    UpdateOperationControls();
}

// Rebuilds the list from the item: the rows come from ExportableColumns in its order, the ticks
// from the columns the item holds. Ticks and moves not yet taken over by StoreChoices are lost
// here.
void TCsvWnd::FillColumns() {
    TCsvExchangeItem* item = SelectedItem();
    if (item == nullptr)
        return;
    QListWidget* list = FUi->ColumnsList;
    list->clear();
    for (uint32_t id : item->ExportableColumns.Values()) {
        auto* row = new QListWidgetItem(
            Caption(Services().Storage.FieldCaption(static_cast<int32_t>(id))), list);
        row->setData(kFieldIdRole, id);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(item->HasColumn(id) ? Qt::Checked : Qt::Unchecked);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
    // Called explicitly so that both arrows are also disabled when the table offers no columns and
    // no row could be selected.
    UpdateArrows();
}

// Exchanges the contents of two rows, id and tick, and leaves the list items where they are. `a`
// is the row being moved and `b` its destination: moving row 3 up passes 3 and 2.
void TCsvWnd::SwapColumns(int a, int b) {
    QListWidget* list = FUi->ColumnsList;
    QListWidgetItem* first = list->item(a);
    QListWidgetItem* second = list->item(b);
    if (first == nullptr || second == nullptr)
        return;
    const QVariant id = first->data(kFieldIdRole);
    const Qt::CheckState state = first->checkState();
    first->setData(kFieldIdRole, second->data(kFieldIdRole));
    first->setCheckState(second->checkState());
    second->setData(kFieldIdRole, id);
    second->setCheckState(state);
    // Captions are derived from the ids again rather than swapped, so the text cannot drift from
    // the id stored in the row.
    for (QListWidgetItem* row : {first, second})
        row->setText(
            Caption(Services().Storage.FieldCaption(static_cast<int32_t>(FieldIdOf(row)))));
    // The highlight follows the moved column to `b`, so clicking the same arrow again moves the
    // same column further.
    first->setSelected(false);
    list->setCurrentRow(b);
    UpdateArrows();
}

// Goes by the selected row and uses -1 when there is none, which disables both arrows. In a list
// of five, row 0 can only go down and row 4 only up.
void TCsvWnd::UpdateArrows() {
    QListWidget* list = FUi->ColumnsList;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    const int row = selected.isEmpty() ? -1 : list->row(selected.front());
    FUi->SBItemUp->setEnabled(row > 0);
    FUi->SBItemDown->setEnabled(row >= 0 && row + 1 < list->count());
}

// Compares without regard to case because StoreDateFormat keeps the format in lower case. A format
// that is not in the list is shown as entry 0, "DD-MM-YYYY".
void TCsvWnd::ShowDateFormat() {
    if (FExchange == nullptr)
        return;
    const QString wanted = QString::fromStdString(FExchange->DateFormat);
    int entry = 0;
    for (int i = 0; i < 24; ++i) {
        if (wanted.compare(kCsvDateFormats[i], Qt::CaseInsensitive) == 0) {
            entry = i;
            break;
        }
    }
    FUi->CBDateFormat->setCurrentIndex(entry);
}

// The clamp turns the -1 of an empty selection into entry 0 and keeps the index inside the array.
// Entry 4 is stored as "yyyy-mm-dd". FExchange must be set, which Execute ensures by first finding
// a selected item.
void TCsvWnd::StoreDateFormat() {
    const int entry = std::clamp(FUi->CBDateFormat->currentIndex(), 0, 23);
    FExchange->DateFormat = QString(kCsvDateFormats[entry]).toLower().toStdString();
}

// The operation can be changed only when the table supports both ways. Showing the file and
// flattening multi-line text are offered for exports only.
void TCsvWnd::UpdateOperationControls() {
    if (const TCsvExchangeItem* item = SelectedItem()) {
        const bool both = item->Importable && item->Exportable;
        FUi->CBOperationType->setEnabled(both);
        FUi->LOperationType->setEnabled(both);
    }
    FUi->CBShowFile->setEnabled(IsExport());
    FUi->CBFlattenMultiLineText->setEnabled(IsExport());
}

// Called by RunExport just before the data are fetched. The plain window sets no conditions;
// TCsvWndEx passes its date range here.
void TCsvWnd::SetExportConditions(TCsvExchangeItem&) {}

// Import and export use different dialogs: an import must pick an existing file, while an export
// may name a new one. Cancelling leaves the path field as it was.
void TCsvWnd::ChooseFile() {
    const QString proposed = FUi->EFile->text().trimmed();
    if (!IsExport()) {
        FOpenDlg->selectFile(proposed);
        if (FOpenDlg->exec() == QDialog::Accepted && !FOpenDlg->selectedFiles().isEmpty())
            FUi->EFile->setText(FOpenDlg->selectedFiles().front());
        return;
    }
    // Asks in the program's words before it picks an existing file.
    TReplaceAskingFileDialog dialog(this);
    dialog.setObjectName("SaveDlg");
    // Lists hidden files too, so that an existing hidden file can be seen before its name is
    // reused.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setDefaultSuffix("csv");
    dialog.setNameFilters(FileFilters({TFileKind::Csv, TFileKind::All}));
    dialog.selectFile(proposed);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        FUi->EFile->setText(dialog.selectedFiles().front());
        // Reports the pick to FConfirmed, which RunExport consults with the final path before
        // writing. A path typed into the field by hand meets only that later check.
        FConfirmed.Chosen(dialog.selectedFiles().front());
    }
}

// Uses the character set now selected in the window, not the stored CodePage, because CheckInput
// runs before StoreChoices has taken over the new selection.
std::optional<char> TCsvWnd::OtherSeparatorByte() const {
    return CsvSeparatorByte(
        FUi->EOther->text().toStdU16String(),
        static_cast<uint8_t>(CsvCharsetCodePage(FUi->CBCharset->currentIndex())));
}

// Stops at the first problem and reports it at the control concerned, in the order columns,
// separator, file. It stores nothing, so a refused input leaves the exchange utility's settings as
// they were.
bool TCsvWnd::CheckInput() {
    bool anyChecked = false;
    for (int i = 0; i < FUi->ColumnsList->count(); ++i)
        anyChecked = anyChecked || FUi->ColumnsList->item(i)->checkState() == Qt::Checked;
    if (!anyChecked) {
        ErrorAboutField(Text("ErrorNoColumn"), FUi->ColumnsList);
        return false;
    }
    if (FUi->RBOther->isChecked()) {
        const QString other = FUi->EOther->text();
        if (other.isEmpty()) {
            ErrorAboutField(Text("ErrorNoSeparator"), FUi->EOther);
            return false;
        }
        // The file holds the separator as one byte; an import reads it from
        // the text after conversion, where only ASCII is one byte.
        if (!IsExport() && other.front().unicode() > 0x7F) {
            ErrorAboutField(Text("ErrorImportSeparator"), FUi->EOther);
            return false;
        }
        // An export may use a non-ASCII separator, but only one the chosen character set writes as
        // a single byte: "§" is one byte in ISO-8859-1 and two in UTF-8.
        if (!OtherSeparatorByte()) {
            ErrorAboutField(CsvText("ErrorSeparatorCharset", other.toStdString()), FUi->EOther);
            return false;
        }
    }
    if (FUi->EFile->text().trimmed().isEmpty()) {
        ErrorAboutField(Text("ErrorNoFile"), FUi->EFile);
        return false;
    }
    return true;
}

// Expects input that CheckInput has accepted. The settings go to the exchange utility, from which
// showEvent reads them back, and the columns go to the item.
void TCsvWnd::StoreChoices(TCsvExchangeItem& item) {
    if (FUi->RBComma->isChecked())
        FExchange->FieldSeparator = ',';
    else if (FUi->RBSemicolon->isChecked())
        FExchange->FieldSeparator = ';';
    else if (FUi->RBTabulator->isChecked())
        FExchange->FieldSeparator = '\t';
    else
        FExchange->FieldSeparator = OtherSeparatorByte().value_or(',');
    FExchange->DecimalSeparator = FUi->CBDecimalSeparator->currentIndex() == 1 ? '.' : ',';
    StoreDateFormat();
    FExchange->CodePage = static_cast<uint8_t>(CsvCharsetCodePage(FUi->CBCharset->currentIndex()));
    FExchange->HeadingRow = FUi->CBHeadingRow->isChecked();
    FExchange->FlattenMultiLineText = FUi->CBFlattenMultiLineText->isChecked();
    // Cleared first so that columns no longer ticked disappear. Adding them from top to bottom
    // passes on the order the user made with the arrows.
    item.ClearColumns();
    for (int i = 0; i < FUi->ColumnsList->count(); ++i) {
        const QListWidgetItem* row = FUi->ColumnsList->item(i);
        if (row->checkState() == Qt::Checked)
            item.AddColumn(FieldIdOf(row));
    }
}

// The handlers here cover an export completely, but an import only up to its start. The later
// slices run from the event loop, after this call has returned, so ContinueImport and
// ContinueCommit catch their own errors.
void TCsvWnd::Execute() {
    TCsvExchangeItem* item = SelectedItem();
    if (item == nullptr)
        return;
    TWaitCursor wait;
    try {
        if (!CheckInput())
            return;
        StoreChoices(*item);
        if (IsExport())
            RunExport(*item);
        else
            RunImport(*item);
    } catch (const EFileError& error) {
        // A pipe or a device named as the file: refused unopened, with why.
        ErrorMsg(error.PathKind() != files::TPathKind::Regular
                     ? QString::fromStdString(ReasonOfError(error))
                     : QString::fromStdString(ReasonOfError(error)));
    } catch (const std::exception& error) {
        ErrorMsg(QString::fromStdString(ReasonOfError(error)));
    }
}

// The conditions must be set before Export runs, and the whole file is put together in memory
// before the path is confirmed. A query that fails therefore leaves an existing file untouched.
void TCsvWnd::RunExport(TCsvExchangeItem& item) {
    SetExportConditions(item);
    std::vector<std::string> lines;
    item.Export(Services().Database.Server(), lines);
    std::string bytes;
    // Every line ends with CR LF, the last one included.
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    const QString path = FUi->EFile->text().trimmed();
    if (!FConfirmed.Confirm(path))
        return;
    WriteFileAtomically(Services().Files, path.toStdString(), bytes, files::TNewFileAccess::Shared);
    if (FUi->CBShowFile->isChecked())
        OpenSavedFile(path);
    else
        NotifyMsg(Text("ExportSuccessful"));
}

// Asks the server which columns an import into this table needs: "OK" means nothing to add,
// otherwise the reply lists field ids separated by ";". Returns true only if the import may go on
// with the columns as they are. For a reply "12;15" with 15 not chosen, a Yes ticks the missing
// row and still returns false, so the user sees the changed list and starts again.
bool TCsvWnd::CheckObligatoryColumns(TCsvExchangeItem& item) {
    Network::TDatabaseClient& client = Services().Database.Client();
    Network::TRequest& request = client.Request();
    request.Clear();
    request.Add(Network::Keys::kAction, AsciiToWide(IntToAnsiText(Network::Action::kCsvColumns)));
    request.Add(Network::Keys::kObjectType, AsciiToWide(IntToAnsiText(item.StoreId)));
    const QString reply = QString::fromStdString(client.PostText()).trimmed();
    if (reply.compare("OK", Qt::CaseInsensitive) == 0)
        return true;
    std::vector<uint32_t> obligatory;
    for (const QString& part : reply.split(';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint32_t id = part.trimmed().toUInt(&ok);
        if (ok)
            obligatory.push_back(id);
    }
    bool corrections = false;
    for (uint32_t id : obligatory) {
        if (item.HasColumn(id))
            continue;
        if (MsgBox(Text("CorrectColumnsPrompt"), kMbYesNo | kMbIconExclamation) != kIdYes)
            return false;
        corrections = true;
    }
    // Changes only the ticks in the window. The item receives the added columns when the next
    // Execute runs StoreChoices.
    for (int i = 0; i < FUi->ColumnsList->count(); ++i) {
        QListWidgetItem* row = FUi->ColumnsList->item(i);
        if (std::find(obligatory.begin(), obligatory.end(), FieldIdOf(row)) != obligatory.end())
            row->setCheckState(Qt::Checked);
    }
    return !corrections;
}

// Prepares the import, asks for consent and starts the reading, then returns while the work goes
// on in ContinueImport. Giving up at any earlier step leaves the table unchanged.
void TCsvWnd::RunImport(TCsvExchangeItem& item) {
    if (!CheckObligatoryColumns(item))
        return;
    // The file is opened before the user is asked to replace the table: a
    // file that cannot be read is said at once, not after a question about
    // data it would never replace.
    // The reading thread only posts a note; this window's thread applies.
    const auto ready = [this] {
        // The queued connection moves the call to the window's thread. Calling ContinueImport
        // directly would touch widgets and FImport from the reading thread.
        QMetaObject::invokeMethod(
            this, [this] { ContinueImport(); }, Qt::QueuedConnection);
    };
    std::unique_ptr<Dataexchange::TCsvFileImport> import;
    try {
        import = std::make_unique<Dataexchange::TCsvFileImport>(
            Services().Files, Services().Database.Server(), item, FUi->EFile->text().toStdString(),
            ready);
    } catch (const Network::EDatabaseError&) {
        // Database errors go on to Execute, which shows their reason alone; the text below would
        // wrongly blame the source file.
        throw;
    } catch (const std::exception& error) {
        // An unread file must not become an import of nothing, which would
        // empty the table.
        ErrorMsg(CsvText("ErrorCantLoadSource", ReasonOfError(error)));
        return;
    }
    // The table is replaced whole: the question says what it holds now, and
    // the data are kept in a backup of their own before the replacement.
    FCopyName = CopyOfDataFileName(Services(), kCopyBeforeImport);
    // The copy's name is fixed before the question because the question shows it; ContinueImport
    // later passes the same FCopyName to KeepCopy.
    const QString prompt = TBaseForm::SectionText(
        kTextSection, "ImportPrompt",
        {FUi->CBDatabase->currentText(),
         QString::number(ListedCount(Services().Storage, static_cast<uint16_t>(item.StoreId))),
         QString::fromStdString(FCopyName)});
    // No is the default button, so pressing Enter without reading does not agree to replacing the
    // table. The import is still a local object here, and declining simply drops it.
    if (MsgBox(prompt, kMbYesNo | kMbIconExclamation | kMbDefButton2) != kIdYes)
        return;
    // FImport has to be in place before Start, because ContinueImport ignores notes while it is
    // null and ShowImportProgress reads its first figures from it.
    FImport = std::move(import);
    ShowImportProgress(true);
    FImport->Start();
}

// Runs one slice of taking rows, called by the reader's notes and by itself. Once all rows are
// read it settles doubtful values, keeps the copy and begins the replacement. Calls that arrive
// late, after a stop or during a later phase, must do nothing, which the guard at the top ensures.
void TCsvWnd::ContinueImport() {
    FContinuePosted = false;
    // Notes the reading thread posted may come after the last row was read,
    // also while the refusal of a copy that could not be kept is shown.
    if (FImport == nullptr || FImport->Committing() || FReplacement != nullptr || FAskingDoubts)
        return;
    try {
        switch (FImport->Step(kImportSlice)) {
            // Nothing is posted here: the reader's next note will call again, and posting anyway
            // would keep the event loop spinning for no rows.
            case Dataexchange::TCsvFileImport::TStep::Waiting:
                UpdateImportProgress();
                return;
            case Dataexchange::TCsvFileImport::TStep::More:
                UpdateImportProgress();
                // The reading thread may have nothing more to tell: the
                // rows it queued already are taken in the next slice.
                if (!FContinuePosted) {
                    // Limits the calls this method posts to itself to one at a time. Without the
                    // flag each note from the reader could start another chain of slices; it is
                    // cleared on entry so that the next slice can post again.
                    FContinuePosted = true;
                    QMetaObject::invokeMethod(
                        this, [this] { ContinueImport(); }, Qt::QueuedConnection);
                }
                return;
            case Dataexchange::TCsvFileImport::TStep::AllRead:
                break;
        }
        // A value the file writes that fails its check is imported only
        // when the user says so; the safe answer imports nothing.
        if (FImport->DoubtfulCells() > 0) {
            // The message box runs its own event loop, which delivers notes still queued. Without
            // this flag such a note would enter here again and put the same question a second
            // time.
            FAskingDoubts = true;
            const int answer = MsgBox(DoubtfulCellsQuestion(*FImport),
                                      kMbYesNo | kMbIconExclamation | kMbDefButton2);
            FAskingDoubts = false;
            if (answer != kIdYes) {
                EndImport();
                NotifyMsg(Text("ImportStopped"));
                return;
            }
        }
        // Every row read and taken: what the table is replaced in is kept
        // first; without that copy nothing is replaced. The data file is
        // written only once the whole table is in.
        TReplacementTexts texts;
        // KeepCopy uses this text to report a failed copy, so the branch below ends the import
        // without a message of its own.
        texts.CopyFailed = [](const std::string& copy, const std::string& reason) {
            return CsvText("ErrorCopyBeforeImport", copy, reason).toStdU16String();
        };
        FReplacement = std::make_unique<TDataReplacement>(Services(), std::move(texts));
        if (!FReplacement->KeepCopy(FCopyName)) {
            EndImport();
            return;
        }
        // Then the table is replaced in slices, with the window painting
        // between them and nothing to stop any more (the window is modal,
        // so nothing else reaches the database meanwhile).
        FImport->BeginCommit();
        // From here the import can't be stopped. StopImport also refuses once committing has
        // begun, which covers the ways that don't use the button.
        FUi->BStop->setEnabled(false);
        UpdateImportProgress();
        ContinueCommit();
    } catch (const EFileError& error) {
        // The file failed part way: nothing was imported.
        EndImport();
        ErrorMsg(CsvText("ErrorCantLoadSource", ReasonOfError(error)));
    } catch (const std::exception& error) {
        EndImport();
        ErrorMsg(QString::fromStdString(ReasonOfError(error)));
    }
}

// Replaces the table slice by slice, posting itself until CommitStep returns true. Posting instead
// of looping lets the window repaint and show progress between slices.
void TCsvWnd::ContinueCommit() {
    if (FImport == nullptr)
        return;
    try {
        if (!FImport->CommitStep(kImportSlice)) {
            UpdateImportProgress();
            QMetaObject::invokeMethod(
                this, [this] { ContinueCommit(); }, Qt::QueuedConnection);
            return;
        }
        // Everything the final message needs is read now, because EndImport below destroys both
        // FImport and FReplacement.
        const int32_t count = FImport->CommittedRows();
        const std::string kept = FReplacement->KeptCopy();
        QString details;
        if (FImport->MergedRows() > 0)
            details += "\n\n" + MergedRowsText(*FImport);
        if (FImport->ChosenRows() > 0)
            details += "\n\n" + ChosenRowsText(*FImport);
        details += "\n\n" + CsvText("ImportCopyKept", kept);
        const QString done = CsvText("ImportSuccessful", std::to_string(count)) + details;
        const QString inMemory = CsvText("ImportNotWritten", std::to_string(count)) + details;
        // Moved out of the member so that EndImport does not destroy it; Finish still needs the
        // object after the import is gone and the controls are enabled again.
        const std::unique_ptr<TDataReplacement> replacement = std::move(FReplacement);
        EndImport();
        // The data file holds the imported rows before the user is told.
        replacement->Finish(done.toStdU16String(), inMemory.toStdU16String());
        GetXDI()->Refresh();
    } catch (const std::exception& error) {
        // May be the second EndImport when Finish or Refresh throws. Resetting empty pointers does
        // nothing, so the repetition is harmless.
        EndImport();
        ErrorMsg(QString::fromStdString(ReasonOfError(error)));
    }
}

// Has no effect when no import runs or when the replacement has begun, since the table is then
// already being changed.
void TCsvWnd::StopImport() {
    if (FImport == nullptr || FImport->Committing())
        return;
    EndImport();
    NotifyMsg(Text("ImportStopped"));
}

// The one way back to the idle window, used after success, failure and a stop alike. Calls still
// queued find FImport null and return.
void TCsvWnd::EndImport() {
    // Stops and joins the reading thread; rows not committed are dropped.
    FImport.reset();
    FReplacement.reset();
    ShowImportProgress(false);
}

// Escape and the title bar's close button arrive here. While rows are being read the first press
// only stops the import and leaves the window open; during the replacement it does nothing.
void TCsvWnd::reject() {
    // A replacement under way is carried to its end; before it, a stop.
    if (FImport != nullptr) {
        StopImport();
        return;
    }
    QDialog::reject();
}

// Switches the window between idle and importing. With `running` true FImport must already be set,
// or the progress text would keep its previous content.
void TCsvWnd::ShowImportProgress(bool running) {
    for (QWidget* control :
         {static_cast<QWidget*>(FUi->GBOperation), static_cast<QWidget*>(FUi->GBData),
          static_cast<QWidget*>(FUi->GBFile), static_cast<QWidget*>(FUi->BExecute),
          static_cast<QWidget*>(FUi->BClose)})
        control->setEnabled(!running);
    FUi->LImportProgress->setVisible(running);
    FUi->PBImport->setVisible(running);
    FUi->BStop->setVisible(running);
    FUi->BStop->setEnabled(running);
    if (running) {
        FUi->PBImport->setValue(0);
        UpdateImportProgress();
        // The Execute button that was just pressed is now disabled, so the focus goes to the one
        // button that can still be used.
        FUi->BStop->setFocus();
    }
}

// The bar is set in thousandths, of rows while the table is replaced and of bytes while the file
// is read. 250 of 2,000 rows give 125.
void TCsvWnd::UpdateImportProgress() {
    if (FImport == nullptr)
        return;
    if (FImport->Committing()) {
        const int64_t rows = FImport->RowsToAdd();
        const int64_t added = FImport->CommittedRows();
        // Without rows to add the bar is shown full, which also avoids a division by zero.
        FUi->PBImport->setValue(rows == 0 ? 1000 : static_cast<int>(added * 1000 / rows));
        FUi->LImportProgress->setText(QString::fromStdString(
            GLS_LngStr("CSVWND", "ImportSaving",
                       GLS_StrArgsA(FormatNumber(static_cast<double>(added), 0, false),
                                    FormatNumber(static_cast<double>(rows), 0, false)),
                       2)));
        return;
    }
    const uint64_t size = FImport->Size();
    const uint64_t done = FImport->BytesDone();
    // Multiplying in 64 bits before the cast matters: the byte count of a 3 GB file times 1000
    // would not fit an int. Only the result, at most 1000 when no more than the whole size is
    // done, is narrowed.
    FUi->PBImport->setValue(size == 0 ? 1000 : static_cast<int>(done * 1000 / size));
    FUi->LImportProgress->setText(
        CsvText("ImportProgress", FormatNumber(static_cast<double>(FImport->Rows()), 0, false),
                Megabytes(done), Megabytes(size)));
}

// Adds the date controls to a row the base constructor has already created through setupUi.
TCsvWndEx::TCsvWndEx(const TApplicationServices& services, QWidget* parent)
    : TCsvWnd(services, parent) {
    setObjectName("CsvWndEx");
    LIssueDateRange = new QLabel("Data wystawienia (od .. do):", this);
    LIssueDateRange->setObjectName("LIssueDateRange");
    StartDateFrame = new TTDateFrame(Services().Clock, this);
    StartDateFrame->setObjectName("StartDateFrame");
    EndDateFrame = new TTDateFrame(Services().Clock, this);
    EndDateFrame->setObjectName("EndDateFrame");
    FUi->DateRangeRow->addWidget(LIssueDateRange);
    FUi->DateRangeRow->addWidget(StartDateFrame, 1);
    FUi->DateRangeRow->addWidget(EndDateFrame, 1);
    // Widgets created in code come last in the tab order, so the chain is set by hand: table,
    // start date, end date, then the columns.
    setTabOrder(FUi->CBDatabase, StartDateFrame->BChange);
    setTabOrder(StartDateFrame->BChange, EndDateFrame->BChange);
    setTabOrder(EndDateFrame->BChange, FUi->ColumnsList);
}

// The date range is available only when exporting a table listed in kDocumentTables: StoreId 19
// enables it for an export and not for an import.
void TCsvWndEx::UpdateOperationControls() {
    TCsvWnd::UpdateOperationControls();
    const TCsvExchangeItem* item = SelectedItem();
    const bool dates = item != nullptr && IsExport() &&
                       std::find(kDocumentTables.begin(), kDocumentTables.end(), item->StoreId) !=
                           kDocumentTables.end();
    StartDateFrame->SetEnabled(dates);
    EndDateFrame->SetEnabled(dates);
    LIssueDateRange->setEnabled(dates);
}

// Passes three conditions whose order matters: start date, end date, and "1" when at least one
// line-item field is chosen, else "0". The dates are passed for other tables too, even though
// their controls are disabled. It relies on StoreChoices having put the ticked columns into the
// item.
void TCsvWndEx::SetExportConditions(TCsvExchangeItem& item) {
    bool lineItems = false;
    if (item.QueryKind != kProductsQueryKind) {
        for (uint32_t id : kLineItemFields)
            lineItems = lineItems || item.HasColumn(id);
    }
    item.SetConditions({DateToISOText(StartDateFrame->GetDate()),
                        DateToISOText(EndDateFrame->GetDate()), lineItems ? "1" : "0"});
}
