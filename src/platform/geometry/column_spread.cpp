/*
 * Divides a pixel width among columns. Inputs are cleaned first, then columns whose proportional
 * part is below their minimum are fixed at it in repeated rounds, and last the fractions become
 * whole pixels. The early return for minimums that fill the width ensures that the rounds have
 * something left to share.
 */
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
    // The sum is taken before negatives are clamped: shares -3 and 1 count as equal, while -1 and
    // 3 become 0 and 3.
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
        // Both sums start afresh, since a held column changes them: total 100, shares 1, 1, 2 and
        // minimums 40, 0, 0 give 25, 25, 50, then 40, 20, 40.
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
        // Each further round has held at least one more column, so the loop ends.
        if (!changed)
            break;
    }
    int sum = 0;
    for (size_t i = 0; i < count; ++i) {
        widths[i] = std::max(minimum[i], static_cast<int>(std::floor(exact[i])));
        sum += widths[i];
    }
    // Rounding down leaves at most one pixel per column: the columns that
    // lost the largest fractions take them (the first of equal ones first).
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i)
        if (!held[i])
            order.push_back(i);
    // Three equal columns in 10 get 3 each; the stable order gives the spare pixel to the first:
    // 4, 3, 3.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return exact[a] - std::floor(exact[a]) > exact[b] - std::floor(exact[b]);
    });
    for (size_t k = 0; k < order.size() && sum < total; ++k) {
        ++widths[order[k]];
        ++sum;
    }
    if (sum < total)
        widths.back() += total - sum;
    return widths;
}

}  // namespace geometry
