#include "platform/geometry/column_spread.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace geometry {

std::vector<int> SpreadColumnWidths(std::span<const double> shares, std::span<const int> minimums,
                                    int total) {
    const size_t count = shares.size();
    std::vector<int> widths(count, 0);
    if (count == 0)
        return widths;
    total = std::max(total, 0);
    std::vector<int> minimum(count, 0);
    std::vector<double> share(count, 1.0);
    const bool equal = std::accumulate(shares.begin(), shares.end(), 0.0) <= 0.0;
    for (size_t i = 0; i < count; ++i) {
        if (i < minimums.size())
            minimum[i] = std::max(minimums[i], 0);
        if (!equal)
            share[i] = std::max(shares[i], 0.0);
    }
    const long long minimumSum = std::accumulate(minimum.begin(), minimum.end(), 0LL);
    if (minimumSum >= total)
        return minimum;

    // Columns held at their minimum leave the sharing one round at a time
    // until every remaining column's share covers its minimum.
    std::vector<bool> held(count, false);
    std::vector<double> exact(count, 0.0);
    for (;;) {
        long long free = total;
        double shareSum = 0.0;
        for (size_t i = 0; i < count; ++i) {
            if (held[i])
                free -= minimum[i];
            else
                shareSum += share[i];
        }
        bool changed = false;
        for (size_t i = 0; i < count; ++i) {
            if (held[i]) {
                exact[i] = minimum[i];
                continue;
            }
            exact[i] = shareSum > 0.0 ? share[i] / shareSum * static_cast<double>(free) : 0.0;
            if (exact[i] < minimum[i]) {
                held[i] = true;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    int sum = 0;
    for (size_t i = 0; i < count; ++i) {
        widths[i] = std::max(minimum[i], static_cast<int>(std::floor(exact[i])));
        sum += widths[i];
    }
    // Rounding down leaves at most one pixel per column: the first columns
    // that are not held take them.
    for (size_t i = 0; i < count && sum < total; ++i) {
        if (!held[i]) {
            ++widths[i];
            ++sum;
        }
    }
    if (sum < total)
        widths.back() += total - sum;
    return widths;
}

}  // namespace geometry
