#include "lists/select_result_frame.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/cursor_selection.h"
#include "lists/identifier_columns.h"
#include "lists/list_search.h"
#include "lists/result_cell_texts.h"
#include "lists/select_result_model.h"
#include "platform/geometry/column_spread.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/gui_application.h"

TSelectResultFrame::TSelectResultFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("SelectResultFrame");
    Search = std::make_unique<TListSearch>();
    Search->Frame = this;
    Filters.SetOwnsItems(false);

    // The cursor is the selection: every key that moves it selects its row.
    List = new TCursorSelectingView<QTableView>(this);
    List->setObjectName("List");
    FModel = new TSelectResultModel(*this);
    FModel->setParent(this);
    List->setModel(FModel);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setShowGrid(true);
    List->setWordWrap(false);
    List->setTextElideMode(Qt::ElideRight);
    List->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    List->setTabKeyNavigation(false);
    // One fixed row height: the view never measures rows.
    QHeaderView* rowHeader = List->verticalHeader();
    rowHeader->hide();
    rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowHeader->setDefaultSectionSize(List->fontMetrics().height() + 6);
    QHeaderView* header = List->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this);

    SumPanel = new QFrame(this);
    SumPanel->setObjectName("SumPanel");
    SumPanel->setFixedHeight(24);
    SumPanel->setFrameShape(QFrame::NoFrame);
    SumPanel->hide();

    ResizeTimer = new QTimer(this);
    ResizeTimer->setObjectName("ResizeTimer");
    ResizeTimer->setInterval(400);
    ResizeTimer->setSingleShot(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(List);
    layout->addWidget(SumPanel);
    // The frame is no stop of its own: the list takes the focus given to it.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(List);

    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { Guarded([&] { ListColumnClick(column); }); });
    connect(List, &QAbstractItemView::doubleClicked, this,
            [this] { Guarded([&] { ListDblClick(); }); });
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guarded([&] { ListSelectItem(); }); });
    connect(ResizeTimer, &QTimer::timeout, this, [this] { Guarded([&] { ResizeTimerTimer(); }); });
    // The sums follow their columns.
    auto layoutSums = [this] {
        if (!Populating)
            LayoutSumsRow();
    };
    connect(header, &QHeaderView::sectionResized, this, layoutSums);
    // A column the user resizes is as wide in the reports.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!FSizingColumns && column >= 0 && static_cast<size_t>(column) < FReportWidths.size())
            FReportWidths[static_cast<size_t>(column)] = size;
    });
    connect(header, &QHeaderView::sectionMoved, this, layoutSums);
    connect(header, &QHeaderView::geometriesChanged, this, layoutSums);
    connect(List->horizontalScrollBar(), &QScrollBar::valueChanged, this, layoutSums);
    // So do the header filter buttons.
    auto placeFilters = [this] {
        if (!Populating)
            PlaceHeaderFilters();
    };
    connect(header, &QHeaderView::sectionResized, this, placeFilters);
    connect(header, &QHeaderView::sectionMoved, this, placeFilters);
    connect(header, &QHeaderView::geometriesChanged, this, placeFilters);
    connect(List->horizontalScrollBar(), &QScrollBar::valueChanged, this, placeFilters);
}

TSelectResultFrame::~TSelectResultFrame() {
    // The children outlive this class's part of the object: nothing they
    // signal while they go may reach it.
    List->removeEventFilter(this);
    List->viewport()->removeEventFilter(this);
    List->horizontalHeader()->disconnect(this);
    List->horizontalScrollBar()->disconnect(this);
    List->selectionModel()->disconnect(this);
    ResizeTimer->disconnect(this);
    for (TListFilter* filter : Filters.Items) {
        if (IsHeaderFilter(filter)) {
            DestroyFilter(filter);
        } else {
            filter->Window->Filter = nullptr;
            filter->Window->Frame = nullptr;
            filter->Window->OnChange = nullptr;
            delete filter;
        }
    }
    Filters.Items.clear();
    delete List;
}

TSelectResult* TSelectResultFrame::Result() const {
    return Query != nullptr ? Query->Result.get() : nullptr;
}

int TSelectResultFrame::ResultColumnOfList(int column) const {
    return column >= 0 && static_cast<size_t>(column) < FShownColumns.size()
               ? FShownColumns[static_cast<size_t>(column)]
               : -1;
}

int TSelectResultFrame::IdColumnIndex() const {
    const TSelectResult* result = Result();
    return IdField == 0 || result == nullptr ? -1 : result->IndexOfColumn(IdField);
}

bool TSelectResultFrame::IsColumnShown(uint32_t fieldId) const {
    return !HiddenColumns.Contains(fieldId) && (fieldId != IdField || ShowIdColumn);
}

int TSelectResultFrame::GetShownColumnCount() const {
    const TSelectResult* result = Result();
    int count = 0;
    for (int c = 0; result != nullptr && c < result->GetColumnCount(); ++c)
        count += IsColumnShown(result->GetColumn(c)) ? 1 : 0;
    return count;
}

// --- Showing ---

namespace {

// The display text of a stored date (type 8), moment (7) or time (9); null
// for the null date or midnight, which are no value at all.
const WideString* DateDisplayText(TDateDisplayTexts& dates, uint32_t type,
                                  const WideString& value) {
    return type == 8 ? dates.Date(value) : type == 7 ? dates.DateTime(value) : dates.Time(value);
}

}  // namespace

