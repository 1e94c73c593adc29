/*
 * Gives the retail document classes their common services: a lock on the document kind, a
 * null-tolerant copy of lines for duplicates, and the entries that let the object factory build
 * them. TRRInvoice takes the lock at the end of its constructor, once its base has built the
 * document data. The factory entries share one template and differ only in type code and class.
 */
#include "model/retail_documents.h"

#include <memory>

#include "framework/objects/object_factory.h"
#include "framework/objects/object_list.h"
#include "model/base_document.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/receipt.h"
#include "model/rr_invoice.h"

void KeepDocumentKind(TBasicDocument& document, TDocumentKind kind) {
    TBasicDocumentData* data = document.GetData();
    if (data == nullptr)
        return;
    TUnsignedIntegerProperty& field = data->Kind;
    // Stored before the hook goes in: with the hook first, this assignment would be turned back to
    // the old kind.
    field = StoredKind(kind);
    // Any new value gives way to the one stored.
    field.SetOnChange([&field](uint32_t* value) { *value = field.GetValue(); });
}

void CopyDuplicateLines(TBasicObjectList* target, const TBasicObjectList* source) {
    // A missing source leaves the target's lines as they are instead of emptying it.
    if (target != nullptr && source != nullptr)
        target->CopyContent(*source, false);
}

namespace {

// A creator that builds T with no parent, link column 0 and the flag.
template <class T>
TDataObjectCreator Builds() {
    return [](bool noParts) { return std::make_unique<T>(nullptr, 0, noParts); };
}

}  // namespace

// Every creator has the same type, so the compiler cannot notice a type code paired with the wrong
// class.
void RegisterRetailDocumentClasses() {
    RegisterDataObjectClass(ObjectType::kReceipt, Builds<TReceipt>());
    RegisterDataObjectClass(ObjectType::kReceiptData, Builds<TReceiptData>());
    RegisterDataObjectClass(ObjectType::kReceiptRecord, Builds<TReceiptRecord>());
    RegisterDataObjectClass(ObjectType::kMarginInvoice, Builds<TMarginInvoice>());
    RegisterDataObjectClass(ObjectType::kMarginInvoiceData, Builds<TMarginInvoiceData>());
    RegisterDataObjectClass(ObjectType::kMarginInvoiceRecord, Builds<TMarginInvoiceRecord>());
    RegisterDataObjectClass(ObjectType::kDailyReport, Builds<TDailyReport>());
    RegisterDataObjectClass(ObjectType::kDailyReportData, Builds<TDailyReportData>());
    RegisterDataObjectClass(ObjectType::kDailyRecord, Builds<TDailyRecord>());
    RegisterDataObjectClass(ObjectType::kRRInvoice, Builds<TRRInvoice>());
    RegisterDataObjectClass(ObjectType::kRRInvoiceData, Builds<TRRInvoiceData>());
    RegisterDataObjectClass(ObjectType::kRRInvoiceRecord, Builds<TRRInvoiceRecord>());
}
