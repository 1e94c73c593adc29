#pragma once

// The storage engine: the in-memory database behind the request server. It
// keeps one store per object type code, in registration order (the order of
// the store blocks in the data file), and carries out the object operations
// of the requests: insert, load, update and delete with parts and list items,
// duplicate handling, directory entries, existence tests and counts.
//
// The storage keeps its own copies, built by the object factory without their
// parts: a part is a stored object of its own whose id its parent holds in the
// part's link column, and the elements of a list hold their owner's id in the
// list's link column. A new object's id is its store's highest id + 1.
//
// The whole database is saved to and loaded from one image (data_file.cpp):
// the 14-byte data-file id, the 8-byte save time, then the block of every
// store that has a file name, in registration order. A load is all or
// nothing: the blocks are read into fresh copies of the stores, which take
// the stores' places only after the last block was read.
//
// Refusals throw ECodedError (coded_error.h): 5 for a type without a store,
// 12 when the factory builds no object of a stored type, 14 for an id the
// store does not hold, 15 for a directory operation on a store without one,
// 23 for a refused duplicate. What an operation changed before it threw stays
// changed. Nothing here locks: one thread uses the storage.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/change_stamp.h"
#include "framework/core/data_format_ids.h"
#include "framework/core/stream.h"
#include "framework/core/zip_stream.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/column_sets.h"
#include "framework/storage/global_container.h"
#include "framework/storage/indexes.h"

class TFileSystem;
struct TQueryRequest;

namespace Dbstorage {

// The header of an image as read back.
struct TArchiveInformation {
    std::string DataFileId;
    TDateTime SaveTime = 0;
    // The place of an automatic backup in the order the program wrote them
    // (1, 2, ...), which no clock changes; 0 for any other image and for the
    // images of earlier versions. The core reads none; an override fills it.
    uint64_t WriteSequence = 0;
};

// Bytes of the data-file id and of the core's header (id and save time).
inline constexpr size_t kDataFileIdSize = 14;
inline constexpr size_t kArchiveHeaderSize = kDataFileIdSize + 8;

// Stores handed from a load to the storage; owning.
using TStoreList = std::vector<std::unique_ptr<TGlobalContainer>>;

class TDBStorageCore {
  public:
    // A storage of the version of `ids`: it heads what it writes with them
    // and reads them as the newest of each list.
    explicit TDBStorageCore(TDataFormatIds ids = {});
    virtual ~TDBStorageCore();
    TDBStorageCore(const TDBStorageCore&) = delete;
    TDBStorageCore& operator=(const TDBStorageCore&) = delete;

    // The 10-character id at the head of every store block this storage
    // writes, and the 14-character id at the head of its data file: those
    // it was built with, unless a test sets others to write an older form.
    const std::string& GetStorageVersionId() const { return FStorageVersionId; }
    void SetStorageVersionId(std::string id) { FStorageVersionId = std::move(id); }
    const std::string& GetDataFileId() const { return FDataFileId; }
    void SetDataFileId(std::string id) { FDataFileId = std::move(id); }
    // The ids it was built with: the newest it reads (an id after them is a
    // later version's), whatever it writes.
    TDataFormatIds FormatIds() const { return {FVersionDataFormatId, FVersionDataFileId}; }
    // The most an image of this storage is packed with or unpacked to
    // (zip_stream.h): kMaxZipContentSize unless set lower (a test shows a
    // refusal with it without gigabytes).
    uint64_t MaxPackedContentSize() const { return FMaxPackedContentSize; }
    void SetMaxPackedContentSize(uint64_t limit) { FMaxPackedContentSize = limit; }
    // Expires when the storage is destroyed: a reader that may outlive it
    // (a list's cells read when shown) checks it before it reads.
    std::weak_ptr<const void> Lifetime() const { return FLifetime; }
    // Changes whenever objects go from the stores wholesale rather than one
    // by one: stores replaced by a load (AdoptStores, TakeStoresFrom) or
    // emptied (ClearAll, a directory's objects replaced). A
    // reader that keeps ids (a list's rows) reads them again after a change:
    // an id may then name another object or none.
    uint64_t StoresGeneration() const { return FStoresGeneration; }
    // A stamp (change_stamp.h) renewed whenever stored data may have
    // changed: an object stored, changed or deleted here, stores replaced or
    // emptied, and every request the server takes as a change (NoteChange).
    // What keeps a copy of stored data (the currencies list) keeps the stamp
    // of what it copied, and copies again when the stamp is another.
    uint64_t ChangeStamp() const { return FChangeStamp; }
    // Renews ChangeStamp: for a change made to stored objects in place.
    void NoteChange() { FChangeStamp = NewChangeStamp(); }

