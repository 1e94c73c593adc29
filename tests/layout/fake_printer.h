#pragma once

#include "shell/services/printer_sheet.h"

namespace layouttest {

// A printer with a fixed sheet, handed to the scripts and table pages that
// lay out for it.
struct TFakePrinter : TPrinterPage {
    int widthPx, heightPx, dpiX, dpiY;
    TFakePrinter(int w, int h, int dx, int dy) : widthPx(w), heightPx(h), dpiX(dx), dpiY(dy) {}
    // A sheet of whole mm: at 254 dpi one mm is exactly ten pixels.
    static TFakePrinter Mm(int widthMm, int heightMm) {
        return TFakePrinter(widthMm * 10, heightMm * 10, 254, 254);
    }
    int PhysicalWidthPx() const override { return widthPx; }
    int PhysicalHeightPx() const override { return heightPx; }
    int DpiX() const override { return dpiX; }
    int DpiY() const override { return dpiY; }
};

}  // namespace layouttest
