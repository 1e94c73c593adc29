#pragma once

// The sheet of a Qt printer as the document scripts see it
// (shell/services/printer_sheet.h) and its page layout for the layout
// engine. The printer itself is a print service's (print_service.h).

#include <QPageLayout>

#include "shell/services/printer_sheet.h"

class QPrinter;

// A Qt printer seen as a TPrinterPage. The printer is not owned and must
// outlive this object; its current paper, orientation and resolution are read
// at each call, so a change made in a print dialog shows at once.
class TQtPrinterPage : public TPrinterPage {
  public:
    explicit TQtPrinterPage(const QPrinter& printer) : printer_(printer) {}
    int PhysicalWidthPx() const override;
    int PhysicalHeightPx() const override;
    int DpiX() const override;
    int DpiY() const override;

  private:
    const QPrinter& printer_;
};

// `page` as a page layout for the layout engine: its size, without
// unprintable strips, landscape when it is wider than high.
QPageLayout SheetPageLayout(const TPrinterPage& page);
