#pragma once

// Phrase dictionaries in tests: a new phrase ready to be created, and the
// texts of a dictionary joined with "|".

#include <gtest/gtest.h>

#include "framework/objects/dictionary.h"
#include "framework/objects/memo_dict_item.h"

// The phrases of a memo window's kind, new and ready to be created.
inline TDictionaryItem* AddNewPhrase(TDictionary& dictionary, const WideString& text,
                                     int32_t kind) {
    auto* item = new TDictionaryItem(ObjectType::kMemoDictItem);
    item->Text = text;
    item->TextFieldId = MemoDictField::kPhrase;
    item->Number = kind;
    item->NumberFieldId = MemoDictField::kKind;
    item->IsNew = true;
    EXPECT_TRUE(dictionary.AddItem(item));
    return item;
}

inline WideString Texts(const TDictionary& dictionary) {
    WideString out;
    for (int32_t i = 0; i < dictionary.GetCount(); ++i)
        out += (i ? u"|" : u"") + dictionary.ItemAt(i)->Text;
    return out;
}
