#pragma once

// A stored phrase (type code 11, store 11): the reusable texts users pick
// into memo fields, each in one phrase list chosen by its kind. Windows edit
// them through a light TDictionary (dictionary.h); the storage and the create
// requests build this class through the object factory.

#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"

namespace MemoDictField {
inline constexpr int32_t kId = 381;      // the phrase's object id in query results
inline constexpr int32_t kKind = 382;    // which phrase list it belongs to
inline constexpr int32_t kPhrase = 383;  // the phrase itself
}  // namespace MemoDictField

// The query of the catalogue that lists every stored phrase: columns 381
// (id), 382 (kind) and 383 (phrase).
inline constexpr int32_t kPhrasesQueryKind = 1;

class TMemoDictItem : public TBasicDataObject {
  public:
    // A phrase of kind 0 with an empty text.
    TMemoDictItem();

    TUnsignedIntegerProperty Kind{this, 0, MemoDictField::kKind};
    TTextProperty Phrase{this, u"", MemoDictField::kPhrase};
};
