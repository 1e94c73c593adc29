/*
 * Turns checks on payment amounts into refusals and questions, and tells the caller whether to go
 * on. The checks run from hard to soft: an amount that one payment cannot hold, or that the series
 * cannot count, is refused outright, while one that only goes beyond the document's figure is left
 * to the user. Amounts appear in the currency looked up on the server. Nothing is stored here, so
 * acting on the result is up to the caller.
 */
#include "editors/payment_questions.h"

#include <QWidget>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "model/base_document.h"
#include "model/currency.h"
#include "shell/services/document_service_requests.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"

namespace {

constexpr const char* kSection = "PAYMENTAMOUNTS";

}  // namespace

QString PaymentAmountsText(const char* key, std::initializer_list<QString> arguments) {
    return TBaseForm::SectionText(kSection, key, arguments);
}

QString PaymentAmountText(Network::TRequestServer& server, Money amount, uint32_t currencyId) {
    QString text = QString::fromStdString(GroszAmountText(amount));
    // A record that is missing or is no TCurrency leaves this null, and the amount is then shown
    // bare.
    const auto* currency =
        dynamic_cast<const TCurrency*>(GetCurrencies(server).FindById(currencyId));
    if (currency != nullptr) {
        const std::u16string sign = currency->Sign.GetValue();
        // A currency without a sign whose ISO code is EUR ends the text in " EUR".
        text += " " + QString::fromStdU16String(sign.empty() ? currency->IsoCode.GetValue() : sign);
    }
    return text;
}

void RefuseLargerThanOnePayment(Network::TRequestServer& server, const char* key, Money amount,
                                uint32_t currencyId, const TFieldPlace& field) {
    // Only shows the refusal; the caller must still return false itself. Amount and limit are both
    // written in the document's currency so that they can be compared.
    ErrorAboutField(
        PaymentAmountsText(key, {PaymentAmountText(server, amount, currencyId),
                                 PaymentAmountText(server, LargestPaymentAmount(), currencyId)}),
        field);
}

bool PaymentSignAccepted(Network::TRequestServer& server, Money amount, Money settled,
                         uint32_t currencyId, TPaymentItem item, const TFieldPlace& field,
                         bool askedOtherwise) {
    const bool payment = item == TPaymentItem::Payment;
    const QString shown = PaymentAmountText(server, amount, currencyId);
    // Zero has to go before the sign test: 0 < 0 is false, so on a series that is no refund it
    // would pass as a fitting sign. It is refused even when askedOtherwise is set.
    if (amount == 0) {
        ErrorAboutField(PaymentAmountsText(payment ? "ZeroPayment" : "ZeroDocument", {shown}),
                        field);
        return false;
    }
    // Only payments can belong to a refunding series; a payment document is expected above 0
    // whatever `settled` says.
    const bool refunds = payment && settled < 0;
    // The sign fits when it agrees with the series. With settled at -100, an amount of -40 passes
    // and 40 is asked about as RefundPayment; with settled at 100, 40 passes and -40 is asked
    // about as TakenBackPayment.
    if ((amount < 0) == refunds || askedOtherwise)
        return true;
    // The same amount without its minus, so that the payment questions can name both: -40 is shown
    // as typed and 40 as the money moved.
    const QString taken = PaymentAmountText(server, amount < 0 ? -amount : amount, currencyId);
    const QString text =
        !payment
            ? PaymentAmountsText("NegativeDocument", {shown})
            : PaymentAmountsText(refunds ? "RefundPayment" : "TakenBackPayment", {shown, taken});
    // Going back to the amount is the default: Enter never records a payment
    // that takes money back without a look at its sign.
    if (AskChoice(text, kMbIconExclamation,
                  PaymentAmountsText(payment ? "BRecordTakenBack" : "BSaveBeyond"),
                  PaymentAmountsText("BBackToAmount")) == kIdYes)
        return true;
    field.Focus();
    return false;
}

bool PaymentAmountAccepted(Network::TRequestServer& server, const TPaymentStanding& before,
                           Money amount, uint32_t currencyId, TPaymentItem item,
                           const TFieldPlace& field) {
    if (!FitsOnePayment(amount)) {
        RefuseLargerThanOnePayment(server, "TooLargeForOne", amount, currencyId, field);
        return false;
    }
    const TPaymentEffect effect = EffectOfPayment(before, amount);
    // An empty After means the total with this amount cannot be expressed. This test has to
    // precede the question below, which reads After->Paid.
    if (!effect.After) {
        ErrorAboutField(
            PaymentAmountsText("Uncountable", {PaymentAmountText(server, amount, currencyId)}),
            field);
        return false;
    }
    if (!effect.GoesBeyond)
        return true;
    const bool payment = item == TPaymentItem::Payment;
    // The figures fill the text in order: the new amount, the total paid with it, what the
    // document settles, and what was still due before it.
    const QString text =
        PaymentAmountsText(payment ? "PaymentBeyond" : "DocumentBeyond",
                           {PaymentAmountText(server, amount, currencyId),
                            PaymentAmountText(server, effect.After->Paid, currencyId),
                            PaymentAmountText(server, before.Settled, currencyId),
                            PaymentAmountText(server, before.StillDue(), currencyId)});
    // Going back to the amount is the default: Enter never records more
    // than the document asks without a look at the amounts.
    if (AskChoice(text, kMbIconExclamation,
                  PaymentAmountsText(payment ? "BRecordBeyond" : "BSaveBeyond"),
                  PaymentAmountsText("BBackToAmount")) == kIdYes)
        return true;
    field.Focus();
    return false;
}

