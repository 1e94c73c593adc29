#pragma once

// The block grid of the layout designer as pure operations on the matrix
// (two columns of ten rows, index column * 10 + row): finding a block,
// dropping a dragged block on a cell, widening and narrowing a block and
// closing up empty rows. The footer's row 9 never moves. The window turns
// mouse positions into cells and calls these.

#include <optional>

#include "shell/settings/document_layout.h"

// What a block's width buttons ask for.
enum TDocItemSizeChange { disExpandLeft, disExpandRight, disShrinkRight, disShrinkLeft };

// Where the arrow keys move a block: a row up or down, into the left or the
// right half of its row.
enum TDocItemMove { dimUp, dimDown, dimLeft, dimRight };

struct TMatrixCell {
    int column = 0;
    int row = 0;
    bool operator==(const TMatrixCell&) const = default;
};

// The kind in a cell; diNone outside the grid.
TDocItem MatrixAt(const TInvoiceMatrix& matrix, int column, int row);
void SetMatrixAt(TInvoiceMatrix& matrix, int column, int row, TDocItem item);

// The first cell holding `item`, scanning rows 0 to 9 and in each row the
// left cell first; none when no cell holds it.
std::optional<TMatrixCell> FindItemPosition(const TInvoiceMatrix& matrix, TDocItem item);

// True when both cells of `row` hold the same block (a full-width block).
bool IsFullWidthRow(const TInvoiceMatrix& matrix, int row);

// Closes up the empty rows among rows 0 to 8: the filled rows keep their
// order and move up, the freed rows at the end of that range become empty.
// Row 9 stays where it is.
void ClearEmptyLines(TInvoiceMatrix& matrix);

// Drops the block `item` on `target` (row 0 to 9; row 9 counts as 8, since
// the footer's row never takes another block): a swap exchanges it with the
// block there (a full-width target's row takes it across); an insertion
// empties its old cells and puts it into a new row at the target, moving the
// lower rows down, unless it fits there without (an empty cell for a
// half-width block, an empty row for a full-width one). Empty rows are then
// closed up. Nothing happens when the target already holds the block or
// when the block is not in the grid.
void DropDocItem(TInvoiceMatrix& matrix, TDocItem item, TMatrixCell target, bool swap);

// Widens or narrows the block `item` in its row: shrinking empties the
// other half; widening takes an empty neighbouring cell, or moves the block
// beside it down into a new row below. Empty rows are then closed up.
// Nothing happens when the block is not in the grid, or when widening in
// row 8 would have to push the neighbour into the footer's row.
void ChangeDocItemSize(TInvoiceMatrix& matrix, TDocItem item, TDocItemSizeChange change);

// Moves the block `item` one step by the keys, within the places a drag
// lets it reach: up or down past the block in its column of the next row
// (exchanging places with a block of its width, going into a new row
// beside a block of the other width), left or right into the other half
// of its row (exchanging places with the block there). The products list
// and the footer never move, no block passes the products list, and the
// footer's row takes no other block. True when the grid changed.
bool MoveDocItem(TInvoiceMatrix& matrix, TDocItem item, TDocItemMove move);

// What Shift with the left (`toLeft`) or right arrow does to the width of
// the block `item`: a half-width block widens over the half on that side
// when that half is the other one; a full-width block narrows to the half
// on that side. None for the products list, the footer, a block not in the
// grid, and a half-width block already on that side.
std::optional<TDocItemSizeChange> SizeChangeByKey(const TInvoiceMatrix& matrix, TDocItem item,
                                                  bool toLeft);
