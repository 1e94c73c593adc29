// How the document register's rows look and how its sums are made.

#include <QPainter>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "framework/core/clock.h"
#include "framework/core/display_numbers.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/export_report_wnd.h"
#include "lists/result_cell_texts.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/case_mapping.h"
#include "platform/translation/lookup.h"
#include "registers/document_list_parts.h"
#include "registers/invoice_type_frame.h"
#include "registers/invoices_list_wnd.h"
#include "shell/settings/my_settings.h"

namespace {

constexpr uint32_t kNumberField = 93;
constexpr uint32_t kDuplicateField = 98;
constexpr uint32_t kPaymentInfoField = 139;
constexpr uint32_t kPaidField = 159;
constexpr uint32_t kRemainingField = 160;
constexpr uint32_t kPaymentDateField = 164;
constexpr uint32_t kPaymentStateField = 166;
constexpr uint32_t kCurrencyField = 326;
constexpr uint32_t kMoneyType = 5;

bool IsNullDate(const TSelectField& field) {
    return field.Value.empty() || std::floor(field.GetAsDate()) == 0;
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
    const TSelectField* field = record.FieldByColumn(fieldId);
    if (field == nullptr || !ParseCanonicalMoney(field->Value, amount))
        return 0;
    return amount;
}

}  // namespace

void TInvoicesListWnd::PaintCell(TSelectField* cell, const QString& /*text*/, const QRect& rect,
                                 bool selected, bool focused, QPainter& painter,
                                 bool& drawText) const {
    drawText = true;
    if (cell == nullptr)
        return;
    const TSelectRecord& record = *cell->Record;
    if (!selected || !focused)
        painter.setPen(GetInvoiceTypeColor(KindOfRow(&record)));
    const uint32_t fieldId = cell->GetColumn();
    const TSelectField* paymentInfo = record.FieldByColumn(kPaymentInfoField);
    if (!selected && Settings().HilightOverdue &&
        (fieldId == kPaymentStateField || fieldId == kRemainingField ||
         fieldId == kPaymentDateField) &&
        paymentInfo != nullptr) {
        const TSelectField* date = record.FieldByColumn(kPaymentDateField);
        if (date != nullptr && paymentInfo->GetAsBoolean() &&
            MoneyOf(record, kRemainingField) > 0 && !IsNullDate(*date) &&
            std::floor(date->GetAsDate()) + Settings().PaymentOverdue <= std::floor(Today()))
            painter.setPen(QColor(255, 0, 0));
    }
    if ((fieldId == kPaidField || fieldId == kRemainingField) && paymentInfo != nullptr &&
        !paymentInfo->GetAsBoolean()) {
        // Nothing is known of the payments: a dash instead of an amount.
        const QString dash = painter.fontMetrics().elidedText("-", Qt::ElideRight, rect.width());
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, dash);
        drawText = false;
    }
}

void TInvoicesListWnd::FormatCell(TSelectResult& result, int recordIndex, int column,
                                  bool& format) const {
    TSelectRecord* record = result.GetRecord(recordIndex);
    TSelectField* field = record != nullptr ? record->GetField(column) : nullptr;
    if (field == nullptr)
        return;
    const uint32_t fieldId = result.GetColumn(column);
    if (fieldId == kNumberField) {
        field->DisplayText = field->Value;
        const TSelectField* duplicate = record->FieldByColumn(kDuplicateField);
        if (duplicate != nullptr && duplicate->GetAsBoolean())
            field->DisplayText += u" (" + GLS_LngStrW("INVOICEBASEWND", "Duplicate") + u")";
        format = false;
    } else if (fieldId == kPaymentDateField && IsNullDate(*field)) {
        field->DisplayText = GLS_LngStrW("PAYMENTS", "NotApplicable");
        field->Value.clear();
        format = false;
    }
}