    // --- The stores ---

    // StoreCount and StoreAt: tests walk the registered stores with them.
    virtual int32_t StoreCount() const;
    // 0 <= position < StoreCount().
    virtual TGlobalContainer* StoreAt(int32_t position) const;
    // Registers a store for the type and returns it; a type that has a store
    // already gets that store back with its first settings untouched.
    virtual TGlobalContainer* AddStore(int32_t type, const std::string& sinceId,
                                       const std::string& fileName, bool hasDirectory,
                                       int32_t directoryStore, const TColsRange& keyFields);
    // The store of the type, or null.
    virtual TGlobalContainer* GetStore(int32_t type) const;

    // --- Objects ---

    // Stores a copy of the object's own values (links included) under a new
    // id and gives the object that id. Parts and list items are not stored.
    virtual void Insert(TBasicDataObject& object);
    // Copies the stored values of the object's (type, id) into it, links
    // included; its children are left alone.
    virtual void Load(TBasicDataObject& object);
    // Copies the object's changed columns (the changed set holding 0: all)
    // onto the stored copy, and moves the stored copy to its new lists in the
    // secondary indexes when an indexed field changed.
    virtual void Update(TBasicDataObject& object);
    // Deletes the stored object with its parts and list items; an id that is
    // not stored changes nothing.
    virtual void Delete(int32_t type, uint32_t id);
    // Deletes the object's parts and list items (depth first), then the
    // object; stored objects that are missing are skipped. A transient object
    // and everything below it stays.
    virtual void DeleteTree(TBasicDataObject& object);
    // Fills an object whose type and id are set, then its parts (each part's
    // id taken from its parent's link column) and its lists (elements found
    // through the element store's index on the link column, in filing order,
    // or by a scan of that store in list order), recursively. An object that
    // is not stored is left unchanged.
    virtual void LoadTree(TBasicDataObject& object);
    // LoadTree into a tree that an earlier load filled, reusing its objects
    // and list elements instead of building new ones: the tree ends as
    // LoadTree leaves a fresh tree of its class. `pristine` is such a fresh,
    // unloaded tree; what is not stored takes its values, and each of its
    // lists may be given one element, the model of the elements. Between
    // the loads the tree must only be read (flags, sets and the tree itself
    // are not reset). Throws std::logic_error when the two trees differ in
    // shape.
    void ReloadTree(TBasicDataObject& object, TBasicDataObject& pristine);

    // Clears every store in registration order.
    // The program never empties its storage; tests start from an empty one with it.
    virtual void ClearAll();
    virtual bool Exists(int32_t type, uint32_t id) const;
    virtual int32_t Count(int32_t type) const;
    // As Count; the dictionary-save value is not consulted.
    virtual int32_t CountObjects(int32_t type, std::optional<int32_t> dictionaryValue) const;

    // --- Duplicates ---

    // Appends to `ids` the stored objects the object IsSame with (its own id
    // excepted), in list order, or in directory order when the check's Param
    // is 1 and the store has a directory store. Mode 1 throws 23 at the first.
    virtual void FindDuplicates(const TBasicDataObject& object, const TDuplicateCheck& check,
                                std::vector<uint32_t>& ids);
    // Before an insert. Mode 0 or none: 0. Mode 1: throws 23 when a duplicate
    // exists. Mode 2: deletes the duplicates from their store (parts and
    // directory entries stay) and returns 0. Mode 3: copies the object's
    // changed values onto every duplicate and returns the first one's id (0
    // when none), telling the caller not to insert.
    virtual uint32_t ResolveDuplicates(const TBasicDataObject& object,
                                       const std::optional<TDuplicateCheck>& check);