bool PaymentAmountAccepted(Network::TRequestServer& server, const TPaidRecords& before,
                           TPaidRecords::TRecord record, Money amount, Money typed,
                           uint32_t currencyId, const TFieldPlace& field) {
    // Formats in the one currency of this call; the server and the currency are captured by
    // reference, so the lambda must not outlive the call.
    const auto text = [&](Money value) { return PaymentAmountText(server, value, currencyId); };
    // Every question names the amount as the user typed it, sign and all:
    // the record's own sign (a KW's money paid out) is no figure they wrote.
    if (!FitsOnePayment(amount)) {
        RefuseLargerThanOnePayment(server, "TooLargeForOne", typed, currencyId, field);
        return false;
    }
    const std::optional<TPaymentStanding> was = before.Standing();
    const TPaymentEffect effect = EffectOfRecord(before, record, amount);
    // Both values are optional and both are read below, so either one missing ends in the refusal.
    if (!was || !effect.After) {
        ErrorAboutField(PaymentAmountsText("Uncountable", {text(typed)}), field);
        return false;
    }
    if (!effect.GoesBeyond)
        return true;
    const bool payment = record == TPaidRecords::kPayments;
    // Beyond what the document settles, or a refund of more than was
    // overpaid: either names the figure as every window shows it.
    const bool refund = effect.After->Beyond() <= was->Beyond();
    // The refund texts take three figures and the others four, so a key and its argument list must
    // be changed together.
    const QString question =
        refund ? PaymentAmountsText(
                     payment ? "PaymentRefundBeyond" : "VoucherRefundBeyond",
                     {text(typed), text(was->Overpaid()), text(effect.After->StillDue())})
               : PaymentAmountsText(payment ? "PaymentBeyond" : "VoucherBeyond",
                                    {text(typed), text(effect.After->Paid), text(was->Settled),
                                     text(was->StillDue())});
    // Going back to the amount is the default: Enter never records more
    // than the document asks without a look at the amounts.
    if (AskChoice(question, kMbIconExclamation,
                  PaymentAmountsText(payment ? "BRecordBeyond" : "BSaveBeyond"),
                  PaymentAmountsText("BBackToAmount")) == kIdYes)
        return true;
    field.Focus();
    return false;
}

bool AskVoucherWithNothingToPropose(Network::TRequestServer& server, const TBasicInvoice& invoice,
                                    TDocumentKind kind) {
    const std::optional<TPaymentStanding> standing = InvoiceStanding(invoice);
    // Without a standing there are no figures to put in the question, so the document is made
    // without asking.
    if (!standing)
        return true;
    const TDocumentProposal proposal = ProposeDocumentAmount(invoice, kind);
    // A remittance form is asked about only when the invoice has nothing
    // due, not when other forms already ask for what is.
    const bool nothing = kind == kDocRemittance ? standing->StillDue() == 0 : proposal.Amount == 0;
    if (!nothing)
        return true;
    // The invoice may have no data; the question then uses currency id 0 and an empty number.
    const TBasicDocumentData* data = invoice.GetData();
    const uint32_t currency = data != nullptr ? data->Currency.GetValue() : 0;
    const QString number =
        QString::fromStdU16String(GetDocumentTypeCaption(invoice.GetKind())) + " " +
        QString::fromStdU16String(data != nullptr ? data->Number.GetValue() : u"");
    const QString voucher = QString::fromStdU16String(GetDocumentTypeCaption(kind));
    // The choice of text follows the direction of the proposal: money still due, or money
    // overpaid. trimmed() drops the space left after the caption when the invoice has no number.
    const QString question =
        PaymentAmountsText(proposal.Toward ? "NothingDue" : "NothingOverpaid",
                           {number.trimmed(), PaymentAmountText(server, standing->Paid, currency),
                            PaymentAmountText(server, standing->Settled, currency), voucher});
    // Any answer other than Yes means the document is not made. No field is involved here, so the
    // cursor is not moved.
    return AskChoice(question, kMbIconQuestion, PaymentAmountsText("BMakeAnyway"),
                     PaymentAmountsText("BDoNotMake")) == kIdYes;
}
