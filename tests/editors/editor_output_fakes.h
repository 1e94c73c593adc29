#pragma once

// Stand-ins for the output seam in the editor tests: a document output that
// notes what the editor prints, previews and writes as PDF, and a printer
// sheet of a chosen size.

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/objects/basic_data_object.h"
#include "layout/printer_page.h"
#include "shell/services/document_output.h"

// A few bytes standing for a PDF file, for code that needs the file there.
inline void WriteFakePdf(const std::string& fileName) {
    std::ofstream(fileName, std::ios::binary) << "%PDF-1.4\n%%EOF\n";
}

// Notes what the editor sends to the printer, the preview and PDF files.
class TFakeOutput : public TDocumentOutput {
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
    int previewAnswer = 0;
    std::vector<TMarkupLines> printedMarkup;
    std::vector<TMarkupLines> previewedMarkup;
    std::vector<TMarkupLines> pdfMarkup;
    std::vector<uint32_t> printedPayments;
    std::string pdfFileName;
    TPDFParams pdfParams;
};

// A sheet of the given size in millimetres at 100 dots per inch.
class TSheet : public TPrinterPage {
  public:
    TSheet(int widthMm, int heightMm)
        : FWidth(widthMm * 100 / 25.4), FHeight(heightMm * 100 / 25.4) {}
    int PhysicalWidthPx() const override { return static_cast<int>(FWidth) + 1; }
    int PhysicalHeightPx() const override { return static_cast<int>(FHeight) + 1; }
    int DpiX() const override { return 100; }
    int DpiY() const override { return 100; }

  private:
    double FWidth;
    double FHeight;
};
