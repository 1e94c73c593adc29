// The automatic objects a new sales document gets on its first save, as the
// settings ask for them: a remittance form, a full payment and a cash
// voucher. Each is added to the document in memory only; the insert of the
// document stores them with it (TInvoiceBaseWnd::SaveObject), and a failed
// insert takes them out again.

#include <QString>
#include <optional>

#include "database/run_database.h"
#include "editors/invoice_base_wnd.h"
#include "editors/payment_questions.h"
#include "framework/core/clock.h"
#include "model/money_arithmetic.h"
#include "model/new_document_dates.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/sale_document.h"
#include "platform/textconv/unicode.h"
#include "shell/services/application_services.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// The switch of section PAYMENTS for a payment mode.
bool AutoPaidFor(const TMySettings& settings, uint32_t mode) {
    // A mode without a switch of its own gets no automatic payment.
    switch (mode) {
        case kPayCash:
            return settings.CashAutoPaid;
        case kPayTransfer:
            return settings.TransferAutoPaid;
        case kPaidInCash:
            return settings.PaidInCashAutoPaid;
        case kPaidByTransfer:
            return settings.PaidByTransferAutoPaid;
        case kPayCreditCard:
            return settings.CardAutoPaid;
        case kPayCashOnDelivery:
            return settings.CashOnDeliveryAutoPaid;
        case kPayCompensation:
            return settings.CompensationAutoPaid;
        case kPaySkip:
            return settings.SkipAutoPaid;
        default:
            return false;
    }
}

// Payer and payee texts and the amount as the parent gives them now, kept
// in the payment document's own fields.
void FixPartiesAndAmount(TPaymentDocument& document) {
    // All three are read before the first is set, so that no effect of a setter can reach a value
    // still to be read.
    const WideString remitter = document.GetRemitterText();
    const WideString recipient = document.GetRecipientText();
    const Money amount = document.GetAmount();
    document.SetRemitterText(remitter);
    document.SetRecipientText(recipient);
    document.SetAmount(amount);
}

// Gives 0 when the document has no data object.
uint32_t CurrencyOf(const TBasicDocument& document) {
    const TBasicDocumentData* data = document.GetData();
    return data != nullptr ? data->Currency.GetValue() : 0;
}

// Whether one payment document of the kind holds the amount the automatic
// one would take; if not, none is made and the user is told why.
bool AutoDocumentFits(Network::TRequestServer& server, const TBasicDocument& document,
                      TDocumentKind kind, Money amount) {
    // Rounded first, so that the limit is tested on the same amount the message would show.
    amount = AmountToTheGrosz(amount);
    if (FitsOnePayment(amount))
        return true;
    NotifyMsg(PaymentAmountsText(
        "AutoDocumentSkipped",
        {QString::fromStdU16String(GetDocumentTypeCaption(kind)),
         PaymentAmountText(server, amount, CurrencyOf(document)),
         PaymentAmountText(server, LargestPaymentAmount(), CurrencyOf(document))}));
    return false;
}

}  // namespace

// Applies only to a document not stored yet (Id 0), and steps aside once the user has changed
// something in the payments window during this showing. InsertNewDocument ignores the result;
// false just means that no payment was added.
bool TInvoiceBaseWnd::AddAutoFullPayment() {
    auto* document = dynamic_cast<TSaleDocument*>(GetDocument());
    if (document == nullptr || document->Id != 0 || PaymentsEdited)
        return false;
    const TBasicInvoiceData* invoiceData = document->GetInvoiceData();
    TPaymentsList* payments = document->GetPayments();
    const TPaymentTerms* terms = document->GetPaymentTerms();
    const TSaleDocumentData* saleData = document->GetSaleData();
    if (invoiceData == nullptr || payments == nullptr || terms == nullptr || saleData == nullptr)
        return false;
    // One active payment is enough to stop here, so the automatic one never stands beside payments
    // already entered.
    if (!invoiceData->PaymentInfoKept.GetValue() || payments->GetActiveCount() != 0)
        return false;
    const std::optional<TPaidRecords> records = PaymentRecordsOf(*document);
    // Missing records and a missing amount both end as 0, which the next test treats like a
    // document with nothing left to settle.
    const std::optional<Money> settle = records ? records->PaymentToSettle() : std::nullopt;
    const Money remaining = settle.value_or(0);
    if (remaining == 0 || !AutoPaidFor(Services().Settings, terms->Mode.GetValue()))
        return false;
    // A payment one cannot hold is not made up: the user records the
    // payments himself, told why there is none.
    if (!FitsOnePayment(remaining)) {
        NotifyMsg(PaymentAmountsText(
            "AutoPaymentSkipped",
            {PaymentAmountText(Services().Database.Server(), remaining, CurrencyOf(*document)),
             PaymentAmountText(Services().Database.Server(), LargestPaymentAmount(),
                               CurrencyOf(*document))}));
        return false;
    }
    TPayment* payment = payments->TypedAddNew();
    if (payment == nullptr)
        return false;
    // The order counts: the sale date assigned to Date below replaces whatever this call put
    // there.
    SetNewDocumentDates(*payment, Services().Clock.Day());
    payment->IsNew = true;
    // Kept so that InsertNewDocument can take the payment out again when a later step or the
    // insert throws.
    FAutoPayment = payment;
    payment->Amount = remaining;
    payment->Date = saleData->SaleDate.GetValue();
    return true;
}

