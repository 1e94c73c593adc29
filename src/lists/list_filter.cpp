#include "lists/list_filter.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "framework/core/canonical_text.h"
#include "framework/core/cell_compare.h"
#include "framework/core/document_dates.h"
#include "framework/objects/select_result.h"
#include "lists/multifilter_dict.h"
#include "lists/result_sort.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/case_mapping.h"
#include "shell/toolkit/interface_locale.h"

namespace {

bool IsDateOrTimeColumn(uint32_t type) {
    return type == 7 || type == 8 || type == 9;
}

std::u16string_view TrimmedView(std::u16string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.substr(first, last - first);
}

double DateOfIsoText(const WideString& text) {
    return ISOTextToDate(WideToAscii(text));
}

// Whether the view lies in the buffer.
bool LiesIn(std::u16string_view text, const WideString& buffer) {
    return !text.empty() && std::less_equal<>()(buffer.data(), text.data()) &&
           std::less_equal<>()(text.data() + text.size(), buffer.data() + buffer.size());
}

}  // namespace

std::u16string_view TListFilterBaseFrame::TTextArena::Keep(std::u16string_view text) {
    if (text.empty())
        return {};
    if (text.size() > FSize - FUsed) {
        FSize = std::max(kBlock, text.size());
        FBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(FSize));
        FUsed = 0;
    }
    char16_t* at = FBlocks.back().get() + FUsed;
    std::copy(text.begin(), text.end(), at);
    FUsed += text.size();
    return {at, text.size()};
}

