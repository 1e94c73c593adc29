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
//
// How objects are kept: an object read from a data file, or stored through
// InsertRecord, is kept as its record only (record_layout.h), its bytes in
// the store's record heap, when its class has a record layout; a loaded
// database then costs about the bytes of its file instead of a business
// object per record. An object is built from its record when asked for:
// FillFromRecord and Peek fill an object of the caller's (no object is kept);
// Get, GetItem, Objects and the secondary indexes' Get hand out stored
// objects that callers may change, so each record they reach is turned into
// an object kept whole from then on (until it is deleted or the store
// cleared). Objects stored through Insert are kept whole, as are those of a
// class without a layout.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/data_format_ids.h"
#include "framework/core/stream.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/column_sets.h"
#include "framework/storage/indexes.h"
#include "framework/storage/record_heap.h"
#include "framework/storage/record_layout.h"

namespace Dbstorage {

class TDBStorageCore;
class TGlobalContainer;

// A store block's header as read back.
struct TContainerInformation {
    std::string VersionId;
    uint32_t Count = 0;
    uint32_t HighestId = 0;
};

// A data file read whole into memory, as a stream: a store that reads its
// block from one keeps the records of the current form where they lie in
// the image instead of copying each, and gives back the pages of a block it
// copies. Writing and changing the size throw std::logic_error.
class TImageStream : public TStream {
  public:
    explicit TImageStream(std::shared_ptr<TLoadedImage> image) : FImage(std::move(image)) {}

    uint64_t Size() const override { return FImage->Size(); }
    void SetSize(uint64_t size) override;
    uint64_t Position() const override { return FPosition; }
    void Seek(uint64_t position) override { FPosition = position; }
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* data, size_t count) override;

    const std::shared_ptr<TLoadedImage>& Image() const { return FImage; }

  private:
    std::shared_ptr<TLoadedImage> FImage;
    uint64_t FPosition = 0;
};

// Bytes of a block header: version id, count, highest id.
inline constexpr size_t kStoreVersionIdSize = 10;
inline constexpr size_t kBlockHeaderSize = kStoreVersionIdSize + 4 + 4;

// The highest id a store hands out or accepts from a file. The id index holds
// one slot per id up to the highest, so this bounds its memory (512 MB); a
// block announcing more is damaged, and a store that reaches it refuses
// further inserts rather than write a file it could not read back.
inline constexpr uint32_t kMaxObjectId = 0x03FFFFFF;

// A secondary index of a store: the ids of the objects whose indexed field
// holds a value (an owner's or document's id), in filing order.
class TObjectIndex {
  public:
    TObjectIndex(uint32_t fieldId, const TGlobalContainer& store) : FIds(fieldId), FStore(store) {}
    TObjectIndex(const TObjectIndex&) = delete;
    TObjectIndex& operator=(const TObjectIndex&) = delete;

    uint32_t FieldId() const { return FIds.FieldId(); }
    // Length of the value's list; 0 when it has none.
    uint32_t Count(uint32_t value) const { return FIds.Count(value); }
    // The id at the position of the value's list; 0 when there is none.
    uint32_t IdAt(uint32_t value, uint32_t position) const {
        return IdOf(FIds.Get(value, position));
    }
    // The stored object at the position of the value's list (the store's
    // Get of its id); null when there is none.
    TBasicDataObject* Get(uint32_t value, uint32_t position) const;

    // Appends the id to the value's list; filing one id twice lists it
    // twice.
    void Add(uint32_t value, uint32_t id) { FIds.Add(value, EntryOf(id)); }
    // Takes every entry of the id out of the value's list.
    void Remove(uint32_t value, uint32_t id) { FIds.Remove(value, EntryOf(id)); }
    void Clear() { FIds.Clear(); }
    // A load's filing of about `expected` ids, all at once at EndBulk (see
    // TMultiIndex::BeginBulk); what the index answers is the same.
    void BeginBulk(size_t expected) { FIds.BeginBulk(expected); }
    void EndBulk() { FIds.EndBulk(); }

