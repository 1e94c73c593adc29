#pragma once

// The base of every persistent object: a type code and an id, typed properties
// in the order the class builds them, a tree of child objects (the parts of a
// document, its object lists), four column sets, and the operations that copy
// objects, talk to the database engine and write the object's record in the
// data file.
//
// Ownership: properties are members of the concrete class and register
// themselves through AddProperty when built; the property list only points to
// them. Children belong to their parent and die with it; a child that is
// destroyed on its own must leave its parent first (RemoveChild or SetParent
// with null), because the destructor does not unlink.
//
// A child with link column C is a part: the parent's unsigned-integer property
// of column C holds the part's id. The items of an object list are linked the
// other way: each item's property at the list's link column holds the id of
// the list's owner. Every non-zero link column of a part must name a property
// of its parent.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/common_container.h"
#include "framework/core/stream.h"
#include "framework/core/wide_string.h"
#include "framework/objects/column_sets.h"
#include "framework/objects/object_property.h"
#include "framework/objects/object_type_codes.h"

namespace Network {
class TDatabaseClient;
class TRequestServer;
}  // namespace Network

// How the engine treats stored objects equal to one being created or saved:
// sent as "duplicates" and "duplicationparam".
class TRecordWriter;
struct TRecordPlan;

// What a walk writing the records of many objects learns once per class:
// where each stored value lies in the objects of a class that share a
// property layout (TBasicDataObject::WriteRecord). Owned by the walk; holds
// no pointer into any object.
class TRecordPlans {
  public:
    TRecordPlans();
    ~TRecordPlans();
    TRecordPlans(const TRecordPlans&) = delete;
    TRecordPlans& operator=(const TRecordPlans&) = delete;

  private:
    friend class TBasicDataObject;
    std::vector<std::unique_ptr<TRecordPlan>> FPlans;
    const TRecordPlan* FLast = nullptr;  // the plan the last record used
};

struct TDuplicateCheck {
    int32_t Mode = 0;
    int32_t Param = 0;
};

class TBasicDataObject : public TPropertyOwner {
  public:
    // One (column, text) pair of a request or an answer.
    struct TDBField {
        int32_t Column = 0;
        WideString Value;
    };

    // Takes the type code (an object list takes its elements' code). With a
    // parent and a non-zero link column the parent takes the object as a
    // child; with link column 0 the object only knows its parent. Every
    // object of the program is built with transient false.
    TBasicDataObject(TObjectTypeCode typeId, TBasicDataObject* parent = nullptr,
                     int32_t linkColumn = 0, bool transient = false);
    // Destroys the children; never the properties, never unlinks itself.
    virtual ~TBasicDataObject();
    TBasicDataObject(const TBasicDataObject&) = delete;
    TBasicDataObject& operator=(const TBasicDataObject&) = delete;

    // --- Properties ---

    // Appends the property unless that pointer is registered already; its
    // index either way. Registration order is the order of records, requests
    // and copies.
    int32_t AddProperty(TObjectProperty* property) override;
    virtual int32_t GetPropertyCount() const;
    // No range test: 0 <= index < GetPropertyCount().
    virtual TObjectProperty* GetPropertyAt(int32_t index) const;
    // The first property of the column; null / -1 when none has it.
    virtual TObjectProperty* GetProperty(int32_t column) const;
    virtual int32_t IndexOf(int32_t column) const;
    // Assigns each property the value of the one at the same position of
    // `source`, as far as both have properties (no links or children
    // skipped, no column sets consulted).
    void AssignValuesByPosition(const TBasicDataObject& source);

    // Appends {column, text} per property, in property order.
    virtual void GetFieldValues(std::vector<TDBField>& fields) const;

    // --- The tree ---

