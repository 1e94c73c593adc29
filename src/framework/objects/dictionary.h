#pragma once

// Light dictionaries: lists of items that carry only an id, a text and one
// number, sent and received under the field ids of the stored class they stand
// for (for phrases: text 383, number 382). A window loads a dictionary, adds
// and removes items in memory, and saves it back: new items are created,
// deleted ones removed, the others saved.
//
// Ownership: every item added to a dictionary becomes its child and dies with
// it, also after it was taken out of the item list. The item list itself owns
// nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/common_container.h"
#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"

class TDictionaryItem : public TBasicDataObject {
  public:
    // Empty text; the text field id, the number and the number field id 0.
    explicit TDictionaryItem(TObjectTypeCode typeCode);

    // (text field id, text), then, when the number field id is not 0,
    // (number field id, the number in signed decimal).
    void GetFieldValues(std::vector<TDBField>& fields) const override;
    // Each pair in order: the text field id's sets the text, else the number
    // field id's sets the number (SafeStrToInt); other pairs are ignored.
    void SetFieldValues(const std::vector<TDBField>& fields) override;
    // From another TDictionaryItem (whatever its type code): the id, the new
    // and deleted flags, the text, the number and both field ids; true. Any
    // other object: false and nothing changes.
    bool Assign(const TBasicDataObject& source, bool onlyChanged) override;
    // As Assign, with id 0 and both flags false.
    bool CopyAsNew(const TBasicDataObject& source, bool onlyChanged) override;

    WideString Text;
    int32_t TextFieldId = 0;
    int32_t Number = 0;
    int32_t NumberFieldId = 0;  // 0: the item has no number
};

class TDictionary : public TBasicDataObject {
  public:
    // A dictionary whose items all have the type code `elementType`.
    explicit TDictionary(TObjectTypeCode elementType);

    bool IsObjectList() const override { return true; }

    // From another TDictionary: the item list emptied, then one new item of
    // this dictionary's element type per item of the other, each assigned from
    // it; true. Any other object: false and nothing changes.
    bool Assign(const TBasicDataObject& source, bool onlyChanged) override;
    // As Assign, each new item copied as new (id 0, no flags).
    bool CopyAsNew(const TBasicDataObject& source, bool onlyChanged) override;

    // A new item of the element type, appended; its flags are a fresh
    // object's (the caller sets IsNew for one to be created).
    TDictionaryItem* AddNew();
    // Appends the item and makes the dictionary its parent. An item of another
    // type code is refused: false, and it stays with the caller.
    bool AddItem(TDictionaryItem* item);
    // Takes the item out of the item list (it stays a child, so it is not
    // destroyed); false when the list does not hold it.
    bool DeleteItem(TDictionaryItem* item);
    // A new item is taken out of the list; any other is flagged deleted and
    // stays. False only for a new item the list does not hold.
    bool Remove(TDictionaryItem* item);
    // Forgets every item without destroying it.
    void ClearItems();

    // Items in the list, those flagged deleted included.
    int32_t GetCount() const { return Items.Count(); }
    // No range test: 0 <= position < GetCount().
    TDictionaryItem* ItemAt(int32_t position) const;
    // The first item with the id; null when none has it.
    TDictionaryItem* FindById(uint32_t id) const;
    bool Contains(uint32_t id) const { return FindById(id) != nullptr; }
    // The text of the first item with the id; empty when there is none.
    WideString TextOf(uint32_t id) const;
    // For each set bit i of the mask, from bit 0 up, the text of the item
    // whose id is 2 to the power i; empty texts skipped, the others joined
    // with ";".
    WideString TextsOfMask(uint32_t mask) const;

    // Every new item is created (and is then no longer new); nothing else.
    // Returns 0.
    uint32_t CreateWithChildren(const std::optional<TDuplicateCheck>& duplicates,
                                const std::optional<int32_t>& dictionaryParam) override;
    // In item order: a new item is created and stops being new, a deleted one
    // is deleted (it stays listed with its flag), any other is saved. No
    // transaction: on a failure the items handled before keep their new state.
    void SaveWithChildren(bool dismiss, const std::optional<TDuplicateCheck>& duplicates) override;

  private:
    template <class TCopy>
    bool CopyItemsFrom(const TBasicDataObject& source, TCopy copy);

    CommonContainer<TDictionaryItem> Items;  // not owning: the children own
};

// The phrases of one kind as a dictionary of element type 11: one item per
// stored phrase of that kind, in the order of the phrases query, with the id,
// the phrase (text field 383) and the kind (number field 382). Throws
// Network::EDatabaseError when the query fails.
std::unique_ptr<TDictionary> LoadPhraseDictionary(uint32_t kind);

// Start-up wiring of the dictionaries: the object factory builds TMemoDictItem
// for type code 11, and the database client's meta handling invalidates the
// public dictionaries ("updatedicts") and lists ("updatelists").
void RegisterDictionaryClasses();
