#include "shell/services/printer_sheet.h"

namespace {

// At 254 dpi one mm is exactly ten pixels, so the whole-mm checks see
// 210 x 297.
class TA4Page : public TPrinterPage {
  public:
    int PhysicalWidthPx() const override { return 2100; }
    int PhysicalHeightPx() const override { return 2970; }
    int DpiX() const override { return 254; }
    int DpiY() const override { return 254; }
};

}  // namespace

const TPrinterPage& A4Sheet() {
    static const TA4Page a4;
    return a4;
}
