#include "model/document_types.h"

#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"

namespace {

constexpr uint32_t kFirstKind = 1;
constexpr uint32_t kLastKind = 13;

}  // namespace

TDocumentTypes TDocumentTypes::AllKinds() {
    TDocumentTypes all;
    for (uint32_t kind = kFirstKind; kind <= kLastKind; ++kind)
        all.Include(kind);
    return all;
}

void TDocumentTypes::Include(uint32_t kind) {
    if (kind >= kFirstKind && kind <= kLastKind)
        FBits = static_cast<uint16_t>(FBits | (1u << kind));
}

bool TDocumentTypes::Contains(uint32_t kind) const {
    return kind >= kFirstKind && kind <= kLastKind && (FBits & (1u << kind)) != 0;
}

void TDocumentTypes::AssignList(const std::string& kinds) {
    Clear();
    std::vector<uint32_t> values;
    SplitToUIntVector(u';', UTF8ToUnicode_2(kinds), values);
    for (uint32_t kind : values)
        Include(kind);
}
