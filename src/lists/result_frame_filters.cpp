// The result list frame's column filters: adding and removing them, the
// header filters that follow the shown columns, the row test, the commands
// relayed to the filter windows, and the header filters' saved state.

#include <QHeaderView>
#include <QTableView>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"
#include "lists/list_header_multifilter_wnd.h"
#include "lists/select_result_frame.h"
#include "lists/select_result_model.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/entities.h"

namespace {

QString CaptionOf(const WideString& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TListFilter* TSelectResultFrame::AddFilter(uint32_t fieldId, int32_t valueType,
                                           TListFilterBaseFrame* window, TFilterMode mode) {
    auto* filter = new TListFilter;
    filter->Window = window;
    filter->ValueType = valueType;
    filter->FieldId = fieldId;
    const TSelectResult* result = Result();
    filter->Column = result != nullptr ? result->IndexOfColumn(fieldId) : -1;
    filter->Mode = mode;
    if (window != nullptr) {
        window->Filter = filter;
        window->Frame = this;
        window->OnChange = [this](QObject*) { Refilter(); };
    }
    Filters.Add(filter);
    return filter;
}

void TSelectResultFrame::DetachWindow(TListFilterBaseFrame* window) {
    std::vector<TListFilter*> gone;
    for (TListFilter* filter : Filters.Items) {
        if (filter->Window == window)
            gone.push_back(filter);
    }
    for (TListFilter* filter : gone) {
        Filters.Remove(filter);
        filter->Window = nullptr;
        delete filter;
    }
    window->Filter = nullptr;
    window->Frame = nullptr;
    window->OnChange = nullptr;
}

bool TSelectResultFrame::IsHeaderFilter(const TListFilter* filter) {
    return filter != nullptr && qobject_cast<TListHeaderMultifilterWnd*>(filter->Window) != nullptr;
}

TListFilter* TSelectResultFrame::GetHeaderFilter(uint32_t fieldId) const {
    for (TListFilter* filter : Filters.Items) {
        if (filter->FieldId == fieldId && IsHeaderFilter(filter))
            return filter;
    }
    return nullptr;
}

int TSelectResultFrame::GetHeaderFilterCount() const {
    int count = 0;
    for (const TListFilter* filter : Filters.Items)
        count += IsHeaderFilter(filter) ? 1 : 0;
    return count;
}

TListFilter* TSelectResultFrame::GetHeaderFilterAt(int n) const {
    for (TListFilter* filter : Filters.Items) {
        if (IsHeaderFilter(filter) && n-- == 0)
            return filter;
    }
    return nullptr;
}

bool TSelectResultFrame::WantsHeaderFilter(uint32_t fieldId) const {
    return HeaderFiltersEnabled && !HeaderFilterExcluded.Contains(fieldId) &&
           IsColumnShown(fieldId);
}

void TSelectResultFrame::CreateHeaderFilter(uint32_t fieldId) {
    AddFilter(fieldId, FilterValueType::kText, new TListHeaderMultifilterWnd, fmRequired);
}

void TSelectResultFrame::DestroyFilter(TListFilter* filter) {
    if (filter->Window != nullptr)
        filter->Window->Frame = nullptr;  // it must not detach itself from a frame going away
    delete filter->Window;
    delete filter;
}

void TSelectResultFrame::SyncHeaderFilters() {
    const TSelectResult* result = Result();
    for (int c = 0; result != nullptr && c < result->GetColumnCount(); ++c) {
        const uint32_t fieldId = result->GetColumn(c);
        if (WantsHeaderFilter(fieldId) && !HasHeaderFilter(fieldId))
            CreateHeaderFilter(fieldId);
    }
    std::vector<TListFilter*> kept;
    for (TListFilter* filter : Filters.Items) {
        if (IsHeaderFilter(filter) &&
            (result == nullptr || result->IndexOfColumn(filter->FieldId) < 0 ||
             !WantsHeaderFilter(filter->FieldId))) {
            DestroyFilter(filter);
        } else {
            kept.push_back(filter);
        }
    }
    Filters.Items = std::move(kept);
}

void TSelectResultFrame::BindFilters() {
    const TSelectResult* result = Result();
    for (TListFilter* filter : Filters.Items) {
        filter->Column = result != nullptr ? result->IndexOfColumn(filter->FieldId) : -1;
        if (filter->Window == nullptr)
            continue;
        filter->Window->LoadValues(result, filter->FieldId);
        const WideString caption =
            result != nullptr ? result->GetColumnAlias(filter->Column) : WideString();
        filter->Window->SetCaption(CaptionOf(caption) + ":");
    }
}

void TSelectResultFrame::PlaceHeaderFilters() {
    if (!HeaderFiltersEnabled)
        return;
    QHeaderView* header = List->horizontalHeader();
    for (int c = 0; c < static_cast<int>(ColumnFieldIds.size()); ++c) {
        const TListFilter* filter = GetHeaderFilter(ColumnFieldIds[static_cast<size_t>(c)]);
        if (filter == nullptr)
            continue;
        QWidget* window = filter->Window;
        if (window->parentWidget() != header)
            window->setParent(header);
        const int left = header->sectionViewportPosition(c);
        const int top = (header->height() - window->height()) / 2;
        window->move(left + 1, top);
        window->setVisible(!header->isSectionHidden(c));
        window->raise();
    }
}

namespace {

// Whether every record the filter keeps with the new values it kept with the
// old ones: equal values, or one text found anywhere in the text (the
// filter matching texts anywhere) that the new one contains.
bool Narrows(const TListFilter& filter, const std::vector<WideString>& oldValues,
             const std::vector<WideString>& oldExcluded, const std::vector<WideString>& values,
             const std::vector<WideString>& excluded) {
    if (oldValues == values && oldExcluded == excluded)
        return true;
    const TListFilterBaseFrame* window = filter.Window;
    return filter.ValueType == FilterValueType::kText && window->SubstringMatch &&
           window->MatchPosition == 0 && oldExcluded.empty() && excluded.empty() &&
           oldValues.size() == 1 && values.size() == 1 && !oldValues[0].empty() &&
           values[0].find(oldValues[0]) != WideString::npos;
}

}  // namespace

bool TSelectResultFrame::SortedRecordsValid(const TSelectResult* result) const {
    return result != nullptr && SortLocally && !OnCompare && SortField != 0 && SortColumn >= 0 &&
           !FSortedRecords.empty() && FSortedField == SortField &&
           FSortedAscending == SortAscending && FSortedReading == result->ReadingId() &&
           FSortedRecords.size() == static_cast<size_t>(result->GetRecordCount());
}

void TSelectResultFrame::ForgetSortedRecords() {
    std::vector<TSelectRecord*>().swap(FSortedRecords);
    FFilteredBy.clear();
    FRowsFiltered = false;
    std::vector<std::unique_ptr<TFoldedColumn>>().swap(FFoldedColumns);
    std::vector<uint32_t>().swap(FRowPositions);
}

const TFoldedTexts* TSelectResultFrame::FoldedColumn(int32_t column) const {
    for (const std::unique_ptr<TFoldedColumn>& folded : FFoldedColumns) {
        if (folded->Column == column)
            return &folded->Texts;
    }
    return nullptr;
}

bool TSelectResultFrame::MayFoldColumn(int32_t column) const {
    return column >= 0 && column != IdColumnIndex();
}

const TFoldedTexts* TSelectResultFrame::FoldColumn(const TPreparedListFilter& filter,
                                                   int32_t column) {
    auto folded = std::make_unique<TFoldedColumn>();
    folded->Column = column;
    folded->Texts.Reserve(FSortedRecords.size());
    for (const TSelectRecord* record : FSortedRecords) {
        if (!folded->Texts.Add(filter.RecordText(record)))
            return nullptr;
    }
    FFoldedColumns.push_back(std::move(folded));
    return &FFoldedColumns.back()->Texts;
}

void TSelectResultFrame::FoldTypeAheadColumns() {
    const TSelectResult* result = Result();
    if (!SortedRecordsValid(result))
        return;
    for (const TListFilter* filter : Filters.Items) {
        if (filter->Window == nullptr || !filter->Window->TypesAhead() ||
            !MayFoldColumn(filter->Column) || FoldedColumn(filter->Column) != nullptr)
            continue;
        const TPreparedListFilter prepared(*filter);
        if (prepared.TestsTextsOnly())
            FoldColumn(prepared, filter->Column);
    }
}

void TSelectResultFrame::FillRows() {
    std::vector<TSelectRecord*> rows;
    const TSelectResult* result = Result();
    // The active filters' values, read and lower-cased once for all records.
    std::vector<TPreparedListFilter> active;
    std::vector<TFilterMode> modes;
    std::vector<TFilterValues> filteredBy;
    int anyOf = 0;
    int exactlyOne = 0;
    for (const TListFilter* filter : Filters.Items) {
        if (filter->Window == nullptr || !filter->Window->IsActive())
            continue;
        active.emplace_back(*filter);
        modes.push_back(filter->Mode);
        anyOf += filter->Mode == fmAnyOf ? 1 : 0;
        exactlyOne += filter->Mode == fmExactlyOne ? 1 : 0;
        // A few values are noted to tell a narrowing; a filter of many
        // (a header filter over a long column) never counts as one.
        TFilterValues values;
        values.Filter = filter;
        const int accepted = filter->Window->GetValueCount();
        const int excluded = filter->Window->GetExcludedCount();
        values.Noted = accepted + excluded <= kNotedValues;
        for (int i = 0; values.Noted && i < accepted; ++i)
            values.Values.push_back(textconv::LowerCaseUtf16(filter->Window->GetValue(i)));
        for (int i = 0; values.Noted && i < excluded; ++i)
            values.Excluded.push_back(filter->Window->GetExcludedValue(i));
        filteredBy.push_back(std::move(values));
    }
    // The records tested: those of the result in its order; or, when the
    // order of the local sort is known, in that order, so that the rows
    // need no sorting; and of those only the rows shown when every filter
    // keeps a subset of what it kept (a text typed on).
    const bool ordered = SortedRecordsValid(result);
    bool narrowed = ordered && FRowsFiltered && anyOf == 0 && exactlyOne == 0 &&
                    filteredBy.size() >= FFilteredBy.size();
    for (size_t f = 0; narrowed && f < FFilteredBy.size(); ++f) {
        const TFilterValues& before = FFilteredBy[f];
        const auto now = std::find_if(filteredBy.begin(), filteredBy.end(),
                                      [&](const auto& v) { return v.Filter == before.Filter; });
        narrowed =
            now != filteredBy.end() && before.Filter->Mode == fmRequired && before.Noted &&
            now->Noted &&
            Narrows(*before.Filter, before.Values, before.Excluded, now->Values, now->Excluded);
    }
    const std::vector<TSelectRecord*>* source = nullptr;
    // Rows that are every sorted record (no filter narrowed them) are those
    // records in their order.
    if (narrowed && Rows.size() != FSortedRecords.size()) {
        source = &Rows;
    } else if (ordered) {
        source = &FSortedRecords;
    }
    // A filter that tests texts only is answered from its column's kept
    // texts while the records are taken in their order: a pass over all of
    // them keeps the texts for the keys that follow, a narrowing pass finds
    // each row's text by the position the last pass noted.
    std::vector<const TFoldedTexts*> folded(active.size(), nullptr);
    const bool allSorted = ordered && source == &FSortedRecords;
    if (allSorted || (narrowed && FRowPositions.size() == Rows.size())) {
        for (size_t f = 0; f < active.size(); ++f) {
            const int32_t column = filteredBy[f].Filter->Column;
            if (!active[f].TestsTextsOnly() || !MayFoldColumn(column))
                continue;
            folded[f] = FoldedColumn(column);
            if (folded[f] == nullptr && allSorted)
                folded[f] = FoldColumn(active[f], column);
        }
    }
    const bool positioned =
        std::any_of(folded.begin(), folded.end(), [](const TFoldedTexts* t) { return t; });
    std::vector<uint32_t> positions;
    constexpr uint32_t kUnknown = UINT32_MAX;
    const size_t count = source != nullptr   ? source->size()
                         : result != nullptr ? static_cast<size_t>(result->GetRecordCount())
                                             : 0;
    // Without a filter every row stays: room for them all at once.
    if (active.empty())
        rows.reserve(count);
    for (size_t r = 0; r < count; ++r) {
        TSelectRecord* record =
            source != nullptr ? (*source)[r] : result->GetRecord(static_cast<int>(r));
        // The record's position among the sorted ones, where the kept texts
        // may answer for it.
        uint32_t position = kUnknown;
        if (positioned) {
            position = allSorted ? static_cast<uint32_t>(r) : FRowPositions[r];
            if (position >= FSortedRecords.size() || FSortedRecords[position] != record)
                position = kUnknown;
        }
        bool rejected = false;
        int anyOfMatches = 0;
        int exactlyOneMatches = 0;
        for (size_t f = 0; f < active.size() && !rejected; ++f) {
            const bool matches = folded[f] != nullptr && position != kUnknown
                                     ? active[f].MatchesFolded(*folded[f], position)
                                     : active[f].Matches(record);
            switch (modes[f]) {
                case fmAnyOf:
                    anyOfMatches += matches ? 1 : 0;
                    break;
                case fmExactlyOne:
                    exactlyOneMatches += matches ? 1 : 0;
                    break;
                default:
                    rejected = !matches;
                    break;
            }
        }
        if (!rejected && (anyOf == 0 || anyOfMatches > 0) &&
            (exactlyOne == 0 || exactlyOneMatches == 1)) {
            rows.push_back(record);
            if (positioned)
                positions.push_back(position);
        }
    }
    ReplaceRows(std::move(rows));
    FFilteredBy = std::move(filteredBy);
    FRowsFiltered = ordered;
    // A row whose position was not known is noted as such: the next
    // narrowing pass reads its cell.
    FRowPositions.swap(positions);
}

void TSelectResultFrame::DeactivateFilters() {
    for (TListFilter* filter : Filters.Items) {
        if (filter->Window != nullptr)
            filter->Window->SetActive(false);
    }
}

void TSelectResultFrame::ClearFilterValues() {
    for (TListFilter* filter : Filters.Items) {
        if (filter->Window != nullptr)
            filter->Window->ClearSelection();
    }
}

void TSelectResultFrame::SetFilterValue(uint32_t fieldId, const WideString& text, bool active) {
    for (TListFilter* filter : Filters.Items) {
        if (filter->FieldId != fieldId || filter->Window == nullptr)
            continue;
        filter->Window->SetActive(active);
        if (active)
            filter->Window->SetValue(text);
    }
}

void TSelectResultFrame::EnableFilter(uint32_t fieldId, bool locked) {
    for (TListFilter* filter : Filters.Items) {
        if (filter->FieldId == fieldId && filter->Window != nullptr)
            filter->Window->SetLocked(locked);
    }
}