    // --- Directories ---

    // With a dictionary-save value present, adds an entry naming the object's
    // id to its store's directory store; nothing when the store keeps none.
    virtual void AddToDirectory(const TBasicDataObject& object,
                                std::optional<int32_t> dictionaryValue);
    // Deletes the objects the store's directory lists, with their entries;
    // entries naming objects deleted meanwhile stay. A store flagged as
    // having a directory but without a directory store is cleared whole.
    virtual void ClearDirectoryObjects(int32_t type);
    // Replaces what the directory of the type's store lists by the objects of
    // `rows` (a store of the type that belongs to no storage, left as it
    // was), in its list order, in steps, for a caller that keeps its window
    // painting between them. BeginDirectoryReplacement checks everything
    // that could refuse before anything changes, so a refusal leaves the
    // storage as it was: 5 for a missing store or when the ids would run
    // out, 15 for a store without a directory store, 12 when no directory
    // entry can be built, std::invalid_argument for a store of another type;
    // then it clears the directory's objects (ClearDirectoryObjects). Each
    // InsertDirectoryRows then inserts the rows at positions from..to-1
    // (0 <= from <= to <= rows.Count()), each under a new id, and enters
    // them in the directory. Between the steps the store holds the rows
    // inserted so far only: nothing else may use the storage until the last
    // step.
    void BeginDirectoryReplacement(int32_t type, const TGlobalContainer& rows);
    void InsertDirectoryRows(int32_t type, const TGlobalContainer& rows, int32_t from, int32_t to);

    // --- The data file and backups (data_file.cpp) ---

    // Empties the stream and writes the data-file id and `savedAt` (the
    // moment of the saver's clock) as the save time (a little-endian
    // double). Throws std::logic_error when the id has not 14 characters.
    virtual void WriteHeader(TStream& stream, TDateTime savedAt) const;
    // Appends the block of every store that has a file name, in registration
    // order (std::logic_error for a store version id without 10 characters).
    virtual void WriteStores(TStream& stream) const;
    // Replaces the stream's content by an image of the database saved at
    // `savedAt`, packed into a one-entry ZIP archive when `compress` is set.
    // The database is not changed.
    virtual void SaveToStream(TStream& stream, bool compress, TDateTime savedAt) const;
    // Builds the image in memory and replaces the file with it atomically
    // (WriteFileAtomically): on any failure the old file stays as it was and
    // the EFileError is passed on; so does an image larger than the readers
    // take (EFileError::TooLarge, files::kDataFileMaxBytes). The database is
    // not changed.
    void SaveToFile(TFileSystem& fileSystem, const std::string& fileName, bool compress,
                    TDateTime savedAt) const;
    // Whether the file holds an image of the database as it is now (plain
    // or packed as SaveToFile packs it): the same data-file id and the same
    // blocks byte for byte; the rest of the header (the save time and what
    // ImageHeaderSize adds) is not compared.
    // False when the file differs, cannot be read or is damaged. The file is
    // read as far as it matches; the database is not changed. Never throws.
    bool FileHoldsImage(TFileSystem& fileSystem, const std::string& fileName) const;

