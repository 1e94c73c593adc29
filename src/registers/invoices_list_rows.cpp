// How the document register's rows look and how its sums are made.

#include <QPainter>
#include <cmath>

#include "framework/core/clock.h"
#include "framework/core/display_numbers.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/export_report_wnd.h"
#include "lists/result_cell_texts.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/case_mapping.h"
#include "platform/translation/lookup.h"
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
    const TSelectResultFrame& frame = *SelectResultFrame;
    if (selectedOnly && frame.GetSelCount() == 0)
        return false;
    const TSelectResult* result = Query->Result.get();
    const int column = result != nullptr ? result->IndexOfColumn(kCurrencyField) : -1;
    if (column < 0)
        return true;
    const WideString* first = nullptr;
    auto differs = [&](const TSelectRecord* record) {
        const TSelectField* currency = record->GetField(column);
        if (currency == nullptr)
            return false;
        if (first == nullptr) {
            first = &currency->Value;
            return false;
        }
        return currency->Value != *first;
    };
    if (selectedOnly) {
        for (const int row : frame.GetSelectedIndexes()) {
            if (differs(frame.Rows[static_cast<size_t>(row)]))
                return false;
        }
    } else {
        for (const TSelectRecord* record : frame.Rows) {
            if (differs(record))
                return false;
        }
    }
    return true;
}

void TInvoicesListWnd::RebuildSumExclusions() {
    FNumberOfRow.clear();
    FCounted.clear();
    FSumIndexStale = false;
    const TSelectResult* result = Query->Result.get();
    const int column = result != nullptr ? result->IndexOfColumn(kNumberField) : -1;
    if (column < 0)
        return;
    std::unordered_map<std::u16string, uint32_t> numbers;
    FNumberOfRow.reserve(SelectResultFrame->Rows.size());
    std::u16string lower;
    for (const TSelectRecord* record : SelectResultFrame->Rows) {
        const TSelectField* number = record->GetField(column);
        if (number == nullptr)
            continue;
        textconv::LowerCaseUtf16(number->Value, lower);
        const auto [entry, added] =
            numbers.try_emplace(lower, static_cast<uint32_t>(numbers.size()));
        FNumberOfRow.emplace(record, entry->second);
    }
    FCounted.assign(numbers.size(), 0);
}

void TInvoicesListWnd::PrepareSums() {
    std::fill(FCounted.begin(), FCounted.end(), 0);
}

bool TInvoicesListWnd::IncludeRowInSums(const TSelectRecord* record) {
    const auto found = FNumberOfRow.find(record);
    if (found == FNumberOfRow.end())
        return true;
    char& counted = FCounted[found->second];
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
