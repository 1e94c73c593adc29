/*
 * Makes, fills, copies and prints payment documents, and decides when a sale calls for one.
 * NewPaymentDocument creates an empty object, lets InitPaymentDocument fill it and hands it to the
 * editor. ClonePaymentDocument finds the stored original, inside its loaded parent if it can, and
 * passes it to CopyPaymentDocument, which detaches a copy and opens the editor on that. The four
 * print functions differ in the passes they give to PrintPasses, which collects the documents
 * first and prints them afterwards. Settings, clock, database, editors and output all come in
 * through TApplicationServices, so nothing is kept here between calls.
 */
#include "shell/services/payment_documents.h"
#include "database/run_database.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/clock.h"
#include "framework/objects/object_factory.h"
#include "model/base_document.h"
#include "model/new_document_dates.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/sale_document.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/application_services.h"
#include "shell/services/document_editing.h"
#include "shell/services/document_output.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/required_part.h"
#include "shell/services/run_session.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"

namespace {

// The seller's account a payment document names: the default one when
// DefaultAccount points into the list, else the first; none for an empty
// list.
std::optional<WideString> SellerAccount(const TMySettings& settings) {
    // The test for a negative index must come before the cast, which would turn -1 into a huge
    // size_t. With three accounts, DefaultAccount 1 gives the second one, while -1 or 3 falls back
    // to the first.
    if (settings.DefaultAccount >= 0 &&
        static_cast<size_t>(settings.DefaultAccount) < settings.Accounts.size())
        return textconv::Utf8ToUtf16(
            settings.Accounts[static_cast<size_t>(settings.DefaultAccount)]);
    if (!settings.Accounts.empty())
        return textconv::Utf8ToUtf16(settings.Accounts.front());
    return std::nullopt;
}

// The seller's name and address on one line, as a party's; empty while
// neither is set (a fresh install), rather than a lone comma.
WideString SellerText(const TMySettings& settings) {
    // A temporary TCustomer is filled so that the seller's line is put together by the same
    // GetNameAndAddress as a customer's.
    TCustomer seller;
    seller.Name = textconv::Utf8ToUtf16(settings.Name);
    seller.Address = textconv::Utf8ToUtf16(settings.Address);
    if (seller.Name.IsBlank() && seller.Address.IsBlank())
        return {};
    return seller.GetNameAndAddress();
}

// Which attached documents a print pass takes.
enum class TPrintPass { kIncoming, kOutgoing, kRemittance };

bool ShouldPrint(const TPaymentDocument& document) {
    const TBasicDocumentData* data = document.GetData();
    // The null test on the data part also protects PrintPasses, which reads GetData()->Number of a
    // failed document without testing again.
    return data != nullptr && data->PrintWithPayment.GetValue() != 0 && !document.IsDeleted &&
           document.CheckBlanks() == 0;
}

// The documents of the passes, in pass order.
std::vector<const TPaymentDocument*> DocumentsToPrint(const TBasicInvoice& document,
                                                      std::initializer_list<TPrintPass> passes) {
    // The pointers belong to the lists inside the document, so they hold only while it lives and
    // its lists stay unchanged.
    std::vector<const TPaymentDocument*> found;
    for (TPrintPass pass : passes) {
        if (pass == TPrintPass::kRemittance) {
            if (const TRemittanceFormsList* forms = document.GetRemittanceForms())
                for (int32_t i = 0; i < forms->GetCount(); ++i)
                    if (const TRemittanceForm* form = forms->TypedItem(i);
                        form != nullptr && ShouldPrint(*form))
                        found.push_back(form);
            continue;
        }
        // Both kinds of voucher lie in one receipts list, so each voucher pass walks the whole
        // list and takes its own kind. This is what puts the incoming ones first, however they are
        // mixed in the list.
        const TDocumentKind kind = pass == TPrintPass::kIncoming ? kDocKP : kDocKW;
        if (const TPaymentReceiptsList* receipts = document.GetPaymentReceipts())
            for (int32_t i = 0; i < receipts->GetCount(); ++i)
                if (const TPaymentReceipt* receipt = receipts->TypedItem(i);
                    receipt != nullptr && receipt->GetKind() == kind && ShouldPrint(*receipt))
                    found.push_back(receipt);
    }
    return found;
}

// On the services' output, with their settings, the currencies read from
// their database (the one the document was read from).
std::vector<std::u16string> PrintPasses(const TApplicationServices& services,
                                        const TBasicInvoice& document,
                                        std::initializer_list<TPrintPass> passes) {
    TDocumentOutput* output = services.Session.DocumentOutput();
    const std::vector<const TPaymentDocument*> documents = DocumentsToPrint(document, passes);
    std::vector<std::u16string> failed;
    // Leaves before the output is looked at, so a missing output raises no error box when there is
    // nothing to print.
    if (documents.empty())
        return failed;
    if (output == nullptr)
        translation::ShowMessageBox(GLS_LngStrW("OBJECTBASEWND", "ErrorNoOutput"),
                                    translation::kMbError);
    // The loop runs even without an output: each document then lands in the failed list, and the
    // caller learns the numbers of all that were not printed.
    for (const TPaymentDocument* payment : documents)
        if (output == nullptr ||
            !output->PrintPaymentDocument(*payment, services.Settings, services.Database.Server()))
            failed.push_back(payment->GetData()->Number.GetValue());
    return failed;
}

// A sale without payment terms and a document that is no sale both give kPaySkip; isSale is what
// tells them apart. The callers need this because their widest option accepts a sale of any mode.
uint32_t PaymentModeOf(const TBasicInvoice& document, bool& isSale) {
    const auto* sale = dynamic_cast<const TSaleDocument*>(&document);
    isSale = sale != nullptr;
    const TPaymentTerms* terms = sale != nullptr ? sale->GetPaymentTerms() : nullptr;
    return terms != nullptr ? terms->Mode.GetValue() : static_cast<uint32_t>(kPaySkip);
}

}  // namespace

