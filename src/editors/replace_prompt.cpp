/*
 * Puts together and asks a single question before a save, and reports the answer to its caller,
 * which is left to do the replacing. The server is asked for other stored documents with the same
 * number; each hit becomes a block of text, made from a short digest of the document and, for
 * invoices, from a full load that reveals what hangs on it. The blocks are joined into one prompt,
 * so the user decides about all hits at once. The outcome travels two ways: the return value says
 * whether the save may go on, and `replace` whether stored documents are to give way.
 */
#include "editors/replace_prompt.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/payment_questions.h"
#include "framework/core/text_utils.h"
#include "framework/network/database_client.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_list.h"
#include "model/base_document.h"
#include "model/document_digest.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_document.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_service_requests.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// What goes with a stored invoice when it is deleted, one line each: its
// cash vouchers and remittance forms (kind and number), and its payments
// (how many, and their sum in its currency). Nothing for other documents.
std::u16string DescribeDependents(Network::TRequestServer& server, const char* section,
                                  uint32_t typeId, uint32_t id) {
    // The dynamic cast is the filter: a type that is no invoice, or for which no object was made,
    // yields null and ends in an empty text before anything is loaded.
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(typeId, false);
    auto* invoice = dynamic_cast<TBasicInvoice*>(object.get());
    if (invoice == nullptr)
        return {};
    // The fresh object knows no more than its type, so the id has to be set before the load.
    invoice->Id = id;
    invoice->LoadFrom(server, 1);
    std::u16string slips;
    int count = 0;
    // The casts give the two differently typed lists one common type, which the braced list needs.
    // Either list may be null; the inner loop's condition tests for that.
    for (const TBasicObjectList* list :
         {static_cast<const TBasicObjectList*>(invoice->GetPaymentReceipts()),
          static_cast<const TBasicObjectList*>(invoice->GetRemittanceForms())}) {
        for (int32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
            const auto* slip = dynamic_cast<const TPaymentDocument*>(list->GetItem(i));
            if (slip == nullptr || slip->IsDeleted || slip->GetData() == nullptr)
                continue;
            // The count goes up before the test, so the separator precedes the second slip and
            // later ones. Two slips numbered 7 and 8 give "caption 7, caption 8" and a count of 2;
            // a slip without a number is named by its caption alone.
            if (++count > 1)
                slips += u", ";
            slips += GetDocumentTypeCaption(slip->GetKind());
            if (!slip->GetData()->Number.GetValue().empty())
                slips += u" " + slip->GetData()->Number.GetValue();
        }
    }
    std::u16string text;
    // The text starts with its own line break, so that the caller can append it straight to the
    // document's line.
    if (count > 0)
        text += u"\n" +
                GLS_LngStrW(section, "ReplacedSlips",
                            GLS_StrArgsW(textconv::Utf8ToUtf16(std::to_string(count)), slips), 2);
    const TPaymentsList* payments = invoice->GetPayments();
    // What the payments deleted with it come to: their own sum.
    const std::optional<TPaymentStanding> standing =
        payments != nullptr ? PaymentsStanding(*payments) : std::nullopt;
    // Without a standing the whole payments line is left out, rather than showing a count with no
    // sum.
    if (payments != nullptr && payments->GetActiveCount() != 0 && standing) {
        const uint32_t currency =
            invoice->GetData() != nullptr ? invoice->GetData()->Currency.GetValue() : 0;
        text +=
            u"\n" +
            GLS_LngStrW(
                section, "ReplacedPayments",
                GLS_StrArgsW(textconv::Utf8ToUtf16(std::to_string(payments->GetActiveCount())),
                             PaymentAmountText(server, standing->Paid, currency).toStdU16String()),
                2);
    }
    return text;
}

// The lines naming the stored document (type, id): kind, number, date of
// issue, and the party it was issued to on one line; then what is deleted
// with it.
std::u16string DescribeStoredDocument(Network::TRequestServer& server, const char* section,
                                      uint32_t typeId, uint32_t id) {
    const std::optional<TDocumentDigest> document = LoadDocumentDigest(server, typeId, id);
    // Without a digest there is no line for the document, and its dependents are not looked up
    // either.
    if (!document)
        return {};
    const QString date = FormatShortDate(DateTimeToQDate(document->IssueDate));
    // The purchaser may fill several lines; joining them with ", " keeps the document on one line
    // of the prompt. The 4 passed below matches the four values here, so a value added here
    // changes both.
    const translation::TGlsArgsW& args =
        GLS_StrArgsW(GetDocumentTypeCaption(document->Kind), document->Number,
                     date.toStdU16String(), ReplaceLineBreaksW(document->Purchaser, u", "));
    const std::u16string line = GLS_LngStrW(section, "ReplacedDocument", args, 4);
    return line + DescribeDependents(server, section, typeId, id);
}

}  // namespace

bool AskToReplaceDocumentsWithNumber(Network::TDatabaseClient& client, const TMySettings& settings,
                                     const char* section, const TBasicDocument& document,
                                     bool& replace, const TFieldPlace& number) {
    // Cleared before the first request, so that a decline, an empty result or an exception leaves
    // it false.
    replace = false;
    const std::vector<std::pair<uint32_t, uint32_t>> others =
        RequestOtherDocumentsWithSeqNo(client, settings, document);
    if (others.empty())
        return true;
    std::u16string list;
    for (const auto& [typeId, id] : others) {
        // The break goes between blocks, so the list neither starts nor ends with one of its own.
        if (!list.empty())
            list += u"\n";
        list += DescribeStoredDocument(client.RequiredServer(), section, typeId, id);
    }
    // The number comes from a digest, as do those of the stored documents, so both sides of the
    // question show it in the same form.
    const translation::TGlsArgsW& args = GLS_StrArgsW(DigestOf(document).Number, list);
    const std::u16string prompt = GLS_LngLinesW(section, "ReplacePrompt", u"\n", args, 2);
    // An answer other than Yes counts as a refusal, and the caller must then give up the save.
    if (AskAboutField(QString::fromStdU16String(prompt), kMbYesNo | kMbIconQuestion | kMbDefButton2,
                      number, kIdYes) != kIdYes)
        return false;
    replace = true;
    return true;
}