    TBasicDataObject* GetParent() const { return FParent; }
    // Leaves the current parent's children (not destroyed) and joins the new
    // parent's; nothing happens when p is the current parent. The link column
    // stays.
    virtual void SetParent(TBasicDataObject* p);
    virtual void AddChild(TBasicDataObject* child);
    // Takes the child out of the children without destroying it.
    virtual void RemoveChild(TBasicDataObject* child);
    virtual int32_t GetChildCount() const;
    // No range test: 0 <= index < GetChildCount().
    virtual TBasicDataObject* GetChildAt(int32_t index) const;
    // True when a child that is not an object list has this link column, or
    // when this object is an item of an object list whose link column it is.
    virtual bool HasChildLinkedBy(int32_t column) const;
    // The n-th child (from 0) of the type code; with deep, each child's own
    // subtree is searched, counting its matches from 0 with the same n, before
    // the next sibling. Null when none is found.
    virtual TBasicDataObject* FindChild(TObjectTypeCode typeCode, int32_t n, bool deep) const;
    // Object lists answer true; they are treated apart by the tree operations.
    virtual bool IsObjectList() const { return false; }

    // --- Column sets ---

    // Each setter sets the own set, then the same on every child (an object
    // list: on every element).
    virtual void SetChangedColumns(TSmartColsRange columns);
    virtual void SetExcludedColumns(TSmartColsRange columns);
    virtual void SetRetrieveColumns(TRetrieveColsRange columns);
    virtual void SetSkipColumns(TSmartColsRange columns);
    // Marks every column of this object and of every child (object-list
    // elements included) as changed: each changed set becomes column 0 alone,
    // which stands for all, so the next save request carries every value.
    virtual void MarkAllChanged();
    // The own changed set united with that of every child that is not an
    // object list.
    virtual TSmartColsRange GetChangedColumns() const;
    // Appends the type code to `types` and the columns to fetch (retrieve set
    // empty or holding the column, skip set empty or not holding it) to
    // `columns`, then does the same for every child; a type already in
    // `types` adds nothing.
    virtual void CollectRetrieveColumns(std::vector<uint32_t>& columns,
                                        std::vector<uint32_t>& types) const;

    // --- Copies (false and nothing changed when the type codes differ) ---

    // Property values by position. Without links, properties that
    // HasChildLinkedBy are skipped; with only-changed, only the columns the
    // source's changed set holds (or all when it holds 0) and its excluded
    // set does not. Children get the same when both trees have as many.
    virtual bool CopyValues(const TBasicDataObject& source, bool onlyChanged, bool withLinks);
    // The identity (id, new and deleted flags, read-only, transient), the
    // four column sets, then the values with links; children pairwise when
    // both trees have as many. Parent, link column and the tree stay.
    virtual bool Assign(const TBasicDataObject& source, bool onlyChanged);
    // As Assign, but as an unstored object: id 0, new and deleted false,
    // changed, excluded and skip sets emptied, retrieve set reset.
    virtual bool CopyAsNew(const TBasicDataObject& source, bool onlyChanged);
    // The values without link columns; identity, flags and sets stay.
    virtual bool CopyContent(const TBasicDataObject& source, bool onlyChanged);
    // A new object of the same class with its parts, given this object's
    // identity and values; null when the factory builds no object of the type.
    virtual std::unique_ptr<TBasicDataObject> Clone() const;
    // Business sameness (the same customer, product, document); false here.
    virtual bool IsSame(const TBasicDataObject& other) const;
    // Texts of which an object that IsSame with this one shares at least one,
    // so that a search for the same objects need only test the objects that
    // share a key. No value (here): every object must be tested.
    virtual std::optional<std::vector<std::string>> SamenessKeys() const;

    // --- Requests ---
    // Each clears and fills the current request of the client it is handed
    // and posts through that client: an object is stored into the database
    // its caller works on (the run's, or a test's own), never one found
    // elsewhere.

    // Fills the client's current request for a create (action 4), not
    // posted.
    virtual void BuildCreateRequest(Network::TDatabaseClient& client,
                                    const std::optional<TDuplicateCheck>& duplicates,
                                    const std::optional<int32_t>& dictionaryParam);
    // Fills the client's current request for a save (action 5), not posted.
    virtual void BuildSaveRequest(Network::TDatabaseClient& client, bool dismiss,
                                  const std::optional<TDuplicateCheck>& duplicates);

