/*
 * Keeps a set of kinds as bits of one 16-bit word. Each number that comes in, from a caller or
 * from a text list, has to pass DocumentKindOf before it touches a bit.
 */
#include "model/document_types.h"

#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "model/document_kind.h"

// Each kind's bit is its stored number.
static_assert(kDocumentKindCount < 16, "a set of kinds keeps one bit of 16 per kind number");

TDocumentTypes TDocumentTypes::AllKinds() {
    TDocumentTypes all;
    for (const TDocumentKind kind : kAllDocumentKinds)
        all.Include(StoredKind(kind));
    return all;
}

void TDocumentTypes::Include(uint32_t kind) {
    if (DocumentKindOf(kind))
        FBits = static_cast<uint16_t>(FBits | (1u << kind));
}

bool TDocumentTypes::Contains(uint32_t kind) const {
    // The kind check stands first because it also guards the shift: a number such as 40 is no kind
    // and never reaches it.
    return DocumentKindOf(kind) && (FBits & (1u << kind)) != 0;
}

void TDocumentTypes::AssignList(const std::string& kinds) {
    Clear();
    std::vector<uint32_t> values;
    SplitToUIntVector(u';', UTF8ToUnicode_2(kinds), values);
    for (uint32_t kind : values)
        Include(kind);
}