void TSelectResultFrame::FormatDisplayTexts() {
    TSelectResult* result = Result();
    if (result == nullptr)
        return;
    struct TShown {
        int Column;
        uint32_t Type;
        int Decimals;
        bool Formatted;  // shown through a display format of its column
    };
    const bool withDecimals = Decimals.size() == static_cast<size_t>(GetShownColumnCount());
    std::vector<TShown> shown;
    bool dateColumns = false;
    for (int c = 0; c < result->GetColumnCount(); ++c) {
        if (!IsColumnShown(result->GetColumn(c)))
            continue;
        const uint32_t type = result->GetColumnType(c);
        const int decimals = withDecimals ? Decimals[shown.size()] : -1;
        const bool formatted =
            type == 1 || (type >= 7 && type <= 10) || ((type == 4 || type == 5) && withDecimals);
        shown.push_back({c, type, decimals, formatted});
        dateColumns = dateColumns || (type >= 7 && type <= 9);
    }
    // A column's display texts are made from its values when its cells are
    // read, by a format of the column, instead of kept for every cell: a
    // register of a million documents would otherwise keep a formatted copy
    // of every amount and date. The formats go in after the cells were gone
    // through: a window's own formatting (OnFormatCell) and the clearing of
    // null dates change values as they did before any display text.
    for (const TShown& column : shown) {
        if (column.Formatted)
            result->SetColumnDisplayFormat(column.Column, nullptr);
    }
    FNumberFormatPlaces.assign(static_cast<size_t>(result->GetColumnCount()), kNoNumberFormat);
    FNumberFormatReading = result->ReadingId();
    auto dates = std::make_shared<TDateDisplayTexts>();
    if (OnFormatCell || dateColumns) {
        const TFixedUserSeparators separators;
        WideString value;  // one buffer for every cell
        WideString read;   // the buffer of a value kept in a byte per character
        for (int r = 0; r < result->GetRecordCount(); ++r) {
            TSelectRecord* record = result->GetRecord(r);
            if (FFormatOnly != nullptr &&
                !std::binary_search(FFormatOnly->begin(), FFormatOnly->end(), record))
                continue;
            for (const TShown& column : shown) {
                const TSelectField field = record->GetField(column.Column);
                if (!field)
                    continue;
                if (OnFormatCell) {
                    bool format = true;
                    OnFormatCell(*this, *result, r, column.Column, format);
                    if (!format) {
                        if (column.Formatted)
                            field.LeaveUnformatted();
                        continue;
                    }
                }
                if (column.Type >= 7 && column.Type <= 9) {
                    value.assign(field.Value(read));
                    if (DateDisplayText(*dates, column.Type, value) == nullptr)
                        field.SetValue({});
                }
            }
        }
    }
    const TNumberConventions& conventions = NumberConventions();
    const std::string decimalSeparator = FirstUtf8Character(conventions.UserDecimalSeparator());
    const std::string thousandSeparator = FirstUtf8Character(conventions.UserThousandSeparator());
    for (const TShown& column : shown) {
        if (!column.Formatted)
            continue;
        TSelectResult::TDisplayFormat format;
        switch (column.Type) {
            case 10:
                format = [](std::u16string_view value, WideString& display) {
                    display = ReplaceLineBreaksW(WideString(value), u" ");
                };
                break;
            case 4:
            case 5:
                FNumberFormatPlaces[static_cast<size_t>(column.Column)] = column.Decimals;
                format = [decimals = column.Decimals, decimalSeparator, thousandSeparator](
                             std::u16string_view value, WideString& display) {
                    ::FormatNumberText(value, decimals, decimalSeparator, thousandSeparator,
                                       display);
                };
                break;
            case 7:
            case 8:
            case 9:
                format = [dates, type = column.Type, stored = WideString()](
                             std::u16string_view value, WideString& display) mutable {
                    stored.assign(value);
                    const WideString* text = DateDisplayText(*dates, type, stored);
                    display.assign(text != nullptr ? *text : WideString());
                };
                break;
            case 1:
                format = [yes = YesNoText(true), no = YesNoText(false)](std::u16string_view value,
                                                                        WideString& display) {
                    display.assign(SafeStrToInt(WideString(value)) != 0 ? yes : no);
                };
                break;
            default:
                break;
        }
        result->SetColumnDisplayFormat(column.Column, std::move(format));
    }
}

WideString TSelectResultFrame::FormatNumberText(const WideString& numberText, int decimals) const {
    return ::FormatNumberText(numberText, decimals);
}

