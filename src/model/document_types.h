#pragma once

// A set of document kinds (the values of field 92 of the document data):
// bits 0 to 15 of two bytes, a kind's bit its stored number. The
// all-documents queries keep the kinds they accept in one.

#include <cstdint>
#include <string>

class TDocumentTypes {
  public:
    // Every kind (kAllDocumentKinds).
    static TDocumentTypes AllKinds();

    // Adds the kind; a value that is no kind (DocumentKindOf) is left out.
    void Include(uint32_t kind);
    bool Contains(uint32_t kind) const;
    bool IsEmpty() const { return FBits == 0; }
    void Clear() { FBits = 0; }
    // Empties the set, then adds each entry of the ";"-list that is a kind;
    // entries that are no number or no kind add nothing.
    void AssignList(const std::string& kinds);

  private:
    uint16_t FBits = 0;
};
