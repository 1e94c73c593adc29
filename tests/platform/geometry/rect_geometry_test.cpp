/*
 * Checks the integer rectangle helpers and the scaling of a set of doubles to a given total. The
 * fitting tests pass a rectangle by reference and compare the edges written back, with centring,
 * without it, and when the call refuses. The set tests scale a vector in place and check
 * proportions, sum and the cases that have no sum to divide by.
 */
#include "platform/geometry/rect_geometry.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using geometry::TRect;

TEST(RectGeometry, WidthAndHeight) {
    const TRect r{10, 20, 110, 70};
    EXPECT_EQ(geometry::RectWidth(r), 100);
    EXPECT_EQ(geometry::RectHeight(r), 50);
    // The width is right minus left with its sign kept: 2 - 5 gives -3, not 0 or 3.
    EXPECT_EQ(geometry::RectWidth(TRect{5, 0, 2, 0}), -3);
}

TEST(RectGeometry, FitKeepsProportionsAndCentres) {
    struct Case {
        int areaW, areaH;
        TRect in;
        TRect out;
    };
    const Case cases[] = {
        // A4 portrait page (210 x 297) into a wide area: height decides.
        {800, 600, {0, 0, 210, 297}, {188, 0, 612, 600}},
        // A wide picture into a tall area: width decides.
        {100, 400, {3, 4, 203, 104}, {0, 175, 100, 225}},
        // A small rectangle grows to fill the area.
        {300, 300, {0, 0, 10, 10}, {0, 0, 300, 300}},
        // Rounding of the short side: 7/3 of 100 is 233.3.
        {1000, 100, {0, 0, 7, 3}, {383, 0, 616, 100}},
    };
    // First row: 600 * 210 / 297 = 424.2 becomes 424, and half of the spare 376 puts left at 188.
    for (const Case& c : cases) {
        TRect r = c.in;
        ASSERT_TRUE(geometry::FitRectangleIntoArea(c.areaW, c.areaH, r));
        EXPECT_EQ(r.left, c.out.left) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(r.top, c.out.top) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(r.right, c.out.right) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.areaW << "x" << c.areaH;
    }
}

TEST(RectGeometry, FitWithoutCentringStaysAtOrigin) {
    TRect r{50, 50, 250, 347};
    ASSERT_TRUE(geometry::FitRectangleIntoArea(800, 600, r, false));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(geometry::RectHeight(r), 600);
    EXPECT_EQ(geometry::RectWidth(r), 404);  // 200 * 600 / 297
}

// On false the rectangle keeps its old edges, so a caller may go on using it.
TEST(RectGeometry, FitRefusesEmptyRectangleOrArea) {
    TRect r{1, 2, 1, 40};
    EXPECT_FALSE(geometry::FitRectangleIntoArea(100, 100, r));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 40);
    TRect s{0, 0, 10, 10};
    EXPECT_FALSE(geometry::FitRectangleIntoArea(0, 100, s));
    EXPECT_EQ(s.right, 10);
}

TEST(RectGeometry, NormalizeScalesToTotal) {
    // Item-table column shares that add up to 1.03 come back in proportion.
    std::vector<double> v{0.05, 0.21, 0.07, 0.07, 0.07, 0.12, 0.12, 0.08, 0.12, 0.12};
    geometry::NormalizeDoublePrecisionSet(v, 1.0);
    EXPECT_NEAR(v[0], 0.04854, 1e-5);
    EXPECT_NEAR(v[1], 0.20388, 1e-5);
    EXPECT_NEAR(v[5], 0.11650, 1e-5);
    EXPECT_NEAR(v[7], 0.07767, 1e-5);
    EXPECT_NEAR(std::accumulate(v.begin(), v.end(), 0.0), 1.0, 1e-12);

    // The sum is 4, so 1 becomes 1 / 4 * 100 = 25.
    std::vector<double> w{1, 3};
    geometry::NormalizeDoublePrecisionSet(w, 100.0);
    EXPECT_DOUBLE_EQ(w[0], 25.0);
    EXPECT_DOUBLE_EQ(w[1], 75.0);
}

TEST(RectGeometry, NormalizeEmptyAndAllZeroSets) {
    std::vector<double> none;
    geometry::NormalizeDoublePrecisionSet(none, 1.0);
    EXPECT_TRUE(none.empty());
    // A sum of zero cannot be divided by, so the total is shared equally: 1 / 4 = 0.25.
    std::vector<double> zeros{0, 0, 0, 0};
    geometry::NormalizeDoublePrecisionSet(zeros, 1.0);
    for (double z : zeros)
        EXPECT_DOUBLE_EQ(z, 0.25);
}

}  // namespace
