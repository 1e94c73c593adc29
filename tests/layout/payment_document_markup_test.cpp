// The layout layer's printing of payment documents: each document goes to
// its own script with the program's settings, and a sheet too small for a
// slip is refused with the reason instead of an empty print job.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "layout/cash_voucher_script.h"
#include "layout/payment_document_markup.h"
#include "layout/print_service.h"
#include "layout/remittance_form_script.h"
#include "model/customer.h"
#include "payment_script_fixture.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"

namespace {

using layouttest::TFakePrinter;

// The sheet, server and settings members come from the base class. gtest builds a new fixture
// object for each test.
class PaymentDocumentMarkup : public layouttest::PaymentScriptTest {};

TEST_F(PaymentDocumentMarkup, EachDocumentGoesToItsScriptWithTheProgramsSettings) {
    settings_.RemittancePrintOnForm = false;
    settings_.AdFooter = "Stopka z ustawień";
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKW);
    TRemittanceForm form;
    FillForm(form);

    // The expected markup comes from running each script directly, so the comparisons below check
    // the choice of script and the settings passed, not the exact wording of the markup.
    const TMarkupLines expectedVoucher = MakeWith<TPaymentReceiptScript>(voucher);
    const TMarkupLines expectedForm = MakeWith<TRemittanceFormScript>(form);

    // Starting from a line that neither script writes shows that the list is replaced and not
    // appended to. Reusing it for the form checks the same with real voucher lines in it.
    TMarkupLines markup{"replaced"};
    MakePaymentDocumentMarkup(sheet_, server_, settings_, voucher, markup);
    EXPECT_EQ(markup, expectedVoucher);
    // Equality would still hold if both paths ignored the footer setting, so its text is looked
    // for as well.
    EXPECT_NE(layouttest::Joined(markup).find("Stopka z ustawień"), std::string::npos);
    MakePaymentDocumentMarkup(sheet_, server_, settings_, form, markup);
    EXPECT_EQ(markup, expectedForm);
}

// The look is that of the settings handed (the printing window's), not of
// the settings the program installed: the voucher's footer says whose.
TEST_F(PaymentDocumentMarkup, AVoucherIsWrittenWithTheSettingsItIsHanded) {
    settings_.AdFooter = "Stopka programu";
    TMySettings own;
    // Both flags matter: a footer that is off or kept as a picture writes no text, and then
    // neither footer would appear in the markup.
    own.GUILanguage = translation::kLangPolish;
    own.PrintAdFooter = true;
    own.AdFooterAsImage = false;
    own.AdFooter = "Stopka okna, które drukuje";
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKW);
    TMarkupLines markup;
    MakePaymentDocumentMarkup(sheet_, server_, own, voucher, markup);
    const std::string text = layouttest::Joined(markup);
    EXPECT_NE(text.find("Stopka okna, które drukuje"), std::string::npos);
    EXPECT_EQ(text.find("Stopka programu"), std::string::npos);
}

TEST_F(PaymentDocumentMarkup, OnASheetSmallerThanA4BothScriptsLeaveTheOutputAsItWas) {
    // A5 is 148 x 210 mm, against 210 x 297 mm for A4, so it is short in both directions.
    const TFakePrinter a5 = TFakePrinter::Mm(148, 210);
    TPaymentReceipt voucher;
    FillVoucher(voucher);
    TRemittanceForm form;
    FillForm(form);
    // Called directly, a script does not throw on small paper but returns with the list untouched;
    // the exception tested further down comes from MakePaymentDocumentMarkup.
    EXPECT_EQ(MakeOn<TPaymentReceiptScript>(a5, voucher, {"kept"}), TMarkupLines{"kept"});
    EXPECT_EQ(MakeOn<TRemittanceFormScript>(a5, form, {"kept"}), TMarkupLines{"kept"});
}

TEST_F(PaymentDocumentMarkup, BothScriptsRefuseToMakeWithoutADocument) {
    TMarkupLines lines;
    // The constructor takes only the sheet and the server, so a script can exist with no document
    // set. Make answers that with a logic_error, unlike the runtime_error for unsuitable paper.
    TPaymentReceiptScript voucherScript(sheet_, server_);
    EXPECT_THROW(voucherScript.Make(lines), std::logic_error);
    TRemittanceFormScript formScript(sheet_, server_);
    EXPECT_THROW(formScript.Make(lines), std::logic_error);
}

TEST_F(PaymentDocumentMarkup, ASheetSmallerThanA4IsRefusedWithTheReason) {
    const TFakePrinter a5 = TFakePrinter::Mm(148, 210);
    TPaymentReceipt voucher;
    FillVoucher(voucher);
    TRemittanceForm form;
    FillForm(form);
    // The casts give the braced list one element type, which the loop needs. They also hide the
    // concrete class, so the script has to be chosen from the object's run-time type.
    for (const TBasicDataObject* document : {static_cast<const TBasicDataObject*>(&voucher),
                                             static_cast<const TBasicDataObject*>(&form)}) {
        TMarkupLines markup{"kept"};
        try {
            MakePaymentDocumentMarkup(a5, server_, settings_, *document, markup);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the form is still checked if the voucher fails.
            ADD_FAILURE() << "no error on an A5 sheet";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "Aby wydrukować dokument płatności, wybierz papier formatu A4 lub "
                         "większy.");
        }
        // The caller's lines must survive the exception too.
        EXPECT_EQ(markup, TMarkupLines{"kept"});
    }
}

TEST_F(PaymentDocumentMarkup, WithoutAnyPrinterTheDocumentsTakeAnA4Sheet) {
    TPrintService::TOptions noPrinterOptions;
    // Sheet() must still give a usable page when there is no printer.
    noPrinterOptions.hasPrinter = false;
    const TPrintService noPrinter(std::move(noPrinterOptions));
    TPaymentReceipt voucher;
    FillVoucher(voucher);
    TRemittanceForm form;
    FillForm(form);
    TMarkupLines voucherMarkup, formMarkup;
    MakePaymentDocumentMarkup(noPrinter.Sheet(), server_, settings_, voucher, voucherMarkup);
    MakePaymentDocumentMarkup(noPrinter.Sheet(), server_, settings_, form, formMarkup);
    // ASSERT stops the test here, because front() on an empty vector is undefined; the size check
    // below guards index 3 in the same way.
    ASSERT_FALSE(voucherMarkup.empty());
    EXPECT_NE(voucherMarkup.front().find("width=\"210mm\" height=\"297mm\""), std::string::npos);
    ASSERT_GE(formMarkup.size(), 4u);
    EXPECT_NE(formMarkup[3].find("width=\"210mm\" height=\"297mm\""), std::string::npos);
}

TEST_F(PaymentDocumentMarkup, OtherObjectsAreNoPaymentDocuments) {
    TCustomer customer;
    TMarkupLines markup;
    // The type is matched exactly enough that a plain logic_error, the base of invalid_argument,
    // would not pass.
    EXPECT_THROW(MakePaymentDocumentMarkup(sheet_, server_, settings_, customer, markup),
                 std::invalid_argument);
}

}  // namespace
