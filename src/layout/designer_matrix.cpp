/*
 * Keeps the two-column block grid consistent while blocks are dropped, moved and resized. Callers
 * name a block by its kind; its cell is looked up with FindItemPosition, and a full-width block is
 * simply the same kind in both cells of a row. MoveDocItem turns a key step into DropDocItem or a
 * swap of rows, and SizeChangeByKey picks the change that ChangeDocItemSize then makes. Insertions
 * rely on ClearEmptyLines having gathered the filled rows at the top before MoveRowsDown opens a
 * gap, since the last movable row is overwritten by it.
 */
#include "layout/designer_matrix.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr int kLastMovableRow = kMatrixRows - 2;  // row 8; row 9 holds the footer

// Cells are stored column after column: column 1, row 3 is 1 * 10 + 3 = 13. The bounds are checked
// by the callers.
size_t Index(int column, int row) {
    return static_cast<size_t>(column * kMatrixRows + row);
}

bool IsRowEmpty(const TInvoiceMatrix& matrix, int row) {
    return MatrixAt(matrix, 0, row) == diNone && MatrixAt(matrix, 1, row) == diNone;
}

// Moves rows `first` .. 7 down by one; row 8 takes row 7 and `first` is
// emptied. Callers have closed up the grid, so row 8 is empty before.
void MoveRowsDown(TInvoiceMatrix& matrix, int first) {
    // Works from the bottom up so that each row is read before it is overwritten. With `first` 5,
    // row 8 takes 7, 7 takes 6, 6 takes 5, and row 5 is then cleared. Going downwards would copy
    // row 5 into all the rows below it.
    for (int row = kLastMovableRow; row > first; --row) {
        for (int column = 0; column < kMatrixColumns; ++column)
            SetMatrixAt(matrix, column, row, MatrixAt(matrix, column, row - 1));
    }
    for (int column = 0; column < kMatrixColumns; ++column)
        SetMatrixAt(matrix, column, first, diNone);
}

}  // namespace

TDocItem MatrixAt(const TInvoiceMatrix& matrix, int column, int row) {
    if (column < 0 || column >= kMatrixColumns || row < 0 || row >= kMatrixRows)
        return diNone;
    return matrix[Index(column, row)];
}

void SetMatrixAt(TInvoiceMatrix& matrix, int column, int row, TDocItem item) {
    if (column < 0 || column >= kMatrixColumns || row < 0 || row >= kMatrixRows)
        return;
    matrix[Index(column, row)] = item;
}

// Searching for diNone finds the first empty cell, so callers that mean a real block must rule
// diNone out themselves.
std::optional<TMatrixCell> FindItemPosition(const TInvoiceMatrix& matrix, TDocItem item) {
    for (int row = 0; row < kMatrixRows; ++row) {
        for (int column = 0; column < kMatrixColumns; ++column) {
            if (MatrixAt(matrix, column, row) == item)
                return TMatrixCell{column, row};
        }
    }
    return std::nullopt;
}

bool IsFullWidthRow(const TInvoiceMatrix& matrix, int row) {
    const TDocItem left = MatrixAt(matrix, 0, row);
    // Two empty cells are equal as well, hence the test for diNone.
    return left != diNone && left == MatrixAt(matrix, 1, row);
}

void ClearEmptyLines(TInvoiceMatrix& matrix) {
    // A pass that moved rows up one at a time could leave an empty row behind
    // when two followed each other; gathering the filled rows cannot.
    std::vector<std::array<TDocItem, kMatrixColumns>> filled;
    for (int row = 0; row <= kLastMovableRow; ++row) {
        if (!IsRowEmpty(matrix, row))
            filled.push_back({MatrixAt(matrix, 0, row), MatrixAt(matrix, 1, row)});
    }
    // Writes the whole range again: with rows 0, 2 and 5 filled, they land in rows 0, 1 and 2, and
    // rows 3 to 8 are emptied.
    for (int row = 0; row <= kLastMovableRow; ++row) {
        for (int column = 0; column < kMatrixColumns; ++column) {
            const size_t k = static_cast<size_t>(row);
            SetMatrixAt(matrix, column, row,
                        k < filled.size() ? filled[k][static_cast<size_t>(column)] : diNone);
        }
    }
}

