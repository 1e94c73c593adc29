#pragma once

// A store: every stored object of one type code, in memory. It owns its
// objects, finds them by id through its id index and by the id of an owner or
// document through its secondary indexes, hands out new ids (never reused
// until the store is cleared), and writes and reads its block of the data
// file: the 10-byte store version id, the object count and the highest id
// (both 32-bit little-endian), then every object's record in list order.
//
// List order is insertion order, or the order of the records in the file.
// Deleting an object costs constant time whatever its place in the list;
// the positions of the remaining objects close up before the next access by
// position.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/stream.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/column_sets.h"
#include "framework/storage/indexes.h"

namespace Dbstorage {

class TDBStorageCore;

// A store block's header as read back.
struct TContainerInformation {
    std::string VersionId;
    uint32_t Count = 0;
    uint32_t HighestId = 0;
};

// Bytes of a block header: version id, count, highest id.
inline constexpr size_t kStoreVersionIdSize = 10;
inline constexpr size_t kBlockHeaderSize = kStoreVersionIdSize + 4 + 4;

// The highest id a store hands out or accepts from a file. The id index holds
// one slot per id up to the highest, so this bounds its memory (512 MB); a
// block announcing more is damaged, and a store that reaches it refuses
// further inserts rather than write a file it could not read back.
inline constexpr uint32_t kMaxObjectId = 0x03FFFFFF;

using TObjectIndex = TMultiIndex<TBasicDataObject>;

class TGlobalContainer {
  public:
    TGlobalContainer(int32_t type, TDBStorageCore* owner, std::string sinceId);
    virtual ~TGlobalContainer();
    TGlobalContainer(const TGlobalContainer&) = delete;
    TGlobalContainer& operator=(const TGlobalContainer&) = delete;

    // --- Settings given by the store catalogue ---

    int32_t Type() const { return FType; }
    // The storage whose version id heads the block; null in a copy made for a
    // load until it is adopted.
    TDBStorageCore* Owner() const { return FOwner; }
    void SetOwner(TDBStorageCore* owner) { FOwner = owner; }
    // Relative path such as "Data\customers.dat"; empty leaves the store out
    // of the data file.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(std::string name) { FFileName = std::move(name); }
    // The data-file id since which files carry this store's block; empty for
    // stores every file carries.
    const std::string& SinceId() const { return FSinceId; }
    bool HasDirectory() const { return FHasDirectory; }
    void SetHasDirectory(bool has) { FHasDirectory = has; }
    // Type code of the store that lists the directory's entries; 0 for none.
    int32_t DirectoryStore() const { return FDirectoryStore; }
    void SetDirectoryStore(int32_t type) { FDirectoryStore = type; }
    // The fields a CSV import into this store must supply.
    const TColsRange& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const TColsRange& fields) { FKeyFields = fields; }
    // Highest id given so far (or read from a block); 0 in a cleared store.
    uint32_t HighestId() const { return FHighestId; }
    // Slots of the id index (for the block reader's sizing).
    size_t IdIndexSize() const { return FIdIndex.Size(); }

    // --- Objects ---

    virtual int32_t Count() const;
    // highest id + 1.
    virtual uint32_t NextId() const;
    // The object with the id; null when none is stored under it.
    virtual TBasicDataObject* Get(uint32_t id) const;
    // The object at a list position; 0 <= position < Count().
    TBasicDataObject* GetItem(int32_t position) const;
    // Every object in list order.
    std::vector<TBasicDataObject*> Objects() const;

    // Takes the object, gives it the next id, files it in the id index and
    // the secondary indexes and appends it; returns the stored object. An
    // object of another type code is destroyed and null returned. Throws
    // ECodedError 5 when the store has handed out kMaxObjectId ids.
    virtual TBasicDataObject* Insert(std::unique_ptr<TBasicDataObject> object);
    // Removes the object from the list and every index and frees it; an
    // object the store does not hold is left alone. The highest id stays.
    virtual void Delete(TBasicDataObject* object);
    virtual void DeleteAt(int32_t position);
    // Frees every object; the highest id goes back to 0, the id index and
    // every secondary index are emptied (the indexes themselves remain).
    virtual void Clear();

    // --- Secondary indexes ---

    // Adds an empty index on an unsigned-integer field that holds another
    // object's id; a second call for one field does nothing. Objects already
    // stored are not filed in it, so indexes are added to empty stores.
    virtual void AddIndex(uint32_t fieldId);
    // The index on the field, or null.
    virtual TObjectIndex* FindIndex(uint32_t fieldId) const;
    virtual TObjectIndex* IndexAt(int32_t position) const;
    virtual int32_t IndexCount() const;
    // Files the object under its current value of every indexed field.
    virtual void IndexObject(TBasicDataObject* object);
    // Takes the object out of every list it was filed in, whatever its values
    // are now.
    virtual void UnindexObject(TBasicDataObject* object);
    // Moves a stored object whose indexed values may have changed to the
    // lists of its current values (to the end of each); an object whose
    // values did not change keeps its places.
    void RefileObject(TBasicDataObject* object);

