#include "platform/geometry/column_spread.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

int Sum(const std::vector<int>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

TEST(ColumnSpread, SharesFillTheWidthToThePixel) {
    struct Case {
        std::vector<double> shares;
        std::vector<int> minimums;
        int total;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Plain proportions.
        {{0.5, 0.25, 0.25}, {0, 0, 0}, 400, {200, 100, 100}},
        // Shares that add up to more than one are scaled down.
        {{0.6, 0.6}, {}, 300, {150, 150}},
        // Rounding: 100 / 3 leaves one pixel, the first column takes it.
        {{1, 1, 1}, {}, 100, {34, 33, 33}},
        // The two pixels go to the largest fractions of 30.6, 30.6, 38.8.
        {{0.306, 0.306, 0.388}, {}, 100, {31, 30, 39}},
        // A column below its caption's width gets the minimum; the others
        // share the rest by their proportions.
        {{0.8, 0.1, 0.1}, {0, 90, 0}, 400, {276, 90, 34}},
        // Holding one column can push another below its minimum.
        {{0.8, 0.1, 0.1}, {0, 90, 40}, 400, {270, 90, 40}},
        // Shares of zero count as equal.
        {{0, 0}, {}, 51, {26, 25}},
        // Minimums that do not fit: each column gets its minimum.
        {{0.5, 0.5}, {300, 200}, 400, {300, 200}},
        // No room at all.
        {{0.5, 0.5}, {}, -5, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<int> widths = geometry::SpreadColumnWidths(c.shares, c.minimums, c.total);
        EXPECT_EQ(widths, c.expected) << "total " << c.total;
    }
}

TEST(ColumnSpread, EveryColumnKeepsItsMinimumAndTheSumIsTheTotal) {
    const std::vector<double> shares{0.31, 0.08, 0.07, 0.07, 0.07, 0.12,
                                     0.07, 0.12, 0.12, 0.12, 0.12};
    const std::vector<int> minimums{120, 0, 40, 48, 60, 90, 40, 90, 90, 90, 100};
    for (int total = 770; total <= 1400; total += 37) {
        const std::vector<int> widths = geometry::SpreadColumnWidths(shares, minimums, total);
        ASSERT_EQ(widths.size(), shares.size());
        EXPECT_EQ(Sum(widths), total);
        for (size_t i = 0; i < widths.size(); ++i)
            EXPECT_GE(widths[i], minimums[i]) << "column " << i << " of " << total;
    }
    EXPECT_TRUE(geometry::SpreadColumnWidths({}, {}, 100).empty());
}

}  // namespace