    // Stores the tree as new objects: the parts first (each with its own tree;
    // their new ids go into this object's link columns), then this object,
    // then its object lists. Returns the new id. On a refusal the parts stored
    // before it stay stored and Id is unchanged. Throws EDatabaseError, also
    // when the create answer holds no id.
    virtual uint32_t CreateWithChildren(Network::TDatabaseClient& client,
                                        const std::optional<TDuplicateCheck>& duplicates,
                                        const std::optional<int32_t>& dictionaryParam);
    // Saves this object first, then its parts (each part's id taken from its
    // link column) and its object lists. Nothing for a transient object.
    virtual void SaveWithChildren(Network::TDatabaseClient& client, bool dismiss,
                                  const std::optional<TDuplicateCheck>& duplicates);
    // Fills the object from its stored copy over the server's direct path,
    // then each part (id from its link column) and each list. Throws
    // EDatabaseError when the type has no store or the id is not stored.
    // The caller hands the server of what it holds (a window's database, the
    // server its owner was loaded from), so that a second database never
    // reads the run's by accident.
    virtual void LoadFrom(Network::TRequestServer& server, int32_t mode);
    // Tells the engine that the edit of the stored object was abandoned
    // (action 7), then the same for every child; nothing is deleted.
    virtual void Discard(Network::TDatabaseClient& client);
    // Deletes the stored object (action 8); the engine removes its parts and
    // list items with it.
    virtual void Delete(Network::TDatabaseClient& client);
    // One delete request for many objects of one type: the ids joined by ";".
    static void DeleteObjects(Network::TDatabaseClient& client, TObjectTypeCode typeCode,
                              const std::vector<uint32_t>& ids);

    // --- The object record of the data file ---

    // The id (4 bytes, little-endian), then every property's stored value in
    // property order.
    void WriteRecord(TStream& stream) const;
    // The same bytes through a writer. `plans`, kept for a whole walk over
    // many records, learns once per class whose objects share a property
    // layout where each value lies in them, so that their values are copied
    // without a call per property.
    void WriteRecord(TRecordWriter& writer, TRecordPlans& plans) const;
    // Reads a record written in the data format `formatId`: properties newer
    // than the format read nothing and keep their values. Throws
    // Dbstorage::ECorruptedStorage when the stream ends inside the record.
    virtual void ReadRecord(TStream& stream, const std::string& formatId);
    // Takes the id and values of a record as WriteRecord writes it, through
    // `plans` as WriteRecord does: each value copied to where it lies
    // without a call. Only for an object that shares its class's layout
    // with a plan that copies every value, and a record whose dates are
    // whole days (as every record read from a data file or written by an
    // object is): false, the object unchanged, otherwise. Throws
    // Dbstorage::ECorruptedStorage, the values read so far kept, when the
    // record is shorter than its values.
    bool ReadRecordInPlace(std::string_view record, TRecordPlans& plans);
    virtual void ReadProperties(TStream& stream, const std::string& formatId);
    // A hint for a walk that writes the records of many objects: starts
    // fetching into the processor's cache, step by step, what WriteRecord
    // reads, so that the fetches of the next objects overlap the writing of
    // this one. Step 0 the object's head (reads nothing of the object), step 1
    // the properties at their shared places, or the head of an own property
    // list (reads the object's head), step 2 the pointers of an own list
    // (reads the list's head). Changes nothing; any step on any object is
    // harmless.
    void PrefetchRecord(int step) const;

    // Gives up the object's own list of property pointers when its properties
    // lie at the same places in it as those of the first object of its type
    // code that did so: the object then finds them through that object's
    // offsets, shared by all. A database holds millions of stored objects,
    // and the list cost a pointer per property and an allocation per object.
    // An object whose properties lie elsewhere keeps its list. Objects built
    // after that follow the layout from their first property on, without a
    // list of their own, for as long as their properties lie where it says;
    // at the first that does not, they take their own list. Nothing else
    // changes: the properties, their order and values stay.
    void ShareClassLayout();
    // True while the object uses a shared layout.
    bool SharesClassLayout() const { return FSharedLayout != nullptr; }

