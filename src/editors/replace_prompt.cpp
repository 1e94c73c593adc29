#include "editors/replace_prompt.h"

#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/text_utils.h"
#include "model/document_digest.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_service_requests.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// One line naming the stored document (type, id): kind, number, date of
// issue, and the party it was issued to on one line.
std::u16string DescribeStoredDocument(const char* section, uint32_t typeId, uint32_t id) {
    const std::optional<TDocumentDigest> document = LoadDocumentDigest(typeId, id);
    if (!document)
        return {};
    const QString date = FormatShortDate(DateTimeToQDate(document->IssueDate));
    const translation::TGlsArgsW& args =
        GLS_StrArgsW(GetDocumentTypeCaption(document->Kind), document->Number,
                     date.toStdU16String(), ReplaceLineBreaksW(document->Purchaser, u", "));
    return GLS_LngStrW(section, "ReplacedDocument", args, 4);
}

}  // namespace

bool AskToReplaceDocumentsWithNumber(const char* section, const TBasicDocument& document,
                                     bool& replace, const TFieldPlace& number) {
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
    const translation::TGlsArgsW& args = GLS_StrArgsW(DigestOf(document).Number, list);
    const std::u16string prompt = GLS_LngLinesW(section, "ReplacePrompt", u"\n", args, 2);
    if (AskAboutField(QString::fromStdU16String(prompt), kMbYesNo | kMbIconQuestion | kMbDefButton2,
                      number, kIdYes) != kIdYes)
        return false;
    replace = true;
    return true;
}
