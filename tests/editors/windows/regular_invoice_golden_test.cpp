// The invoice editor's printout of a document is the reviewed printout of
// the invoice script: the document taken through the editor's controls and
// back gives the same markup, byte for byte, as the golden file made from
// the document directly.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/network/request_server.h"
#include "framework/objects/memo_dict_item.h"
#include "layout/invoice_script_support.h"
#include "model/model_registration.h"
#include "model/regular_invoice.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_paths.h"
#include "support/window_services.h"

namespace {

std::string ReadGolden(const std::string& name) {
    std::ifstream in(std::filesystem::path(ZELMORA_SOURCE_DIR) / "tests/layout/golden" / name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string InvoiceMarkupText(const TMarkupLines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class RegularInvoiceGolden : public layouttest::InvoiceScriptTest {
  protected:
    void SetUp() override {
        InvoiceScriptTest::SetUp();
        RegisterModelClasses();
        settings_.Place = "Kraków";
        settings_.DefaultPages = 1;  // the original only, as the golden
        // The editor's printout names the zloty from the database of its
        // services, whose phrase lists it reads too (none are stored).
        TestWindowServices().Database.Storage().LoadDefaultCurrencies();
    }
};

TEST_F(RegularInvoiceGolden, TheEditorPrintsTheVatInvoiceAsTheReviewedPrintout) {
    TRegularInvoice invoice;
    layouttest::FillEnglishVatInvoice(invoice);
    layouttest::MadeUnder(invoice, settings_, madeOn_);
    const std::string golden = ReadGolden("vat_invoice_en.markup");
    ASSERT_FALSE(golden.empty());

    TRegularInvoiceWnd editor(TestWindowServices());
    editor.GivenObject = &invoice;
    editor.SetMode(2);
    editor.SerialNoFrame->ESerialNo->setText("FV 12/2026");
    editor.show();
    // The controls copied back into the document, as every output does
    // before it writes the pages.
    ASSERT_TRUE(editor.StoreControls());
    TMarkupLines markup;
    editor.BuildDocument(A4Sheet(), markup);
    EXPECT_EQ(InvoiceMarkupText(markup), golden);
}

}  // namespace
