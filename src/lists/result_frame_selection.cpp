// The selection and the CSV writing of TSelectResultFrame.

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "database/csv_exchange.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/money_total.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"
#include "lists/result_cell_texts.h"
#include "lists/select_result_frame.h"
#include "lists/select_result_model.h"
#include "platform/textconv/codepages.h"
#include "platform/textconv/csv.h"

// Selection indexes here are positions in Rows, kept by the list's selection model as ranges of
// cells. The reading methods all build on one conversion, which flattens those ranges into an
// ascending list of distinct rows, while the selecting methods turn row numbers, records or ids
// into model ranges. CSV writing takes either that list or all of Rows, turns cell values into
// encoded text by column type and appends one finished line per row, with caller-supplied extra
// rows last.
std::vector<int> TSelectResultFrame::GetSelectedIndexes() const {
    // One mark per row makes a row count once even when several ranges touch it, and reading the
    // marks from the front gives display order, whatever order the rows were selected in.
    std::vector<char> marks(Rows.size(), 0);
    for (const QItemSelectionRange& range : List->selectionModel()->selection()) {
        for (int row = std::max(0, range.top()); row <= range.bottom() && row < GetRowCount();
             ++row)
            marks[static_cast<size_t>(row)] = 1;
    }
    std::vector<int> rows;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] != 0)
            rows.push_back(static_cast<int>(i));
    }
    return rows;
}

int TSelectResultFrame::GetSelCount() const {
    return static_cast<int>(GetSelectedIndexes().size());
}

// Here n counts selected rows from the top and is not a row number: with rows 2, 5 and 7 selected,
// n = 1 gives Rows[5]. The index list is rebuilt on each call, so a loop over the whole selection
// is cheaper with one GetSelectedIndexes call.
TSelectRecord* TSelectResultFrame::GetSelectedRecord(int n) const {
    if (n < 0)
        return nullptr;
    const std::vector<int> rows = GetSelectedIndexes();
    return static_cast<size_t>(n) < rows.size()
               ? Rows[static_cast<size_t>(rows[static_cast<size_t>(n)])]
               : nullptr;
}

// 0 stands for no id: no id field is set, fewer than n + 1 rows are selected, or the record has no
// such field.
uint32_t TSelectResultFrame::GetSelectedId(int n) const {
    if (IdField == 0)
        return 0;
    const TSelectRecord* record = GetSelectedRecord(n);
    const TSelectField field = record != nullptr ? record->FieldByColumn(IdField) : TSelectField();
    return field ? static_cast<uint32_t>(SafeStrToInt(field.ValueString())) : 0;
}

// Replaces the selection; an empty list clears it. Unlike SelectIndex, this neither moves the
// current row nor calls UpdateSums.
void TSelectResultFrame::SelectRows(const std::vector<int>& rows) {
    QItemSelection selection;
    const int lastColumn = FModel->columnCount() - 1;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        // Neighbouring rows are joined into one range, which keeps the selection small: 2, 3, 4, 8
        // becomes the ranges 2-4 and 8. Only ascending runs are joined, so unsorted rows still
        // work but make more ranges.
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(FModel->index(rows[i], 0), FModel->index(rows[j], lastColumn));
        i = j + 1;
    }
    List->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TSelectResultFrame::SelectAll() {
    if (GetRowCount() > 0 && FModel->columnCount() > 0 && GetMultiSelect()) {
        const QItemSelection all(FModel->index(0, 0),
                                 FModel->index(GetRowCount() - 1, FModel->columnCount() - 1));
        List->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
    }
    UpdateSums();
}

void TSelectResultFrame::ClearSelection() {
    List->selectionModel()->clear();
}

// Makes the row the current one as well as the sole selected one, and scrolls to it. An index out
// of range leaves the present selection as it is.
void TSelectResultFrame::SelectIndex(int index) {
    if (index < 0 || index >= GetRowCount() || FModel->columnCount() == 0)
        return;
    const QModelIndex at = FModel->index(index, 0);
    List->selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    List->scrollTo(at);
    UpdateSums();
}