TListFilterBaseFrame::TListFilterBaseFrame(QWidget* parent) : QWidget(parent) {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

TListFilterBaseFrame::~TListFilterBaseFrame() {
    // A window may go before the result frame that filters with it (a host
    // frame destroyed first): the frame must not keep a filter pointing here.
    if (Frame != nullptr)
        Frame->DetachWindow(this);
}

void TListFilterBaseFrame::Changed() {
    if (OnChange)
        OnChange(this);
}

void TListFilterBaseFrame::GetDistinctValues(const TSelectResult* result, uint32_t fieldId,
                                             std::vector<WideString>& values) const {
    values.clear();
    const std::vector<std::u16string_view> texts = DistinctTexts(result, fieldId);
    values.reserve(texts.size());
    for (const std::u16string_view text : texts)
        values.emplace_back(text);
}

std::vector<std::u16string_view> TListFilterBaseFrame::DistinctTexts(const TSelectResult* result,
                                                                     uint32_t fieldId) const {
    std::vector<std::u16string_view> texts;
    bool raw = false;
    const std::vector<int32_t> rows = DistinctRows(result, fieldId, raw);
    FMadeTexts = TTextArena();
    if (rows.empty())
        return texts;
    const int32_t column = result->IndexOfColumn(fieldId);
    WideString made;   // a display text made when read
    WideString value;  // a value kept in a byte per character
    texts.reserve(rows.size());
    for (const int32_t row : rows) {
        std::u16string_view text = ChoiceText(*result, column, row, raw, made, value);
        // A text made or widened when read is kept by the window until the
        // next reading.
        if (LiesIn(text, made) || LiesIn(text, value))
            text = FMadeTexts.Keep(text);
        texts.push_back(text);
    }
    return texts;
}

void TListFilterBaseFrame::RebuildFromColumn(TMultifilterDict& dictionary,
                                             const TSelectResult* result, uint32_t fieldId,
                                             bool defaultTicked) const {
    const int32_t column = result != nullptr ? result->IndexOfColumn(fieldId) : -1;
    if (column >= 0 && !ChoicesAreValues(*result, column)) {
        // Texts: each cell is read once, and the dictionary takes the texts
        // as they were coded for the sort.
        TCodedTexts texts;
        std::vector<uint32_t> distinct = DistinctTextRows(*result, column, texts);
        dictionary.RebuildCoded(std::move(texts.Bytes), std::move(texts.Ends), std::move(distinct),
                                defaultTicked);
        return;
    }
    bool raw = false;
    const std::vector<int32_t> rows = DistinctRows(result, fieldId, raw);
    WideString made;
    dictionary.Rebuild(
        rows.size(),
        [&](size_t i, WideString& value) {
            return ChoiceText(*result, column, rows[i], raw, made, value);
        },
        defaultTicked);
}

std::vector<uint32_t> TListFilterBaseFrame::DistinctTextRows(const TSelectResult& result,
                                                             int32_t column, TCodedTexts& texts) {
    // Texts: every row's text in the order the list sorts texts (the
    // interface collator; equal ones in the rows' order), compared
    // lower-cased, then the first row of each run of equal texts. Sorting
    // the rows rather than hashing them first keeps nothing per text beside
    // the text itself and the sort's own few bytes.
    const int32_t count = result.GetRecordCount();
    std::vector<int32_t> present;  // the rows with the cell, while some lack it
    int32_t with = 0;
    for (int32_t i = 0; i < count; ++i)
        with += result.GetRecord(i)->GetField(column) ? 1 : 0;
    if (with != count) {
        present.reserve(static_cast<size_t>(with));
        for (int32_t i = 0; i < count; ++i) {
            if (result.GetRecord(i)->GetField(column))
                present.push_back(i);
        }
    }
    const auto rowOf = [&](uint32_t k) {
        return present.empty() ? static_cast<int32_t>(k) : present[k];
    };
    WideString made;
    std::vector<uint32_t> distinct = CollatedDistinct(
        static_cast<size_t>(with),
        [&](uint32_t k, WideString& value) {
            return ChoiceText(result, column, rowOf(k), false, made, value);
        },
        texts);
    if (present.empty())
        return distinct;
    // The texts are kept by row: a row without the cell keeps an empty one.
    std::vector<uint32_t> ends(static_cast<size_t>(count));
    uint32_t end = 0;
    for (int32_t i = 0, k = 0; i < count; ++i) {
        if (k < with && present[static_cast<size_t>(k)] == i)
            end = texts.Ends[static_cast<size_t>(k++)];
        ends[static_cast<size_t>(i)] = end;
    }
    texts.Ends.swap(ends);
    for (uint32_t& k : distinct)
        k = static_cast<uint32_t>(present[k]);
    return distinct;
}

std::vector<int32_t> TListFilterBaseFrame::DistinctRows(const TSelectResult* result,
                                                        uint32_t fieldId, bool& values) const {
    std::vector<int32_t> rows;
    values = false;
    if (result == nullptr)
        return rows;
    const int32_t column = result->IndexOfColumn(fieldId);
    if (column < 0)
        return rows;
    const bool raw = ChoicesAreValues(*result, column);
    values = raw;
    if (!raw) {
        TCodedTexts texts;
        const std::vector<uint32_t> distinct = DistinctTextRows(*result, column, texts);
        rows.assign(distinct.begin(), distinct.end());
        return rows;
    }
    // Stored dates and numbers, few distinct ones as a rule: one entry per
    // lower-cased key (the first row of its group), found by hashing, in
    // the order of the keys' characters.
    WideString made;   // a display text made when read
    WideString value;  // a value kept in a byte per character
    const int32_t count = result->GetRecordCount();
    TTextArena keys;
    std::unordered_set<std::u16string_view> groups;
    std::vector<std::pair<std::u16string_view, int32_t>> distinct;  // key, row
    WideString key;
    for (int32_t i = 0; i < count; ++i) {
        if (!result->GetRecord(i)->GetField(column))
            continue;
        textconv::LowerCaseUtf16(ChoiceText(*result, column, i, raw, made, value), key);
        if (groups.count(key) != 0)
            continue;
        const std::u16string_view kept = keys.Keep(key);
        groups.insert(kept);
        distinct.emplace_back(kept, i);
    }
    std::sort(distinct.begin(), distinct.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    rows.reserve(distinct.size());
    for (const auto& entry : distinct)
        rows.push_back(entry.second);
    return rows;
}

bool TListFilterBaseFrame::ChoicesAreValues(const TSelectResult& result, int32_t column) const {
    return (Filter != nullptr && Filter->ValueType != FilterValueType::kText) ||
           IsDateOrTimeColumn(result.GetColumnType(column));
}

std::u16string_view TListFilterBaseFrame::ChoiceText(const TSelectResult& result, int32_t column,
                                                     int32_t row, bool values, WideString& made,
                                                     WideString& value) {
    const TSelectRecord* record = result.GetRecord(row);
    const TSelectField cell = record != nullptr ? record->GetField(column) : TSelectField();
    if (!cell)
        return {};
    const std::u16string_view text = values ? std::u16string_view() : cell.DisplayText(made);
    return !text.empty() ? text : TrimmedView(cell.Value(value));
}

bool TListFilter::Matches(const TSelectRecord* record) const {
    return TPreparedListFilter(*this).Matches(record);
}

// Rules by value type (the record's text t is lower-cased first):
// 0 text: the lower-cased value equals t; with SubstringMatch it occurs in t
//   anywhere, at its start or at its end by MatchPosition (an empty value
//   nowhere); 1 integer, 2 number, 3 boolean (zero or not), 4 date: both read
//   alike are equal; 23 date range: t read as a date lies between the first two
//   values (either order, both ends included; WithinPeriod: two empty or null
//   values are "all", which every record passes, one without a date too); any
//   other type never matches.
// With ExclusionTest and WholeValue set and fewer excluded than accepted
// values, a record passes unless its text equals an excluded value (whole
// values only); otherwise it passes when it equals an accepted value.
TPreparedListFilter::TPreparedListFilter(const TListFilter& filter) : FFilter(filter) {
    const TListFilterBaseFrame* window = filter.Window;
    if (filter.Column < 0 || window == nullptr)
        return;
    const bool text = filter.ValueType == FilterValueType::kText;
    const int n = window->GetValueCount();
    if (filter.ValueType == FilterValueType::kDateRange && n >= 2) {
        FTest = TTest::kRange;
        FFrom = DateOfIsoText(window->GetValue(0));
        FTo = DateOfIsoText(window->GetValue(1));
        if (FFrom > FTo)
            std::swap(FFrom, FTo);
        // "All" passes every row, one without a date too.
        if (IsAllPeriod(FFrom, FTo))
            FTest = TTest::kPassAll;
        return;
    }
    // A count is never below 0: with nothing accepted the excluded values
    // are not asked for (a window may have to read them first).
    if (n > 0 && window->ExclusionTest && window->WholeValue && window->GetExcludedCount() < n) {
        FTest = TTest::kExcluded;
        const int count = window->GetExcludedCount();
        for (int i = 0; i < count; ++i) {
            WideString value = window->GetExcludedValue(i);
            if (text)
                FValueSet.insert(textconv::LowerCaseUtf16(value));
            else
                FValues.push_back(std::move(value));
        }
        return;
    }
    FTest = TTest::kAccepted;
    FSubstring = text && window->SubstringMatch;
    for (int i = 0; i < n; ++i) {
        WideString value = window->GetValue(i);
        if (FSubstring)
            FValues.push_back(window->ValuesLowerCase ? std::move(value)
                                                      : textconv::LowerCaseUtf16(value));
        else if (text)
            FValueSet.insert(textconv::LowerCaseUtf16(value));
        else
            FValues.push_back(std::move(value));
    }
}

const WideString& TPreparedListFilter::RecordText(const TSelectRecord* record) const {
    FText.clear();
    const TSelectField cell = record->GetField(FFilter.Column);
    if (!cell)
        return FText;
    const std::u16string_view displayText = FFilter.ValueType == FilterValueType::kText
                                                ? cell.DisplayText(FMade)
                                                : std::u16string_view();
    const bool display = !displayText.empty() &&
                         !IsDateOrTimeColumn(record->Result() != nullptr
                                                 ? record->Result()->GetColumnType(FFilter.Column)
                                                 : 0);
    // The display text is passed over when the value is read: the value may
    // take its buffer.
    textconv::LowerCaseUtf16(display ? displayText : cell.Value(FMade), FText);
    return FText;
}

bool TPreparedListFilter::Equals(const WideString& value, const WideString& t) const {
    switch (FFilter.ValueType) {
        case FilterValueType::kText: {
            if (value.empty())
                return false;
            const uint8_t position = FFilter.Window->MatchPosition;
            if (position == 1)
                return t.size() >= value.size() && t.compare(0, value.size(), value) == 0;
            if (position == 2)
                return t.size() >= value.size() &&
                       t.compare(t.size() - value.size(), value.size(), value) == 0;
            return t.find(value) != WideString::npos;
        }
        case FilterValueType::kInteger:
            return SafeStrToInt(value) == SafeStrToInt(t);
        case FilterValueType::kNumber:
            // Amounts by their exact value (a double no longer tells apart a
            // grosz in 10^14 zł), other numbers as doubles, as the sort does.
            return CompareAmountCellKeys(AmountCellKeyOf(value), AmountCellKeyOf(t)) == 0;
        case FilterValueType::kBoolean:
            return (SafeStrToInt(value) != 0) == (SafeStrToInt(t) != 0);
        case FilterValueType::kDate:
            return DateOfIsoText(value) == DateOfIsoText(t);
        default:
            return false;
    }
}

bool TPreparedListFilter::InSet(const std::unordered_set<WideString>& set,
                                const std::vector<WideString>& values, const WideString& t) const {
    if (set.count(t) != 0)
        return true;
    return std::any_of(values.begin(), values.end(),
                       [&](const WideString& v) { return Equals(v, t); });
}

bool TPreparedListFilter::MatchesFolded(const TFoldedTexts& texts, size_t index) const {
    if (FNeedlesOf != &texts) {
        FNeedles.clear();
        for (const WideString& value : FValues)
            FNeedles.push_back({texts.Needle(value)});
        FNeedlesOf = &texts;
    }
    const uint8_t position = FFilter.Window->MatchPosition;
    for (TFoldedNeedle& needle : FNeedles) {
        // No text from From up to Next holds it: searched again only when
        // the index lies outside that stretch.
        if (!needle.Searched || index < needle.From || index > needle.Next) {
            needle.From = index;
            needle.Next = texts.NextHolding(index, needle.Needle, position);
            needle.Searched = true;
        }
        if (needle.Next == index)
            return true;
    }
    return false;
}

bool TPreparedListFilter::Matches(const TSelectRecord* record) const {
    if (FTest == TTest::kPassAll)
        return true;
    const WideString& t = RecordText(record);
    switch (FTest) {
        case TTest::kRange:
            return WithinPeriod(DateOfIsoText(t), FFrom, FTo);
        case TTest::kExcluded:
            return !InSet(FValueSet, FValues, t);
        default:
            return InSet(FValueSet, FValues, t);
    }
}
