#pragma once

// What refers to sale documents about to be deleted, so that the delete
// question can name it and say what becomes of it: the corrections (invoices
// and notes) that name a document's number as the number they correct, which
// stay stored with their own copy of that number, and the payment documents
// (cash vouchers, remittance forms) attached to a document, which a plain
// delete detaches and a delete with additionals deletes with it.
//
// Reads from the server it is handed; its errors (Network::EDatabaseError)
// pass to the caller. GUI thread only.

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace Network {
class TRequestServer;
}  // namespace Network

struct TDeleteDependents {
    // "Correcting invoice FK/1 (corrects FV/1)", one per correction.
    std::vector<QString> Corrections;
    // "Payment receipt (incoming) KP/1 (of FV/1)", one per payment document.
    std::vector<QString> PaymentDocuments;

    bool Empty() const { return Corrections.empty() && PaymentDocuments.empty(); }
};

// The dependents of the stored documents (object type, id) of `server`'s
// database. A correction that is itself among the documents is not listed.
TDeleteDependents FindDeleteDependents(Network::TRequestServer& server,
                                       const std::vector<std::pair<uint32_t, uint32_t>>& documents);

// Answers of AskDocumentsDelete.
enum class TDeleteAnswer { kKeep, kDelete, kDeleteWithAdditionals };

// Asks whether to delete `count` selected documents, naming the dependents
// and what happens to them. Without payment documents (or when
// `withAdditionals` was chosen already) a question of two buttons: the
// delete (with additionals when asked so) or keeping the documents; with
// payment documents and a plain delete, three: "Delete" (they stay,
// detached), "Delete with additionals" (they go too) and keeping everything.
// Keeping is the default and the answer of Escape.
TDeleteAnswer AskDocumentsDelete(int count, const TDeleteDependents& dependents,
                                 bool withAdditionals);
