// Sorting, the sums row and owner drawing of TSelectResultFrame.

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/cell_compare.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/core/money_total.h"
#include "framework/core/text_conversion.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/result_cell_texts.h"
#include "lists/result_sort.h"
#include "lists/row_cell_prefetch.h"
#include "lists/select_result_frame.h"

#include <algorithm>
#include "lists/select_result_model.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/interface_locale.h"

namespace {

// A cell's value for a sum: an amount exactly in money, any other number as
// a double (the other one stays 0). False for an empty money cell: an
// amount the list could not compute, which is no 0.
// The buffer is lent to the cell's reader.
bool ReadCellAmount(const TSelectField& field, bool money, Money& amount, double& value,
                    WideString& buffer) {
    // The view may point into `buffer`, so it has to be used up before the next cell is read
    // through the same buffer.
    const std::u16string_view cell = field.Value(buffer);
    if (money && cell.empty())
        return false;
    // The canonical form is tried first because it needs no conversion to UTF-8. The slower
    // readings below serve only the texts it refuses.
    if (money && ParseCanonicalMoney(cell, amount))
        return true;
    const std::string text = textconv::Utf16ToUtf8(cell);
    // An amount in another form (an exponent, more decimals) is read in
    // decimal too; only one beyond Money's range goes the double's way,
    // which refuses it.
    if (money && CanonicalTextToMoney(text, amount))
        return true;
    const double number = CanonicalTextToFloat(text);
    if (money)
        amount = RoundToMoney(number);
    else
        value = number;
    // Only an empty money cell answers false. A cell of another type answers true whatever its
    // text, so it never makes a sum unknown.
    return true;
}

// The values put in the order: entry i becomes the one at order[i].
template <class T>
void Reorder(std::vector<T>& values, const std::vector<uint32_t>& order) {
    // `order` must hold valid positions in `values`. With values {a, b, c} and order {2, 0, 1} the
    // result is {c, a, b}.
    std::vector<T> ordered(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        ordered[i] = values[order[i]];
    values.swap(ordered);
}

}  // namespace

// --- Sorting ---

void TSelectResultFrame::SortByColumn(uint32_t fieldId) {
    TWaitCursor wait;
    // A repeated request for the current sort field stays in this branch even when the list does
    // not sort locally. SortRows then returns at once and no query is run.
    if (SortLocally || fieldId == SortField) {
        if (fieldId == SortField) {
            SortAscending = !SortAscending;
        } else {
            SortField = fieldId;
            const TSelectResult* result = Result();
            // This is the column's index in the result, not its position in the list. It is -1
            // without a result, and SortRows and CompareRows do nothing for a negative index.
            SortColumn = result != nullptr ? result->IndexOfColumn(fieldId) : -1;
            SortAscending = true;
        }
        SortRows();
        ShowSortIndicator();
        // The current index is read after SortRows, which has moved it along with its record, so
        // the list scrolls to where that record lies now.
        const QModelIndex current = List->selectionModel()->currentIndex();
        if (current.isValid())
            List->scrollTo(current);
        WriteRowNumbers();
        List->viewport()->update();
        return;
    }
    // The order column is set before the refresh, so that the query already has it when Refresh
    // runs.
    if (Query != nullptr)
        Query->SetOrderColumn(static_cast<int32_t>(fieldId));
    Refresh(false);
}

void TSelectResultFrame::ShowSortIndicator() {
    QHeaderView* header = List->horizontalHeader();
    // The header section is found through the position of SortField among the list's columns,
    // which can differ from SortColumn, an index into the result.
    const auto shown = std::find(ColumnFieldIds.begin(), ColumnFieldIds.end(), SortField);
    if (SortField == 0 || shown == ColumnFieldIds.end()) {
        header->setSortIndicatorShown(false);
        return;
    }
    // A query sorts ascending; only a local sort turns the other way.
    const bool ascending = !SortLocally || SortAscending;
    header->setSortIndicator(static_cast<int>(shown - ColumnFieldIds.begin()),
                             ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
}

// Leaves `result` untouched when there is nothing to compare, so the caller must set it
// beforehand. SortRows passes in 0, which then reads as equal.
void TSelectResultFrame::CompareRows(QObject*, const TSelectRecord* r1, const TSelectRecord* r2,
                                     int& result) const {
    if (Populating || !SortLocally || SortField == 0 || SortColumn < 0 || r1 == r2)
        return;
    if (OnCompare) {
        OnCompare(r1, r2, result);
    } else {
        const TSelectField a = r1->GetField(SortColumn);
        const TSelectField b = r2->GetField(SortColumn);
        const TSelectResult* table = Result();
        result = CompareCellTexts(
            a.ValueString(), b.ValueString(),
            table != nullptr ? static_cast<int>(table->GetColumnType(SortColumn)) : 0,
            &CompareByInterfaceCollator);
    }
    // The reversal covers the answer of OnCompare too, so a handler compares in ascending sense
    // whatever the direction is.
    if (!SortAscending)
        result = -result;
}

// Works out a permutation in which order[i] is the old row that comes to stand at i. Everything
// kept by row number (the records, the selection, the current row, the sum values) is then moved
// by that one permutation. Whatever else comes to be kept by row must be moved or dropped here
// too.
void TSelectResultFrame::SortRows() {
    const TSelectResult* result = Result();
    if (!SortLocally || Rows.empty() || SortField == 0 || SortColumn < 0 || result == nullptr)
        return;
    std::vector<uint32_t> order;
    if (OnCompare) {
        // The ascending flag is fixed at true because CompareRows already applies SortAscending.
        // Passing the direction here as well would reverse the order twice.
        order = SortedRowOrder(
            Rows,
            [this](const TSelectRecord* a, const TSelectRecord* b) {
                int r = 0;
                CompareRows(List, a, b, r);
                return r;
            },
            true);
    } else {
        order = SortedRowOrder(Rows, SortColumn,
                               static_cast<int>(result->GetColumnType(SortColumn)), SortAscending);
    }
    // The selection and the current row follow their records.
    std::vector<char> selected(Rows.size(), 0);
    // Flags by old row number let the loop below place the selection in one pass, without
    // searching the list of selected rows for each record.
    for (const int row : GetSelectedIndexes())
        selected[static_cast<size_t>(row)] = 1;
    const QModelIndex current = List->selectionModel()->currentIndex();
    const int currentRow = current.isValid() ? current.row() : -1;
    // The selection and the current index name rows by their old numbers. Both were read above and
    // are cleared before the rows move, then set again from the new numbers at the end.
    List->selectionModel()->clear();
    // Rows and the sum values change only between BeginReorder and EndReorder, so the model's new
    // order is complete when it is announced.
    FModel->BeginReorder();
    std::vector<TSelectRecord*> sorted(Rows.size());
    std::vector<int> newSelection;
    int newCurrent = -1;
    // With order {2, 0, 1} and old row 0 selected and current, the match comes at i = 1, so row 1
    // becomes both selected and current.
    for (size_t i = 0; i < order.size(); ++i) {
        sorted[i] = Rows[order[i]];
        if (selected[order[i]] != 0)
            newSelection.push_back(static_cast<int>(i));
        if (static_cast<int>(order[i]) == currentRow)
            newCurrent = static_cast<int>(i);
    }
    Rows.swap(sorted);
    // The rows' positions among the sorted records are gone with their
    // order, and so are the texts kept in the order of those.
    std::vector<uint32_t>().swap(FRowPositions);
    // Every record sorted: a refilter keeps this order without sorting.
    if (!OnCompare && Rows.size() == static_cast<size_t>(result->GetRecordCount())) {
        std::vector<std::unique_ptr<TFoldedColumn>>().swap(FFoldedColumns);
        // The field, the direction and the reading are stored along with the records, since the
        // kept order holds only for that combination.
        FSortedRecords = Rows;
        FSortedField = SortField;
        FSortedAscending = SortAscending;
        FSortedReading = result->ReadingId();
    }
    // The sum values move with their rows.
    for (const std::unique_ptr<TSumCell>& cell : SumCells) {
        // Values that were not read, or whose number differs from the rows', cannot be moved by
        // this permutation: its positions could lie beyond their end.
        if (FSumValuesRead && cell->ValueCount() == order.size()) {
            // A cell keeps its values in one of three vectors: NumberValues for plain numbers,
            // MoneyValues once an amount did not fit the short form, otherwise Cents.
            if (!cell->IsMoney())
                Reorder(cell->NumberValues, order);
            else if (!cell->MoneyValues.empty())
                Reorder(cell->MoneyValues, order);
            else
                Reorder(cell->Cents, order);
            // Unknown stays empty while no amount of the column is unknown, so there is often
            // nothing to move.
            if (!cell->Unknown.empty()) {
                std::vector<bool> unknown(order.size());
                for (size_t i = 0; i < order.size(); ++i)
                    unknown[i] = cell->Unknown[order[i]];
                cell->Unknown.swap(unknown);
            }
        }
    }
    FModel->EndReorder();
    // The handler gets the permutation after the model has its new order, but before the current
    // row and the selection are back. Inside it the selection is still empty.
    if (OnRowsReordered)
        OnRowsReordered(*this, order);
    // NoUpdate moves the current row without selecting it. The current column becomes the first
    // one, because only the row was remembered.
    if (newCurrent >= 0)
        List->selectionModel()->setCurrentIndex(FModel->index(newCurrent, 0),
                                                QItemSelectionModel::NoUpdate);
    if (!newSelection.empty())
        SelectRows(newSelection);
}

// --- Sums ---

TSelectResultFrame::TColumnSum TSelectResultFrame::SumOf(int resultColumn,
                                                         const std::vector<int>* rows) const {
    // Adds up the given rows, or all rows when `rows` is null. The cells are read directly and not
    // from the values kept in SumCells, so this also works for a column without a sum cell.
    // Without a result or column the sum stays zero and known.
    TColumnSum sum;
    const TSelectResult* result = Result();
    if (result == nullptr || resultColumn < 0)
        return sum;
    const bool money = result->GetColumnType(resultColumn) == 5;
    WideString buffer;
    auto add = [&](const TSelectRecord* record) {
        const TSelectField field = record->GetField(resultColumn);
        // A record without this cell is skipped before OnSumRow is asked. UpdateSums keeps the
        // same order when it asks row by row.
        if (!field)
            return;
        // The handler is asked before the amount is read, so an empty amount in a row it leaves
        // out does not make the sum unknown.
        if (OnSumRow) {
            bool include = true;
            OnSumRow(const_cast<TSelectResultFrame&>(*this), field, include);
            if (!include)
                return;
        }
        Money amount = 0;
        double value = 0;
        if (!ReadCellAmount(field, money, amount, value, buffer))
            sum.Unknown = true;
        // Both sums can be added to without a test, because ReadCellAmount fills only the one of
        // the column's kind and the other adds 0.
        sum.MoneySum += amount;
        sum.Sum += value;
    };
    if (rows != nullptr) {
        for (const int row : *rows)
            add(Rows[static_cast<size_t>(row)]);
    } else {
        for (const TSelectRecord* record : Rows)
            add(record);
    }
    // For money the double is derived once from the exact total, so no rounding error builds up
    // row by row.
    if (money)
        sum.Sum = static_cast<double>(sum.MoneySum.ToUnits());
    return sum;
}

// Tells an unknown sum from a zero one: nullopt means that a counted row has an empty amount,
// while a missing result or column gives a zero total.
std::optional<TMoneyTotal> TSelectResultFrame::SumMoneyColumn(uint32_t fieldId,
                                                              bool selectedOnly) const {
    const TSelectResult* result = Result();
    if (result == nullptr)
        return TMoneyTotal();
    // An empty list and a null pointer mean different things to SumOf. With nothing selected, the
    // empty list gives zero, where null would add up the whole list.
    const std::vector<int> selected = selectedOnly ? GetSelectedIndexes() : std::vector<int>();
    const TColumnSum sum =
        SumOf(result->IndexOfColumn(fieldId), selectedOnly ? &selected : nullptr);
    if (sum.Unknown)
        return std::nullopt;
    return sum.MoneySum;
}

// Stores an amount as 32-bit cents while every amount of the column fits. The first one that does
// not switches the whole column to exact Money values. So 12.34 is kept as 1234 cents, while
// 12.345 causes the switch. `i` must lie within the size ReadSumValues gave the vectors.
void TSelectResultFrame::TSumCell::SetMoneyAt(size_t i, Money amount) {
    constexpr Money kPerCent = kMoneyPerUnit / 100;
    // An empty MoneyValues is the sign that the column is still kept in cents. Once it is filled,
    // even whole cents go there.
    if (MoneyValues.empty()) {
        const Money cents = amount / kPerCent;
        if (amount % kPerCent == 0 && cents >= std::numeric_limits<int32_t>::min() &&
            cents <= std::numeric_limits<int32_t>::max()) {
            Cents[i] = static_cast<int32_t>(cents);
            return;
        }
        // An amount of parts of a grosz, or past 21 million: every amount
        // is kept exactly from now on.
        MoneyValues.resize(Cents.size());
        // The amounts stored so far are carried over, and rows not read yet carry over their 0.
        // Each is made a Money before the multiplication, which would otherwise be done in 32
        // bits.
        for (size_t k = 0; k < Cents.size(); ++k)
            MoneyValues[k] = Money{Cents[k]} * kPerCent;
        // The cents are released only after the loop has read them, so just one of the two vectors
        // stays filled.
        std::vector<int32_t>().swap(Cents);
    }
    MoneyValues[i] = amount;
}

// Reads each summed column of all rows once and keeps the values by row number. Further calls
// return at once until ForgetSumValues drops them; SortRows moves the values along with the rows,
// so a sort needs no new reading.
void TSelectResultFrame::ReadSumValues() {
    if (FSumValuesRead)
        return;
    const TSelectResult* result = Result();
    std::vector<std::pair<TSumCell*, int>> read;  // cell, result column
    for (const std::unique_ptr<TSumCell>& cell : SumCells) {
        const int column = result != nullptr ? result->IndexOfColumn(cell->FieldId) : -1;
        // Only the vector of the column's kind: a million rows take 8 MB
        // per summed column, not 16.
        std::vector<Money>().swap(cell->MoneyValues);
        std::vector<bool>().swap(cell->Unknown);
        if (cell->IsMoney()) {
            // Sized even when the result lacks the column, so a lookup by row stays within bounds
            // and finds 0.
            cell->Cents.assign(Rows.size(), 0);
            std::vector<double>().swap(cell->NumberValues);
        } else {
            cell->NumberValues.assign(Rows.size(), 0);
            std::vector<int32_t>().swap(cell->Cents);
        }
        if (column >= 0)
            read.emplace_back(cell.get(), column);
    }
    // Row by row: each record's cells are reached once for all the columns.
    std::vector<int> columns;
    for (const auto& entry : read)
        columns.push_back(entry.second);
    bool complete = true;
    WideString buffer;
    for (size_t i = 0; i < Rows.size() && !read.empty(); ++i) {
        PrefetchRowCells(Rows, i, columns);
        const TSelectRecord* record = Rows[i];
        for (const auto& [cell, column] : read) {
            const TSelectField field = record->GetField(column);
            if (!field) {
                // The missing cell counts as 0 in the kept values. It is noted here, because it
                // rules out asking OnSumRows one question per row.
                complete = false;
                continue;
            }
            Money amount = 0;
            double value = 0;
            if (!ReadCellAmount(field, cell->IsMoney(), amount, value, buffer)) {
                // The flags are made at the first unknown amount, so a column without any takes no
                // memory for them.
                if (cell->Unknown.empty())
                    cell->Unknown.assign(Rows.size(), false);
                cell->Unknown[i] = true;
            }
            if (cell->IsMoney())
                cell->SetMoneyAt(i, amount);
            else
                cell->NumberValues[i] = value;
        }
    }
    FSumCellsComplete = complete;
    // The pass has also seen whether every cell exists, which spares SumCellsComplete its own
    // scan.
    FSumCellsChecked = true;
    FSumValuesRead = true;
}

// Drops the kept values and both marks together, so that the next use reads from Rows again. The
// cells and their labels stay.
void TSelectResultFrame::ForgetSumValues() {
    FSumValuesRead = false;
    FSumCellsChecked = false;
    for (const std::unique_ptr<TSumCell>& cell : SumCells) {
        std::vector<int32_t>().swap(cell->Cents);
        std::vector<Money>().swap(cell->MoneyValues);
        std::vector<double>().swap(cell->NumberValues);
        std::vector<bool>().swap(cell->Unknown);
    }
}

// Tells whether every record reaches every summed column, by comparing cell counts and without
// reading a value. A record with 5 cells has columns 0 to 4, so it lacks column 5. The answer is
// kept until ForgetSumValues.
bool TSelectResultFrame::SumCellsComplete() {
    if (!FSumCellsChecked) {
        const TSelectResult* result = Result();
        bool complete = true;
        for (const std::unique_ptr<TSumCell>& cell : SumCells) {
            const int column = result != nullptr ? result->IndexOfColumn(cell->FieldId) : -1;
            // A column absent from the result does not count as incomplete, in line with
            // ReadSumValues, which leaves such a column out of its pass.
            if (column < 0)
                continue;
            // The first short record ends this loop and lets the loops of the remaining cells end
            // at once.
            for (size_t i = 0; i < Rows.size() && complete; ++i)
                complete = Rows[i]->Count() > column;
        }
        FSumCellsComplete = complete;
        FSumCellsChecked = true;
    }
    return FSumCellsComplete;
}

// Builds the caption and one label per summed column anew. The labels get neither text nor place
// here: UpdateSums writes the sums and LayoutSumsRow puts the labels under their columns.
void TSelectResultFrame::BuildSumsRow() {
    ForgetSumValues();
    // The cells refer to their labels, so they are dropped before the loop below deletes what is
    // left in the panel.
    SumCells.clear();  // the labels go with their cells
    for (QLabel* label : SumPanel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        delete label;
    // The old caption was one of the labels just deleted. LayoutSumsRow tests this pointer, and on
    // the early return below no new caption is made.
    SumsCaption = nullptr;
    SumPanel->setVisible(ShowSums && !Rows.empty());
    const TSelectResult* result = Result();
    if (!ShowSums || result == nullptr)
        return;
    QFont bold = List->font();
    bold.setBold(true);
    SumsCaption = new QLabel(SumPanel);
    SumsCaption->setObjectName("LSumsOfSelected");
    SumsCaption->setText(QString::fromStdString(GLS_LngStr("SELECTRESULTFRAME", "SumsOfSelected")));
    SumsCaption->setToolTip(
        QString::fromStdString(GLS_LngStr("SELECTRESULTFRAME", "SumsOfSelectedHint")));
    for (int c = 0; c < result->GetColumnCount(); ++c) {
        const uint32_t fieldId = result->GetColumn(c);
        const uint32_t type = result->GetColumnType(c);
        // The size is tested first, because a type beyond the set must not reach test().
        if (!IsColumnShown(fieldId) || type >= SummedTypes.size() || !SummedTypes.test(type))
            continue;
        // Field 0 in SummedColumns stands for all columns. Otherwise a column has to be listed by
        // its own field.
        if (!SummedColumns.Contains(0) && !SummedColumns.Contains(fieldId))
            continue;
        auto cell = std::make_unique<TSumCell>();
        cell->Panel = new QLabel(SumPanel);
        cell->Panel->setObjectName(QString("SumCell%1").arg(fieldId));
        cell->Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        cell->Panel->setFont(bold);
        cell->FieldId = fieldId;
        cell->ColumnType = static_cast<int>(type);
        SumCells.push_back(std::move(cell));
    }
}

// Gives the width the cell needs for any selection's sum. For the amounts 5, -3 and 2 the total of
// sizes is 10, measured with a minus sign, while real selections only reach from -3 to 7.
int TSelectResultFrame::WidestSumTextWidth(const TSumCell& cell) const {
    // No selection sums to more than every value's size added up, so the
    // text of that total is the widest the cell can be asked to show.
    long double total = 0;
    TMoneyTotal moneyTotal;
    bool negative = false;
    const TSelectResult* result = Result();
    const int column = result != nullptr ? result->IndexOfColumn(cell.FieldId) : -1;
    WideString buffer;
    const std::vector<int> columns = {column};
    for (size_t i = 0; i < Rows.size(); ++i) {
        Money amount = 0;
        double number = 0;
        // Kept values are used when there is one for each row. Otherwise the cells are read here,
        // without filling the kept values.
        if (FSumValuesRead && cell.ValueCount() == Rows.size()) {
            if (cell.IsMoney())
                amount = cell.MoneyAt(i);
            else
                number = cell.NumberValues[i];
        } else {
            PrefetchRowCells(Rows, i, columns);
            const TSelectField field = Rows[i]->GetField(column);
            if (field)
                ReadCellAmount(field, cell.IsMoney(), amount, number, buffer);
        }
        if (cell.IsMoney()) {
            negative = negative || amount < 0;
            // Subtracting a negative amount adds its size, so the total only grows.
            if (amount < 0)
                moneyTotal -= amount;
            else
                moneyTotal += amount;
            continue;
        }
        negative = negative || number < 0;
        total += std::fabs(static_cast<long double>(number));
    }
    std::string text;
    // The formats have to match those in UpdateSums, or the width would be measured for a
    // different text.
    switch (cell.ColumnType) {
        case 5:
            text = FormatMoneyTotal(moneyTotal, 2, true);
            break;
        case 4:
            text = FormatNumber(static_cast<double>(total), 2, true);
            break;
        case 2:
        case 3:
            text = std::to_string(static_cast<long long>(std::trunc(total)));
            break;
        default:
            return 0;
    }
    if (negative)
        text.insert(text.begin(), '-');
    // Measured as the label itself would show it (with the blank it pads
    // the text with on its aligned side, its frame and indent).
    QLabel& label = *cell.Panel;
    // The label is borrowed for measuring, and its own text is put back before returning.
    const QString shown = label.text();
    label.setText(QString::fromStdString(text + " "));
    const int width = label.sizeHint().width();
    label.setText(shown);
    return width;
}

// Puts each sum label under its column and gives the caption the room to the left of the first
// one. It works from the header's present positions, so it has to run again whenever those change.
void TSelectResultFrame::LayoutSumsRow() {
    if (!ShowSums)
        return;
    SumPanel->setVisible(!Rows.empty());
    if (Rows.empty())
        return;
    const QHeaderView* header = List->horizontalHeader();
    // Column positions in the viewport, moved into SumPanel's coordinates.
    const int offset = List->viewport()->mapTo(this, QPoint(0, 0)).x() - SumPanel->x();
    // Starting from the full width lets the caption take the whole row, less a small gap, when no
    // sum column is visible.
    int firstCell = SumPanel->width();
    for (int c = 0; c < header->count(); ++c) {
        const uint32_t fieldId = GetColumnFieldId(c);
        for (const std::unique_ptr<TSumCell>& cell : SumCells) {
            if (cell->FieldId != fieldId)
                continue;
            QLabel* label = cell->Panel;
            label->setGeometry(offset + header->sectionViewportPosition(c), 0,
                               header->sectionSize(c), SumPanel->height());
            label->setVisible(!header->isSectionHidden(c));
            if (!header->isSectionHidden(c))
                firstCell = std::min(firstCell, label->x());
            const TAlignment alignment = static_cast<size_t>(c) < FColumnAlignments.size()
                                             ? FColumnAlignments[static_cast<size_t>(c)]
                                             : taLeftJustify;
            // The blank from an earlier layout is trimmed off first, since otherwise each run
            // would add one more.
            QString text = label->text().trimmed();
            if (alignment == taLeftJustify) {
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                text = " " + text;
            } else if (alignment == taRightJustify) {
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                text += " ";
            } else {
                label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            }
            label->setText(text);
        }
    }
    if (SumsCaption != nullptr) {
        // From the panel's left edge to the first sum cell, shortened to fit.
        const int width = firstCell - 4;
        // The full text is fetched again because the label may hold a shortened one, which could
        // not grow back when the room widens.
        const QString full =
            QString::fromStdString(GLS_LngStr("SELECTRESULTFRAME", "SumsOfSelected"));
        // The width turns negative when the first sum cell starts at the left edge or is scrolled
        // past it. It is held at 0 here, and the caption is hidden below.
        SumsCaption->setGeometry(2, 0, std::max(width, 0), SumPanel->height());
        SumsCaption->setText(SumsCaption->fontMetrics().elidedText(full, Qt::ElideRight, width));
        SumsCaption->setVisible(width > SumsCaption->fontMetrics().averageCharWidth() * 4);
    }
}

// Writes the sums of the selected rows. Handlers are asked from coarse to fine: OnSumsAllowed for
// the whole row, OnSumColumn for each column, then OnSumRows or OnSumRow for the rows. Without a
// handler everything counts.
void TSelectResultFrame::UpdateSums() {
    bool allowed = true;
    if (OnSumsAllowed)
        OnSumsAllowed(*this, allowed);
    // The row sums the selected rows: with none selected it shows no sum,
    // not a zero that reads as the list's total.
    if (!allowed || GetSelCount() == 0) {
        for (const std::unique_ptr<TSumCell>& cell : SumCells)
            cell->Panel->setText("-");
    } else if (!SumCells.empty()) {
        const std::vector<int> selected = GetSelectedIndexes();
        std::unique_ptr<TWaitCursor> wait;
        if (selected.size() > 1)
            wait = std::make_unique<TWaitCursor>();
        const TSelectResult* result = Result();
        // A small selection reads just its own cells. A larger one reads all rows once, and from
        // then on selections of any size use the kept values.
        const bool cached = FSumValuesRead || selected.size() > kSummedFromCells;
        if (cached)
            ReadSumValues();
        // One answer per row for all the columns, when the window gives it
        // and every row has every summed cell (a missing cell is skipped
        // before OnSumRow is asked, which a per-row answer cannot follow).
        std::vector<char> include;
        const bool byRow = OnSumRows && SumCellsComplete();
        WideString buffer;
        if (byRow) {
            // Every row counts unless the handler clears its entry. Entries follow `selected`, not
            // the list: for selected rows {4, 9}, the answer {1, 0} sums row 4 alone.
            include.assign(selected.size(), 1);
            OnSumRows(*this, selected, include);
        }
        for (const std::unique_ptr<TSumCell>& cell : SumCells) {
            bool columnAllowed = true;
            if (OnSumColumn)
                OnSumColumn(*this, cell->FieldId, columnAllowed);
            if (!columnAllowed) {
                cell->Panel->setText("-");
                continue;
            }
            TColumnSum sum;
            bool unknown = false;
            // OnSumRow may leave rows out anew each time: it is asked for
            // every row, while the values come from the cells read once.
            const int column = result != nullptr ? result->IndexOfColumn(cell->FieldId) : -1;
            for (size_t i = 0; i < selected.size(); ++i) {
                const size_t at = static_cast<size_t>(selected[i]);
                if (byRow) {
                    if (include[i] == 0)
                        continue;
                } else if (OnSumRow) {
                    const TSelectField field =
                        column >= 0 ? Rows[at]->GetField(column) : TSelectField();
                    // A missing cell adds nothing, so OnSumRow is not asked about it.
                    if (!field)
                        continue;
                    bool included = true;
                    OnSumRow(*this, field, included);
                    if (!included)
                        continue;
                }
                Money amount = 0;
                double number = 0;
                if (cached) {
                    if (cell->IsMoney())
                        amount = cell->MoneyAt(at);
                    else
                        number = cell->NumberValues[at];
                    unknown = unknown || cell->UnknownAt(at);
                } else if (const TSelectField field =
                               column >= 0 ? Rows[at]->GetField(column) : TSelectField()) {
                    // ReadCellAmount has to stand left of the `||`. On the right it would be
                    // skipped after the first unknown amount, and later amounts would not be read.
                    unknown =
                        !ReadCellAmount(field, cell->IsMoney(), amount, number, buffer) || unknown;
                }
                if (cell->IsMoney())
                    sum.MoneySum += amount;
                else
                    sum.Sum += number;
            }
            std::string text;
            switch (cell->ColumnType) {
                case 5:
                    text = FormatMoneyTotal(sum.MoneySum, 2, true);
                    break;
                case 4:
                    text = FormatNumber(sum.Sum, 2, true);
                    break;
                case 2:
                case 3:
                    // Whole numbers are cut towards zero: 7.9 shows as 7 and -7.9 as -7.
                    text = std::to_string(static_cast<long long>(std::trunc(sum.Sum)));
                    break;
                default:
                    break;
            }
            // A selected row whose amount the list could not compute leaves
            // the sum unknown: shown so, never as the sum of the others.
            if (unknown)
                text = GLS_LngStr("SELECTRESULTFRAME", "SumNotComputed");
            cell->Panel->setText(QString::fromStdString(text));
            // An empty tooltip replaces the hint when the sum is known again after an unknown one.
            cell->Panel->setToolTip(unknown ? QString::fromStdString(GLS_LngStr(
                                                  "SELECTRESULTFRAME", "SumNotComputedHint"))
                                            : QString());
        }
    }
    // Runs last because it adds the padding blank to the new texts, and on every path because the
    // panel's visibility is set there too.
    LayoutSumsRow();
}

// --- Owner drawing ---

QColor TSelectResultFrame::ToTextColor(const QColor& color) {
    // Building the colour from its three parts alone makes it fully opaque, whatever alpha the
    // palette's colour has.
    return QColor(color.red(), color.green(), color.blue());
}

// Paints a cell through the frame's OnDrawCell while one is set; the
// standard painting otherwise.
class TResultCellDelegate : public QStyledItemDelegate {
  public:
    // The frame is the Qt parent, so the delegate is destroyed along with it and the reference
    // stays valid.
    TResultCellDelegate(TSelectResultFrame& frame) : QStyledItemDelegate(&frame), FFrame(frame) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Tested at each paint, so clearing the handler brings the standard painting back without
        // replacing the delegate.
        if (!FFrame.OnDrawCell) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // While the list is being filled the cell is left unpainted, and the handler is not called
        // with a record.
        if (FFrame.Populating)
            return;
        TSelectRecord* record = FFrame.GetRecord(index.row());
        if (record == nullptr)
            return;
        const QTableView* list = FFrame.List;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& palette = list->palette();
        QColor brush;
        QColor text;
        if (selected && list->hasFocus()) {
            brush = palette.color(QPalette::Active, QPalette::Highlight);
            text = Qt::white;
        } else {
            // The list keeps its selection visible while unfocused.
            brush = selected ? palette.color(QPalette::Button) : palette.color(QPalette::Base);
            text = TSelectResultFrame::ToTextColor(palette.color(QPalette::Text));
        }
        // The handler draws with the same painter, so its changes to pen, font or clipping must be
        // undone before the next cell.
        painter->save();
        painter->fillRect(option.rect, brush);
        painter->setPen(text);
        // The list's columns can differ from the result's, so the record is read by the mapped
        // column, while the text and alignment go by the list's own.
        const int column = FFrame.ResultColumnOfList(index.column());
        const TSelectField cell = record->GetField(column);
        const QString shown = index.data(Qt::DisplayRole).toString();
        bool drawText = false;
        // The handler draws over the prepared background. It sets drawText to have the cell's text
        // drawn here as well, in the pen and font it leaves behind.
        FFrame.OnDrawCell(FFrame, cell, shown, option.rect, option.state, *painter, drawText);
        if (drawText && cell) {
            const TAlignment alignment =
                static_cast<size_t>(index.column()) < FFrame.FColumnAlignments.size()
                    ? FFrame.FColumnAlignments[static_cast<size_t>(index.column())]
                    : taLeftJustify;
            QRect rect = option.rect.adjusted(0, 0, -1, -1);
            QString padded = shown;
            Qt::Alignment flags = Qt::AlignVCenter;
            if (alignment == taLeftJustify) {
                padded = " " + padded;
                flags |= Qt::AlignLeft;
            } else if (alignment == taRightJustify) {
                padded += " ";
                flags |= Qt::AlignRight;
            } else {
                padded = " " + padded + " ";
                flags |= Qt::AlignHCenter;
            }
            // The text is shortened with its padding included, so the blanks count towards the
            // available width.
            const QString elided =
                painter->fontMetrics().elidedText(padded, Qt::ElideRight, rect.width());
            painter->drawText(rect, static_cast<int>(flags) | Qt::TextSingleLine, elided);
        }
        painter->restore();
    }

  private:
    TSelectResultFrame& FFrame;
};

// The delegate is installed with the first handler and kept from then on. A later handler, or an
// empty one, only changes what its paint does.
void TSelectResultFrame::SetDrawCellHandler(TDrawCellHandler handler) {
    OnDrawCell = std::move(handler);
    // The type test keeps a second delegate from being created. The view does not own its
    // delegate, which is why the frame is made its parent.
    if (OnDrawCell && dynamic_cast<TResultCellDelegate*>(List->itemDelegate()) == nullptr)
        List->setItemDelegate(new TResultCellDelegate(*this));
    List->viewport()->update();
}