bool TInvoiceBaseWnd::AddAutoRemittance() {
    TBasicInvoice* document = GetDocument();
    if (document == nullptr || document->GetData() == nullptr ||
        !Services().Settings.RemittanceAutoCreate)
        return false;
    if (document->GetFirstRemittanceForm() != nullptr ||
        !DocumentTypeHasPaymentDocuments(document->GetKind()) ||
        !ShouldAutoCreateRemittance(Services().Settings, *document))
        return false;
    // Comes after the other conditions because it may show a message: the user hears of a skipped
    // form only when one would otherwise have been made. The sign is dropped for the test, so -120
    // is checked as 120.
    if (!AutoDocumentFits(Services().Database.Server(), *document, kDocRemittance,
                          CurrencyAbs(document->GetAmountDue())))
        return false;
    TRemittanceForm* form = document->AddRemittanceForm(Services().Clock.Day());
    if (form == nullptr)
        return false;
    FAutoRemittance = form;
    InitPaymentDocument(Services().Settings, *form, nullptr, false, 0);
    // Both accounts are read before the party texts are fixed and written back afterwards, so they
    // stay as InitPaymentDocument left them whatever setting the texts does.
    const WideString recipientAccount = form->GetRecipientAccount();
    const WideString remitterAccount = form->GetRemitterAccount();
    FixPartiesAndAmount(*form);
    form->SetRecipientAccount(recipientAccount);
    form->SetRemitterAccount(remitterAccount);
    return true;
}

bool TInvoiceBaseWnd::AddAutoPaymentReceipt() {
    TBasicInvoice* document = GetDocument();
    if (document == nullptr || document->GetData() == nullptr ||
        Services().Settings.SerialNoMode != 2)
        return false;
    const TPaymentsList* payments = document->GetPayments();
    // InsertNewDocument runs AddAutoFullPayment first, so an automatic payment already counts
    // here. With payments, the voucher takes their sum and direction; without any, it takes the
    // gross value, and the amount due decides the direction.
    const bool paid = payments != nullptr && payments->GetActiveCount() != 0;
    Money amount = 0;
    bool incoming = false;
    if (!paid) {
        amount = document->GetGrossValue();
        incoming = document->GetAmountDue() > 0;
    } else {
        amount = payments->GetPaidAmount();
        incoming = amount > 0;
    }
    // The sign goes only after the direction was read from it: payments of -50 give incoming false
    // and an amount of 50, hence a KW of 50.
    amount = CurrencyAbs(amount);

    if (!Services().Settings.PaymentReceiptAutoCreate || document->GetFirstKP() != nullptr)
        return false;
    // A voucher of either kind already in the document stops the creation, whatever the direction,
    // and so does an amount of 0.
    if (document->GetFirstKW() != nullptr ||
        !DocumentTypeHasPaymentDocuments(document->GetKind()) ||
        !ShouldAutoCreatePaymentReceipt(Services().Settings, *document) || amount == 0)
        return false;
    if (!AutoDocumentFits(Services().Database.Server(), *document, incoming ? kDocKP : kDocKW,
                          amount))
        return false;
    const TDateTime today = Services().Clock.Day();
    TPaymentReceipt* receipt = incoming ? document->AddKP(today) : document->AddKW(today);
    if (receipt == nullptr || receipt->GetData() == nullptr)
        return false;
    // Remembered before the steps that may throw, such as proposing the number, so that
    // InsertNewDocument finds the voucher and removes it.
    FAutoReceipt = receipt;
    InitPaymentDocument(Services().Settings, *receipt, nullptr, false, 0);
    if (paid) {
        // With payments present the voucher holds their sum, so following the invoice's amount is
        // switched off and amount and currency are set outright. FixPartiesAndAmount then reads
        // this amount and not the invoice's.
        receipt->GetPaymentData()->AmountFromInvoice = false;
        receipt->SetAmount(amount);
        receipt->SetCurrency(document->GetData()->Currency.GetValue());
    }
    FixPartiesAndAmount(*receipt);
    TBasicDocumentData& data = *receipt->GetData();
    // The number comes last because it is proposed for the voucher's kind and issue date, which
    // have to be final by then.
    data.Number = textconv::Utf8ToUtf16(
        ProposeTemplateSerialNo(Services().Database.Client(), Services().Settings,
                                static_cast<int>(receipt->GetKind()), data.IssueDate.GetValue()));
    return true;
}
