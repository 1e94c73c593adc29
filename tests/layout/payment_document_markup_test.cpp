// The layout layer's printing of payment documents: each document goes to
// its own script with the program's settings, and a sheet too small for a
// slip is refused with the reason instead of an empty print job.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "layout/cash_voucher_script.h"
#include "layout/layout_registration.h"
#include "layout/payment_document_markup.h"
#include "layout/remittance_form_script.h"
#include "model/customer.h"
#include "payment_script_fixture.h"

namespace {

using layouttest::TPrinterGuard;

class PaymentDocumentMarkup : public layouttest::PaymentScriptTest {};

TEST_F(PaymentDocumentMarkup, EachDocumentGoesToItsScriptWithTheProgramsSettings) {
    settings_.RemittancePrintOnForm = false;
    settings_.AdFooter = "Stopka z ustawień";
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKW);
    TRemittanceForm form;
    FillForm(form);

    TPaymentReceiptScript voucherScript;
    voucherScript.Document = &voucher;
    voucherScript.ApplySettings(settings_);
    TMarkupLines expectedVoucher;
    voucherScript.Make(expectedVoucher);
    TRemittanceFormScript formScript;
    formScript.Document = &form;
    formScript.ApplySettings(settings_);
    TMarkupLines expectedForm;
    formScript.Make(expectedForm);

    TMarkupLines markup{"replaced"};
    MakePaymentDocumentMarkup(voucher, markup);
    EXPECT_EQ(markup, expectedVoucher);
    EXPECT_NE(layouttest::Joined(markup).find("Stopka z ustawień"), std::string::npos);
    MakePaymentDocumentMarkup(form, markup);
    EXPECT_EQ(markup, expectedForm);
}

TEST_F(PaymentDocumentMarkup, ASheetSmallerThanA4IsRefusedWithTheReason) {
    const TPrinterGuard a5 = TPrinterGuard::Mm(148, 210);
    TPaymentReceipt voucher;
    FillVoucher(voucher);
    TRemittanceForm form;
    FillForm(form);
    for (const TBasicDataObject* document : {static_cast<const TBasicDataObject*>(&voucher),
                                             static_cast<const TBasicDataObject*>(&form)}) {
        TMarkupLines markup{"kept"};
        try {
            MakePaymentDocumentMarkup(*document, markup);
            ADD_FAILURE() << "no error on an A5 sheet";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "Aby wydrukować dokument płatności, wybierz papier formatu A4 lub "
                         "większy.");
        }
        EXPECT_EQ(markup, TMarkupLines{"kept"});
    }
}

TEST_F(PaymentDocumentMarkup, OtherObjectsAreNoPaymentDocuments) {
    TCustomer customer;
    TMarkupLines markup;
    EXPECT_THROW(MakePaymentDocumentMarkup(customer, markup), std::invalid_argument);
}

TEST_F(PaymentDocumentMarkup, RegistrationMakesItTheLayersPaymentScript) {
    const TPaymentDocumentScript before = SetPaymentDocumentScript({});
    RegisterPaymentDocumentScripts();
    const TPaymentDocumentScript registered = SetPaymentDocumentScript(before);
    ASSERT_TRUE(registered);
    TPaymentReceipt voucher;
    FillVoucher(voucher);
    TMarkupLines direct, throughHook;
    MakePaymentDocumentMarkup(voucher, direct);
    registered(voucher, throughHook);
    EXPECT_EQ(throughHook, direct);
}

}  // namespace
