#pragma once

// Rectangle and number-set geometry for the print preview, the layout
// designer's picture dialog, the item tables and the list windows.

#include <span>

namespace geometry {

// A rectangle by its edges, right and bottom exclusive (as window rectangles are).
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Width and height of a rectangle; negative when its edges are swapped.
int RectWidth(const TRect& rect);
int RectHeight(const TRect& rect);

// Scales `rect` up or down to the largest size that fits into an area of
// areaWidth x areaHeight with its proportions kept, and centres it in the
// area (the area's top left corner is 0,0). When `centre` is false the
// result stays at 0,0. A rectangle or area without positive width and height
// leaves `rect` as it was and returns false; otherwise returns true.
bool FitRectangleIntoArea(int areaWidth, int areaHeight, TRect& rect, bool centre = true);

// Scales `values` in place so that they add up to `total`, keeping their
// proportions. An empty set is accepted and left empty. When the values add
// up to zero there are no proportions to keep: each value becomes an equal
// share of the total. Never throws.
void NormalizeDoublePrecisionSet(std::span<double> values, double total);

}  // namespace geometry
