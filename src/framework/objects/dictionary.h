#pragma once

// Light dictionaries: lists of items that carry only an id, a text and one
// number, sent and received under the field ids of the stored class they stand
// for (for phrases: text 383, number 382). A window loads a dictionary, adds
// and removes items in memory, and saves it back: new items are created,
// deleted ones removed, changed ones saved.
//
// A dictionary is an object list (object_list.h): it keeps additions and
// removals in memory and replays them on SaveWithChildren, and every item
// added to it becomes its child and dies with it, also after it was taken out
// of the item list.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"

class TDictionaryItem : public TBasicDataObject {
  public:
    // Empty text; the text field id, the number and the number field id 0.
    explicit TDictionaryItem(TObjectTypeCode typeCode);

    // (text field id, text), then, when the number field id is not 0,
    // (number field id, the number in signed decimal).
    void GetFieldValues(std::vector<TDBField>& fields) const override;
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

class TDictionary : public TBasicObjectList {
  public:
    // A dictionary whose items all have the type code `elementType`; it has
    // no owner.
    explicit TDictionary(TObjectTypeCode elementType);
    ~TDictionary() override;

    // From another TDictionary: the items dropped as ClearItems drops them,
    // then one new item of this dictionary's element type per item of the
    // other (those flagged deleted too), each assigned from it; true. Any
    // other object: false and nothing changes.
    bool Assign(const TBasicDataObject& source, bool onlyChanged) override;
    // As Assign, each new item copied as new (id 0, no flags).
    bool CopyAsNew(const TBasicDataObject& source, bool onlyChanged) override;

    // A new TDictionaryItem of the element type (never the factory's class
    // for the code), appended; its flags are a fresh object's (the caller
    // sets IsNew for one to be created).
    TDictionaryItem* AddNew() override;
    // As AddNew, inserted before the position (appended past the end).
    TDictionaryItem* InsertNew(int32_t position) override;
    // Take a TDictionaryItem of the element type as the list does. Anything
    // else is refused: false, and it stays with the caller.
    bool AddItem(TBasicDataObject* object) override;
    bool InsertItem(TBasicDataObject* object, int32_t position) override;

    // No range test: 0 <= position < GetCount().
    TDictionaryItem* ItemAt(int32_t position) const;
    bool Contains(uint32_t id) const { return FindById(id) != nullptr; }
    // The text of the first item with the id; empty when there is none.
    WideString TextOf(uint32_t id) const;

  private:
    template <class TCopy>
    bool CopyItemsFrom(const TBasicDataObject& source, TCopy copy);
    // Whether the object may stand in Items: ItemAt and the texts read every
    // element as a TDictionaryItem.
    bool Accepts(const TBasicDataObject* object) const;
};

// The phrases of one kind as a dictionary of element type 11: one item per
// stored phrase of that kind, in the order of the phrases query, with the id,
// the phrase (text field 383) and the kind (number field 382). Runs the query
// on `server` through its direct query entry. Throws Network::EDatabaseError
// when the query fails or its answer lacks one of the columns 381, 382 and
// 383.
std::unique_ptr<TDictionary> LoadPhraseDictionary(Network::TRequestServer& server, uint32_t kind);

// Start-up wiring of the dictionaries: the object factory builds TMemoDictItem
// for type code 11.
void RegisterDictionaryClasses();

// Has the client's meta handling invalidate the public dictionaries
// ("updatedicts") and lists ("updatelists"), so that what the database
// changed behind them is loaded again on their next use. Whoever builds a
// database the windows read gives its client this.
void ReloadPublicDictionariesOnRequest(Network::TDatabaseClient& client);