void TSelectResultFrame::ShowResult() {
    TWaitCursor wait;
    TSelectResult* result = Result();
    FormatDisplayTexts();
    SyncHeaderFilters();
    BindFilters();
    if (SearchEnabled && SearchFrame != nullptr && result != nullptr)
        SearchFrame->SetColumns(*result, HiddenColumns);
    if (AutoAlign && result != nullptr) {
        std::vector<TAlignment> alignments;
        for (int c = 0; c < result->GetColumnCount(); ++c) {
            if (!IsColumnShown(result->GetColumn(c)))
                continue;
            switch (result->GetColumnType(c)) {
                case 5:
                    alignments.push_back(taRightJustify);
                    break;
                case 1:
                case 2:
                case 3:
                case 4:
                case 7:
                case 8:
                case 9:
                case 12:
                    alignments.push_back(taCenter);
                    break;
                default:
                    alignments.push_back(taLeftJustify);
                    break;
            }
        }
        SetAlignments(alignments);
    }
    Populating = true;
    try {
        BuildColumns();
        FillRows();
        SortField = 0;
        if (Query != nullptr && result != nullptr) {
            if (Query->GetOrderMode() == TSelectQuery::kOrderByIndex)
                SortField = result->GetColumn(Query->GetOrderValue());
            else if (Query->GetOrderMode() == TSelectQuery::kOrderByColumn)
                SortField = static_cast<uint32_t>(Query->GetOrderValue());
        }
        SortColumn = result != nullptr && SortField != 0 ? result->IndexOfColumn(SortField) : -1;
    } catch (...) {
        Populating = false;
        SortRows();
        WriteRowNumbers();
        PlaceHeaderFilters();
        BuildSumsRow();
        UpdateSums();
        throw;
    }
    Populating = false;
    BuildSumsRow();
    MeasureValueWidths();
    FitNarrowColumns();
    SortRows();
    ShowSortIndicator();
    WriteRowNumbers();
    PlaceHeaderFilters();
    UpdateSums();
    if (SearchFrame != nullptr)
        SearchFrame->ResetSearch();
    QueueTypeAheadFolding();
    ListChanged();
    SelectionChanged();
}

void TSelectResultFrame::QueueTypeAheadFolding() {
    if (FFoldQueued ||
        std::none_of(Filters.Items.begin(), Filters.Items.end(), [](const TListFilter* filter) {
            return filter->Window != nullptr && filter->Window->TypesAhead();
        }))
        return;
    FFoldQueued = true;
    QTimer::singleShot(0, this, [this] {
        FFoldQueued = false;
        Guarded([&] { FoldTypeAheadColumns(); });
    });
}

TSelectResultFrame::TCursorPlace TSelectResultFrame::CursorPlace() const {
    TCursorPlace place;
    const QModelIndex current = List->selectionModel()->currentIndex();
    if (current.isValid() && current.row() < GetRowCount() && IsIndexSelected(current.row())) {
        place.Position = current.row();
    } else {
        // The first selected row, from the ranges alone.
        int first = -1;
        for (const QItemSelectionRange& range : List->selectionModel()->selection()) {
            const int top = std::max(0, range.top());
            if (top < GetRowCount() && top <= range.bottom() && (first < 0 || top < first))
                first = top;
        }
        place.Position = first >= 0                                           ? first
                         : current.isValid() && current.row() < GetRowCount() ? current.row()
                                                                              : -1;
    }
    place.Record = GetRecord(place.Position);
    if (place.Record != nullptr && IdField != 0) {
        const TSelectField field = place.Record->FieldByColumn(IdField);
        const int32_t id = field ? SafeStrToInt(field.ValueString()) : 0;
        place.Id = id > 0 ? static_cast<uint32_t>(id) : 0;
    }
    return place;
}

void TSelectResultFrame::PlaceCursor(const TCursorPlace& place, int found) {
    if (GetRowCount() == 0 || FModel->columnCount() == 0)
        return;
    if (found < 0) {
        if (List->selectionModel()->hasSelection())
            return;
        found = place.Position < 0 ? 0 : std::min(place.Position, GetRowCount() - 1);
    }
    const QModelIndex index = FModel->index(found, 0);
    List->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    List->scrollTo(index);
}

void TSelectResultFrame::Refresh(bool reuseResult) {
    RefreshAt(CursorPlace(), reuseResult, true);
}

void TSelectResultFrame::RefreshAt(const TCursorPlace& place, bool reuseResult, bool byId) {
    if (!reuseResult && Query != nullptr)
        Query->Run();
    ShowResult();
    // The records of the place are gone with the old result: only the id
    // and the position are read.
    PlaceCursor(place, byId && place.Id != 0 ? FindIdRow(place.Id) : -1);
    UpdateSums();
}

bool TSelectResultFrame::RefreshIfStale() {
    const TSelectResult* result = Result();
    if (result == nullptr || result->CellsCurrent())
        return false;
    // The rows' records name objects that are gone: only the position is
    // taken, never a value read from them.
    TCursorPlace place;
    const QModelIndex current = List->selectionModel()->currentIndex();
    place.Position = current.isValid() ? current.row() : -1;
    List->selectionModel()->clear();
    RefreshAt(place, false, false);
    return true;
}

bool TSelectResultFrame::RefreshRows(const std::vector<TObjectKey>& objects, uint32_t typeField) {
    if (Query == nullptr || IdField == 0 || typeField == 0)
        return false;
    std::vector<TSelectRecord*> added;
    if (!Query->RefreshRows(objects, typeField, IdField, added))
        return false;
    std::sort(added.begin(), added.end());
    struct TFormatOnly {
        const std::vector<TSelectRecord*>*& Only;
        ~TFormatOnly() { Only = nullptr; }
    } only{FFormatOnly};
    FFormatOnly = &added;
    Refresh(true);
    return true;
}

int TSelectResultFrame::FindIdRow(uint32_t id) const {
    const int column = IdColumnIndex();
    if (column < 0)
        return -1;
    for (size_t i = 0; i < Rows.size(); ++i) {
        const TSelectField field = Rows[i]->GetField(column);
        if (field && field.GetAsUnsigned() == id)
            return static_cast<int>(i);
    }
    return -1;
}

