#pragma once

// What the item grid's typing (products_grid_typing.cpp) and its lines
// (products_grid_lines.cpp) share: a flag set for a while, an update of the
// grid control closed on every way out, the product of a line and the text
// of the largest amount kept. Internal to those files.

#include <QString>

#include "lists/grid/smart_list_view.h"
#include "model/derived_amounts.h"

class TBasicDataObject;
class TProduct;

namespace products_grid {

// Sets a flag for its lifetime and puts back the value it had, on every way
// out.
class TFlagHold {
  public:
    explicit TFlagHold(bool& flag) : FFlag(flag), FSaved(flag) { FFlag = true; }
    ~TFlagHold() { FFlag = FSaved; }
    TFlagHold(const TFlagHold&) = delete;
    TFlagHold& operator=(const TFlagHold&) = delete;

  private:
    bool& FFlag;
    bool FSaved;
};

// One update bracket of the grid control, closed on every way out; with
// `rowsChange` the rows are laid out once at its end instead of after each
// added or deleted row.
class TUpdateBracket {
  public:
    TUpdateBracket(TSmartListView& view, bool rowsChange) : FView(view), FArrange(rowsChange) {
        FView.BeginUpdate();
        if (FArrange)
            FView.AutoArrange = false;
    }
    ~TUpdateBracket() {
        if (FArrange) {
            FView.AutoArrange = true;
            FView.Arrange();
        }
        FView.EndUpdate();
    }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

  private:
    TSmartListView& FView;
    bool FArrange;
};

// The product of a line, a gross-priced line or a correction's state; null
// for any other object.
TProduct* ProductOf(TBasicDataObject* object);

inline QString LargestAmountText() {
    return QString::fromStdString(LargestKeptAmountText());
}

}  // namespace products_grid
