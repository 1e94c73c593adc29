#pragma once

// The services of action 51 that answer questions about the stored
// documents as a whole (sub-actions 5 to 11, 14 and 15): whether another
// document of the same kind bears a number, which documents those are,
// deleting them, the first and last date of issue and the count of the sale
// and of the payment documents (the count of one kind when the request
// names a document kind), the years that hold sale documents, and the
// invoice a payment document belongs to; and the lookups they share with
// the payment services.

#include <cstdint>
#include <string>
#include <vector>

#include "database/db_server.h"
#include "framework/network/post_array.h"
#include "framework/storage/reverse_index.h"

namespace Network {

// Registers sub-actions 5 to 11, 14 and 15 with the server.
void RegisterDocumentServices(TDBServer& server);

// The data parts (type 6, their ids) of the stored documents of `kind`,
// duplicates aside, whose number equals `number` exactly (letter case
// counts), in store order; the data part of the stored document (type, id)
// itself is left out. A document that is not stored has no data part to
// leave out. Each kind numbers its documents in a series of its own, so a
// document of another kind never counts as bearing the number; kind 0
// finds nothing.
std::vector<TDBServer::TObjectCoordinates> FindOtherDocumentsWithSeqNo(
    Dbstorage::TDBStorage& storage, uint32_t documentId, int32_t documentType,
    const std::string& number, uint32_t kind);

// The same for the documents of any of `kinds`, the kinds numbered in one
// series (their templates read alike); kinds 0 are left out, and none left
// finds nothing.
std::vector<TDBServer::TObjectCoordinates> FindOtherDocumentsWithSeqNo(
    Dbstorage::TDBStorage& storage, uint32_t documentId, int32_t documentType,
    const std::string& number, const std::vector<uint32_t>& kinds);

// The kinds of the series a number request is about: RequestedSeqNoKind,
// then each kind of the request's "seriesdocumenttypes" (";"-separated) not
// yet named. Throws ECodedError kInvalidRequest as RequestedSeqNoKind does,
// and for a series entry that names no kind.
std::vector<uint32_t> RequestedSeriesKinds(const Dbstorage::TDBStorage& storage,
                                           const TPostArray& params, int32_t documentType,
                                           uint32_t documentId);

// The kind whose series a number request (sub-actions 5, 6 and 15) is
// about: the request's "referentialdocumentkind" when it names one, else
// the kind of the stored document (type, id). Throws ECodedError
// kInvalidRequest when the request names a kind that documents of the type
// cannot have, or names none for a document that is not stored: without a
// kind no document may be taken for another's.
uint32_t RequestedSeqNoKind(const Dbstorage::TDBStorage& storage, const TPostArray& params,
                            int32_t documentType, uint32_t documentId);

// The document whose head holds the data part's id in field 122, searching
// the stores of regular invoices, receipts, margin invoices, daily reports,
// correction notes, RR invoices, correction invoices, cash vouchers and
// remittance forms in that order; {0, 0} when none does.
TDBServer::TObjectCoordinates FindDocumentByData(const Dbstorage::TDBStorage& storage,
                                                 uint32_t dataId);

// Records in the index the invoice heads of the stores of regular, RR and
// margin invoices, receipts and correction invoices, in that order, under
// their field 152 (the id of their invoice data part).
void BuildInvoiceDataIndex(Dbstorage::TReverseSimpleIndex& index);

// The invoice whose head holds the invoice data part's id in field 152, over
// the stores of regular, RR and margin invoices, receipts and correction
// invoices (the later wins when two hold it); {0, 0} when none does.
TDBServer::TObjectCoordinates FindInvoiceByInvoiceData(const Dbstorage::TDBStorage& storage,
                                                       uint32_t invoiceDataId);

}  // namespace Network
