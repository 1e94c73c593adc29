/*
 * Turns questions about stored documents into requests to the database and reads the text replies
 * back into dates, counts, ids and numbers. ServiceRequest starts each one in the client's single
 * current request, the function adds its own items, and PostText or PostToStrings sends it. Since
 * that request is shared state, items must be added after ServiceRequest and before the post, with
 * no other request begun in between. The last three functions send nothing and work on the
 * document or its kind alone.
 */
#include "shell/services/document_service_requests.h"

#include <array>
#include <vector>

#include "database/db_server.h"
#include "framework/core/ascii_text.h"
#include "framework/core/service_request_keys.h"
#include "framework/core/text_utils.h"
#include "framework/network/database_client.h"
#include "framework/network/request_keys.h"
#include "model/document_digest.h"
#include "model/document_kind.h"
#include "model/tax_identifiers.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"

namespace {

// Request items are UTF-16 text, so numbers travel as plain decimal digits: 51 becomes "51".
WideString Number(int64_t value) {
    return textconv::Utf8ToUtf16(std::to_string(value));
}

// The client's current request, cleared and opened with action 51 and the
// sub-code.
Network::TRequest& ServiceRequest(Network::TDatabaseClient& client, int32_t exAction) {
    Network::TRequest& request = client.Request();
    // Clearing first keeps items of the previous request from travelling with this one. The
    // returned reference is to the client's own request, so whatever the caller adds is part of
    // the next post.
    request.Clear();
    request.Add(Network::Keys::kAction, Number(Network::Action::kExtended));
    request.Add(Network::Keys::kExAction, Number(exAction));
    return request;
}

void RequestDateRange(Network::TDatabaseClient& client, int32_t exAction, TDateTime& first,
                      TDateTime& last) {
    ServiceRequest(client, exAction);
    std::vector<std::string> lines;
    client.PostToStrings(lines);
    // Set only after the post: when that throws, the caller's two dates keep the values they had.
    first = kNullDate;
    last = kNullDate;
    // The reply is one date per line, first then last. With any other line count neither line is
    // read, so the two dates are always both taken from the reply or both null.
    if (lines.size() == 2) {
        first = ISOTextToDate(lines[0]);
        last = ISOTextToDate(lines[1]);
    }
}

// For counts that need no item beyond the sub-code; a count with a filter has to build its request
// itself, as RequestSaleDocumentCount does.
int32_t RequestCount(Network::TDatabaseClient& client, int32_t exAction) {
    ServiceRequest(client, exAction);
    return SafeStrToInt(client.PostText());
}

// Adds the kinds numbered in one series with `kind` under the templates,
// the kind itself aside, when there are any.
void AddSeriesKinds(Network::TRequest& request, int kind, const std::vector<int>& series) {
    // Kind 3 with the series 1, 3, 5 gives "1;5". The kind itself is left out because the callers
    // send it in an item of its own.
    std::string list;
    for (const int other : series) {
        if (other == kind)
            continue;
        list += (list.empty() ? "" : ";") + std::to_string(other);
    }
    // A series that is empty or holds only the kind itself adds no item at all, rather than an
    // empty one.
    if (!list.empty())
        request.Add(RequestKeys::kSeriesDocumentTypes, textconv::Utf8ToUtf16(list));
}

// SerialNoTemplates must be set in the settings, as it is dereferenced here.
std::vector<int> SettingsSeries(const TMySettings& settings, int kind) {
    return settings.SerialNoTemplates->KindsSharingSeries(kind);
}

}  // namespace

void PrepareDocumentNumberRequest(Network::TDatabaseClient& client, const TMySettings& settings,
                                  int32_t exAction, const TBasicDocument& document) {
    const TDocumentDigest digest = DigestOf(document);
    Network::TRequest& request = ServiceRequest(client, exAction);
    // The same stored kind goes into the request and into the series lookup. AddSeriesKinds
    // compares against it, so using digest.Kind in one of the two places could list the document's
    // own kind among the others.
    const auto kind = static_cast<int>(StoredKind(digest.Kind));
    request.Add(RequestKeys::kReferentialSeqNo, digest.Number);
    request.Add(RequestKeys::kReferentialDocumentId, Number(digest.Id));
    request.Add(RequestKeys::kReferentialObjectType, Number(digest.Type));
    request.Add(RequestKeys::kReferentialDocumentKind, Number(kind));
    AddSeriesKinds(request, kind, SettingsSeries(settings, kind));
}