void TSelectResultFrame::BuildColumns() {
    const std::vector<int> oldWidths = ColumnWidths();
    const std::vector<int> oldReportWidths = ReportColumnWidths();
    const TSelectResult* result = Result();
    FModel->BeginReset();
    Rows.clear();
    ForgetSortedRecords();
    ForgetSumValues();
    FShownColumns.clear();
    ColumnFieldIds.clear();
    FCaptionPadding.clear();
    // A column with a header filter starts its caption with spaces, so that
    // the filter button at the left of its header does not cover the text.
    const QFontMetrics metrics(List->horizontalHeader()->font());
    const int spaceWidth = metrics.horizontalAdvance(QChar(' '));
    const bool highDpi = List->logicalDpiX() > 100;
    for (int c = 0; result != nullptr && c < result->GetColumnCount(); ++c) {
        if (IsColumnShown(result->GetColumn(c))) {
            FShownColumns.push_back(c);
            ColumnFieldIds.push_back(result->GetColumn(c));
            const TListFilter* filter = GetHeaderFilter(result->GetColumn(c));
            int spaces = 0;
            if (filter != nullptr && spaceWidth > 0)
                spaces = filter->Window->width() / spaceWidth - (highDpi ? 1 : 0);
            FCaptionPadding.push_back(QString(std::max(spaces, 0), QChar(' ')));
        }
    }
    FColumnAlignments.assign(FShownColumns.size(), taLeftJustify);
    FModel->EndReset();
    // The headings say how the list is sorted by a click and by a key.
    QHeaderView* header = List->horizontalHeader();
    header->setToolTip(header->sectionsClickable() ? QString::fromStdString(GLS_LngStr(
                                                         "SELECTRESULTFRAME", "SortByColumnHint"))
                                                   : QString());
    ApplyAlignments();
    if (FShownColumns.size() == oldWidths.size())
        SetColumnWidths(oldWidths, &oldReportWidths);
    else if (FShownColumns.size() == WidthRatios.size())
        ApplyWidthRatios();
    else
        FReportWidths = ColumnWidths();
}

void TSelectResultFrame::ReplaceRows(std::vector<TSelectRecord*> rows) {
    // A model reset gives the header default sections; keep the user's.
    const std::vector<int> widths = ColumnWidths();
    const std::vector<int> reportWidths = ReportColumnWidths();
    FModel->BeginReset();
    Rows = std::move(rows);
    ForgetSumValues();
    FModel->EndReset();
    SetColumnWidths(widths, &reportWidths);
}

void TSelectResultFrame::Refilter() {
    TWaitCursor wait;
    // The records stay (the result is not read again): the cursor's row is
    // found by its record.
    const TCursorPlace place = CursorPlace();
    Populating = true;
    try {
        FillRows();
    } catch (...) {
        Populating = false;
        SortRows();
        WriteRowNumbers();
        throw;
    }
    Populating = false;
    // Rows taken in the order of the local sort need none.
    if (!FRowsFiltered)
        SortRows();
    WriteRowNumbers();
    PlaceCursor(place, IndexOfRecord(place.Record));
    ListChanged();
    // The sums follow what is listed, an emptied list's included.
    UpdateSums();
    SelectionChanged();
}

QStringList TSelectResultFrame::FillItem(int row) const {
    QStringList texts;
    for (int c = 0; c < FModel->columnCount(); ++c)
        texts << FModel->data(FModel->index(row, c), Qt::DisplayRole).toString();
    return row >= 0 && row < GetRowCount() ? texts : QStringList();
}

bool TSelectResultFrame::RowNumbersShown() const {
    return !ColumnFieldIds.empty() && RowNumbers && IdField != 0 &&
           ColumnFieldIds.front() == IdField;
}

void TSelectResultFrame::WriteRowNumbers() {
    TSelectResult* result = Result();
    if (!RowNumbersShown() || result == nullptr)
        return;
    const int column = IdColumnIndex();
    // The numbers are kept in the result once and given to the cells on
    // every change of the rows, so that sorting and filtering again do not
    // write them again.
    if (!FRowNumberTexts.empty() && !result->Keeps(FRowNumberTexts.front()))
        FRowNumberTexts.clear();
    while (FRowNumberTexts.size() < Rows.size())
        FRowNumberTexts.push_back(
            result->KeepText(AsciiToWide(std::to_string(FRowNumberTexts.size() + 1))));
    for (size_t i = 0; i < Rows.size(); ++i) {
        if (const TSelectField field = Rows[i]->GetField(column))
            field.ShowKeptText(FRowNumberTexts[i]);
    }
    FModel->ColumnChanged(0);
}

void TSelectResultFrame::SelectionChanged() {
    if (OnSelectionChanged)
        OnSelectionChanged(*this);
}

void TSelectResultFrame::ListChanged() {
    if (OnListChanged)
        OnListChanged(*this);
}

void TSelectResultFrame::SetSearchFrame(TListSearchFrame* bar, bool enabled) {
    SearchFrame = bar;
    Search->Bar = bar;
    if (bar != nullptr)
        bar->Search = Search.get();
    SearchEnabled = enabled;
}

// --- Rows and columns ---

int TSelectResultFrame::IndexOfRecord(const TSelectRecord* record) const {
    for (size_t i = 0; i < Rows.size(); ++i) {
        if (Rows[i] == record)
            return static_cast<int>(i);
    }
    return -1;
}

