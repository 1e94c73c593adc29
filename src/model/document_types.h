#pragma once

// A set of document kinds (the values of field 92 of the document data):
// bits 0 to 15 of two bytes, of which 1 to 13 name kinds. The all-documents
// queries keep the kinds they accept in one.

#include <cstdint>
#include <string>

class TDocumentTypes {
  public:
    // Every kind from 1 to 13.
    static TDocumentTypes AllKinds();

    // Adds the kind; a value outside 1 to 13 is no kind and is left out.
    void Include(uint32_t kind);
    bool Contains(uint32_t kind) const;
    bool IsEmpty() const { return FBits == 0; }
    void Clear() { FBits = 0; }
    // Empties the set, then adds each entry of the ";"-list that is a kind;
    // entries that are no number, 0 or above 13 add nothing.
    void AssignList(const std::string& kinds);

  private:
    uint16_t FBits = 0;
};
