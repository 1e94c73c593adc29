/*
 * Answers a table view from the frame's own rows and column lists at each call, keeping no copy of
 * the cells. The frame must therefore bracket its changes with the reset or reorder calls, or the
 * view would go on using indexes that no longer fit. A shown column's position is turned into a
 * result column through FShownColumns before a field or an alias is read.
 */
#include "lists/select_result_model.h"

#include "framework/objects/select_result.h"
#include "lists/select_result_frame.h"
#include "shell/toolkit/qt_texts.h"

namespace {

Qt::Alignment ToQtAlignment(TAlignment alignment) {
    switch (alignment) {
        case taRightJustify:
            return Qt::AlignRight | Qt::AlignVCenter;
        case taCenter:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

TSelectResultModel::TSelectResultModel(TSelectResultFrame& frame) : FFrame(frame) {}

int TSelectResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FFrame.Rows.size());
}

int TSelectResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FFrame.FShownColumns.size());
}

QVariant TSelectResultModel::data(const QModelIndex& index, int role) const {
    // A valid index has no negative row or column, so the casts below cannot wrap. The upper
    // bounds are checked against the frame's present lists: with 3 rows, row 3 gets an empty
    // answer.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const size_t column = static_cast<size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole: {
            const TSelectRecord* record = FFrame.Rows[static_cast<size_t>(index.row())];
            return FromWide(record->GetField(FFrame.FShownColumns[column]).ShownText(FShown));
        }
        case Qt::ToolTipRole: {
            // A text the column cuts short is shown whole by its tooltip.
            const TSelectRecord* record = FFrame.Rows[static_cast<size_t>(index.row())];
            const QString text =
                FromWide(record->GetField(FFrame.FShownColumns[column]).ShownText(FShown));
            return FFrame.CutsText(index.column(), text) ? QVariant(text) : QVariant();
        }
        case Qt::TextAlignmentRole:
            // Alignments go by shown position, not by result column; a column past the end of the
            // list is left-aligned.
            return column < FFrame.FColumnAlignments.size()
                       ? QVariant(ToQtAlignment(FFrame.FColumnAlignments[column]))
                       : QVariant(ToQtAlignment(taLeftJustify));
        default:
            return {};
    }
}

QVariant TSelectResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TSelectResult* result = FFrame.Result();
    if (result == nullptr)
        return QString();
    const auto column = static_cast<size_t>(section);
    const QString padding =
        column < FFrame.FCaptionPadding.size() ? FFrame.FCaptionPadding[column] : QString();
    return padding + FromWide(result->GetColumnAlias(FFrame.FShownColumns[column]));
}

void TSelectResultModel::ColumnChanged(int column) {
    // Without rows the last index would be row -1, so no signal is sent then.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}