std::vector<std::pair<uint32_t, uint32_t>> RequestOtherDocumentsWithSeqNo(
    Network::TDatabaseClient& client, const TMySettings& settings, const TBasicDocument& document) {
    PrepareDocumentNumberRequest(client, settings, Network::ExAction::kOtherDocumentsWithSeqNo,
                                 document);
    std::vector<std::string> lines;
    client.PostToStrings(lines);
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (const std::string& line : lines) {
        // Each line is a type and an id: "2;17" yields the pair (2, 17), while a line without a
        // separator is passed over.
        const size_t separator = line.find(';');
        if (separator == std::string::npos)
            continue;
        const int typeId = SafeStrToInt(line.substr(0, separator));
        const int id = SafeStrToInt(line.substr(separator + 1));
        // Checked while still signed, since a negative number cast to uint32_t would turn into a
        // large, seemingly valid id.
        if (typeId > 0 && id > 0)
            found.emplace_back(static_cast<uint32_t>(typeId), static_cast<uint32_t>(id));
    }
    return found;
}

std::string RequestAutoSerialNo(Network::TDatabaseClient& client, const TMySettings& settings,
                                int kind) {
    Network::TRequest& request = ServiceRequest(client, Network::ExAction::kLastSeqNo);
    request.Add(RequestKeys::kDocumentType, Number(kind));
    AddSeriesKinds(request, kind, SettingsSeries(settings, kind));
    std::string reply = client.PostText();
    // The database's word for "no value" must not reach the user as if it were a document number.
    if (reply == Network::ReplyWords::kNull)
        reply.clear();
    return reply;
}

std::string RequestTemplateSerialNo(Network::TDatabaseClient& client, int kind, TDateTime date,
                                    const std::string& prefix, const std::string& suffix, int width,
                                    const std::vector<int>& series) {
    Network::TRequest& request = ServiceRequest(client, Network::ExAction::kNextSeqNoFromTemplate);
    request.Add(RequestKeys::kDocumentType, Number(kind));
    request.Add(RequestKeys::kDocumentDate, textconv::Utf8ToUtf16(DateToISOText(date)));
    request.Add(RequestKeys::kSeqNoPrefix, textconv::Utf8ToUtf16(prefix));
    request.Add(RequestKeys::kSeqNoSuffix, textconv::Utf8ToUtf16(suffix));
    request.Add(RequestKeys::kSeqNoPadding, Number(width));
    // Here the series comes from the caller and not from the settings, so this function needs no
    // TMySettings. The reply is handed back exactly as received.
    AddSeriesKinds(request, kind, series);
    return client.PostText();
}

void RequestSaleDocumentsDateRange(Network::TDatabaseClient& client, TDateTime& first,
                                   TDateTime& last) {
    RequestDateRange(client, Network::ExAction::kSaleDocumentsDateRange, first, last);
}

void RequestSlipsDateRange(Network::TDatabaseClient& client, TDateTime& first, TDateTime& last) {
    RequestDateRange(client, Network::ExAction::kPaymentDocumentsDateRange, first, last);
}

int32_t RequestSaleDocumentCount(Network::TDatabaseClient& client, int kind) {
    Network::TRequest& request = ServiceRequest(client, Network::ExAction::kSaleDocumentCount);
    // Kind 0 leaves the item out, which makes the database count the sale documents of all kinds.
    if (kind != 0)
        request.Add(RequestKeys::kDocumentType, Number(kind));
    return SafeStrToInt(client.PostText());
}

std::vector<int> RequestSaleDocumentYears(Network::TDatabaseClient& client) {
    ServiceRequest(client, Network::ExAction::kSaleDocumentYears);
    std::vector<std::string> lines;
    client.PostToStrings(lines);
    std::vector<int> years;
    for (const std::string& line : lines) {
        const int year = SafeStrToInt(line);
        // Text that is no number reads as 0 and is dropped here; the order of the reply is kept.
        if (year > 0)
            years.push_back(year);
    }
    return years;
}