void InitPaymentDocument(const TMySettings& settings, TPaymentDocument& document,
                         const TCustomer* customer, bool amountGiven, Money amount) {
    TBasicDocumentData& data = RequiredPart(document.GetData(), "document data");
    TPaymentDocumentData& payment = RequiredPart(document.GetPaymentData(), "payment data");
    const TDocumentKind kind = document.GetKind();
    const TBasicInvoice* parent = document.GetParentInvoice();

    // A voucher or slip of an invoice speaks the invoice's language; one made
    // alone the default document language, as every other new document.
    data.Language = NewDocumentLanguage(settings, kind, parent);
    if (kind == kDocRemittance) {
        // The cast to a reference throws std::bad_cast if an object of this kind is not a
        // TRemittanceForm, rather than going on with a null pointer.
        auto& form = dynamic_cast<TRemittanceForm&>(document);
        TRemittanceFormData& remittance = RequiredPart(form.GetRemittanceData(), "remittance data");
        remittance.TransactionType = static_cast<uint32_t>(settings.RemittanceType);
        remittance.Purpose = static_cast<uint32_t>(settings.RemittancePurpose);
        remittance.PaymentMode = static_cast<uint32_t>(settings.RemittancePaymentMode);
        data.PrintWithPayment = settings.RemittancePrintWithParent;
        // Accounts are filled in here only for a form made alone; with a parent they are left as
        // they were. The transaction type must already be set, as it decides which side is the
        // seller's: on an outgoing form the seller's account goes to the remitter and the
        // customer's to the recipient. A missing seller account or customer leaves that side
        // untouched.
        if (parent == nullptr) {
            const std::optional<WideString> seller = SellerAccount(settings);
            const bool sellerPays = remittance.TransactionType.GetValue() == kTransactionOutgoing;
            TVarcharProperty& sellerSide =
                sellerPays ? remittance.RemitterAccount : remittance.RecipientAccount;
            TVarcharProperty& customerSide =
                sellerPays ? remittance.RecipientAccount : remittance.RemitterAccount;
            if (seller)
                sellerSide = *seller;
            if (customer != nullptr)
                customerSide = customer->BankAccount.GetValue();
        }
    } else {
        data.PrintWithPayment = settings.PaymentReceiptPrintWithParent;
    }

    if (parent != nullptr) {
        // With these flags set the parties are taken from the parent, so no names are written into
        // the document itself.
        payment.RemitterFromInvoice = true;
        payment.RecipientFromInvoice = true;
    } else {
        payment.RemitterFromInvoice = false;
        payment.RecipientFromInvoice = false;
        // The customer pays on a KP and an incoming remittance form, and is
        // paid on a KW and an outgoing form; the seller is the other party.
        const bool customerPays =
            kind == kDocKP || (kind == kDocRemittance && settings.RemittanceType == 0);
        TTextProperty& customerSide = customerPays ? payment.Remitter : payment.Recipient;
        TTextProperty& sellerSide = customerPays ? payment.Recipient : payment.Remitter;
        // Without a customer that side stays as it was, but the seller's side is written either
        // way, even with an empty text.
        if (customer != nullptr)
            customerSide = customer->GetNameAndAddress();
        sellerSide = SellerText(settings);
    }

    // The amount arguments count only with a parent; for a document made alone they are ignored. A
    // given amount switches the link to the parent off and is stored without its sign, so -250
    // becomes 250.
    if (parent != nullptr) {
        if (!amountGiven) {
            payment.AmountFromInvoice = true;
        } else {
            payment.AmountFromInvoice = false;
            payment.Amount = amount < 0 ? -amount : amount;
        }
        if (const TBasicDocumentData* parentData = parent->GetData())
            data.Agreement = parentData->Number.GetValue();
    }
    data.Currency = static_cast<uint32_t>(settings.Currency);
}

