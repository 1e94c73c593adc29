/*
 * Turns colour values into plain RGB and derives lighter or darker shades from them. Both shading
 * functions hand a per-channel formula to ShadeChannels, which resolves the colour first, so
 * system colours and plain values take the same path. The palette is read afresh on each
 * resolution and nothing is cached, so a result follows the palette in force at the call.
 */
#include "shell/toolkit/color_shading.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>

namespace {

// Integer ceiling of n / d for d > 0, also for negative n.
int64_t CeilDiv(int64_t n, int64_t d) {
    // Integer division truncates toward zero, which for a negative n already is the ceiling: -150
    // / 100 gives -1.
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

std::uint32_t Channel(std::uint32_t color, int shift) {
    return (color >> shift) & 0xFFu;
}

std::uint32_t Clamp(int64_t value) {
    return static_cast<std::uint32_t>(std::clamp<int64_t>(value, 0, 255));
}

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// Applies `shade` (channel -> hundredths of the new channel) to every channel
// of the resolved colour, rounding up.
template <class F>
std::uint32_t ShadeChannels(std::uint32_t color, F shade) {
    const std::uint32_t rgb = ResolveColor(color);
    // The formula stays in hundredths until this single division, so each channel is rounded just
    // once; clamping comes last because a negative percentage can push a channel below 0 or above
    // 255.
    auto one = [&](int shift) { return Clamp(CeilDiv(shade(Channel(rgb, shift)), 100)); };
    return Rgb(one(0), one(8), one(16));
}

QColor PaletteColor(std::uint32_t index) {
    const QPalette palette = QApplication::palette();
    switch (index) {
        case 4:  // menu
            return palette.color(QPalette::Window);
        case 7:  // menu text
            return palette.color(QPalette::WindowText);
        case 8:  // window text
            return palette.color(QPalette::Text);
        case 12:  // MDI background
            return palette.color(QPalette::Dark);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15:  // button face
            return palette.color(QPalette::Button);
        case 16:  // button shadow
            return palette.color(QPalette::Mid);
        case 17:
            // Grey text is the one index read from the palette's disabled group.
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18:
            return palette.color(QPalette::ButtonText);
        case 20:  // button highlight
            return palette.color(QPalette::Light);
        case 21:  // dark 3-D shadow
            return palette.color(QPalette::Shadow);
        case 22:  // 3-D light
            return palette.color(QPalette::Midlight);
        case 23:
            return palette.color(QPalette::ToolTipText);
        case 24:
            return palette.color(QPalette::ToolTipBase);
        case 26:  // hot-tracked item
            return palette.color(QPalette::Link);
        default:  // 5 window and anything unknown
            return palette.color(QPalette::Base);
    }
}

}  // namespace

std::uint32_t ResolveColor(std::uint32_t color) {
    // The whole high byte must be 0xFF to name a system colour; any other high byte is dropped.
    // For a system colour, bits 8 to 23 are ignored.
    if ((color & 0xFF000000u) != kSystemColorFlag)
        return color & 0x00FFFFFFu;
    const QColor resolved = PaletteColor(color & 0xFFu);
    return Rgb(static_cast<std::uint32_t>(resolved.red()),
               static_cast<std::uint32_t>(resolved.green()),
               static_cast<std::uint32_t>(resolved.blue()));
}

std::uint32_t LightenColor(std::uint32_t color, int percent) {
    const int64_t p = std::min(percent, 100);
    // With c = 100 and p = 50 this gives 17750 hundredths, rounded up to 178.
    return ShadeChannels(color, [p](int64_t c) { return c * 100 + (255 - c) * p; });
}

std::uint32_t DarkenColor(std::uint32_t color, int percent) {
    const int64_t p = std::min(percent, 100);
    // With c = 101 and p = 50 this gives 5050 hundredths, rounded up to 51.
    return ShadeChannels(color, [p](int64_t c) { return c * 100 - c * p; });
}
