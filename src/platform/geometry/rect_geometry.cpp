/*
 * Plain arithmetic on rectangles and number sets that changes the caller's values in place and
 * keeps no state between calls.
 */
#include "platform/geometry/rect_geometry.h"

#include <cmath>

namespace geometry {

int RectWidth(const TRect& rect) {
    return rect.right - rect.left;
}

int RectHeight(const TRect& rect) {
    return rect.bottom - rect.top;
}

bool FitRectangleIntoArea(int areaWidth, int areaHeight, TRect& rect, bool centre) {
    const int width = RectWidth(rect);
    const int height = RectHeight(rect);
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return false;
    // Compare the two proportions exactly in 64-bit integers: the side that
    // is relatively longer decides the scale.
    int fittedWidth;
    int fittedHeight;
    // A 400 x 300 rectangle in a 200 x 200 area compares 80000 with 60000, so the width fills the
    // area and the height becomes 150, with top at 25 when centred.
    if (static_cast<long long>(width) * areaHeight >= static_cast<long long>(height) * areaWidth) {
        fittedWidth = areaWidth;
        fittedHeight = static_cast<int>(
            std::lround(static_cast<double>(height) * areaWidth / static_cast<double>(width)));
    } else {
        fittedHeight = areaHeight;
        fittedWidth = static_cast<int>(
            std::lround(static_cast<double>(width) * areaHeight / static_cast<double>(height)));
    }
    const int left = centre ? (areaWidth - fittedWidth) / 2 : 0;
    const int top = centre ? (areaHeight - fittedHeight) / 2 : 0;
    rect = TRect{left, top, left + fittedWidth, top + fittedHeight};
    return true;
}

void NormalizeDoublePrecisionSet(std::span<double> values, double total) {
    if (values.empty())
        return;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    // Dividing by a zero sum must be avoided, and values that cancel out get here too: 1 and -1
    // with total 10 both become 5.
    if (sum == 0.0) {
        for (double& v : values)
            v = total / static_cast<double>(values.size());
        return;
    }
    // Values 1 and 3 with total 8 give factor 2, hence 2 and 6.
    const double factor = total / sum;
    for (double& v : values)
        v *= factor;
}

}  // namespace geometry