uint32_t NewPaymentDocument(const TApplicationServices& services, int& kind,
                            const TCustomer* customer, QWidget* parent) {
    const auto wanted = static_cast<TDocumentKind>(kind);
    if (!IsPaymentDocKind(wanted))
        return 0;
    // Asked before anything is created, so a kind whose editor is not registered fails at once.
    services.Editing.RequireEditor(wanted);
    std::unique_ptr<TBasicDataObject> object =
        CreateDataObject(DocumentKindToTypeId(wanted), false);
    auto* document = dynamic_cast<TPaymentDocument*>(object.get());
    if (document == nullptr)
        throw std::logic_error("the payment document classes are not registered");
    SetNewDocumentDates(*document, services.Clock.Day());
    document->IsNew = true;
    // The kind is stored before InitPaymentDocument runs, because that function asks the document
    // for its kind to choose the flags and the paying side.
    RequiredPart(document->GetData(), "document data").Kind = StoredKind(wanted);
    InitPaymentDocument(services.Settings, *document, customer, false, 0);
    const TEditorRun run = services.Editing.ShowEditor(wanted, document, 0, parent);
    // Set before the result is tested, so the caller's kind is updated even when the user cancels;
    // CopyPaymentDocument changes it only after OK.
    kind = static_cast<int>(StoredKind(document->GetKind()));
    return run.ModalResult == 1 ? run.StoredId : 0;
}

uint32_t ClonePaymentDocument(const TApplicationServices& services, uint32_t typeId, uint32_t id,
                              uint32_t ownerDataId, int& kind, QWidget* parent) {
    // Declared out here because source may point into this parent's list: the parent has to live
    // until CopyPaymentDocument returns at the end.
    std::unique_ptr<TBasicDataObject> owner;
    TPaymentDocument* source = nullptr;
    uint32_t ownerType = 0;
    uint32_t ownerId = 0;
    if (ownerDataId != 0 &&
        RequestParentDocument(services.Database.Client(), ownerDataId, ownerType, ownerId) &&
        ownerType != 0) {
        owner = CreateDataObject(ownerType, false);
        if (auto* invoice = dynamic_cast<TBasicInvoice*>(owner.get())) {
            invoice->Id = ownerId;
            invoice->LoadFrom(services.Database.Server(), 1);
            TBasicObjectList* list = nullptr;
            if (typeId == ObjectType::kPaymentReceipt)
                list = invoice->GetPaymentReceipts();
            else if (typeId == ObjectType::kRemittanceForm)
                list = invoice->GetRemittanceForms();
            // Stays null when the list does not hold the id, which leads to the stand-alone load
            // below, as do an owner id of 0 and an owner that is not a TBasicInvoice.
            if (list != nullptr)
                source = dynamic_cast<TPaymentDocument*>(list->FindById(id));
            // The copy keeps what the parent gives the document now.
            if (source != nullptr)
                source->StoreParentValues();
        }
    }
    std::unique_ptr<TBasicDataObject> alone;
    if (source == nullptr) {
        // The stand-alone object is held in its own pointer for the same reason as the parent:
        // source refers to it until the copy is done. A type that is no payment document ends with
        // 0.
        alone = CreateDataObject(typeId, false);
        source = dynamic_cast<TPaymentDocument*>(alone.get());
        if (source == nullptr)
            return 0;
        source->Id = id;
        source->LoadFrom(services.Database.Server(), 1);
    }
    return CopyPaymentDocument(services, *source, kind, parent);
}

