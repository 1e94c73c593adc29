/*
 * Works out what else is touched when sale documents are deleted, and puts the question to the
 * user. FindDeleteDependents loads each document, notes its number and collects its attached
 * payment documents. It then searches the two stores of corrections for rows naming one of those
 * numbers, which is why all documents have to be loaded before the first search.
 * AskDocumentsDelete turns the collected lines into one text and maps the pressed button to an
 * answer; it deletes nothing itself.
 */
#include "registers/delete_dependents.h"

#include <QStringList>
#include <memory>
#include <string>

#include "database/report_and_correction_queries.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "model/base_document.h"
#include "model/payment_document.h"
#include "platform/translation/lookup.h"
#include "registers/document_list_fields.h"
#include "shell/services/document_service_requests.h"
#include "shell/toolkit/message_boxes.h"

namespace {

constexpr uint32_t kCorrectedNumberField = 642;

QString ListText(const char* key) {
    return QString::fromStdString(GLS_LngStr(kInvoicesListSection, key));
}

QString KindCaption(TDocumentKind kind) {
    return QString::fromStdU16String(GetDocumentTypeCaption(kind));
}

// "<kind> <number> (<relation> <parent>)".
QString Named(TDocumentKind kind, const QString& number, const char* relationKey,
              const QString& parent) {
    // The arg overload with several strings replaces all markers in one pass, so a document number
    // that happens to contain "%1" is not expanded again.
    return ListText("DependentNamed").arg(KindCaption(kind), number, ListText(relationKey), parent);
}

// What is kept of a document once its loaded object is gone: Type and Id recognise a correction
// that is being deleted too, and Number is compared with the number a correction names.
struct TDeleted {
    uint32_t Type = 0;
    uint32_t Id = 0;
    TDocumentKind Kind{};
    QString Number;
};

void AddPaymentDocuments(const TBasicInvoice& document, const QString& number,
                         std::vector<QString>& found) {
    // Shared by both lists of a document; a null list counts as empty.
    auto add = [&](const TBasicObjectList* list) {
        if (list == nullptr)
            return;
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            const auto* payment = dynamic_cast<const TPaymentDocument*>(list->GetItem(i));
            // A failed cast, an entry marked deleted and one without data are all passed over. The
            // data check also guards the read of Number below.
            if (payment == nullptr || payment->IsDeleted || payment->GetData() == nullptr)
                continue;
            found.push_back(Named(payment->GetKind(),
                                  QString::fromStdU16String(payment->GetData()->Number.GetValue()),
                                  "DependentOf", number));
        }
    };
    add(document.GetPaymentReceipts());
    add(document.GetRemittanceForms());
}

// The corrections of one store (invoices or notes) that name a deleted
// document's number.
void AddCorrections(Network::TRequestServer& server, int32_t queryKind, uint32_t correctionType,
                    TDocumentKind correctionKind, const std::vector<TDeleted>& deleted,
                    std::vector<QString>& found) {
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(queryKind);
    const std::vector<std::string> everyDate = {"", "", "0"};
    query.SetConditions(&everyDate);
    query.Execute();
    // The result belongs to the query object, so this pointer is good only while query lives.
    const TSelectResult* result = query.Result.get();
    if (result == nullptr)
        return;
    // Columns are found by field id, not by position, so their order in the result doesn't matter;
    // -1 means not found.
    int32_t numberColumn = -1;
    int32_t correctedColumn = -1;
    int32_t idColumn = -1;
    for (int32_t c = 0; c < result->GetColumnCount(); ++c) {
        if (result->GetColumn(c) == kDocumentNumberField)
            numberColumn = c;
        else if (result->GetColumn(c) == kCorrectedNumberField)
            correctedColumn = c;
        else if (result->GetColumn(c) == kSaleDocumentIdField)
            idColumn = c;
    }
    // Both numbers are essential, one to match and one to name the correction. A missing id column
    // is tolerated: the id then reads as 0 below.
    if (numberColumn < 0 || correctedColumn < 0)
        return;
    for (int32_t r = 0; r < result->GetRecordCount(); ++r) {
        const TSelectRecord* row = result->GetRecord(r);
        const QString corrected =
            QString::fromStdU16String(row->GetField(correctedColumn).ValueString()).trimmed();
        // Without this, a correction that names no number would match a deleted document whose own
        // number is blank.
        if (corrected.isEmpty())
            continue;
        const uint32_t id = idColumn >= 0 ? row->GetField(idColumn).GetAsUnsigned() : 0;
        // Set when this correction is itself among the documents. Type and id must both agree,
        // because an invoice and a note may carry the same id.
        bool goesToo = false;
        for (const TDeleted& document : deleted)
            goesToo = goesToo || (document.Type == correctionType && document.Id == id);
        if (goesToo)
            continue;
        // Documents of the correction's own type are no candidates, but a correcting note can
        // still match a deleted correcting invoice. The first match ends the search, so a
        // correction gives one line even if two deleted documents share a number. With FV/1 and
        // FV/2 deleted, a row naming " FV/1 " is trimmed, matches the first and is listed once.
        for (const TDeleted& document : deleted) {
            if (document.Type == correctionType || document.Number.trimmed() != corrected)
                continue;
            found.push_back(
                Named(correctionKind,
                      QString::fromStdU16String(row->GetField(numberColumn).ValueString()),
                      "DependentCorrects", corrected));
            break;
        }
    }
}

}  // namespace