    // --- Identity and flags ---

    uint32_t Id = 0;                 // 0 until stored
    TObjectTypeCode TypeId;          // what the factory builds and the store keeps
    TSmartColsRange ChangedColumns;  // column 0 stands for every column
    TSmartColsRange ExcludedColumns;
    TRetrieveColsRange RetrieveColumns;
    TSmartColsRange SkipColumns;
    bool IsNew = false;       // added to a list in memory, not stored yet
    bool IsDeleted = false;   // removed from a list, deleted at the next save
    bool IsModified = true;   // never cleared: every item counts as modified
    uint16_t LinkColumn = 0;  // the parent's column holding this child's id
    bool Transient;           // the persistence operations pass it over

  private:
    // True while the property list is in ascending address order, as the
    // members of a class register in the order they lie in the object: a
    // property above the last one then cannot be in the list yet.
    bool FPropertiesAscending = true;

    // The properties' offsets from the object's start, shared by every object
    // of a type code whose properties lie at the same places.
    struct TPropertyLayout;
    // How many of the layout's properties the object registered: an object
    // being built takes its type code's layout from its first property on,
    // as long as each property lies where the layout puts the next one.
    uint16_t FSharedCount = 0;
    const TPropertyLayout* FSharedLayout = nullptr;

    // The plan of this object's class and layout in `plans`, made from this
    // object when there is none yet; null without a shared layout.
    const TRecordPlan* PlanIn(TRecordPlans& plans) const;
    void AppendProperties(TRecordWriter& writer) const;

    // The property at the position, from the shared layout or the own list.
    TObjectProperty* PropertyAtPosition(size_t position) const;
    size_t PropertyTotal() const;
    // Rebuilds the own list from the shared layout and leaves the layout.
    void UnshareClassLayout();
    // Registers the property through the layout when it lies at the layout's
    // next place (taking its type code's layout for the first property);
    // false, changing nothing, when it does not.
    bool FollowClassLayout(const TObjectProperty* property);

  protected:
    // The objects the column-set setters pass a set on to: the children.
    virtual const std::vector<TBasicDataObject*>& ColumnSetHeirs() const;
    // CopyValues of this object's own properties only, children left alone.
    void CopyOwnValues(const TBasicDataObject& source, bool onlyChanged, bool withLinks);

    // The property of the link column of a part; throws std::logic_error when
    // this object has none (a class that breaks the link invariant).
    TObjectProperty& LinkProperty(const TBasicDataObject& child) const;

    // A list of pointers that costs one pointer while it is empty: most
    // stored objects have no children, and those that share their class's
    // layout keep no property list.
    template <typename T>
    class TPointerList {
      public:
        const std::vector<T*>& Items() const { return FItems ? *FItems : EmptyItems(); }
        // The list to change, made on first use.
        std::vector<T*>& Mutable() {
            if (!FItems)
                FItems = std::make_unique<std::vector<T*>>();
            return *FItems;
        }
        int32_t Count() const { return FItems ? static_cast<int32_t>(FItems->size()) : 0; }
        bool Empty() const { return !FItems || FItems->empty(); }
        // Drops the list (not the items).
        void Release() { FItems.reset(); }
        // Where the list's head lies; null when there is none.
        const void* Block() const { return FItems.get(); }

      private:
        static const std::vector<T*>& EmptyItems() {
            static const std::vector<T*> empty;
            return empty;
        }
        std::unique_ptr<std::vector<T*>> FItems;
    };

    TPointerList<TObjectProperty> Properties;  // not owning
    TPointerList<TBasicDataObject> Children;   // owning: the destructor frees them

  private:
    TBasicDataObject* FParent;
};

// Remembers how many properties an object of its type code has, so that the
// next object of that type sizes its property list once (the object factory
// calls it for every object it builds).
void NotePropertyCount(const TBasicDataObject& object);

// The text of an object id in requests and link columns: the signed value of
// its 32 bits, as the canonical readers (SafeStrToInt) read it back.
std::string ObjectIdText(uint32_t id);