TSelectRecord* TSelectResultFrame::GetRecord(int index) const {
    return index >= 0 && index < GetRowCount() ? Rows[static_cast<size_t>(index)] : nullptr;
}

uint32_t TSelectResultFrame::GetColumnFieldId(int column) const {
    return column >= 0 && static_cast<size_t>(column) < ColumnFieldIds.size()
               ? ColumnFieldIds[static_cast<size_t>(column)]
               : 0;
}

bool TSelectResultFrame::GetMultiSelect() const {
    return List->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TSelectResultFrame::SetMultiSelect(bool multiSelect) {
    List->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
}

void TSelectResultFrame::SetPopupMenu(QMenu* menu) {
    FPopupMenu = menu;
    List->setContextMenuPolicy(menu != nullptr ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    disconnect(List, &QWidget::customContextMenuRequested, this, nullptr);
    if (menu != nullptr) {
        connect(List, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            if (FPopupMenu != nullptr)
                FPopupMenu->popup(List->viewport()->mapToGlobal(at));
        });
    }
}

void TSelectResultFrame::SetColumnClick(bool columnClick) {
    List->horizontalHeader()->setSectionsClickable(columnClick);
}

// --- Column layout ---

std::vector<int> TSelectResultFrame::ColumnWidths() const {
    std::vector<int> widths;
    const QHeaderView* header = List->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        widths.push_back(header->sectionSize(c));
    return widths;
}

void TSelectResultFrame::SetColumnWidths(const std::vector<int>& widths,
                                         const std::vector<int>* reportWidths) {
    QHeaderView* header = List->horizontalHeader();
    FSizingColumns = true;
    for (int c = 0; c < header->count() && static_cast<size_t>(c) < widths.size(); ++c)
        header->resizeSection(c, widths[static_cast<size_t>(c)]);
    FSizingColumns = false;
    if (reportWidths != nullptr)
        FReportWidths = *reportWidths;
}

std::vector<int> TSelectResultFrame::ReportColumnWidths() const {
    if (FReportWidths.size() == static_cast<size_t>(List->horizontalHeader()->count()))
        return FReportWidths;
    return ColumnWidths();
}

int TSelectResultFrame::UsableListWidth() const {
    return List->width() - List->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List) -
           2 * List->frameWidth();
}

void TSelectResultFrame::StoreWidthRatios() {
    const std::vector<int> widths = ReportColumnWidths();
    if (widths.empty())
        return;
    const double usable = std::max(1, UsableListWidth());
    WidthRatios.clear();
    for (const int width : widths)
        WidthRatios.push_back(width / usable);
}

std::vector<int> TSelectResultFrame::CaptionWidths(bool report) const {
    const QHeaderView* header = List->horizontalHeader();
    const std::vector<int>& values = report ? FReportValueWidths : FValueWidths;
    std::vector<int> widths;
    for (int c = 0; c < header->count(); ++c) {
        int width = std::max(0, header->sectionSizeHint(c));
        if (static_cast<size_t>(c) < values.size())
            width = std::max(width, values[static_cast<size_t>(c)]);
        widths.push_back(width);
    }
    return widths;
}

namespace {

// The numbers of a column shown through its number format (FormatNumberText),
// grouped by what the length of their display text depends on: the sign,
// the digits before the point (leading zeros left out) and, when the format
// shows as many places as the value has, the digits after it. The texts of a
// group differ only in their digits, save that a value may round up to one
// digit more or round to zero and lose its minus sign: the largest value of
// a group is the first to do the one and the last to do the other, so its
// text is the longest of its group. The empty value (shown as nothing) is a
// group of its own.
class TNumberShapes {
  public:
    // `places`: the format's places; below 0, as many as the value has.
    explicit TNumberShapes(int places) : FPlaces(places) {}

    // Takes the cell's value into its group; false when the format would
    // read it otherwise than digit by digit (not a plain decimal text, or
    // more than 15 digits before the point or 4 after it).
    bool Offer(const TSelectField& field, std::u16string_view value) {
        if (value.empty()) {
            FEmpty = field;
            return true;
        }
        const auto digit = [&](size_t i) { return value[i] >= u'0' && value[i] <= u'9'; };
        const bool negative = value[0] == u'-';
        size_t i = negative ? 1 : 0;
        const size_t wholeBegin = i;
        while (i < value.size() && digit(i))
            ++i;
        const size_t wholeEnd = i;
        size_t fractionBegin = i;
        if (i < value.size() && value[i] == u'.') {
            fractionBegin = ++i;
            while (i < value.size() && digit(i))
                ++i;
        }
        const size_t whole = wholeEnd - wholeBegin;
        const size_t fraction = i - fractionBegin;
        if (i != value.size() || whole + fraction == 0 || whole > kWhole || fraction > kFraction)
            return false;
        size_t first = wholeBegin;
        while (first < wholeEnd && value[first] == u'0')
            ++first;
        const size_t significant = wholeEnd - first;
        TLargest& group =
            FLargest[((negative ? 1 : 0) * (kWhole + 1) + significant) * (kFraction + 1) +
                     (FPlaces < 0 ? fraction : 0)];
        // The digits from the first significant one, the point left out:
        // compared as texts, as the values compare in a group.
        std::array<char16_t, kWhole + kFraction> digits{};
        size_t count = 0;
        for (size_t d = first; d < wholeEnd; ++d)
            digits[count++] = value[d];
        for (size_t d = fractionBegin; d < i; ++d)
            digits[count++] = value[d];
        const std::u16string_view offered(digits.data(), count);
        if (group.Field && offered <= std::u16string_view(group.Digits.data(), group.Count))
            return true;
        group.Field = field;
        group.Digits = digits;
        group.Count = count;
        return true;
    }

