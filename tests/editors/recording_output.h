#pragma once

// Output seams for the editor tests: a document output that notes what an
// editor sends to the printer, the preview and PDF files instead of
// rendering it, a scope that installs one, and a printer sheet of a given
// size in millimetres.

#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/objects/basic_data_object.h"
#include "layout/invoice_script.h"
#include "layout/printer_page.h"
#include "model/base_document.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"

// A few bytes standing for a PDF file, for code that needs the file there.
inline void WriteFakePdf(const std::string& fileName) {
    std::ofstream(fileName, std::ios::binary) << "%PDF-1.4\n%%EOF\n";
}

class TRecordingOutput : public TDocumentOutput {
  public:
    bool PrintDocument(const TMarkupLines& markup, bool) override {
        if (failPrint)
            throw std::runtime_error("The printer went off line.");
        printedMarkup.push_back(markup);
        return true;
    }
    int PreviewDocument(const TMarkupLines& markup, bool, QWidget*) override {
        previewedMarkup.push_back(markup);
        return previewAnswer;
    }
    bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName,
                           TPDFParams& params, bool) override {
        pdfMarkup.push_back(markup);
        pdfFileName = fileName;
        pdfParams = params;
        if (writePdf)
            WriteFakePdf(fileName);
        return true;
    }
    void InitPDFParamsFromPrinter(TPDFParams&) override {}
    void SignPDF(const TPDFSignatureParams&) override {}
    bool PrintPaymentDocument(const TBasicDataObject& document) override {
        printedPayments.push_back(document.TypeId);
        return true;
    }
    QPrinter* Printer() override { return nullptr; }

    bool failPrint = false;
    bool writePdf = false;  // whether SaveDocumentToPDF leaves a file
    // What the preview answers: 1 when the user left it with its print
    // command.
    int previewAnswer = 0;
    std::vector<TMarkupLines> printedMarkup;
    std::vector<TMarkupLines> previewedMarkup;
    std::vector<TMarkupLines> pdfMarkup;
    std::vector<uint32_t> printedPayments;  // type codes, in order
    std::string pdfFileName;
    TPDFParams pdfParams;
};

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

// Installs a recording output for the life of the object.
class TRecordingOutputScope {
  public:
    TRecordingOutputScope()
        : output(std::make_shared<TRecordingOutput>()), FPrevious(SetDocumentOutput(output)) {}
    ~TRecordingOutputScope() { SetDocumentOutput(FPrevious); }
    TRecordingOutputScope(const TRecordingOutputScope&) = delete;
    TRecordingOutputScope& operator=(const TRecordingOutputScope&) = delete;

    std::shared_ptr<TRecordingOutput> output;

  private:
    std::shared_ptr<TDocumentOutput> FPrevious;
};

// The markup the invoice script makes of the document under the current
// settings, with the copy variant and the number of copies.
inline TMarkupLines ScriptMarkup(TBasicInvoice& document, int copyVariant, int copies) {
    TInvoiceScript script;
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
