#pragma once

// A new document of any kind, opened as the main window's command for the
// kind opens it: a sale document through NewSaleDocument, a payment
// document (IsPaymentDocKind) through NewPaymentDocument. Tests that walk
// every kind's editor walk kAllDocumentKinds through it, so a kind added to
// the model is walked too.

#include <cstdint>

#include "model/document_kind.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/toolkit/document_editors.h"
#include "support/window_services.h"

// The id of the document saved from the editor; 0 when none was.
inline uint32_t NewDocumentOfKind(TDocumentKind kind) {
    int made = static_cast<int>(StoredKind(kind));
    if (IsPaymentDocKind(kind))
        return NewPaymentDocument(TestWindowServices(), made, nullptr, nullptr);
    return NewSaleDocument(TestWindowServices(), made, false, nullptr, nullptr, nullptr);
}