void DropDocItem(TInvoiceMatrix& matrix, TDocItem item, TMatrixCell target, bool swap) {
    const std::optional<TMatrixCell> origin = FindItemPosition(matrix, item);
    if (!origin || target.column < 0 || target.column >= kMatrixColumns || target.row < 0)
        return;
    // A row below the grid is pulled back to row 8, whereas a negative row or a column outside the
    // grid has already ended the call.
    if (target.row > kLastMovableRow)
        target.row = kLastMovableRow;
    const TDocItem targetItem = MatrixAt(matrix, target.column, target.row);
    if (targetItem == item)
        return;
    // These three answers must be taken before the loop below overwrites the cells of the dragged
    // block, which may lie in the target row itself.
    const bool draggedFullWidth = IsFullWidthRow(matrix, origin->row);
    const bool targetFullWidth = IsFullWidthRow(matrix, target.row);
    const bool targetRowEmpty = IsRowEmpty(matrix, target.row);

    // Runs over the whole grid so that both halves of a full-width block are replaced. In a swap
    // the target's block therefore inherits the old width: a full-width block dropped on a
    // half-width one leaves that one across the old row and takes a single cell itself.
    for (TDocItem& cell : matrix) {
        if (cell == item)
            cell = swap ? targetItem : diNone;
    }
    if (swap) {
        if (targetFullWidth) {
            SetMatrixAt(matrix, 0, target.row, item);
            SetMatrixAt(matrix, 1, target.row, item);
        } else {
            SetMatrixAt(matrix, target.column, target.row, item);
        }
    } else {
        // The row's emptiness was read before the old cells were cleared, while a half-width block
        // needs just its one cell free.
        const bool fits = draggedFullWidth ? targetRowEmpty : targetItem == diNone;
        if (!fits) {
            // The dragged block's old cells are empty now: close them up first
            // so that the moved rows have room above the footer.
            const int filledAbove = [&] {
                // Counting the filled rows above gives the row number the target will have once
                // the gaps are closed. Say a full-width block leaves row 2 for filled row 5: rows
                // 0, 1, 3 and 4 are filled, so the count is 4. Closing up brings old row 5 to row
                // 4, MoveRowsDown pushes it back to 5, and the dragged block takes row 4, directly
                // above it.
                int count = 0;
                for (int row = 0; row < target.row; ++row)
                    count += IsRowEmpty(matrix, row) ? 0 : 1;
                return count;
            }();
            ClearEmptyLines(matrix);
            target.row = filledAbove;
            MoveRowsDown(matrix, target.row);
        }
        if (draggedFullWidth) {
            SetMatrixAt(matrix, 0, target.row, item);
            SetMatrixAt(matrix, 1, target.row, item);
        } else {
            SetMatrixAt(matrix, target.column, target.row, item);
        }
    }
    ClearEmptyLines(matrix);
}

void ChangeDocItemSize(TInvoiceMatrix& matrix, TDocItem item, TDocItemSizeChange change) {
    const std::optional<TMatrixCell> position = FindItemPosition(matrix, item);
    if (!position)
        return;
    const int row = position->row;
    switch (change) {
        // The two shrink values name the half the block keeps, so the opposite cell is cleared.
        // Both expect a full-width block, which is what SizeChangeByKey makes sure of before
        // asking for them.
        case disShrinkRight:
            SetMatrixAt(matrix, 0, row, diNone);
            break;
        case disShrinkLeft:
            SetMatrixAt(matrix, 1, row, diNone);
            break;
        case disExpandLeft:
        case disExpandRight: {
            // The half to be taken over: column 0 when widening to the left, column 1 to the
            // right.
            const int other = change == disExpandLeft ? 0 : 1;
            const TDocItem neighbour = MatrixAt(matrix, other, row);
            if (neighbour == item)
                return;
            if (neighbour != diNone) {
                ClearEmptyLines(matrix);
                const int own = 1 - other;
                // Closing up may have moved the block to a higher row, so `row` can be out of date
                // and the position is looked up again.
                const int at = FindItemPosition(matrix, item)->row;
                if (at >= kLastMovableRow)
                    return;
                MoveRowsDown(matrix, at + 1);
                // The neighbour keeps its column in the new row. For A on the left and B on the
                // right of row 3, widening A to the right gives A in both cells of row 3 and B
                // alone on the right of row 4.
                SetMatrixAt(matrix, other, at + 1, neighbour);
                SetMatrixAt(matrix, own, at + 1, diNone);
                SetMatrixAt(matrix, other, at, item);
                SetMatrixAt(matrix, own, at, item);
            } else {
                SetMatrixAt(matrix, other, row, item);
            }
            break;
        }
    }
    ClearEmptyLines(matrix);
}

