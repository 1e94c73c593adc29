// The side panel of the list windows: bars lined up with the host's
// controls, shown with them, the result bar's squares.

#include "lists/obj_list_side_panel_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

#include "windows/gui_test_support.h"

namespace {

// A host laid out by hand: the strip at x 0, the three controls beside it.
class SidePanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The strip is 33 wide and as tall as the host. The geometries are round numbers, so that
        // the expected bar positions below can be worked out from them by hand.
        host.resize(400, 448);
        panel = new TObjListSidePanelFrame(&host);
        panel->setGeometry(0, 0, 33, 448);
        filters = new QWidget(&host);
        filters->setGeometry(40, 10, 300, 80);
        result = new QWidget(&host);
        result->setGeometry(40, 100, 300, 250);
        search = new QWidget(&host);
        search->setGeometry(40, 360, 300, 40);
    }
    QWidget host;
    TObjListSidePanelFrame* panel = nullptr;
    QWidget* filters = nullptr;
    QWidget* result = nullptr;
    QWidget* search = nullptr;
};

TEST_F(SidePanelTest, NothingMovesBeforeTheHostSetAllThreeControls) {
    // The bars' starting places are read, not assumed, so the test holds whatever they are. Both
    // occasions for a move follow, a resize and a direct UpdateBars, while the third control is
    // still unset.
    const QRect filterBar = panel->FilterBar->geometry();
    const QRect searchBar = panel->SearchBar->geometry();
    panel->FiltersPanel = filters;
    panel->ResultPanel = result;
    panel->resize(33, 300);
    panel->UpdateBars();
    EXPECT_EQ(panel->FilterBar->geometry(), filterBar);
    EXPECT_EQ(panel->SearchBar->geometry(), searchBar);
}

TEST_F(SidePanelTest, BarsLineUpWithTheHostControls) {
    panel->SetHostControls(filters, result, search);
    // A bar sits one pixel inside its control at top and bottom and is one narrower than the
    // strip: the filters at y 10, height 80, give y 11, height 78, width 32.
    EXPECT_EQ(panel->FilterBar->geometry(), QRect(0, 11, 32, 78));
    EXPECT_EQ(panel->ResultBar->geometry(), QRect(0, 101, 32, 248));
    // The search bar runs from under the list to the strip's bottom.
    EXPECT_EQ(panel->SearchBar->geometry(), QRect(0, 351, 32, 98));
    // The offsets match a picture 20 pixels high centred in its bar: (78 - 20) / 2 = 29 and (98 -
    // 20) / 2 = 39.
    EXPECT_EQ(panel->FilterImage->pos(), QPoint(6, 11 + 29));
    EXPECT_EQ(panel->SearchImage->pos(), QPoint(6, 351 + 39));
    // The bars follow a control that moves.
    host.show();
    // No UpdateBars here: the control's own move must be enough to bring the bar along.
    result->setGeometry(40, 120, 300, 200);
    EXPECT_EQ(panel->ResultBar->geometry(), QRect(0, 121, 32, 198));
}

TEST_F(SidePanelTest, AHiddenFiltersPanelHidesItsBarOnly) {
    panel->SetHostControls(filters, result, search);
    host.show();
    filters->hide();
    panel->UpdateBars();
    EXPECT_TRUE(panel->FilterBar->isHidden());
    EXPECT_TRUE(panel->FilterImage->isHidden());
    EXPECT_FALSE(panel->ResultBar->isHidden());
    EXPECT_FALSE(panel->SearchBar->isHidden());
    EXPECT_FALSE(panel->SearchImage->isHidden());
    // Showing the panel again brings its bar back without a call to UpdateBars.
    filters->show();
    EXPECT_FALSE(panel->FilterBar->isHidden());
}

TEST(SidePanelSquares, SquaresDownTheResultBar) {
    struct Case {
        int height;
        std::vector<int> tops;
    };
    // Squares start at 24 and repeat every 32. The limits matter: 24 gives none and 25 gives one,
    // while 64 still gives one although 56 lies inside it; the second needs 65.
    const Case cases[] = {
        {24, {}}, {25, {24}}, {60, {24}}, {64, {24}}, {65, {24, 56}}, {100, {24, 56, 88}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TObjListSidePanelFrame::SquareTops(c.height), c.tops) << c.height;
}

TEST_F(SidePanelTest, PaintsSilverBarsWithWhiteSquares) {
    panel->SetHostControls(filters, result, search);
    host.show();
    const QImage image = panel->grab().toImage();
    SaveScreenshot(&host, "side_panel");
    EXPECT_EQ(image.pixelColor(2, 60), QColor(192, 192, 192));         // filter bar
    // The grabbed image is the strip alone, so 101 is the result bar's top, 24 the square's top
    // within the bar, and 4 a step into the square. At x 2 the same row is still bar.
    EXPECT_EQ(image.pixelColor(16, 101 + 24 + 4), QColor(Qt::white));  // first square
    EXPECT_EQ(image.pixelColor(2, 101 + 24 + 4), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(16, 101 + 56 + 4), QColor(Qt::white));  // second square
}

}  // namespace