    // Calls `visit` with the cell of the largest value of every group.
    template <class Visit>
    void ForEachLargest(Visit visit) const {
        if (FEmpty)
            visit(FEmpty);
        for (const TLargest& group : FLargest) {
            if (group.Field)
                visit(group.Field);
        }
    }

  private:
    static constexpr size_t kWhole = 15;
    static constexpr size_t kFraction = 4;
    struct TLargest {
        TSelectField Field;
        std::array<char16_t, kWhole + kFraction> Digits{};
        size_t Count = 0;
    };
    int FPlaces;
    std::array<TLargest, 2 * (kWhole + 1) * (kFraction + 1)> FLargest{};
    TSelectField FEmpty;
};

}  // namespace

void TSelectResultFrame::MeasureValueWidths() {
    // When only some rows were put in anew (a document saved), the other
    // rows' widths were measured before: only the new rows are read, and a
    // column keeps its width. Reading every row would make the display text
    // of every amount once more.
    const bool onlyAdded = FFormatOnly != nullptr && FValueWidths.size() == FShownColumns.size();
    const std::vector<int> measured = onlyAdded ? FValueWidths : std::vector<int>();
    FValueWidths.assign(FShownColumns.size(), 0);
    FReportValueWidths.assign(FShownColumns.size(), 0);
    const TSelectResult* result = Result();
    if (result == nullptr)
        return;
    const QFontMetrics metrics(List->font());
    // The room around the text: the style's margins and the grid line, and
    // the blanks a window's own cell painting pads the text with.
    const int margin =
        2 * (List->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List) + 1) +
        2 * metrics.horizontalAdvance(QChar(' ')) + 1;
    // Digits are of one width in the list fonts, so the widest amount is
    // among the texts of the most characters: only those are measured. An
    // identifier text mixes digits with letters and dashes ("PL7740001234"
    // is wider than "774-000-12-34"): its texts of a few characters fewer
    // are measured too. A text is kept by its shape, every digit made the
    // widest digit (should a font's digits differ after all, no text is
    // wider than its shape): a column of a million numbers keeps a few
    // shapes, and no run of longer numbers crowds out a shorter but wider
    // text.
    constexpr size_t kMaxMeasured = 64;
    constexpr size_t kTextSlack = 3;
    std::vector<std::u16string> longest;
    WideString shown;
    std::u16string shape;
    char16_t widestDigit = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(QChar(widestDigit)))
            widestDigit = digit;
    }
    WideString value;
    const bool numberFormats =
        FNumberFormatReading == result->ReadingId() &&
        FNumberFormatPlaces.size() == static_cast<size_t>(result->GetColumnCount());
    for (size_t k = 0; k < FShownColumns.size(); ++k) {
        const int column = FShownColumns[k];
        const uint32_t type = result->GetColumnType(column);
        const uint32_t fieldId = result->GetColumn(column);
        if (!IsIdentifierColumn(fieldId, type) && !WholeValueColumns.Contains(fieldId))
            continue;
        const size_t slack = type == 4 || type == 5 ? 0 : kTextSlack;
        size_t length = 0;
        size_t shortestKept = 0;  // of `longest` once it is full
        longest.clear();
        const auto offer = [&](std::u16string_view shownText) {
            if (shownText.size() + slack < length)
                return;
            shape.assign(shownText);
            for (char16_t& unit : shape) {
                if (unit >= u'0' && unit <= u'9')
                    unit = widestDigit;
            }
            const std::u16string_view text = shape;
            if (text.size() > length) {
                length = text.size();
                std::erase_if(longest, [&](const std::u16string& kept) {
                    return kept.size() + slack < length;
                });
            }
            // Full, and no longer than the shortest kept: it would take no
            // place whether kept already or not.
            if (longest.size() == kMaxMeasured && text.size() <= shortestKept)
                return;
            if (std::find(longest.begin(), longest.end(), text) != longest.end())
                return;
            if (longest.size() < kMaxMeasured) {
                longest.emplace_back(text);
            } else {
                // Full: a longer text takes the place of the shortest kept.
                std::min_element(longest.begin(), longest.end(),
                                 [](const std::u16string& a, const std::u16string& b) {
                                     return a.size() < b.size();
                                 })
                    ->assign(text);
            }
            if (longest.size() == kMaxMeasured) {
                shortestKept =
                    std::min_element(longest.begin(), longest.end(),
                                     [](const std::u16string& a, const std::u16string& b) {
                                         return a.size() < b.size();
                                     })
                        ->size();
            }
        };
        const int places =
            numberFormats ? FNumberFormatPlaces[static_cast<size_t>(column)] : kNoNumberFormat;
        TNumberShapes shapes(places);
        for (int32_t r = 0; r < result->GetRecordCount(); ++r) {
            const TSelectRecord* record = result->GetRecord(r);
            if (onlyAdded && !std::binary_search(FFormatOnly->begin(), FFormatOnly->end(), record))
                continue;
            const TSelectField field = record->GetField(column);
            if (!field)
                continue;
            // A number the column's format shows is measured by its shape
            // alone; its display text is made for the largest of each shape.
            if (places != kNoNumberFormat && field.ShownThroughColumnFormat() &&
                shapes.Offer(field, field.Value(value)))
                continue;
            offer(field.ShownText(shown));
        }
        shapes.ForEachLargest([&](const TSelectField& field) { offer(field.ShownText(shown)); });
        int widest = 0;
        for (const std::u16string& text : longest) {
            widest = std::max(widest, metrics.horizontalAdvance(
                                          QString(reinterpret_cast<const QChar*>(text.data()),
                                                  static_cast<qsizetype>(text.size()))));
        }
        if (!longest.empty())
            FValueWidths[k] = widest + margin;
        if (onlyAdded)
            FValueWidths[k] = std::max(FValueWidths[k], measured[k]);
        // The printed reports widen only the amount columns and those the
        // window names.
        if (type == 4 || type == 5 || WholeValueColumns.Contains(fieldId))
            FReportValueWidths[k] = FValueWidths[k];
    }
    if (!ShowSums || SumCells.empty() || Rows.empty())
        return;
    for (const std::unique_ptr<TSumCell>& cell : SumCells) {
        const int column = result->IndexOfColumn(cell->FieldId);
        for (size_t k = 0; k < FShownColumns.size(); ++k) {
            if (FShownColumns[k] == column) {
                FValueWidths[k] = std::max(FValueWidths[k], WidestSumTextWidth(*cell));
                FReportValueWidths[k] = std::max(FReportValueWidths[k], FValueWidths[k]);
            }
        }
    }
}

