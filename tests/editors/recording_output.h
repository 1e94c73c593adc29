#pragma once

// A document output that keeps the markup sent to the printer and the
// preview instead of rendering it, for the editors' output tests.

#include <memory>
#include <string>
#include <vector>

#include "layout/invoice_script.h"
#include "model/base_document.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"

class TRecordingOutput : public TDocumentOutput {
  public:
    bool PrintDocument(const TMarkupLines& markup, bool) override {
        printed.push_back(markup);
        return true;
    }
    int PreviewDocument(const TMarkupLines& markup, bool, QWidget*) override {
        previewed.push_back(markup);
        return 0;
    }
    bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string&, TPDFParams&,
                           bool) override {
        pdf.push_back(markup);
        return true;
    }
    void InitPDFParamsFromPrinter(TPDFParams&) override {}
    void SignPDF(const TPDFSignatureParams&) override {}
    bool PrintPaymentDocument(const TBasicDataObject&) override { return true; }
    QPrinter* Printer() override { return nullptr; }

    std::vector<TMarkupLines> printed;
    std::vector<TMarkupLines> previewed;
    std::vector<TMarkupLines> pdf;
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
