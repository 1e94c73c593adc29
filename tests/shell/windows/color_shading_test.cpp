/*
 * Checks that packed colours are darkened and lightened channel by channel with fractions rounded
 * up, and that system colours are first looked up in the application's palette.
 */
#include "shell/toolkit/color_shading.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace {

// Red sits in the lowest byte: Rgb(1, 2, 3) is 0x030201. Channels are not masked, so a value above
// 255 would spill into the next one.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | (g << 8) | (b << 16);
}

struct TShadeCase {
    const char* what;
    std::uint32_t (*shade)(std::uint32_t, int);
    std::uint32_t color;
    int percent;
    std::uint32_t expected;
};

// Lightening moves a channel towards 255 by the given share of the distance: 100 by 10 percent is
// 100 + 15.5, up to 116, and 254 becomes 254.1, up to 255.
TEST(ColorShading, ChannelsAreRoundedUp) {
    const TShadeCase cases[] = {
        {"darken white by 7: 237.15 up to 238", DarkenColor, Rgb(255, 255, 255), 7,
         Rgb(238, 238, 238)},
        {"darken each channel on its own", DarkenColor, Rgb(100, 10, 1), 50, Rgb(50, 5, 1)},
        {"darken above 100 counts as 100", DarkenColor, Rgb(90, 180, 255), 250, Rgb(0, 0, 0)},
        {"lighten with 150 gives white", LightenColor, Rgb(12, 99, 200), 150, Rgb(255, 255, 255)},
        {"lighten with 0 changes nothing", LightenColor, Rgb(12, 99, 200), 0, Rgb(12, 99, 200)},
        {"lighten 10: 0 -> 25.5 -> 26", LightenColor, Rgb(0, 100, 254), 10, Rgb(26, 116, 255)},
        {"the high byte of a plain colour is ignored", LightenColor, 0x02000000u | Rgb(1, 2, 3), 0,
         Rgb(1, 2, 3)},
    };
    for (const TShadeCase& c : cases)
        EXPECT_EQ(c.shade(c.color, c.percent), c.expected) << c.what;
}

TEST(ColorShading, ASystemColourIsResolvedThroughTheApplicationPalette) {
    // The palette is shared by the whole process, so it is put back at the end.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Button, QColor(200, 100, 40));
    QApplication::setPalette(palette);

    EXPECT_EQ(ResolveColor(kSystemColorWindow), Rgb(255, 255, 255));
    EXPECT_EQ(DarkenColor(kSystemColorWindow, 7), Rgb(238, 238, 238));
    EXPECT_EQ(LightenColor(kSystemColorBtnFace, 0), Rgb(200, 100, 40));

    QApplication::setPalette(saved);
}

}  // namespace
