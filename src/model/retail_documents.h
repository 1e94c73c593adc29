#pragma once

// What the receipts, margin invoices, daily reports and RR invoices share
// besides their classes: the guard that keeps a document class at its one
// kind, the copy of a duplicate's lines, and their factory registration.

#include <cstdint>

#include "framework/objects/basic_data_object.h"
#include "model/document_kind.h"

class TBasicDocument;
class TBasicObjectList;

// Sets the kind (field 92) of the document's data part and makes every
// later change through its setters keep the kind stored. Nothing for a head without a data part.
void KeepDocumentKind(TBasicDocument& document, TDocumentKind kind);

// Replaces the lines of `target` by new copies of the source's lines not
// flagged deleted: stored lines of the target are flagged deleted, unsaved
// ones dropped. Nothing when either list is missing.
void CopyDuplicateLines(TBasicObjectList* target, const TBasicObjectList* source);

// Makes the object factory build receipts, margin invoices, daily reports
// and RR invoices with their data parts and lines (type codes 19 to 27 and
// 32 to 34).
void RegisterRetailDocumentClasses();

// The object list of the type `T` among the children of `owner` with the
// link column; null when there is none (a shallow part).
template <typename T>
T* FindListOf(const TBasicDataObject& owner, int32_t linkColumn) {
    for (int32_t i = 0; i < owner.GetChildCount(); ++i) {
        TBasicDataObject* child = owner.GetChildAt(i);
        if (child->IsObjectList() && child->LinkColumn == linkColumn)
            return dynamic_cast<T*>(child);
    }
    return nullptr;
}