int32_t RequestSlipCount(Network::TDatabaseClient& client) {
    return RequestCount(client, Network::ExAction::kPaymentDocumentCount);
}

bool RequestParentDocument(Network::TDatabaseClient& client, uint32_t invoiceDataId,
                           uint32_t& typeId, uint32_t& objectId) {
    // Zeroed before the post, so both outputs are 0 even when the request throws.
    typeId = 0;
    objectId = 0;
    Network::TRequest& request =
        ServiceRequest(client, Network::ExAction::kParentOfPaymentDocument);
    request.Add(Network::Keys::kId, Number(invoiceDataId));
    std::vector<WideString> pieces;
    // "3;42" splits into two pieces and gives type 3, id 42. "0;0" also returns true, so a caller
    // has to look at the ids to learn whether a document was found.
    if (SplitText(u';', textconv::Utf8ToUtf16(client.PostText()), pieces) != 2)
        return false;
    typeId = static_cast<uint32_t>(SafeStrToInt(pieces[0]));
    objectId = static_cast<uint32_t>(SafeStrToInt(pieces[1]));
    return true;
}

void NotifyDocumentDeleted(Network::TDatabaseClient& client, uint32_t typeId, uint32_t objectId) {
    Network::TRequest& request = ServiceRequest(client, Network::ExAction::kDetachPaymentDocuments);
    request.Add(Network::Keys::kId, Number(objectId));
    request.Add(Network::Keys::kObjectType, Number(typeId));
    // Posting is what carries out the detaching; only the reply text is dropped, and a failed
    // request still throws to the caller.
    client.PostText();
}

std::u16string GetDocumentTypeCaption(TDocumentKind kind) {
    // Stays null for a value without a case below, which then gets an empty caption. A new
    // document kind therefore needs its own case here.
    const char* key = nullptr;
    switch (kind) {
        case kDocVat:
            key = "DOCUMENT_VAT";
            break;
        case kDocVatMp:
            key = "DOCUMENT_VAT_MP";
            break;
        case kDocVatRR:
            key = "DOCUMENT_VAT_RR";
            break;
        case kDocCorrectionNote:
            key = "DOCUMENT_NOTE";
            break;
        case kDocCorrectionInvoice:
            key = "DOCUMENT_CRT";
            break;
        case kDocProForma:
            key = "DOCUMENT_PROFORMA";
            break;
        case kDocReceipt:
            key = "DOCUMENT_RECEIPT";
            break;
        case kDocInternal:
            key = "DOCUMENT_INTERNAL";
            break;
        case kDocMargin:
            key = "DOCUMENT_MARGIN";
            break;
        case kDocDailyReport:
            key = "DOCUMENT_DAILY";
            break;
        case kDocKP:
            key = "DOCUMENT_KP";
            break;
        case kDocKW:
            key = "DOCUMENT_KW";
            break;
        case kDocRemittance:
            key = "DOCUMENT_REMITTANCE";
            break;
    }
    return key != nullptr ? GLS_LngStrW("DBALIASES", key) : std::u16string();
}

std::string GetDocumentFileName(const TBasicDocument& document) {
    const TDocumentDigest digest = DigestOf(document);
    std::string name = textconv::Utf16ToUtf8(digest.Number);
    const std::string taxId = textconv::Utf16ToUtf8(digest.RecipientVatId);
    // The trimmed copy serves only this test, so a tax number of blanks adds no trailing "_".
    if (!TrimAsciiBlanks(taxId).empty())
        name += "_" + NormalizeTaxId(taxId);
    // Applied to the joined name, since document numbers often contain slashes: number "12/2024"
    // with tax number "123-45-67" gives "12_2024_1234567".
    return SafeFileName(name);
}

bool DocumentTypeHasPaymentDocuments(TDocumentKind kind) {
    return IsNotNoteOrDailyKind(kind);
}
