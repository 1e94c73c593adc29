#pragma once

#include "layout/printer_page.h"

#include <memory>

namespace layouttest {

// A printer with a fixed sheet, current while the guard lives.
struct TFakePrinter : TPrinterPage {
    int widthPx, heightPx, dpiX, dpiY;
    TFakePrinter(int w, int h, int dx, int dy) : widthPx(w), heightPx(h), dpiX(dx), dpiY(dy) {}
    int PhysicalWidthPx() const override { return widthPx; }
    int PhysicalHeightPx() const override { return heightPx; }
    int DpiX() const override { return dpiX; }
    int DpiY() const override { return dpiY; }
};

class TPrinterGuard {
  public:
    TPrinterGuard(int widthPx, int heightPx, int dpiX, int dpiY)
        : previous_(
              SetCurrentPrinter(std::make_shared<TFakePrinter>(widthPx, heightPx, dpiX, dpiY))) {}
    // A sheet of whole mm: at 254 dpi one mm is exactly ten pixels.
    static TPrinterGuard Mm(int widthMm, int heightMm) {
        return TPrinterGuard(widthMm * 10, heightMm * 10, 254, 254);
    }
    ~TPrinterGuard() { SetCurrentPrinter(previous_); }
    TPrinterGuard(const TPrinterGuard&) = delete;
    TPrinterGuard& operator=(const TPrinterGuard&) = delete;

  private:
    std::shared_ptr<const TPrinterPage> previous_;
};

}  // namespace layouttest
