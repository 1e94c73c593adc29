// How the document register's rows look and how its sums are made.

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/core/clock.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/result_cell_texts.h"
#include "lists/row_cell_prefetch.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/case_mapping.h"
#include "platform/translation/lookup.h"
#include "registers/document_list_fields.h"
#include "registers/document_list_parts.h"
#include "registers/invoice_type_frame.h"
#include "registers/invoices_list_wnd.h"
#include "shell/settings/my_settings.h"

namespace {

constexpr uint32_t kDuplicateField = 98;
constexpr uint32_t kPaymentInfoField = 139;
constexpr uint32_t kPaidField = 159;
constexpr uint32_t kRemainingField = 160;
constexpr uint32_t kPaymentDateField = 164;
constexpr uint32_t kPaymentStateField = 166;
constexpr uint32_t kCurrencyField = 326;

bool IsNullDate(const TSelectField& field) {
    WideString buffer;
    return field.Value(buffer).empty() || std::floor(field.GetAsDate()) == 0;
}

// A record's first slot in a table of 2^(64 - shift) slots (Fibonacci
// hashing of the address).
size_t SlotOf(const TSelectRecord* record, int shift) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(record) * 0x9E3779B97F4A7C15ULL) >>
                               shift);
}

// The cell's money value; 0 when the row has none or it is no amount.
Money MoneyOf(const TSelectRecord& record, uint32_t fieldId) {
    Money amount = 0;
    const TSelectField field = record.FieldByColumn(fieldId);
    WideString buffer;
    if (!field || !ParseCanonicalMoney(field.Value(buffer), amount))
        return 0;
    return amount;
}

}  // namespace

void TInvoicesListWnd::PaintCell(const TSelectField& cell, const QString& /*text*/,
                                 const QRect& rect, bool selected, bool focused, QPainter& painter,
                                 bool& drawText) const {
    drawText = true;
    if (!cell)
        return;
    const TSelectRecord& record = *cell.Record();
    if (!selected || !focused)
        painter.setPen(GetInvoiceTypeColor(KindOfRow(&record)));
    const uint32_t fieldId = cell.GetColumn();
    const TSelectField paymentInfo = record.FieldByColumn(kPaymentInfoField);
    if (!selected && Services().Settings.HilightOverdue &&
        (fieldId == kPaymentStateField || fieldId == kRemainingField ||
         fieldId == kPaymentDateField) &&
        paymentInfo) {
        const TSelectField date = record.FieldByColumn(kPaymentDateField);
        if (date && paymentInfo.GetAsBoolean() && MoneyOf(record, kRemainingField) > 0 &&
            !IsNullDate(date) &&
            std::floor(date.GetAsDate()) + Services().Settings.PaymentOverdue <=
                std::floor(Services().Clock.Day()))
            painter.setPen(QColor(255, 0, 0));
    }
    if ((fieldId == kPaidField || fieldId == kRemainingField) && paymentInfo &&
        !paymentInfo.GetAsBoolean()) {
        // Nothing is known of the payments: a dash instead of an amount.
        const QString dash = painter.fontMetrics().elidedText("-", Qt::ElideRight, rect.width());
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, dash);
        drawText = false;
    }
}

void TInvoicesListWnd::FormatCell(TSelectResult& result, int recordIndex, int column,
                                  bool& format) const {
    TSelectRecord* record = result.GetRecord(recordIndex);
    const TSelectField field = record != nullptr ? record->GetField(column) : TSelectField();
    if (!field)
        return;
    const uint32_t fieldId = result.GetColumn(column);
    if (fieldId == kDocumentNumberField) {
        const TSelectField duplicate = record->FieldByColumn(kDuplicateField);
        // Any other number shows its value: no display text of its own,
        // which would cost a position per row.
        if (duplicate && duplicate.GetAsBoolean())
            field.SetDisplayText(field.ValueString() + u" (" +
                                 GLS_LngStrW("INVOICEBASEWND", "Duplicate") + u")");
        format = false;
    } else if (fieldId == kPaymentDateField && IsNullDate(field)) {
        field.SetDisplayText(GLS_LngStrW("PAYMENTS", "NotApplicable"));
        field.SetValue({});
        format = false;
    }
}

bool TInvoicesListWnd::RowsShareCurrency(bool selectedOnly) const {
    return RowsShareValue(*SelectResultFrame, kCurrencyField, selectedOnly, false);
}

