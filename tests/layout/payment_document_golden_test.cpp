// Printouts of cash vouchers and remittance forms compared with reviewed
// files under golden/ (golden_support.h).

#include <gtest/gtest.h>

#include "layout/cash_voucher_script.h"
#include "layout/remittance_form_script.h"
#include "payment_script_fixture.h"

namespace {

using layouttest::ExpectGolden;

class PaymentDocumentGolden : public layouttest::PaymentScriptTest {
  protected:
    TMarkupLines Make(const TPaymentReceipt& voucher) {
        return MakeWith<TPaymentReceiptScript>(voucher);
    }
    TMarkupLines Make(const TRemittanceForm& form) { return MakeWith<TRemittanceFormScript>(form); }
};

TEST_F(PaymentDocumentGolden, IncomingVoucherInZloty) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKP);
    ExpectGolden(Make(voucher), "voucher_kp_pln.markup");
}

TEST_F(PaymentDocumentGolden, OutgoingVoucherInZloty) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKW);
    voucher.SetRecipientText(u"Jan Żółkiewski & Syn, Rynek 1, 00-001 Warszawa");
    voucher.SetRemitterText(u"Piekarnia \"Pod Kłosem\" s.c., ul. Długa 5, 31-147 Kraków");
    voucher.GetData()->Agreement = u"Zwrot zaliczki <nr 4/2026>";
    voucher.SetAmount(2000500);
    ExpectGolden(Make(voucher), "voucher_kw_pln.markup");
}

TEST_F(PaymentDocumentGolden, IncomingVoucherInEuro) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKP);
    voucher.SetCurrency(layouttest::kEuro.id);
    voucher.SetAmount(987654321);
    ExpectGolden(Make(voucher), "voucher_kp_eur.markup");
}

// Vouchers in English and German: every caption and the amount in words in
// the document's language.
TEST_F(PaymentDocumentGolden, VouchersInEnglishAndGerman) {
    TPaymentReceipt incoming;
    FillVoucher(incoming, kDocKP);
    incoming.SetCurrency(layouttest::kEuro.id);
    incoming.GetData()->Language = translation::kLangEnglish;
    ExpectGolden(Make(incoming), "voucher_kp_en.markup");
    TPaymentReceipt outgoing;
    FillVoucher(outgoing, kDocKW);
    outgoing.GetData()->Language = translation::kLangGerman;
    ExpectGolden(Make(outgoing), "voucher_kw_de.markup");
}

TEST_F(PaymentDocumentGolden, TransferOnPlainPaper) {
    settings_.RemittancePrintOnForm = false;
    TRemittanceForm form;
    FillForm(form);
    ExpectGolden(Make(form), "remittance_transfer_plain.markup");
}

TEST_F(PaymentDocumentGolden, CashDepositOnAPreparedForm) {
    settings_.RemittancePrintOnForm = true;
    TRemittanceForm form;
    FillForm(form);
    form.SetPaymentMode(kPaymentModeCash);
    ExpectGolden(Make(form), "remittance_cash_on_form.markup");
}

}  // namespace
