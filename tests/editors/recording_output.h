#pragma once

// Output helpers of the editor tests: the recording document output
// (windows/recording_document_output.h), a printer sheet of a given size in
// millimetres, and the markup the invoice script makes of a document.

#include <string>

#include "layout/invoice_script.h"
#include "model/base_document.h"
#include "shell/services/document_output.h"
#include "shell/services/printer_sheet.h"
#include "shell/settings/my_settings.h"
#include "windows/recording_document_output.h"

// A sheet of whole millimetres: at 254 dpi one mm is exactly ten pixels.
class TSheetMm : public TPrinterPage {
  public:
    TSheetMm(int widthMm, int heightMm) : FWidth(widthMm * 10), FHeight(heightMm * 10) {}
    int PhysicalWidthPx() const override { return FWidth; }
    int PhysicalHeightPx() const override { return FHeight; }
    int DpiX() const override { return 254; }
    int DpiY() const override { return 254; }

  private:
    int FWidth;
    int FHeight;
};

// The markup the invoice script makes of the document under the current
// settings, with the copy variant and the number of copies, on an A4 sheet,
// its currencies read from `server`.
inline TMarkupLines ScriptMarkup(Network::TRequestServer& server, TBasicInvoice& document,
                                 int copyVariant, int copies) {
    TInvoiceScript script(A4Sheet(), server);
    script.Document = &document;
    script.PrintMode = copyVariant;
    script.Copies = static_cast<unsigned>(copies);
    script.ApplySettings(Settings());
    TMarkupLines markup;
    script.Make(markup);
    return markup;
}

// The lines joined, each ended by a line feed.
inline std::string JoinedMarkup(const TMarkupLines& markup) {
    std::string text;
    for (const std::string& line : markup)
        text += line + "\n";
    return text;
}