namespace {

// Exchanges the cells of two rows.
void SwapRows(TInvoiceMatrix& matrix, int one, int other) {
    for (int column = 0; column < kMatrixColumns; ++column) {
        const TDocItem kept = MatrixAt(matrix, column, one);
        SetMatrixAt(matrix, column, one, MatrixAt(matrix, column, other));
        SetMatrixAt(matrix, column, other, kept);
    }
}

// Counting diNone as fixed stops the callers from treating an empty cell, which FindItemPosition
// would find, as a block.
bool IsFixedItem(TDocItem item) {
    return item == diProducts || item == diFooter || item == diNone;
}

}  // namespace

bool MoveDocItem(TInvoiceMatrix& matrix, TDocItem item, TDocItemMove move) {
    const std::optional<TMatrixCell> at = FindItemPosition(matrix, item);
    if (!at || IsFixedItem(item))
        return false;
    // Kept for comparison, because a drop followed by closing up can end in the very grid it
    // started from, and that has to be answered with false.
    const TInvoiceMatrix before = matrix;
    const int row = at->row;
    const bool fullWidth = IsFullWidthRow(matrix, row);
    if (move == dimLeft || move == dimRight) {
        // A full-width block has no other half to go to, and a block already on the wanted side
        // stays. Otherwise the swap also works with an empty half, which just changes places with
        // the block.
        const int column = move == dimLeft ? 0 : 1;
        if (fullWidth || column == at->column)
            return false;
        DropDocItem(matrix, item, {column, row}, true);
        return matrix != before;
    }
    const int next = move == dimUp ? row - 1 : row + 1;
    // The products list stands between the blocks above it and the
    // signatures below it; the footer's row is its own.
    if (next < 0 || next > kLastMovableRow)
        return false;
    if (MatrixAt(matrix, 0, next) == diProducts || MatrixAt(matrix, 0, next) == diFooter)
        return false;
    if (IsRowEmpty(matrix, next)) {
        // Below the last row: a half-width block sharing its row takes a
        // row of its own; anything else stays where it is.
        if (move == dimUp || fullWidth)
            return false;
        // For a block that shares its row this makes a new row below. One that was alone leaves an
        // empty row behind, closing up brings it back, and the comparison reports no change.
        DropDocItem(matrix, item, {at->column, next}, true);
        return matrix != before;
    }
    if (fullWidth) {
        SwapRows(matrix, row, next);
    } else if (IsFullWidthRow(matrix, next)) {
        // A half-width block passes a full-width one into a new row of its
        // own beyond it, which the footer's row cannot be.
        const int target = move == dimUp ? next : next + 1;
        if (target > kLastMovableRow)
            return false;
        DropDocItem(matrix, item, {at->column, target}, false);
    } else {
        // Swapping within the same column leaves the other halves of both rows where they are; an
        // empty cell there simply receives the block.
        DropDocItem(matrix, item, {at->column, next}, true);
    }
    ClearEmptyLines(matrix);
    return matrix != before;
}

std::optional<TDocItemSizeChange> SizeChangeByKey(const TInvoiceMatrix& matrix, TDocItem item,
                                                  bool toLeft) {
    const std::optional<TMatrixCell> at = FindItemPosition(matrix, item);
    if (!at || IsFixedItem(item))
        return std::nullopt;
    // The arrow names the half that remains, so the left arrow keeps the left half.
    if (IsFullWidthRow(matrix, at->row))
        return toLeft ? disShrinkLeft : disShrinkRight;
    if (toLeft && at->column == 1)
        return disExpandLeft;
    if (!toLeft && at->column == 0)
        return disExpandRight;
    return std::nullopt;
}
