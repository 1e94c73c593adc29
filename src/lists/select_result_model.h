#pragma once

// The table model behind TSelectResultFrame::List: row i is the frame's
// Rows[i], column k its k-th shown result column. Texts are made when the
// view asks for them: the cell's display text, or its value text when that
// is empty. Only the frame changes the model, through the brackets below.

#include <QAbstractTableModel>

#include "framework/core/wide_string.h"

class TSelectResultFrame;

class TSelectResultModel : public QAbstractTableModel {
  public:
    explicit TSelectResultModel(TSelectResultFrame& frame);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The brackets of QAbstractItemModel, for the frame.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginReorder() { emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); }
    void EndReorder() { emit layoutChanged({}, QAbstractItemModel::VerticalSortHint); }
    void ColumnChanged(int column);
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

  private:
    TSelectResultFrame& FFrame;
    mutable WideString FShown;  // one buffer for every cell shown
};