    // --- The block of the data file ---

    // The owner's store version id (exactly 10 bytes; std::logic_error
    // otherwise or without an owner), the count and the highest id.
    virtual void WriteBlockHeader(TStream& stream) const;
    // Every object's record in list order.
    virtual void WriteObjects(TStream& stream) const;
    virtual void WriteBlock(TStream& stream) const;
    // Reads the header of this store's block from the stream's position into
    // `information`, when a file of `dataFileId` carries it and the stream is
    // not empty; the store is emptied and takes the block's highest id, and
    // the id index is sized to highest id + 1. Throws ECorruptedStorage when
    // fewer than 18 bytes remain, the version id is unknown, or the count or
    // highest id cannot be true of the bytes that follow.
    virtual void ReadBlockHeader(TStream& stream, std::string_view dataFileId,
                                 TContainerInformation& information);
    // Reads the announced records in the block's format. Throws
    // ECorruptedStorage for a record that ends early, an id of 0 or above the
    // highest id, or records of a type no class is built for; the records
    // read before stay.
    virtual void ReadObjects(TStream& stream, std::string_view dataFileId,
                             const TContainerInformation& information);
    // Header and records, when a file of `dataFileId` carries the block;
    // otherwise nothing is read and the store is unchanged.
    virtual void ReadBlock(TStream& stream, std::string_view dataFileId);

    // --- Default rows ---

    // Replaces the contents with the rows of an embedded CSV text: its first
    // 3 bytes skipped (the UTF-8 signature), lines ending CR LF, values
    // separated by "," and quoted values free to span lines. Each row's
    // values go, as UTF-8 text, to the properties in order; with fresh ids
    // the rows are inserted as ids 1, 2, ..., else a row's first value is its
    // id. Missing text or text under 3 bytes changes nothing. Throws
    // ECodedError 12 when no object of the store's type can be built.
    virtual void LoadDefaults(std::optional<std::string_view> rows, bool freshIds);

  private:
    // The (index position, value) pairs an object is filed under, in one
    // word: none, one pair kept in the word itself (almost every indexed
    // store files its objects under one value), or a list on the heap.
    class TFiledList {
      public:
        TFiledList() = default;
        ~TFiledList() { Clear(); }
        TFiledList(TFiledList&& other) noexcept : FWord(other.FWord) { other.FWord = 0; }
        TFiledList& operator=(TFiledList&& other) noexcept;
        TFiledList(const TFiledList&) = delete;
        TFiledList& operator=(const TFiledList&) = delete;

        void Append(int32_t index, uint32_t value);
        // Every pair in the order appended.
        std::vector<std::pair<int32_t, uint32_t>> Pairs() const;
        void Clear();

      private:
        using TList = std::vector<std::pair<int32_t, uint32_t>>;
        // 0: none; low bit 1: the index in bits 1..31 and the value in bits
        // 32..63; else a pointer to the heap list.
        uint64_t FWord = 0;
    };

    struct TSlot {
        std::unique_ptr<TBasicDataObject> Object;  // null: a hole left by a deletion
        TFiledList FiledUnder;                     // every list the object is filed in
    };

    // The values the object would be filed under now.
    std::vector<std::pair<int32_t, uint32_t>> IndexedValues(const TBasicDataObject& object) const;
    // Appends an object that already has its id.
    void Append(std::unique_ptr<TBasicDataObject> object);
    // Closes the holes left by deletions.
    void Compact() const;
    // The list position of an object the store holds; npos for any other.
    size_t PositionOf(const TBasicDataObject* object) const;

    TDBStorageCore* FOwner;
    int32_t FType;
    std::string FFileName;
    std::string FSinceId;
    uint32_t FHighestId = 0;
    bool FHasDirectory = false;
    int32_t FDirectoryStore = 0;
    TColsRange FKeyFields;

    // List order with holes where objects were deleted.
    mutable std::vector<TSlot> FObjects;
    mutable size_t FHoles = 0;
    // Id -> list position of the object filed under the id in the id index.
    // Ids are dense, so this finds an object's slot in constant time without
    // a map keyed by object; a record whose id a later record of the file
    // took over is found by a scan (only damaged files hold such pairs).
    mutable std::vector<uint32_t> FPositions;
    std::vector<std::unique_ptr<TObjectIndex>> FIndexes;
    TSimpleIndex<TBasicDataObject> FIdIndex;
};

// The value of an id-holding property: an unsigned-integer property's own
// value, any other property's text read with SafeStrToInt.
uint32_t PropertyIdValue(const TObjectProperty& property);

}  // namespace Dbstorage
