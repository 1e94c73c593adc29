#pragma once

// The client side of the document services of the database (action 51 with
// a sub-code): the next document number, the first and last date of issue
// and the count of the sale and of the payment documents, the document a
// payment document is attached to, and detaching the payment documents of a
// deleted document. Plus three small helpers every document window needs:
// the caption of a document kind, a file name for a document and whether a
// kind can have payment documents.
//
// Each request clears the current request of the database client it is
// handed (the one of the database the caller works on), adds its items in a
// fixed order and posts it through that client; a failed request (a refusal, a malformed
// reply) throws Network::EDatabaseError, which none of these functions
// catches. GUI thread only: the client keeps one current request.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"
#include "model/document_kind.h"

class TBasicDocument;
class TMySettings;

namespace Network {
class TDatabaseClient;
}  // namespace Network

// The number of the last stored document of the kind's series (the kinds
// whose templates in the settings read alike), from which the user goes on
// numbering; empty when the database has none ("NULL").
std::string RequestAutoSerialNo(Network::TDatabaseClient& client, const TMySettings& settings,
                                int kind);
// The next number of the kind under the numbering template (prefix and
// suffix UTF-8, the running number at least `width` digits) for the date,
// as the database answers it, counting the documents of the kinds of
// `series` (the kinds numbered alike, see KindsSharingSeries) as well.
// Callers pass kinds 1 to 13 only.
std::string RequestTemplateSerialNo(Network::TDatabaseClient& client, int kind, TDateTime date,
                                    const std::string& prefix, const std::string& suffix, int width,
                                    const std::vector<int>& series = {});

// The first and last date of issue among the stored sale documents (kinds 1
// to 10) / payment documents (11 to 13). The null date twice when there is
// none, and also for a reply of any other number of lines than two.
void RequestSaleDocumentsDateRange(Network::TDatabaseClient& client, TDateTime& first,
                                   TDateTime& last);
void RequestSlipsDateRange(Network::TDatabaseClient& client, TDateTime& first, TDateTime& last);
// The years in which stored sale documents were issued, ascending; lines of
// the reply that hold no year are skipped.
std::vector<int> RequestSaleDocumentYears(Network::TDatabaseClient& client);

// The number of stored sale documents / payment documents; 0 for a reply
// that holds no number. With a kind other than 0, of the sale documents of
// that kind only.
int32_t RequestSaleDocumentCount(Network::TDatabaseClient& client, int kind = 0);
int32_t RequestSlipCount(Network::TDatabaseClient& client);

// The document whose invoice data part has the id `invoiceDataId` (the
// document a payment document of that part's lists is attached to). True,
// with its type and id, when the reply holds exactly two numbers joined by
// ";" (both 0 when no document has that part); false, both outputs 0, for
// any other reply.
bool RequestParentDocument(Network::TDatabaseClient& client, uint32_t invoiceDataId,
                           uint32_t& typeId, uint32_t& objectId);

// Clears the client's current request and fills it, without posting, for a
// question about the document's number (action 51 with `exAction`: the
// number, the document's id and type), so that the caller posts it the way
// the answer needs.
// The number's kind goes with it, and the other kinds whose templates in
// the settings read alike: only documents of that series count as bearing
// the number.
void PrepareDocumentNumberRequest(Network::TDatabaseClient& client, const TMySettings& settings,
                                  int32_t exAction, const TBasicDocument& document);

// The stored documents of the document's series, itself aside, that bear its
// number (sub-action 15): their type and id, in store order. Throws
// EDatabaseError when the request fails.
std::vector<std::pair<uint32_t, uint32_t>> RequestOtherDocumentsWithSeqNo(
    Network::TDatabaseClient& client, const TMySettings& settings, const TBasicDocument& document);

// Has the database detach the payment documents attached to the deleted
// document (type, id); the reply is ignored.
void NotifyDocumentDeleted(Network::TDatabaseClient& client, uint32_t typeId, uint32_t objectId);

// The caption of a document kind in the GUI language (section DBALIASES);
// empty for a value that is no kind.
std::u16string GetDocumentTypeCaption(TDocumentKind kind);

// The base name of the document's PDF files and e-mail attachments (UTF-8):
// its number, then "_" and the recipient's tax number with only its letters
// and digits when that is not blank; each of < > * ? \ / ' : ; " made "_".
std::string GetDocumentFileName(const TBasicDocument& document);

// False for the correcting note (4) and the daily report (10), true for
// every other kind.
bool DocumentTypeHasPaymentDocuments(TDocumentKind kind);