// A record that has no row clears the selection, whereas SelectId leaves it untouched when the id
// is not found.
void TSelectResultFrame::SelectRecord(const TSelectRecord* record) {
    const int index = IndexOfRecord(record);
    if (index < 0) {
        ClearSelection();
        UpdateSums();
        return;
    }
    SelectIndex(index);
}

void TSelectResultFrame::SelectId(uint32_t id) {
    if (IdColumnIndex() < 0)
        return;
    const int row = FindIdRow(id);
    if (row >= 0)
        SelectIndex(row);
}

// Extends the selection by a whole row; the current row and the scroll position stay where they
// are.
void TSelectResultFrame::AddSelectedIndex(int index) {
    if (index < 0 || index >= GetRowCount() || FModel->columnCount() == 0)
        return;
    List->selectionModel()->select(FModel->index(index, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    UpdateSums();
}

void TSelectResultFrame::AddSelectedRecord(const TSelectRecord* record) {
    AddSelectedIndex(IndexOfRecord(record));
}

// Testing the first column is enough because the selecting methods above take in whole rows.
bool TSelectResultFrame::IsIndexSelected(int index) const {
    return index >= 0 && index < GetRowCount() && FModel->columnCount() > 0 &&
           List->selectionModel()->isSelected(FModel->index(index, 0));
}

// --- CSV ---

std::string TSelectResultFrame::FloatToCsvText(double value, char decimalSeparator) {
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::FloatToCsvText(value, decimalSeparator);
}

namespace {

// A canonical number as FloatToCsvText writes it: straight from its digits
// when it is a plain decimal of at most 15 significant digits, else through
// the double. An amount (`money`) is written from its digits at any size:
// a sum of many documents has more than a double keeps.
std::string NumberCsvText(const WideString& value, char decimalSeparator, int minDecimals = 0,
                          bool money = false) {
    Money amount = 0;
    TMoneyTotal total;
    bool plain = ParseCanonicalMoney(value, amount);
    if (plain)
        total = amount;
    else if (money)
        plain = ParseCanonicalMoneyTotal(UnicodeToUTF8_2(value), total);
    if (plain) {
        std::string text = MoneyTotalToCanonicalText(total);
        // Every digit counts, a leading zero too: "0.05" has three. Beyond 15 digits a value that
        // is not an amount takes the double path below.
        size_t digits = 0;
        for (const char c : text)
            digits += c >= '0' && c <= '9' ? 1 : 0;
        if (digits <= 15 || money) {
            if (minDecimals > 0) {
                const size_t point = text.find('.');
                // With minDecimals 2, "12.5" has one decimal and gets one zero, giving "12.50",
                // and "12" becomes "12.00". Longer fractions are not cut.
                const size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
                if (point == std::string::npos)
                    text += '.';
                if (decimals < static_cast<size_t>(minDecimals))
                    text.append(static_cast<size_t>(minDecimals) - decimals, '0');
            }
            // The separator is exchanged last, since the padding above looks for the point.
            std::replace(text.begin(), text.end(), '.', decimalSeparator);
            return text;
        }
    }
    return FloatToCsvText(CanonicalTextToFloat(UnicodeToUTF8_2(value)), decimalSeparator);
}

// Whether a number cell's value is a number at all: a sign, digits, a
// point and an exponent, as canonical numbers are written.
bool IsNumberText(const WideString& value) {
    size_t i = 0;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
        ++i;
    bool digits = false;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
        digits = true;
    // Digits may stand on either side of the point, so "5." and ".5" pass but "." alone does not.
    if (i < value.size() && value[i] == u'.')
        for (++i; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
            digits = true;
    if (digits && i < value.size() && (value[i] == u'e' || value[i] == u'E')) {
        ++i;
        if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
            ++i;
        const size_t start = i;
        for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        }
        // From here the flag speaks for the exponent, so "1e5" passes and "1e" fails.
        digits = i > start;
    }
    // Anything left over, as in "12 kg", makes the value a text.
    return digits && i == value.size();
}

}  // namespace

// Lines are added to what the caller already has; without a result nothing is added, not even a
// heading.
void TSelectResultFrame::WriteCsv(std::vector<std::string>& lines,
                                  const TSelectResultFrameCsvSettings& settings) const {
    const TSelectResult* result = Result();
    if (result == nullptr)
        return;
    textconv::TCodePageEncoder encoder(settings.Charset);
    std::vector<int> columns;
    for (int c = 0; c < result->GetColumnCount(); ++c) {
        // An empty column set means all columns. The order is that of the result, not of the
        // settings.
        if (settings.Columns.Empty() || settings.Columns.Contains(result->GetColumn(c)))
            columns.push_back(c);
    }
    std::vector<std::string> values;
    std::string line;
    auto append = [&] {
        line.clear();
        CSVEncodeValues(values, line, settings.Separator);
        lines.push_back(line);
        values.clear();
    };
    auto dateText = [&](TDateTime value) {
        return encoder.Encode(
            UTF8ToUnicode_2(Dataexchange::FormatDateTimePattern(value, settings.DateFormat)));
    };
    if (settings.Heading) {
        for (const int c : columns)
            values.push_back(encoder.Encode(result->GetColumnAlias(c)));
        append();
    }
    // The cellText function below reads this buffer by reference, so it must be filled before each
    // call.
    WideString value;  // one buffer for every cell
    WideString shown;  // the buffer of a display text made when read
    WideString read;   // the buffer of a value kept in a byte per character
    // A cell's text in the column's form; `shown` is the text a text
    // column writes.
    auto cellText = [&](int c, const WideString& shown) {
        std::string text;
        switch (result->GetColumnType(c)) {
            case 4:
            case 5:
                // An added line's caption in a number column stays text.
                if (!value.empty() && !IsNumberText(value))
                    text = textconv::CsvGuardCell(encoder.Encode(shown));
                else
                    text =
                        NumberCsvText(value, settings.DecimalSeparator,
                                      result->GetColumnType(c) == 5 ? settings.MinMoneyDecimals : 0,
                                      result->GetColumnType(c) == 5);
                break;
            case 7:
            case 8: {
                const TDateTime moment = ISOTextToDateTime(UnicodeToUTF8_2(value));
                // A null date leaves the cell empty.
                if (moment != kNullDate)
                    text = dateText(moment);
                break;
            }
            case 9:
                // A time cell holds only the time ("hh:nn"), which the
                // date-time reading would take for no value at all.
                if (!value.empty())
                    text = dateText(TextToTime(UnicodeToUTF8_2(value)));
                break;
            default:
                // A text a spreadsheet would run as a formula is written
                // as text, as the CSV exchange writes it.
                text = textconv::CsvGuardCell(encoder.Encode(shown));
                break;
        }
        return text;
    };
    auto write = [&](const TSelectRecord* record) {
        for (const int c : columns) {
            if (settings.LeaveEmpty && settings.LeaveEmpty(*record, result->GetColumn(c))) {
                // The empty value holds the column's place, so later cells stay under their
                // headings.
                values.emplace_back();
                continue;
            }
            const TSelectField field = record->GetField(c);
            value.assign(field.Value(read));
            // Both forms are needed: number and date columns are written from the stored value,
            // text columns from the displayed one.
            values.push_back(cellText(c, WideString(field.ShownText(shown))));
        }
        append();
    };
    if (settings.SelectedOnly) {
        for (const int row : GetSelectedIndexes())
            write(Rows[static_cast<size_t>(row)]);
    } else {
        for (const TSelectRecord* record : Rows)
            write(record);
    }
    // Extra rows follow the records even when only the selection is written, and LeaveEmpty is not
    // asked about them. Cells are matched by field id; the first match wins.
    for (const auto& extra : settings.ExtraRows) {
        for (const int c : columns) {
            const uint32_t id = result->GetColumn(c);
            const auto given = std::find_if(extra.begin(), extra.end(),
                                            [id](const auto& cell) { return cell.first == id; });
            if (given == extra.end()) {
                values.emplace_back();
                continue;
            }
            value.assign(given->second);
            // The given text serves as value and as displayed text, so a caption such as "Total"
            // in a number column fails IsNumberText and is written as text.
            values.push_back(cellText(c, given->second));
        }
        append();
    }
}
