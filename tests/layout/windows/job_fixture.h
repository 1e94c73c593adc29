#pragma once

// What the window tests of the output jobs share: the English interface,
// the layer's windows, a recording message box, and markup fixtures.

#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <deque>
#include <string>
#include <vector>

#include <functional>
#include <memory>
#include <utility>

#include "layout/layout_registration.h"
#include "layout/print_service.h"

#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/message_box.h"
#include "shell/toolkit/window_registry.h"

#include "support/pdf_tools.h"
#include "support/window_services.h"

namespace layouttest {

class TRecordingBoxes : public translation::TMessageBoxes {
  public:
    int MsgBox(const std::u16string& text, int) override {
        shown.push_back(textconv::Utf16ToUtf8(text));
        if (onShow)
            onShow();
        return translation::kIdYes;
    }
    std::vector<std::string> shown;
    // Called as each box comes up; may be empty.
    std::function<void()> onShow;
};

// English texts, the layer registered on a print service of the test's own
// (a printer of its own, a printer on the system, its sheet the printer's),
// message boxes recorded.
class TJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        translation::LoadEmbeddedGUILanguages();
        translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
        RegisterLayoutWindows(TestSession(), nullptr, print_);
        translation::SetMessageBoxes(&boxes_);
    }
    void TearDown() override { DestroyKeptWindows(); }

    // A print service on the test's printer, with or without a printer on
    // the system, the queues `queues` (null: the system's).
    std::shared_ptr<TPrintService> MakePrintService(bool hasPrinter,
                                                    const TPrintSystem* queues = nullptr) {
        TPrintService::TOptions options;
        options.printer = &printer_;
        options.hasPrinter = hasPrinter;
        options.queues = queues;
        return std::make_shared<TPrintService>(std::move(options));
    }

    TRecordingBoxes boxes_;
    QPrinter printer_{QPrinter::HighResolution};
    std::shared_ptr<TPrintService> print_ = MakePrintService(true);
};

// A document of `pages` A4 pages (the device's paper, no margins of the
// device), each with a bordered table whose top line lies 40 mm from the
// paper's top: the page's top padding is 40 mm.
inline std::string PagesMarkup(int pages, const std::string& title = "Lista FV 1/2012") {
    std::string m =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<document><head><title>" + title +
        "</title></head><page autodimensions=\"on\" adjustpadding=\"off\" padding-left=\"20mm\" "
        "padding-top=\"40mm\" padding-right=\"20mm\" padding-bottom=\"20mm\" fontface=\"Arial\" "
        "fontsize=\"10pt\"/><body>\r\n";
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            m += "<pagebreak/>\r\n";
        m += "<table border=\"0.6mm\" cellborder-left=\"0.2mm\" cellborder-bottom=\"0.2mm\" "
             "cellpadding=\"1mm\"><columns><col width=\"30%\"/><col/></columns>"
             "<trow><tcell>Strona " +
             std::to_string(page) + "</tcell><tcell>Zażółć gęślą jaźń</tcell></trow></table>\r\n";
    }
    m += "</body></document>";
    return m;
}

// A document of one page of its own size (autodimensions off).
inline std::string SizedPageMarkup(int widthMm, int heightMm) {
    return "<document><head><title>Wysoka</title></head><page autodimensions=\"off\" "
           "adjustpadding=\"off\" width=\"" +
           std::to_string(widthMm) + "mm\" height=\"" + std::to_string(heightMm) +
           "mm\" padding=\"10mm\" fontface=\"Arial\" fontsize=\"10pt\"/><body><p>Tekst</p>"
           "</body></document>";
}

// Markup the engine refuses: an element it does not know.
inline std::string BrokenMarkup() {
    return "<document><head><title>Zła</title></head><body><blink>x</blink></body></document>";
}

using pdftools::FilesIn;
using pdftools::PdfInfo;
using pdftools::RunTool;

}  // namespace layouttest