void TInvoicesListWnd::RebuildSumExclusions() {
    FRowNumbers.clear();
    FIndexedRows.clear();
    FNumberOfRow.clear();
    FNumberShift = 64;
    FCounted.clear();
    FSumIndexStale = false;
    const TSelectResult* result = Query->Result.get();
    const int column = result != nullptr ? result->IndexOfColumn(kDocumentNumberField) : -1;
    if (column < 0)
        return;
    // The lower-cased numbers go one after another into one text (no heap
    // block per row) and are grouped once it is complete.
    const std::vector<TSelectRecord*>& rows = SelectResultFrame->Rows;
    FIndexedRows.assign(rows.begin(), rows.end());
    FRowNumbers.assign(rows.size(), kNoNumber);
    std::vector<size_t> ends(rows.size(), 0);
    std::u16string lowered;
    // Room for numbers of the usual length at once: the text is not copied
    // into larger blocks as it grows (room not written takes no memory).
    lowered.reserve(rows.size() * 20);
    std::u16string lower;
    WideString text;
    const std::vector<int> columns = {column};
    for (size_t i = 0; i < rows.size(); ++i) {
        PrefetchRowCells(rows, i, columns);
        const TSelectField number = rows[i]->GetField(column);
        if (number) {
            const std::u16string_view value = number.Value(text);
            // A number in ASCII (nearly every one) is lower-cased in place.
            if (std::all_of(value.begin(), value.end(), [](char16_t c) { return c < 0x80; })) {
                for (const char16_t c : value)
                    lowered += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
            } else {
                textconv::LowerCaseUtf16(value, lower);
                lowered += lower;
            }
            FRowNumbers[i] = 0;  // has a number
        }
        ends[i] = lowered.size();
    }
    // Grouped in an open-addressing table (a power of two of slots, at most
    // half used) whose slot holds the group's index and the high half of its
    // text's hash, so that a probe passes other groups without reading them.
    std::vector<std::u16string_view> groups;
    groups.reserve(rows.size());
    size_t slotCount = 2;
    while (slotCount < 2 * rows.size())
        slotCount *= 2;
    const size_t mask = slotCount - 1;
    constexpr uint64_t kEmpty = ~uint64_t{0};
    std::vector<uint64_t> table(slotCount, kEmpty);
    const std::hash<std::u16string_view> hash;
    size_t start = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::u16string_view number(lowered.data() + start, ends[i] - start);
        start = ends[i];
        if (FRowNumbers[i] == kNoNumber)
            continue;
        const uint64_t h = hash(number);
        const uint64_t tag = h & 0xFFFFFFFF00000000ULL;
        size_t at = h & mask;
        while (table[at] != kEmpty) {
            if ((table[at] & 0xFFFFFFFF00000000ULL) == tag &&
                groups[static_cast<uint32_t>(table[at])] == number)
                break;
            at = (at + 1) & mask;
        }
        if (table[at] == kEmpty) {
            table[at] = tag | groups.size();
            groups.push_back(number);
        }
        FRowNumbers[i] = static_cast<uint32_t>(table[at]);
    }
    FCounted.assign(groups.size(), 0);
}

uint32_t TInvoicesListWnd::NumberOfRow(const TSelectRecord* record) const {
    if (FNumberOfRow.empty() && !FIndexedRows.empty()) {
        size_t slotCount = 2;
        FNumberShift = 63;
        while (slotCount < 2 * FIndexedRows.size()) {
            slotCount *= 2;
            --FNumberShift;
        }
        FNumberOfRow.assign(slotCount, {nullptr, kNoNumber});
        for (size_t i = 0; i < FIndexedRows.size(); ++i) {
            const TSelectRecord* row = FIndexedRows[i];
            if (FRowNumbers[i] == kNoNumber)
                continue;
            size_t at = SlotOf(row, FNumberShift);
            while (FNumberOfRow[at].first != nullptr && FNumberOfRow[at].first != row)
                at = (at + 1) & (slotCount - 1);
            if (FNumberOfRow[at].first == nullptr)
                FNumberOfRow[at] = {row, FRowNumbers[i]};
        }
    }
    if (FNumberOfRow.empty())
        return kNoNumber;
    const size_t mask = FNumberOfRow.size() - 1;
    for (size_t at = SlotOf(record, FNumberShift);; at = (at + 1) & mask) {
        const auto& [slotRecord, number] = FNumberOfRow[at];
        if (slotRecord == record)
            return number;
        if (slotRecord == nullptr)
            return kNoNumber;
    }
}

