#pragma once

// What the lists, registers, pick windows, number prompts and services ask
// of a document, without the document classes: its kind, number, dates,
// currency, totals, the party it was issued to and whether it is a
// duplicate. DigestOf reads it from a document object (a loaded one, or the
// one an editor holds); LoadDocumentDigest loads a stored document for it.

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "model/document_kind.h"

// Net, tax and gross of a document in its currency.
struct TDocumentTotals {
    Money Net = 0;
    Money Tax = 0;
    Money Gross = 0;
};

struct TDocumentDigest {
    uint32_t Type = 0;  // the head's object type code
    uint32_t Id = 0;
    // As stored: a value that is no kind (DocumentKindOf) stays what it is.
    TDocumentKind Kind{};
    std::u16string Number;
    TDateTime IssueDate = kNullDate;
    // The date of sale of a sale document; kNullDate for other documents.
    TDateTime SaleDate = kNullDate;
    uint32_t Currency = 0;
    // The totals of a sale document or correction; zero for other documents.
    TDocumentTotals Totals;
    // The party the document was issued to: the purchaser of a sale
    // document, the other party of a payment document (its lines as
    // stored); empty when it names none.
    std::u16string Purchaser;
    // The tax id of the recipient snapshot; empty without one.
    std::u16string RecipientVatId;
    bool Duplicate = false;
};

class TBasicDocument;
namespace Network {
class TRequestServer;
}

// The digest of the document; a document without its data part gives only
// its type and id.
TDocumentDigest DigestOf(const TBasicDocument& document);
// The digest of the stored document of the type and id, loaded whole from
// `server`; nullopt when the type is no document's or the document has no
// data part. Throws what loading throws (Network::EDatabaseError).
std::optional<TDocumentDigest> LoadDocumentDigest(Network::TRequestServer& server, uint32_t type,
                                                  uint32_t id);