    // The bytes an image of this storage holds before its first block: the
    // core's header, and what an override of SaveToStream writes after it.
    virtual size_t ImageHeaderSize() const { return kArchiveHeaderSize; }
    // Reads the header from position 0 and leaves the position after it.
    // Throws ECorruptedStorage when the stream holds fewer than 22 bytes or
    // the data-file id is not one of ours (ENewerDataFormat, an
    // ECorruptedStorage, when a later version writes it); `information` is then left with
    // an empty id and time 0. An override looks at no more than the first
    // 256 bytes (ReadHeaderFromFile gives it no more).
    virtual void ReadHeader(TStream& stream, TArchiveInformation& information);
    // ReadHeader on the first 256 bytes of the file's content; of a ZIP
    // archive only those are unpacked (its CRC is then not checked). Throws
    // EFileError when the file cannot be read, ECorruptedStorage as
    // ReadHeader and UnzipHead do.
    void ReadHeaderFromFile(TFileSystem& fileSystem, const std::string& fileName,
                            TArchiveInformation& information);
    // Replaces every store that has a file name by the image's block of it
    // (an empty store where the image's format predates the store); an empty
    // stream changes nothing. All or nothing: on any exception the database
    // is exactly as before. Throws ECorruptedStorage for a damaged image
    // (ReadHeader, TGlobalContainer::ReadBlock; ENewerDataFormat for a header
    // or block id of a later version) and when the highest ids of
    // its blocks add up to more than kMaxObjectId; also when memory runs out
    // (never std::bad_alloc). A TUnzippedStream must end where the last
    // block does (TUnzippedStream::CheckEndsHere, which also checks its
    // CRC-32); any other stream may go on after it.
    virtual void LoadFromStream(TStream& stream);
    // LoadFromStream on the file's content, through a TUnzippedStream when it
    // is a ZIP archive: the archive is unpacked only as far as the image is
    // read, so a valid start followed by a bomb costs a piece of the bomb,
    // and the unpacked image is held once. Throws EFileError when the file
    // cannot be read or is larger than files::kDataFileMaxBytes (never read
    // then), EUnsupportedCompression for an archive packed by a
    // method other than stored or deflate, ECorruptedStorage for a damaged
    // file or archive and when memory runs out (never std::bad_alloc).
    void LoadFromFile(TFileSystem& fileSystem, const std::string& fileName);

    // Appends to `stores` an empty copy of every store that has a file name,
    // in registration order: same type, since id, file name, directory
    // settings and key fields, no owner, an empty index on each field the
    // store indexes.
    void CreateEmptyStores(TStoreList& stores) const;
    // Puts the copies in the places of the stores that have a file name (the
    // k-th copy in the k-th such place), makes this storage their owner and
    // frees the stores they replace with their objects; `stores` is left
    // empty. Throws std::invalid_argument, changing nothing, when the copies
    // do not match those stores in number and type.
    void AdoptStores(TStoreList& stores);
    // Moves every store that has a file name from `source` into this
    // storage in one step (this storage's stores are freed), leaving
    // `source` with empty copies of them; the size of the image `source`
    // read last comes along, so the next save makes room for as much. Throws
    // std::invalid_argument, changing neither storage, when their stores
    // differ in number or type.
    void TakeStoresFrom(TDBStorageCore& source);

    // --- Hooks the application's storage fills in ---

    // Runs a catalogue query; nothing here.
    virtual void RunQuery(TQueryRequest& request);
    // Appends one result column: the decimal field id, the decimal type code
    // and the caption in UTF-8, each to its list of the request.
    virtual void AddColumn(TQueryRequest& request, int32_t fieldId, int32_t typeCode,
                           const std::u16string& caption) const;
    // Translated captions; empty here.
    virtual std::u16string QueryCaption(int32_t kind) const;
    virtual std::u16string FieldCaption(int32_t fieldId) const;

  protected:
    // The store of the type; throws ECodedError 5 when there is none.
    TGlobalContainer& RequireStore(int32_t type) const;

  private:
    std::shared_ptr<const int> FLifetime = std::make_shared<const int>(0);
    uint64_t FStoresGeneration = 0;
    uint64_t FChangeStamp = NewChangeStamp();
    std::string FVersionDataFormatId;
    std::string FVersionDataFileId;
    std::string FStorageVersionId;
    std::string FDataFileId;
    uint64_t FMaxPackedContentSize = kMaxZipContentSize;
    std::vector<std::unique_ptr<TGlobalContainer>> FStores;
    TSimpleIndex<TGlobalContainer> FStoreIndex;
    // The size of the last unpacked image this storage wrote or read: the
    // next save makes room for about as much at once.
    mutable uint64_t FImageSizeHint = 0;
};

}  // namespace Dbstorage