  private:
    // The lists hold ids in the place of pointers: an id is never 0, as a
    // filed pointer is never null.
    struct TIdEntry;
    static TIdEntry* EntryOf(uint32_t id) {
        return reinterpret_cast<TIdEntry*>(static_cast<uintptr_t>(id));
    }
    static uint32_t IdOf(const TIdEntry* entry) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry));
    }

    TMultiIndex<TIdEntry> FIds;
    const TGlobalContainer& FStore;
};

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
    size_t IdIndexSize() const { return FIdPositions.Size(); }
    // Whether the id index is kept without a table: the store holds ids
    // 1..n in list order, as a file saved by this program or inserts alone
    // give (for the tests).
    bool IdIndexInOrder() const { return FIdPositions.InOrder(); }

    // --- Objects ---

    virtual int32_t Count() const;
    // highest id + 1.
    virtual uint32_t NextId() const;
    // The object with the id; null when none is stored under it. A record
    // is turned into an object kept whole.
    virtual TBasicDataObject* Get(uint32_t id) const;
    // The object at a list position; 0 <= position < Count(). As Get.
    TBasicDataObject* GetItem(int32_t position) const;
    // Every object in list order. As Get, for every object of the store.
    std::vector<TBasicDataObject*> Objects() const;
    // Whether an object is stored under the id.
    bool Contains(uint32_t id) const;

    // --- Reading without keeping objects ---

    // The stored values of the id, to be read only: the object kept whole,
    // or `scratch` (built by the factory on first use, reused by later
    // calls) filled from the record. Null when nothing is stored under the
    // id. Valid until the next call with the same scratch or a change of the
    // store. Throws ECodedError 12 when the factory builds no object.
    const TBasicDataObject* Peek(uint32_t id, std::unique_ptr<TBasicDataObject>& scratch) const;
    // As Peek, for the object at a list position (0 <= position < Count()).
    const TBasicDataObject* PeekAt(int32_t position,
                                   std::unique_ptr<TBasicDataObject>& scratch) const;
    // Gives the object the id and values stored under the id when they are
    // kept as a record of the object's class: what AssignValuesByPosition
    // or CopyValues from the stored object gives. False, the object
    // unchanged, when nothing is stored under the id, the object is kept
    // whole, or the object is of another class.
    bool FillFromRecord(uint32_t id, TBasicDataObject& object) const;
    // The record of the object at a list position (0 <= position <
    // Count()) in the form of Layout(); empty when the object is kept whole.
    // Valid until the store changes.
    std::string_view RecordAt(int32_t position) const;
    // As RecordAt, for the object stored under the id; empty also when
    // nothing is stored under it.
    std::string_view RecordOfId(uint32_t id) const;
    // A hint that RecordOfId(id) is asked soon, in stages a walk gives some
    // rows apart so that the loads of several rows overlap: 0 asks for the
    // id's entry of the id table, 1 for the object's slot (reading the
    // entry), 2 for the record's first bytes (reading the entry and the
    // slot). Changes nothing; an id nothing is stored under is passed over.
    void PrefetchRecordOfId(uint32_t id, int stage) const;
    // The id of the object at a list position (0 <= position < Count()).
    uint32_t IdAt(int32_t position) const;
    // The store's record layout; null when its class has none.
    const TRecordLayout* Layout() const;
    // The stored form of a value of the object at a list position
    // (0 <= position < Count()): the value at position `field` of Layout()
    // (a text without its length), read in place from the record, or, for
    // an object kept whole, the same bytes of its first property of that
    // field's id, written into `buffer`. No value when the store has no
    // layout, `field` is beyond it, or an object kept whole has no such
    // property. Valid until the store or `buffer` changes.
    std::optional<std::string_view> ValueAt(int32_t position, size_t field,
                                            std::string& buffer) const;
    // As ValueAt, for the object stored under the id; no value when nothing
    // is stored under it.
    std::optional<std::string_view> ValueOf(uint32_t id, size_t field, std::string& buffer) const;

    // Takes the object, gives it the next id, files it in the id index and
    // the secondary indexes and appends it; returns the stored object. An
    // object of another type code is destroyed and null returned. Throws
    // ECodedError 5 when the store has handed out kMaxObjectId ids.
    virtual TBasicDataObject* Insert(std::unique_ptr<TBasicDataObject> object);
    // As Insert, but the object's values are kept as a record when its class
    // is the store's (the object is then freed); the new id, or 0 (the
    // object destroyed) for an object of another type code.
    uint32_t InsertRecord(std::unique_ptr<TBasicDataObject> object);
    // The stored object of the id takes the source's values as
    // CopyValues(source, onlyChanged, true) gives them, and moves to the
    // lists of its new values in the secondary indexes; a transient stored
    // object is left alone. False when nothing is stored under the id.
    bool UpdateStored(uint32_t id, const TBasicDataObject& source, bool onlyChanged);
    // Deletes what the id index holds under the id, as Delete; nothing when
    // it holds nothing.
    void DeleteId(uint32_t id);
    // Removes the object from the list and every index and frees it; an
    // object the store does not hold is left alone. The highest id stays.
    virtual void Delete(TBasicDataObject* object);
    // Deletes the objects at the list positions (as they are before the
    // first of them goes), each as Delete; a position given twice deletes
    // once. 0 <= each position < Count().
    void DeletePositions(const std::vector<int32_t>& positions);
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
    // fewer than 18 bytes remain, the version id is unknown (ENewerDataFormat
    // when it is one a later version writes), or the count or highest id
    // cannot be true of the bytes that follow. `current`: the reading
    // storage's ids (TDBStorageCore::FormatIds).
    virtual void ReadBlockHeader(TStream& stream, std::string_view dataFileId,
                                 TContainerInformation& information,
                                 const TDataFormatIds& current = {});
    // Reads the announced records in the block's format. Throws
    // ECorruptedStorage for a record that ends early, an id of 0 or above the
    // highest id, or records of a type no class is built for; the records
    // read before stay.
    virtual void ReadObjects(TStream& stream, std::string_view dataFileId,
                             const TContainerInformation& information,
                             const TDataFormatIds& current = {});
    // Header and records, when a file of `dataFileId` carries the block;
    // otherwise nothing is read and the store is unchanged. `current`: the
    // reading storage's ids, this version's unless given.
    virtual void ReadBlock(TStream& stream, std::string_view dataFileId,
                           const TDataFormatIds& current = {});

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

    // Where an object lies: its record in the heap, or the object kept
    // whole; neither is a hole left by a deletion. A record is filed under
    // the values it holds, so only an object kept whole, whose values its
    // holders may change behind the store's back, keeps a list of where it
    // is filed (beside it in FWholeFiled): a slot is 8 bytes, and a load
    // writes one per record. A record's block takes 16 bits (the heap holds
    // no more blocks than that names) and its length 16 bits: a record of
    // kLongLength bytes or more reads kLongLength there, its length kept
    // beside the slots (FLongLengths) under its place. A slot of an object
    // kept whole has no record (a length of 0), kWholeMark where the block
    // would be and its place in FWhole where the offset would be.
    class TSlot {
      public:
        static constexpr uint32_t kLongLength = UINT16_MAX;
        // The record, a long one's length read as kLongLength.
        TRecordRef Record() const {
            return FLength != 0 ? TRecordRef{FBlock, FOffset, FLength} : TRecordRef{};
        }
        // Whether the record's length is kept beside the slot.
        bool IsLong() const { return FLength == kLongLength; }
        // The block and offset of the record, as one key.
        uint64_t Place() const { return (uint64_t{FBlock} << 32) | FOffset; }
        static uint64_t PlaceOf(TRecordRef ref) { return (uint64_t{ref.Block} << 32) | ref.Offset; }
        // The position in FWhole; kNotWhole for a record or a hole.
        uint32_t Whole() const {
            return FLength == 0 && FBlock == kWholeMark ? FOffset : kNotWhole;
        }
        // A record, or no record (an empty ref), which leaves an object kept
        // whole as it is and makes any other slot a hole. A long record's
        // length is for the store to keep (SetRecordIn).
        void SetRecord(TRecordRef ref) {
            if (ref.Empty()) {
                if (Whole() == kNotWhole)
                    *this = TSlot{};
                return;
            }
            FBlock = static_cast<uint16_t>(ref.Block);
            FOffset = ref.Offset;
            FLength = static_cast<uint16_t>(std::min(ref.Length, kLongLength));
        }
        void SetWhole(uint32_t place) {
            FBlock = kWholeMark;
            FOffset = place;
            FLength = 0;
        }
        bool IsHole() const { return FLength == 0 && FBlock != kWholeMark; }

      private:
        static constexpr uint16_t kWholeMark = UINT16_MAX;
        static_assert(TRecordHeap::kMaxBlocks <= kWholeMark,
                      "every block number of a heap fits below the mark of objects kept whole");
        uint32_t FOffset = 0;
        uint16_t FBlock = 0;
        uint16_t FLength = 0;
    };
    static constexpr uint32_t kNotWhole = UINT32_MAX;
    static_assert(sizeof(TSlot) == 8, "a slot per stored object: keep it small");

    // The record of a slot, a long one's length included; an empty ref for
    // an object kept whole or a hole.
    TRecordRef RecordIn(const TSlot& slot) const {
        return slot.IsLong() ? LongRecordIn(slot) : slot.Record();
    }
    TRecordRef LongRecordIn(const TSlot& slot) const;
    // Room for one more long length, taken before a record of `length`
    // bytes goes into the heap, so that SetRecordIn then cannot fail.
    void RoomForLength(size_t length) const;
    // slot.SetRecord, with the long lengths kept in step: the slot's own
    // goes, the ref's is kept. Room for a long ref's was taken beforehand.
    void SetRecordIn(TSlot& slot, TRecordRef ref) const;

    // Id -> list position; an id beyond what the store's objects justify is
    // kept in a map beside the table, as in TSimpleIndex.
    //
    // A store read from a file or filled by inserts alone holds ids 1, 2,
    // 3, ... at positions 0, 1, 2, ...: while that holds, no table is kept
    // (a load would otherwise fill and write 4 bytes of fresh memory per
    // record, and every lookup would read them). The first id filed out of
    // that order, or taken out, lays the table out as it would be.
    class TIdPositions {
      public:
        static constexpr uint32_t kNone = UINT32_MAX;
        uint32_t Get(uint32_t id) const {
            if (!FLaidOut)
                return id - 1u < FInOrder ? id - 1u : kNone;
            return GetLaidOut(id);
        }
        void Set(uint32_t id, uint32_t position);
        void Remove(uint32_t id);
        void Clear();
        void Resize(uint32_t size);
        // Slots of the table, as if it were laid out.
        size_t Size() const { return FLaidOut ? FTable.size() : FSize; }
        // The table's entry of the id; null for an id beyond the table, or
        // when no table is laid out.
        const uint32_t* Entry(uint32_t id) const {
            return FLaidOut && id < FTable.size() ? &FTable[id] : nullptr;
        }
        // Whether the ids filed so far are 1..n at positions 0..n-1 with no
        // table laid out (for the tests).
        bool InOrder() const { return !FLaidOut; }

      private:
        static constexpr uint64_t kDenseAlways = uint64_t{1} << 16;
        uint32_t GetLaidOut(uint32_t id) const;
        void LayOut();
        void Grow(size_t size);
        std::vector<uint32_t, THugePageAllocator<uint32_t>> FTable;
        std::unordered_map<uint32_t, uint32_t> FSparse;
        uint64_t FFiled = 0;
        // Without a table: ids 1..FInOrder lie at positions 0..FInOrder-1,
        // and FSize is the size the table would have.
        bool FLaidOut = false;
        uint32_t FInOrder = 0;
        size_t FSize = 0;
    };

    // The same for the object at the position, from its record or object.
    std::vector<std::pair<int32_t, uint32_t>> IndexedValuesAt(size_t position) const;
    // Calls file(index position, value) for each of them.
    template <class F>
    void ForEachIndexedValueAt(size_t position, F file) const;
    // Files the object at the position under its current values (a record:
    // the values it holds, once, when it is added).
    void FileAt(size_t position);
    // The (index position, value) pairs the object at the position is filed
    // under.
    std::vector<std::pair<int32_t, uint32_t>> FiledPairsAt(size_t position) const;
    // Takes the id out of the lists of the pairs.
    void UnfilePairs(const std::vector<std::pair<int32_t, uint32_t>>& pairs, uint32_t id);
    // Keeps the object whole in a free place of FWhole, with an empty filed
    // list; returns the place.
    uint32_t KeepWhole(std::unique_ptr<TBasicDataObject> object) const;
    void UnfileAt(size_t position);
    void RefileAt(size_t position);
    // Appends a slot for an object that already has its id.
    void AppendSlot(TSlot slot, uint32_t id);
    void Append(std::unique_ptr<TBasicDataObject> object);
    // The id of the object at the position.
    uint32_t IdAtPosition(size_t position) const;
    // The object at the position, turned from its record into an object kept
    // whole first.
    TBasicDataObject* ObjectAt(size_t position) const;
    // A new object of the store's class filled from the record.
    std::unique_ptr<TBasicDataObject> BuildFromRecord(TRecordRef record) const;
    // The record the object writes, kept in the heap.
    TRecordRef RecordOf(const TBasicDataObject& object);
    // Makes the slot at the position a hole.
    void VacateAt(size_t position);
    // ReadObjects without the bulk filing of the secondary indexes.
    void ReadAnnouncedRecords(TStream& stream, const TContainerInformation& information);
    // Reads the announced records of a format that holds every field;
    // `refuse` throws for an id outside the block's range.
    template <class F>
    void ReadCurrentRecords(TStream& stream, const TRecordLayout& layout,
                            const TContainerInformation& information, F refuse);
    // The same from an image, the records kept where they lie; false, with
    // nothing read, when the block's bytes are beyond what a heap block
    // can span.
    template <class F>
    bool ReadRecordsInPlace(TImageStream& stream, const TRecordLayout& layout,
                            const TContainerInformation& information, F refuse);
    // Peek for a slot.
    const TBasicDataObject* PeekSlot(const TSlot& slot,
                                     std::unique_ptr<TBasicDataObject>& scratch) const;
    // ValueAt for a slot.
    std::optional<std::string_view> ValueInSlot(const TSlot& slot, size_t field,
                                                std::string& buffer) const;
    // Closes the holes left by deletions.
    void Compact() const;
    // The list position of an object the store holds; npos for any other.
    size_t PositionOf(const TBasicDataObject* object) const;
    // The list position of what the id index holds under the id; npos when
    // it holds nothing.
    size_t PositionOfId(uint32_t id) const;

    TDBStorageCore* FOwner;
    int32_t FType;
    std::string FFileName;
    std::string FSinceId;
    uint32_t FHighestId = 0;
    bool FHasDirectory = false;
    int32_t FDirectoryStore = 0;
    TColsRange FKeyFields;

    // List order with holes where objects were deleted.
    mutable std::vector<TSlot, THugePageAllocator<TSlot>> FSlots;
    mutable size_t FHoles = 0;
    // The length of every record of kLongLength bytes or more, by place
    // (TSlot::Place), the places ascending. Such records are rare (several
    // long texts of one object), so a sorted list serves.
    mutable std::vector<std::pair<uint64_t, uint32_t>> FLongLengths;
    // Id -> list position of the object filed under the id. Ids are dense,
    // so this finds an object's slot in constant time; a record whose id a
    // later record of the file took over is found by a scan (only damaged
    // files hold such pairs).
    mutable TIdPositions FIdPositions;
    mutable TRecordHeap FRecords;
    // The objects kept whole; freed places are reused.
    mutable std::vector<std::unique_ptr<TBasicDataObject>> FWhole;
    // Every list the object kept whole at the same place is filed in.
    mutable std::vector<TFiledList> FWholeFiled;
    mutable std::vector<uint32_t> FFreeWhole;
    mutable std::unique_ptr<TRecordLayout> FLayout;
    mutable bool FLayoutMade = false;
    std::vector<std::unique_ptr<TObjectIndex>> FIndexes;
};

// The fixed-width value of sizeof(T) bytes that ValueAt or ValueOf read; no
// value for no bytes or bytes of another width.
template <typename T>
std::optional<T> StoredFixed(std::optional<std::string_view> bytes) {
    if (!bytes || bytes->size() != sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, bytes->data(), sizeof value);
    return value;
}

// The value of an id-holding property: an unsigned-integer property's own
// value, any other property's text read with SafeStrToInt.
uint32_t PropertyIdValue(const TObjectProperty& property);

}  // namespace Dbstorage
