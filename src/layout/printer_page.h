#pragma once

// What the document scripts need to know of the printer: the physical sheet
// in the printer's current orientation, in whole device pixels, and the
// device's resolution. The program talks to one current printer, which the
// print dialogs change; tests put a device of their own in its place.

#include <QPageLayout>

#include <memory>
#include <optional>

class QPrinter;

class TPrinterPage {
  public:
    virtual ~TPrinterPage() = default;
    // The whole sheet, unprintable strips included, in device pixels.
    virtual int PhysicalWidthPx() const = 0;
    virtual int PhysicalHeightPx() const = 0;
    // Device pixels per inch across and down; never 0 for a usable device.
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
};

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

// The sheet a machine without a printer works on: A4 portrait, 210 x 297 mm.
const TPrinterPage& A4Sheet();

// `page` as a page layout for the layout engine: its size, without
// unprintable strips, landscape when it is wider than high.
QPageLayout SheetPageLayout(const TPrinterPage& page);

// The program's own Qt printer: the system's default printer (or a PDF
// device when there is none), made on first use and kept for the whole
// process; the print dialogs change it. Needs a QGuiApplication.
QPrinter& ProgramPrinter();

// Whether the system has any printer installed. Without one the program
// still previews and writes PDF files on an A4 portrait page; only printing
// is refused.
bool SystemHasPrinter();
// Makes SystemHasPrinter answer `present` whatever the system has; std::nullopt
// asks the system again. Returns the previous setting.
// Tests only: their pages are then laid out alike on every machine.
std::optional<bool> ForceSystemHasPrinter(std::optional<bool> present);

// The current printer: the one set by SetCurrentPrinter, else ProgramPrinter
// when the system has a printer, else an A4 portrait sheet (210 x 297 mm).
const TPrinterPage& CurrentPrinter();

// The paper of the current printer as a page layout for the layout engine:
// the program's printer's own layout (with its unprintable strips) when it is
// the current one, else the current sheet's size without strips.
QPageLayout CurrentPageLayout();

// Makes `printer` the current printer; null goes back to the program's own.
// Returns the one it replaces.
// Tests only: they lay pages out for a printer of their own.
std::shared_ptr<const TPrinterPage> SetCurrentPrinter(std::shared_ptr<const TPrinterPage> printer);