uint32_t CopyPaymentDocument(const TApplicationServices& services, const TPaymentDocument& source,
                             int& kind, QWidget* parent) {
    const TDocumentKind sourceKind = source.GetKind();
    if (!IsPaymentDocKind(sourceKind))
        return 0;
    services.Editing.RequireEditor(sourceKind);
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(source.TypeId, false);
    auto* copy = dynamic_cast<TPaymentDocument*>(object.get());
    if (copy == nullptr)
        throw std::logic_error("no payment document class for type " +
                               std::to_string(source.TypeId));
    SetNewDocumentDates(*copy, services.Clock.Day());
    copy->CopyAsNew(source, false);
    copy->IsNew = true;

    // The copy is of one class or the other, so one of the two casts gives null and is skipped.
    // Clearing ListOwner keeps the copy out of the list its source belongs to.
    if (auto* receipt = dynamic_cast<TPaymentReceipt*>(copy))
        receipt->ListOwner = 0u;
    if (auto* form = dynamic_cast<TRemittanceForm*>(copy))
        form->ListOwner = 0u;
    TBasicDocumentData& data = RequiredPart(copy->GetData(), "document data");
    // Number, date and flags are set after CopyAsNew, so that nothing it brought over from the
    // source replaces them.
    data.Number = WideString();
    data.IssueDate = services.Clock.Moment();
    TPaymentDocumentData& payment = RequiredPart(copy->GetPaymentData(), "payment data");
    // The copy has no parent to take values from, so the parties and the amount must count as its
    // own.
    payment.RemitterFromInvoice = false;
    payment.RecipientFromInvoice = false;
    payment.AmountFromInvoice = false;

    const TEditorRun run = services.Editing.ShowEditor(sourceKind, copy, 0, parent);
    if (run.ModalResult != 1)
        return 0;
    kind = static_cast<int>(StoredKind(copy->GetKind()));
    return run.StoredId;
}

std::vector<std::u16string> PrintAttachedPaymentDocuments(const TApplicationServices& services,
                                                          const TBasicInvoice& document) {
    // The order of this list is the printing order: with receipts KW, KP and one remittance form,
    // the KP prints first, then the KW, then the form.
    return PrintPasses(services, document,
                       {TPrintPass::kIncoming, TPrintPass::kOutgoing, TPrintPass::kRemittance});
}

std::vector<std::u16string> PrintAttachedIncomingVouchers(const TApplicationServices& services,
                                                          const TBasicInvoice& document) {
    return PrintPasses(services, document, {TPrintPass::kIncoming});
}

std::vector<std::u16string> PrintAttachedOutgoingVouchers(const TApplicationServices& services,
                                                          const TBasicInvoice& document) {
    return PrintPasses(services, document, {TPrintPass::kOutgoing});
}

std::vector<std::u16string> PrintAttachedRemittanceForms(const TApplicationServices& services,
                                                         const TBasicInvoice& document) {
    return PrintPasses(services, document, {TPrintPass::kRemittance});
}

bool ShouldAutoCreateRemittance(const TMySettings& settings, const TBasicInvoice& document) {
    bool isSale = false;
    const uint32_t mode = PaymentModeOf(document, isSale);
    if (!isSale)
        return false;
    const int option = settings.RemittanceAutoCreateOption;
    // Option 1 answers to transfer, 2 to cash on delivery, 3 to both and 4 to a sale of any mode.
    // A transfer sale under option 3 gives true and under option 2 false; a sale without payment
    // terms has mode kPaySkip and gives true under option 4 alone. Other option values give false.
    return (mode == kPayTransfer && (option == 1 || option == 3)) ||
           (mode == kPayCashOnDelivery && (option == 2 || option == 3)) || option == 4;
}

bool ShouldAutoCreatePaymentReceipt(const TMySettings& settings, const TBasicInvoice& document) {
    bool isSale = false;
    const uint32_t mode = PaymentModeOf(document, isSale);
    if (!isSale)
        return false;
    const int option = settings.PaymentReceiptAutoCreateOption;
    // Option 1 asks for a sale paid in cash, option 2 takes any sale, and other values switch the
    // creation off. A transfer sale thus gives false under 1 and true under 2.
    return (mode == kPaidInCash && option == 1) || option == 2;
}
