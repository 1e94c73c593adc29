#pragma once

// The document output of the window tests: notes what a window sends to the
// printer, the preview, PDF files, the signing and the table writer instead
// of rendering it, and answers as the test sets it. A scope installs one.
// One double for every test, so that a test reads what a window asked for
// the same way wherever it runs.

#include <QPrinter>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/objects/basic_data_object.h"
#include "shell/services/document_output.h"
#include "shell/services/printer_sheet.h"
#include "shell/services/table_script.h"
#include "support/window_services.h"

// A few bytes standing for a PDF file, for code that needs the file there.
inline void WriteFakePdf(const std::string& fileName) {
    std::ofstream(fileName, std::ios::binary) << "%PDF-1.4\n%%EOF\n";
}

class TRecordingOutput : public TDocumentOutput {
  public:
    bool PrintDocument(const TMarkupLines& markup, bool) override {
        if (failPrint)
            throw std::runtime_error("The printer went off line.");
        printed.push_back(markup);
        return true;
    }
    int PreviewDocument(const TMarkupLines& markup, bool, QWidget* window) override {
        previewed.push_back(markup);
        previewWindows.push_back(window);
        if (previewAnswers.empty())
            return previewResult;
        const int answer = previewAnswers.front();
        previewAnswers.pop_front();
        return answer;
    }
    // The file is `chosenFile` when the save dialog was asked for; a file is
    // left there only with writePdf.
    bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName,
                           TPDFParams& params, bool) override {
        pdfs.push_back(markup);
        pdfFiles.push_back(fileName);
        if (!pdfSucceeds) {
            pdfParams.push_back(params);
            return false;
        }
        params.FileName = params.AskForFile ? chosenFile : fileName;
        pdfParams.push_back(params);
        if (writePdf)
            WriteFakePdf(params.FileName);
        return true;
    }
    void InitPDFParamsFromPrinter(TPDFParams& params) override { InitPDFParams(params); }
    // Throws the first of signFailures, if any, as the real signing throws.
    void SignPDF(const TPDFSignatureParams& params) override {
        signings.push_back(params);
        if (!signFailures.empty()) {
            const std::string message = signFailures.front();
            signFailures.pop_front();
            throw std::runtime_error(message);
        }
    }
    // A certificate file named badCertificate cannot sign.
    std::string SigningCertificateProblem(const std::string& file) override {
        return !badCertificate.empty() && file == badCertificate
                   ? "The file " + file + " is no certificate file."
                   : "";
    }
    bool PrintPaymentDocument(const TBasicDataObject& document, const TMySettings&,
                              Network::TRequestServer&) override {
        printedPayments.push_back(document.TypeId);
        return paymentPrinter ? paymentPrinter(document) : true;
    }
    QPrinter* Printer() override {
        ++printerAsked;
        if (FPrinter == nullptr)
            FPrinter = std::make_unique<QPrinter>();
        return FPrinter.get();
    }
    // The sheet the documents are laid out on: `sheet`, else A4.
    const TPrinterPage& Sheet() const override { return sheet ? *sheet : A4Sheet(); }
    // The page of the tables is A4 whatever the printer.
    void InitTableScriptParams(TTableScriptParams& params) override {
        InitTableScriptDefaults(params);
    }
    bool MakeTableScript(TTableScriptParams& params) override {
        tables.push_back(params);
        return tableWriter ? tableWriter(params) : TDocumentOutput::MakeTableScript(params);
    }
    void SetPdfPreviewPageSizeMm(int width, int height) override {
        previewPageSizes.emplace_back(width, height);
    }

    // What it answers.
    std::shared_ptr<const TPrinterPage> sheet;  // null: A4
    bool failPrint = false;                     // printing throws
    // What a preview answers (1: the user left it with its print command):
    // the first of previewAnswers, else previewResult.
    int previewResult = 0;
    std::deque<int> previewAnswers;
    bool pdfSucceeds = true;
    bool writePdf = false;
    std::string chosenFile;  // the file the save dialog gives
    std::deque<std::string> signFailures;
    std::string badCertificate;  // the certificate file that cannot sign
    // Prints a payment document: its answer, true when not set.
    std::function<bool(const TBasicDataObject&)> paymentPrinter;
    // Writes a table (the real ::MakeTableScript, or a test's own); none
    // writes nothing and answers false.
    std::function<bool(TTableScriptParams&)> tableWriter;

    // What it was asked, in order.
    std::vector<TMarkupLines> printed;
    std::vector<TMarkupLines> previewed;
    std::vector<QWidget*> previewWindows;
    std::vector<TMarkupLines> pdfs;
    std::vector<std::string> pdfFiles;  // the file each PDF was asked for
    std::vector<TPDFParams> pdfParams;  // as each save left them
    std::vector<TPDFSignatureParams> signings;
    std::vector<uint32_t> printedPayments;  // type codes
    int printerAsked = 0;                   // calls of Printer()
    std::vector<TTableScriptParams> tables;
    std::vector<std::pair<int, int>> previewPageSizes;

  private:
    std::unique_ptr<QPrinter> FPrinter;
};

// Installs a recording output for the test.
class TInstalledRecordingOutput {
  public:
    TInstalledRecordingOutput() : output(std::make_shared<TRecordingOutput>()) {
        TestSession().SetDocumentOutput(output);
    }
    TInstalledRecordingOutput(const TInstalledRecordingOutput&) = delete;
    TInstalledRecordingOutput& operator=(const TInstalledRecordingOutput&) = delete;

    std::shared_ptr<TRecordingOutput> output;
};