bool TSelectResultFrame::CutsText(int listColumn, const QString& text) const {
    if (text.isEmpty())
        return false;
    // The style's margins, and the blanks a window's own cell painting pads
    // the text with, as MeasureValueWidths counts them.
    const QFontMetrics metrics(List->font());
    int margins = 2 * (List->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List) + 1);
    if (OnDrawCell)
        margins += 2 * metrics.horizontalAdvance(QChar(' ')) + 1;
    return metrics.horizontalAdvance(text) + margins >
           List->horizontalHeader()->sectionSize(listColumn);
}

namespace {

// The widths widened where narrower than their minimums, the others giving
// way in proportion; the same widths when none is narrower.
std::vector<int> FitNarrow(const std::vector<int>& widths, const std::vector<int>& minimums) {
    bool narrow = false;
    for (size_t c = 0; c < widths.size() && c < minimums.size(); ++c)
        narrow = narrow || widths[c] < minimums[c];
    if (!narrow)
        return widths;
    const std::vector<double> shares(widths.begin(), widths.end());
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    return geometry::SpreadColumnWidths(shares, minimums, total);
}

}  // namespace

void TSelectResultFrame::FitNarrowColumns() {
    const std::vector<int> reportWidths = FitNarrow(ReportColumnWidths(), CaptionWidths(true));
    SetColumnWidths(FitNarrow(ColumnWidths(), CaptionWidths()), &reportWidths);
}

void TSelectResultFrame::ApplyWidthRatios() {
    QHeaderView* header = List->horizontalHeader();
    const int count = header->count();
    if (count == 0)
        return;
    StopResizeTimer();
    const int usable = UsableListWidth();
    bool equal = WidthRatios.size() != static_cast<size_t>(count);
    for (size_t c = 0; !equal && c < WidthRatios.size(); ++c)
        equal = WidthRatios[c] == 0;
    std::vector<double> shares(static_cast<size_t>(count), 1.0);
    int total = usable;
    if (!equal) {
        shares.assign(WidthRatios.begin(), WidthRatios.begin() + count);
        const double ratioSum = std::accumulate(shares.begin(), shares.end(), 0.0);
        total = static_cast<int>(std::floor(usable * ratioSum + 0.5));
    }
    // Every caption stays whole; the other columns give way.
    const std::vector<int> reportWidths =
        geometry::SpreadColumnWidths(shares, CaptionWidths(true), total);
    SetColumnWidths(geometry::SpreadColumnWidths(shares, CaptionWidths(), total), &reportWidths);
}

void TSelectResultFrame::SetWidthRatios(const std::vector<double>& ratios) {
    if (&ratios != &WidthRatios)
        WidthRatios = ratios;
}

void TSelectResultFrame::GetWidthRatios(std::vector<double>& out) {
    StoreWidthRatios();
    out = WidthRatios;
}

void TSelectResultFrame::StoreAlignments() {
    Alignments = FColumnAlignments;
}

void TSelectResultFrame::ApplyAlignments() {
    if (Alignments.size() != FColumnAlignments.size())
        return;
    FColumnAlignments = Alignments;
    for (size_t c = 0; c < FColumnAlignments.size(); ++c)
        FModel->ColumnChanged(static_cast<int>(c));
}

void TSelectResultFrame::SetAlignments(const std::vector<TAlignment>& alignments) {
    Alignments = alignments;
}

void TSelectResultFrame::GetAlignments(std::vector<TAlignment>& out) {
    StoreAlignments();
    out = Alignments;
}

void TSelectResultFrame::FillDecimals(int value, int count) {
    Decimals.assign(static_cast<size_t>(std::max(0, count)), value);
}

