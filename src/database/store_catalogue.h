#pragma once

// The application's storage: the 43 stores that hold the business objects,
// registered in the order of their blocks in the data file, with their file
// names, since ids, key fields, directories and secondary indexes; and what
// the application adds to the storage engine (storage_overrides.cpp): eight
// bytes after the image's header (an automatic backup's write sequence, zeros
// in any other image), backups of the earlier version
// handed to the converter of earlier data, the numbering templates, the
// translated captions and the date filter of the document queries.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/canonical_text.h"
#include "framework/core/data_format_ids.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/storage_core.h"

namespace Dbstorage {

// The embedded currency dictionary: 150 currencies, PLN first.
inline constexpr std::string_view kCurrencyDictionaryResource = "currencies.csv";

class TDBStorage;
class TLegacyConverter;

// One kind of the query catalogue: appends its columns, then its rows, to the
// request's result lists (query_request.h). It may run other kinds meanwhile.
using TQueryKind = std::function<void(TDBStorage& storage, TQueryRequest& request)>;

class TDBStorage : public TDBStorageCore {
  public:
    // Registers every store of the catalogue, each secondary index right
    // after its store; its blocks and data file headed with `ids` (this
    // version's unless given).
    explicit TDBStorage(TDataFormatIds ids = {});

    // Replaces the currencies with the built-in dictionary, numbered 1 to 150
    // in its order (the currencies the user added are gone). Throws
    // ECodedError 5 without a currency store, 12 without the currency class.
    // Renews the change stamp.
    void LoadDefaultCurrencies();

    // The query executor: runs the catalogue kind of the request. Throws
    // ECodedError 22 for a kind the catalogue lacks; whatever the kind throws
    // passes through, its partial result left in the lists.
    void RunQuery(TQueryRequest& request) override;
    // Makes the catalogue run `run` for `kind` and returns the handler it
    // replaces (empty when there was none); an empty `run` takes the kind out.
    TQueryKind SetQueryKind(int32_t kind, TQueryKind run);

    // --- The image ---

    // The core's header, 8 bytes (the write sequence SaveToFileInOrder
    // gives, little-endian; zeros otherwise), the store blocks; packed when
    // asked.
    void SaveToStream(TStream& stream, bool compress, TDateTime savedAt) const override;
    // The core's header and those 8 bytes.
    size_t ImageHeaderSize() const override;
    // SaveToFile with `writeSequence` in the 8 bytes after the core's header,
    // for an automatic backup (TArchiveInformation::WriteSequence).
    void SaveToFileInOrder(TFileSystem& fileSystem, const std::string& fileName, bool compress,
                           uint64_t writeSequence, TDateTime savedAt) const;
    // An earlier version's backup (IsOldBackup) gives its id and the save
    // time at offset 19 and is never rejected for its id, but throws
    // ECorruptedStorage when it ends before that time; the position is left
    // after the time. Any other image is read as the core reads it, then the
    // 8 bytes after it give WriteSequence (0 in the images of earlier
    // versions, which wrote zeros there).
    void ReadHeader(TStream& stream, TArchiveInformation& information) override;
    // An earlier version's backup goes to this storage's converter
    // (SetLegacyConverter), whose exceptions pass on; without one it is
    // refused with EOldBackupNotConvertible and nothing changes. Any other
    // image loads as the core loads it.
    void LoadFromStream(TStream& stream) override;
    // The converter of earlier data this storage hands an earlier version's
    // backup to (not owned; it must outlive its use here; null: none).
    // Returns the one it replaces.
    TLegacyConverter* SetLegacyConverter(TLegacyConverter* converter);
    TLegacyConverter* LegacyConverter() const;
    // An empty storage of the same catalogue, version ids, packing limit and
    // converter: the room an archive meant for this storage is read into
    // before anything here is replaced (TakeStoresFrom).
    std::unique_ptr<TDBStorage> MakeStaging() const;
    // Whether bytes 2 to 14 of the stream read "FV150QPX06BCK"; false for a
    // stream of fewer than 15 bytes. The position is left where it was.
    virtual bool IsOldBackup(TStream& stream) const;

    // --- Numbering templates ---

    // The template with each date placeholder replaced at its first
    // occurrence, letter case ignored, in this order: #RRRR# and #YYYY# by
    // the four-digit year, #RR# and #YY# by its last two digits (after the
    // four-digit forms), #MM# and #DD# by the two-digit month and day, #M# and
    // #D# by them without a leading zero.
    virtual std::string ExpandSeqNoTemplate(const std::string& pattern, TDateTime date) const;
    // Replaces the first occurrence of the placeholder (letter case ignored)
    // by the replacement; the text is unchanged when there is none.
    virtual void ReplacePlaceholder(std::string& text, std::string_view placeholder,
                                    std::string_view replacement) const;
    // Whether the number starts with the prefix and ends with the suffix
    // (letter case counts), not overlapping, and holds only digits "0" to "9"
    // between them (none at all also matches).
    virtual bool SeqNoMatches(const std::string& number, const std::string& prefix,
                              const std::string& suffix) const;
    // The running number between the prefix's length from the start and the
    // suffix's length from the end (running_number.h): its digits without
    // leading zeros, of any length; empty for zero, for no digits and for a
    // text that is not digits only.
    virtual std::string SeqNoOf(const std::string& number, const std::string& prefix,
                                const std::string& suffix) const;

    // --- Captions (caption_keys.h), in the active GUI language ---

    std::u16string QueryCaption(int32_t kind) const override;
    std::u16string FieldCaption(int32_t fieldId) const override;

    // --- The date filter of the document queries ---

    // True when both dates are the null date ("all", which takes every
    // document, one without a date of issue too). Otherwise whether the
    // issue date (field 94) of the stored data part whose id the document's
    // field 122 holds lies within from..to, all three compared by date only
    // (WithinPeriod, document_dates.h). False, never an error, when the
    // document has no field 122 or the data part is not stored.
    virtual bool InDateRange(const TBasicDataObject& document, TDateTime from, TDateTime to) const;

  private:
    std::map<int32_t, TQueryKind> FQueryKinds;
    TLegacyConverter* FLegacyConverter = nullptr;
    // What SaveToStream writes after the core's header; set only while
    // SaveToFileInOrder writes.
    mutable uint64_t FWriteSequence = 0;
};

}  // namespace Dbstorage
