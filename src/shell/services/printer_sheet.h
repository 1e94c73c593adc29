#pragma once

// What a document's page is laid out for: the physical sheet of the printer
// (or of the PDF page) in its current orientation, in whole device pixels,
// and the device's resolution. Each output holds the sheet of its own
// printer; the scripts that lay out pages are handed it.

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

// The sheet a machine without a printer works on: A4 portrait, 210 x 297 mm.
const TPrinterPage& A4Sheet();
