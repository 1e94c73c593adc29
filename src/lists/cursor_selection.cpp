/*
 * Decides what a view selects when its cursor moves. CursorSelectionCommand replaces Qt's command
 * only for cursor keys in the extended and contiguous modes, while SelectCursorRow selects
 * directly, for a cursor that has already moved. Both widen the selection to whole rows or columns
 * as the view's selection behaviour asks.
 */
#include "lists/cursor_selection.h"

#include <QKeyEvent>

bool MovesListCursor(const QEvent* event) {
    // The event may be null, as selectionCommand defaults to none; the type test is what makes the
    // cast below valid.
    if (event == nullptr || event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<const QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

namespace {

QItemSelectionModel::SelectionFlags BehaviourFlags(const QAbstractItemView& view) {
    switch (view.selectionBehavior()) {
        case QAbstractItemView::SelectRows:
            return QItemSelectionModel::Rows;
        case QAbstractItemView::SelectColumns:
            return QItemSelectionModel::Columns;
        default:
            // NoUpdate has no bits set, so combining it with a command leaves that command acting
            // on the single item.
            return QItemSelectionModel::NoUpdate;
    }
}

}  // namespace

QItemSelectionModel::SelectionFlags CursorSelectionCommand(
    const QAbstractItemView& view, const QEvent* event,
    QItemSelectionModel::SelectionFlags qtCommand) {
    const QAbstractItemView::SelectionMode mode = view.selectionMode();
    // A list of one selected row selects where the cursor goes already; a
    // list of ticks (MultiSelection) keeps its ticks apart from the cursor.
    if (!MovesListCursor(event) || (mode != QAbstractItemView::ExtendedSelection &&
                                    mode != QAbstractItemView::ContiguousSelection))
        return qtCommand;
    const bool shift =
        static_cast<const QKeyEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier);
    // SelectCurrent redraws the range from the anchor to the cursor, whereas ClearAndSelect first
    // drops whatever was selected.
    return (shift ? QItemSelectionModel::SelectCurrent : QItemSelectionModel::ClearAndSelect) |
           BehaviourFlags(view);
}

void SelectCursorRow(QAbstractItemView& view) {
    QItemSelectionModel* selection = view.selectionModel();
    // A view that has no model yet has no selection model either.
    if (selection == nullptr || view.selectionMode() == QAbstractItemView::NoSelection ||
        view.selectionMode() == QAbstractItemView::MultiSelection)
        return;
    const QModelIndex current = selection->currentIndex();
    if (!current.isValid())
        return;
    // Selecting what is selected already changes nothing and tells no one.
    selection->select(current, QItemSelectionModel::ClearAndSelect | BehaviourFlags(view));
}