void TInvoicesListWnd::IncludeRowsInSums(const std::vector<int>& rows, std::vector<char>& include) {
    const std::vector<TSelectRecord*>& shown = SelectResultFrame->Rows;
    // The positions move with a sort, which leaves the rows themselves as
    // they were: the index follows the rows as they stand now.
    const bool indexed = !FSumIndexStale && std::equal(shown.begin(), shown.end(),
                                                       FIndexedRows.begin(), FIndexedRows.end());
    // A few rows selected after the rows changed (the cursor's row, a
    // click): their own numbers are compared, not every row's indexed.
    if (!indexed && rows.size() <= kSelectedNumbersCompared) {
        ExcludeRepeatedNumbers(rows, include);
        return;
    }
    if (!indexed)
        RebuildSumExclusions();
    PrepareSums();
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t at = static_cast<size_t>(rows[i]);
        const uint32_t number = at < FRowNumbers.size() ? FRowNumbers[at] : kNoNumber;
        if (number == kNoNumber)
            continue;
        char& counted = FCounted[number];
        if (counted != 0)
            include[i] = 0;
        counted = 1;
    }
}

void TInvoicesListWnd::FollowRowOrder(const std::vector<uint32_t>& order) {
    // An index of other rows is made again when next asked (the rows are
    // compared with it then).
    if (FIndexedRows.size() != order.size() || FRowNumbers.size() != order.size())
        return;
    std::vector<const TSelectRecord*> rows(order.size());
    std::vector<uint32_t> numbers(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const uint32_t from = order[i];
        if (from >= order.size())
            return;
        rows[i] = FIndexedRows[from];
        numbers[i] = FRowNumbers[from];
    }
    FIndexedRows.swap(rows);
    FRowNumbers.swap(numbers);
}

void TInvoicesListWnd::PrepareSums() {
    std::fill(FCounted.begin(), FCounted.end(), 0);
}

void TInvoicesListWnd::ExcludeRepeatedNumbers(const std::vector<int>& rows,
                                              std::vector<char>& include) const {
    const std::vector<TSelectRecord*>& shown = SelectResultFrame->Rows;
    const TSelectResult* result = Query->Result.get();
    const int column = result != nullptr ? result->IndexOfColumn(kDocumentNumberField) : -1;
    if (column < 0)
        return;
    // Lower-cased as RebuildSumExclusions does, so that the two agree.
    std::unordered_set<std::u16string> met;
    std::u16string lowered;
    WideString text;
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t at = static_cast<size_t>(rows[i]);
        const TSelectField number =
            at < shown.size() ? shown[at]->GetField(column) : TSelectField();
        if (!number)
            continue;
        const std::u16string_view value = number.Value(text);
        if (std::all_of(value.begin(), value.end(), [](char16_t c) { return c < 0x80; })) {
            lowered.clear();
            for (const char16_t c : value)
                lowered += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        } else {
            textconv::LowerCaseUtf16(value, lowered);
        }
        if (!met.insert(lowered).second)
            include[i] = 0;
    }
}

bool TInvoicesListWnd::IncludeRowInSums(const TSelectRecord* record) {
    // The index is made when a sum first needs it after the rows changed.
    if (FSumIndexStale)
        RebuildSumExclusions();
    const uint32_t number = NumberOfRow(record);
    if (number == kNoNumber)
        return true;
    char& counted = FCounted[number];
    if (counted != 0)
        return false;
    counted = 1;
    return true;
}

std::optional<TMoneyTotal> TInvoicesListWnd::ColumnMoneyTotal(uint32_t fieldId, bool selectedOnly) {
    PrepareSums();
    return SelectResultFrame->SumMoneyColumn(fieldId, selectedOnly);
}

bool TInvoicesListWnd::AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                                        const TFieldIdSet& columns, TTableScriptType) {
    if (!RowsShareCurrency(selectedOnly))
        return false;
    const TSelectResult* result = ReportSumsResult(FReportWnd.data(), *Query);
    if (result == nullptr)
        return false;
    RebuildSumExclusions();
    AppendMoneySums(cells, *result, *SelectResultFrame, columns,
                    [&](uint32_t fieldId) { return ColumnMoneyTotal(fieldId, selectedOnly); });
    return true;
}
