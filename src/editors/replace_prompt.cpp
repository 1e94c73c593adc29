#include "editors/replace_prompt.h"

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/text_utils.h"
#include "framework/objects/object_factory.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/payment_document.h"
#include "platform/translation/lookup.h"
#include "shell/calendar_wnd.h"
#include "shell/date_formats.h"
#include "shell/message_boxes.h"
#include "shell/services/document_service_requests.h"

namespace {

// The party a document was issued to: the buyer of a sale document, the
// other party of a payment document; on one line.
std::u16string BuyerText(const TBasicDocument& document) {
    std::u16string text;
    if (const auto* payment = dynamic_cast<const TPaymentDocument*>(&document))
        text = payment->GetCustomerText();
    else if (const TCustomer* purchaser = document.GetPurchaser())
        text = purchaser->Name.GetValue();
    return ReplaceLineBreaksW(text, u", ");
}

// One line naming the stored document (type, id): kind, number, date of
// issue, buyer.
std::u16string DescribeStoredDocument(const char* section, uint32_t typeId, uint32_t id) {
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(typeId, false);
    auto* document = dynamic_cast<TBasicDocument*>(object.get());
    if (document == nullptr)
        return {};
    document->Id = id;
    document->Load(0);
    const TBasicDocumentData* data = document->GetData();
    if (data == nullptr)
        return {};
    const QString date = FormatShortDate(DateTimeToQDate(data->IssueDate.GetValue()));
    const translation::TGlsArgsW& args =
        GLS_StrArgsW(GetDocumentTypeCaption(document->GetKind()), data->Number.GetValue(),
                     date.toStdU16String(), BuyerText(*document));
    return GLS_LngStrW(section, "ReplacedDocument", args, 4);
}

}  // namespace

bool AskToReplaceDocumentsWithNumber(const char* section, const TBasicDocument& document,
                                     bool& replace) {
    replace = false;
    const std::vector<std::pair<uint32_t, uint32_t>> others =
        RequestOtherDocumentsWithSeqNo(document);
    if (others.empty())
        return true;
    std::u16string list;
    for (const auto& [typeId, id] : others) {
        if (!list.empty())
            list += u"\n";
        list += DescribeStoredDocument(section, typeId, id);
    }
    const translation::TGlsArgsW& args = GLS_StrArgsW(document.GetData()->Number.GetValue(), list);
    const std::u16string prompt = GLS_LngLinesW(section, "ReplacePrompt", u"\n", args, 2);
    if (MsgBox(prompt, kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return false;
    replace = true;
    return true;
}
