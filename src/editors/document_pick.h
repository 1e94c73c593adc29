#pragma once

// The document pick window run for the editors' number and correction
// frames: one stored sale document of the given kinds.

#include <cstdint>

#include "framework/core/canonical_text.h"
#include "model/document_types.h"

class QWidget;

// The picked document's kind (field 92) and id.
struct TPickedDocument {
    int Kind = 0;
    uint32_t Id = 0;
};

// Fills the kept document pick window ("TInvoicesPickWnd") for `kinds`,
// opened on the month of `day` (the month the document looked for lies in;
// the null date: the current month) with nothing typed, whatever an earlier
// caller left in it (under the wait cursor), and runs it modally over
// `owner`, the pick window made with the services of the window `owner` is
// part of. True, with the first selected row's kind and id in `picked`,
// only when the user chose a document with OK; `picked` is untouched
// otherwise. Throws what the query throws.
bool PickStoredDocument(const TDocumentTypes& kinds, TDateTime day, QWidget& owner,
                        TPickedDocument& picked);