TDeleteDependents FindDeleteDependents(
    Network::TRequestServer& server, const std::vector<std::pair<uint32_t, uint32_t>>& documents) {
    TDeleteDependents dependents;
    std::vector<TDeleted> deleted;
    for (const auto& [type, id] : documents) {
        // The smart pointer owns the object for this one turn of the loop; document only borrows
        // it. A type that isn't a TBasicInvoice gives null and is skipped.
        std::unique_ptr<TBasicDataObject> object = CreateDataObject(type, false);
        auto* document = dynamic_cast<TBasicInvoice*>(object.get());
        if (document == nullptr)
            continue;
        // The id has to be set first, as it tells LoadFrom which document to read.
        document->Id = id;
        document->LoadFrom(server, 1);
        if (document->GetData() == nullptr)
            continue;
        const QString number = QString::fromStdU16String(document->GetData()->Number.GetValue());
        deleted.push_back({type, id, document->GetKind(), number});
        AddPaymentDocuments(*document, number, dependents.PaymentDocuments);
    }
    // With no number to look for, neither store needs to be queried.
    if (deleted.empty())
        return dependents;
    // Correcting invoices are searched before notes, and the prompt lists them in that order.
    AddCorrections(server, Dbstorage::QueryKind::kCrtInvoices, ObjectType::kCrtInvoice,
                   kDocCorrectionInvoice, deleted, dependents.Corrections);
    AddCorrections(server, Dbstorage::QueryKind::kCrtNotes, ObjectType::kCrtNote,
                   kDocCorrectionNote, deleted, dependents.Corrections);
    return dependents;
}

TDeleteAnswer AskDocumentsDelete(int count, const TDeleteDependents& dependents,
                                 bool withAdditionals) {
    // Up to three blocks, separated by blank lines: the question with the count, the corrections
    // that stay, and the payment documents.
    QStringList parts;
    parts << ListText("DeleteDocumentsPrompt").arg(count);
    if (!dependents.Corrections.empty())
        parts << ListText("DeleteKeepsCorrections") + "\n" +
                     QStringList(dependents.Corrections.begin(), dependents.Corrections.end())
                         .join("\n");
    const bool slips = !dependents.PaymentDocuments.empty();
    // The heading has to agree with the answer: the same payment documents are announced as
    // removed or as merely detached.
    if (slips)
        parts << ListText(withAdditionals ? "DeleteRemovesSlips" : "DeleteDetachesSlips") + "\n" +
                     QStringList(dependents.PaymentDocuments.begin(),
                                 dependents.PaymentDocuments.end())
                         .join("\n");
    const QString text = parts.join("\n\n");
    const QString keep = ListText("BKeepDocuments");
    const QString deleteWith = ListText("ADeleteWithSlips");
    // The first button returns kIdYes and the second kIdNo. Every other result falls to default
    // and keeps the documents, so an unexpected value can't cause a delete.
    if (slips && !withAdditionals) {
        switch (AskChoice(text, kMbIconQuestion, ListText("BDeleteDocuments"), deleteWith, keep)) {
            case kIdYes:
                return TDeleteAnswer::kDelete;
            case kIdNo:
                return TDeleteAnswer::kDeleteWithAdditionals;
            default:
                return TDeleteAnswer::kKeep;
        }
    }
    const QString act = withAdditionals ? deleteWith : ListText("BDeleteDocuments");
    if (AskChoice(text, kMbIconQuestion, act, keep) != kIdYes)
        return TDeleteAnswer::kKeep;
    // The caller's choice survives even when no payment document was found: withAdditionals still
    // gives kDeleteWithAdditionals.
    return withAdditionals ? TDeleteAnswer::kDeleteWithAdditionals : TDeleteAnswer::kDelete;
}