void TSelectResultFrame::SetShownColumns(const TFieldIdSet& shown) {
    for (uint32_t id = 1; id < TFieldIdSet::kLargestId; ++id) {
        if (shown.Contains(id))
            HiddenColumns.Exclude(id);
        else
            HiddenColumns.Include(id);
    }
}

void TSelectResultFrame::RescaleColumnWidths() {
    if (ResizeStartWidth <= 0)
        return;
    const double scale = static_cast<double>(width()) / ResizeStartWidth;
    const auto scaled = [scale](const std::vector<int>& widths, const std::vector<int>& minimums) {
        const std::vector<double> shares(widths.begin(), widths.end());
        const int sum = std::accumulate(widths.begin(), widths.end(), 0);
        return geometry::SpreadColumnWidths(shares, minimums, static_cast<int>(sum * scale + 0.5));
    };
    const std::vector<int> reportWidths = scaled(ReportColumnWidths(), CaptionWidths(true));
    SetColumnWidths(scaled(ColumnWidths(), CaptionWidths()), &reportWidths);
}

void TSelectResultFrame::StopResizeTimer() {
    ResizeTimer->stop();
    ResizePending = false;
}

void TSelectResultFrame::FrameCanResize(const QSize& oldSize, const QSize& newSize) {
    // The first layout of a new frame is no resize by the user.
    if (oldSize == newSize || !oldSize.isValid())
        return;
    if (ResizePending) {
        ResizeTimer->start();
        return;
    }
    ResizeStartWidth = oldSize.width();
    ResizePending = true;
    ResizeTimer->start();
}

void TSelectResultFrame::ResizeTimerTimer() {
    StopResizeTimer();
    RescaleColumnWidths();
}

// --- Events ---

void TSelectResultFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Guarded([&] {
        FrameCanResize(event->oldSize(), event->size());
        if (!Populating)
            LayoutSumsRow();
    });
}

bool TSelectResultFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        Guarded([&] { ListKeyDown(key); });
    } else if (watched == List && event->type() == QEvent::FocusIn) {
        // Reached by Tab with nothing selected: the row the cursor stands on
        // is selected, so Enter opens it and the arrows move from it. (The
        // arrows alone cannot: in a list of one row they have nowhere to
        // go.) A click selects what it clicks; a window that puts the focus
        // here itself has chosen what is selected.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            GetRowCount() > 0 && !List->selectionModel()->hasSelection())
            Guarded([&] {
                const QModelIndex current = List->currentIndex();
                SelectIndex(current.isValid() ? current.row() : 0);
                SelectionChanged();
            });
    } else if (watched == List && event->type() == QEvent::KeyRelease) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!keyEvent->isAutoRepeat())
            Guarded([&] { ListKeyUp(keyEvent->key(), keyEvent->modifiers()); });
    } else if (watched == List->viewport() && event->type() == QEvent::Paint &&
               !FStaleRefreshQueued && Result() != nullptr && !Result()->CellsCurrent()) {
        // The objects under the rows were replaced (an import, a restore):
        // the rows are read again instead of being painted empty.
        FStaleRefreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            FStaleRefreshQueued = false;
            Guarded([&] { RefreshIfStale(); });
        });
    } else if (watched == List->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // After the view has handled the click, so the selection is current.
        QTimer::singleShot(0, this, [this] { Guarded([&] { ListClick(); }); });
    }
    return QWidget::eventFilter(watched, event);
}

void TSelectResultFrame::ListColumnClick(int column) {
    const uint32_t fieldId = GetColumnFieldId(column);
    if (fieldId != 0)
        SortByColumn(fieldId);
}

void TSelectResultFrame::ListClick() {
    UpdateSums();
    SelectionChanged();
    if (OnClick)
        OnClick(List, *this);
}

void TSelectResultFrame::ListDblClick() {
    if (OnOpen && GetSelCount() > 0)
        OnOpen(*this);
}

void TSelectResultFrame::ListKeyDown(int key) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && List->hasFocus()) {
        // Enter opens the row the cursor is on: a row the cursor stands on
        // unselected (Ctrl+Space, a click with Ctrl) becomes the selection.
        const QModelIndex current = List->currentIndex();
        if (current.isValid() && !IsIndexSelected(current.row())) {
            SelectCursorRow(*List);
            UpdateSums();
            SelectionChanged();
        }
        if (OnOpen && GetSelCount() > 0)
            OnOpen(*this);
    }
    // The key of a click on the column's heading: the column the cursor
    // stands in (Left and Right move it).
    if (key == kSortByColumnKey && List->hasFocus() &&
        List->horizontalHeader()->sectionsClickable()) {
        const int column = std::max(List->currentIndex().column(), 0);
        ListColumnClick(column);
        // The cursor stays in the column, on the row it stood on.
        const QModelIndex current = List->currentIndex();
        if (current.isValid() && current.column() != column)
            List->selectionModel()->setCurrentIndex(current.siblingAtColumn(column),
                                                    QItemSelectionModel::NoUpdate);
    }
}

void TSelectResultFrame::ListKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    UpdateSums();
    SelectionChanged();
    if (OnKeyUp)
        OnKeyUp(List, key, modifiers);
}

void TSelectResultFrame::ListSelectItem() {
    if (SearchFrame != nullptr && !List->selectionModel()->hasSelection())
        SearchFrame->ResetSearch();
    SelectionChanged();
}
