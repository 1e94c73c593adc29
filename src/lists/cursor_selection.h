#pragma once

// The rule of every list whose rows can be selected several at a time: the
// cursor is the selection. Every key that moves the cursor (the arrows,
// Page Up, Page Down, Home, End, with Ctrl or without, and a typed letter
// that finds a row) selects the row it comes to and nothing else, so that
// what Enter opens, Delete removes and the sums add up is the row the user
// sees the cursor on. Shift with a key still extends the selection from
// where it started, and a click with Ctrl still adds or removes one row.
//
// Qt leaves the selection where it was on a move with Ctrl (the cursor moves
// alone) and, in some styles, on a found row: a list view made as
// TCursorSelectingView<QTableView> (or any other item view class) changes
// that. GUI thread only.

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QString>

// Whether the event is a key press that moves a view's cursor.
bool MovesListCursor(const QEvent* event);

// The selection command of `view` for a move of its cursor by `event`,
// given the command Qt's own would take (`qtCommand`): a key that moves the
// cursor without Shift selects the row (or item) it comes to alone; with
// Shift it extends the selection from its anchor. Any other event keeps
// Qt's command.
QItemSelectionModel::SelectionFlags CursorSelectionCommand(
    const QAbstractItemView& view, const QEvent* event,
    QItemSelectionModel::SelectionFlags qtCommand);

// Makes the view's current row (item) its only selected one; nothing without
// a current index, or in a view that selects nothing or keeps ticks.
void SelectCursorRow(QAbstractItemView& view);

template <class TView>
class TCursorSelectingView : public TView {
  public:
    using TView::TView;

    void keyboardSearch(const QString& search) override {
        const QModelIndex before = TView::currentIndex();
        TView::keyboardSearch(search);
        if (TView::currentIndex() != before)
            SelectCursorRow(*this);
    }

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override {
        return CursorSelectionCommand(*this, event, TView::selectionCommand(index, event));
    }
};