bool TInvoicesListWnd::RowsShareCurrency(bool selectedOnly) const {
    return RowsShareValue(*SelectResultFrame, kCurrencyField, selectedOnly, false);
}

void TInvoicesListWnd::RebuildSumExclusions() {
    FNumberOfRow.clear();
    FNumberShift = 64;
    FCounted.clear();
    FSumIndexStale = false;
    const TSelectResult* result = Query->Result.get();
    const int column = result != nullptr ? result->IndexOfColumn(kNumberField) : -1;
    if (column < 0)
        return;
    // The lower-cased numbers go one after another into one text (no heap
    // block per row) and are grouped once it is complete.
    std::vector<const TSelectRecord*> records;
    std::vector<size_t> ends;
    records.reserve(SelectResultFrame->Rows.size());
    ends.reserve(SelectResultFrame->Rows.size());
    std::u16string lowered;
    std::u16string lower;
    for (const TSelectRecord* record : SelectResultFrame->Rows) {
        const TSelectField* number = record->GetField(column);
        if (number == nullptr)
            continue;
        textconv::LowerCaseUtf16(number->Value, lower);
        lowered += lower;
        ends.push_back(lowered.size());
        records.push_back(record);
    }
    size_t slotCount = 2;
    FNumberShift = 63;
    while (slotCount < 2 * records.size()) {
        slotCount *= 2;
        --FNumberShift;
    }
    FNumberOfRow.assign(slotCount, {nullptr, kNoNumber});
    std::unordered_map<std::u16string_view, uint32_t> numbers;
    numbers.reserve(records.size());
    size_t start = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const std::u16string_view number(lowered.data() + start, ends[i] - start);
        start = ends[i];
        const auto [entry, added] =
            numbers.try_emplace(number, static_cast<uint32_t>(numbers.size()));
        size_t at = SlotOf(records[i], FNumberShift);
        while (FNumberOfRow[at].first != nullptr && FNumberOfRow[at].first != records[i])
            at = (at + 1) & (slotCount - 1);
        if (FNumberOfRow[at].first == nullptr)
            FNumberOfRow[at] = {records[i], entry->second};
    }
    FCounted.assign(numbers.size(), 0);
}

uint32_t TInvoicesListWnd::NumberOfRow(const TSelectRecord* record) const {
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

void TInvoicesListWnd::PrepareSums() {
    std::fill(FCounted.begin(), FCounted.end(), 0);
}

bool TInvoicesListWnd::IncludeRowInSums(const TSelectRecord* record) {
    const uint32_t number = NumberOfRow(record);
    if (number == kNoNumber)
        return true;
    char& counted = FCounted[number];
    if (counted != 0)
        return false;
    counted = 1;
    return true;
}

Money TInvoicesListWnd::ColumnMoneyTotal(uint32_t fieldId, bool selectedOnly) {
    PrepareSums();
    return SelectResultFrame->SumMoneyColumn(fieldId, selectedOnly);
}

bool TInvoicesListWnd::AppendSummaryRow(std::vector<std::string>& cells, bool selectedOnly,
                                        const TFieldIdSet& columns, TTableScriptType) {
    if (!RowsShareCurrency(selectedOnly))
        return false;
    const auto* dialog = dynamic_cast<const TExportReportBaseWnd*>(FReportWnd.data());
    if (dialog == nullptr || !dialog->AddSummary())
        return false;
    const TSelectResult* result = Query->Result.get();
    if (result == nullptr)
        return false;
    RebuildSumExclusions();
    for (int32_t c = 0; c < result->GetColumnCount(); ++c) {
        const uint32_t fieldId = result->GetColumn(c);
        if (!columns.Contains(fieldId) || !SelectResultFrame->IsColumnShown(fieldId))
            continue;
        if (result->GetColumnType(c) == kMoneyType)
            cells.push_back(FormatCurrencyValue(ColumnMoneyTotal(fieldId, selectedOnly), 2, true));
        else
            cells.emplace_back();
    }
    return true;
}
