// What the application's storage adds to the engine: the image's reserved
// bytes and the earlier version's backups, the numbering templates, the
// translated captions and the date filter of the document queries.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "database/caption_keys.h"
#include "database/date_filter.h"
#include "database/document_data_fields.h"
#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/ascii_text.h"
#include "framework/core/document_dates.h"
#include "framework/core/running_number.h"
#include "framework/core/text_conversion.h"
#include "framework/core/zip_stream.h"
#include "framework/objects/record_encoding.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"
#include "platform/translation/lookup.h"

namespace Dbstorage {

namespace {

// Bytes that follow the core's header. Earlier versions wrote zeros there
// and read nothing; an automatic backup keeps its write sequence there (a
// little-endian count), which readers of earlier versions pass over.
constexpr size_t kReservedHeaderBytes = 8;
// Where an earlier version's backup keeps its id and its save time.
constexpr uint64_t kOldBackupIdOffset = 2;
constexpr uint64_t kOldBackupTimeOffset = 19;

// The value of `value` in decimal, with a leading zero below 10.
std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

// --- The image ---

void TDBStorage::SaveToStream(TStream& stream, bool compress, TDateTime savedAt) const {
    WriteHeader(stream, savedAt);
    static_assert(sizeof(FWriteSequence) == kReservedHeaderBytes);
    WriteLittleEndian<uint64_t>(stream, FWriteSequence);
    WriteStores(stream);
    if (compress)
        ZipStream(stream, MaxPackedContentSize());
}

size_t TDBStorage::ImageHeaderSize() const {
    return kArchiveHeaderSize + kReservedHeaderBytes;
}

void TDBStorage::SaveToFileInOrder(TFileSystem& fileSystem, const std::string& fileName,
                                   bool compress, uint64_t writeSequence, TDateTime savedAt) const {
    struct TSequenceReset {
        uint64_t& sequence;
        ~TSequenceReset() { sequence = 0; }
    } reset{FWriteSequence};
    FWriteSequence = writeSequence;
    SaveToFile(fileSystem, fileName, compress, savedAt);
}

bool TDBStorage::IsOldBackup(TStream& stream) const {
    if (stream.Size() < kOldBackupIdOffset + kOldBackupId.size())
        return false;
    const uint64_t position = stream.Position();
    std::string id(kOldBackupId.size(), '\0');
    stream.Seek(kOldBackupIdOffset);
    const size_t got = stream.Read(id.data(), id.size());
    stream.Seek(position);
    return got == id.size() && id == kOldBackupId;
}

void TDBStorage::ReadHeader(TStream& stream, TArchiveInformation& information) {
    if (!IsOldBackup(stream)) {
        TDBStorageCore::ReadHeader(stream, information);
        // An image cut short within these bytes fails at its first block.
        if (stream.Size() >= stream.Position() + kReservedHeaderBytes)
            information.WriteSequence = ReadLittleEndian<uint64_t>(stream);
        else
            stream.Seek(stream.Position() + kReservedHeaderBytes);
        return;
    }
    information = TArchiveInformation{};
    stream.Seek(kOldBackupTimeOffset);
    const auto saveTime = ReadLittleEndian<double>(stream);
    information.DataFileId = std::string(kOldBackupId);
    information.SaveTime = saveTime;
}

void TDBStorage::LoadFromStream(TStream& stream) {
    if (!IsOldBackup(stream)) {
        TDBStorageCore::LoadFromStream(stream);
        return;
    }
    if (FLegacyConverter == nullptr)
        throw EOldBackupNotConvertible();
    FLegacyConverter->RestoreOldBackup(stream, *this);
}

TLegacyConverter* TDBStorage::SetLegacyConverter(TLegacyConverter* converter) {
    return std::exchange(FLegacyConverter, converter);
}

TLegacyConverter* TDBStorage::LegacyConverter() const {
    return FLegacyConverter;
}

std::unique_ptr<TDBStorage> TDBStorage::MakeStaging() const {
    auto staging = std::make_unique<TDBStorage>(FormatIds());
    staging->SetStorageVersionId(GetStorageVersionId());
    staging->SetDataFileId(GetDataFileId());
    staging->SetMaxPackedContentSize(MaxPackedContentSize());
    staging->SetLegacyConverter(FLegacyConverter);
    return staging;
}

// --- Numbering templates ---

void TDBStorage::ReplacePlaceholder(std::string& text, std::string_view placeholder,
                                    std::string_view replacement) const {
    if (placeholder.empty())
        return;
    // Only ASCII letters change case, so positions in the lower-cased copy
    // are positions in the text.
    const size_t found = AsciiLowerCase(text).find(AsciiLowerCase(std::string(placeholder)));
    if (found != std::string::npos)
        text.replace(found, placeholder.size(), replacement);
}

std::string TDBStorage::ExpandSeqNoTemplate(const std::string& pattern, TDateTime date) const {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(date, year, month, day);
    const std::string year4 = std::to_string(year);
    const std::string year2 = year4.substr(std::min<size_t>(2, year4.size()), 2);
    const std::string month1 = std::to_string(month);
    const std::string day1 = std::to_string(day);
    // Longer forms first: "#RR#" would otherwise never see "#RRRR#" whole.
    const std::array<std::pair<std::string_view, std::string>, 8> replacements = {{
        {"#RRRR#", year4},
        {"#RR#", year2},
        {"#YYYY#", year4},
        {"#YY#", year2},
        {"#MM#", TwoDigits(month)},
        {"#M#", month1},
        {"#DD#", TwoDigits(day)},
        {"#D#", day1},
    }};
    std::string text = pattern;
    for (const auto& [placeholder, replacement] : replacements)
        ReplacePlaceholder(text, placeholder, replacement);
    return text;
}

namespace {

// The characters between the prefix and the suffix; nothing when the number
// is too short to hold both apart.
std::string_view SeqNoMiddle(std::string_view number, size_t prefix, size_t suffix) {
    if (number.size() < prefix + suffix)
        return {};
    return number.substr(prefix, number.size() - prefix - suffix);
}

}  // namespace

bool TDBStorage::SeqNoMatches(const std::string& number, const std::string& prefix,
                              const std::string& suffix) const {
    // A number too short for both would let them overlap ("ABC" for "AB" and
    // "BC"); it bears no sequence number.
    if (number.size() < prefix.size() + suffix.size())
        return false;
    if (!number.starts_with(prefix) || !number.ends_with(suffix))
        return false;
    for (char c : SeqNoMiddle(number, prefix.size(), suffix.size())) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::string TDBStorage::SeqNoOf(const std::string& number, const std::string& prefix,
                                const std::string& suffix) const {
    const std::string_view digits = SeqNoMiddle(number, prefix.size(), suffix.size());
    return IsRunningNumber(digits) ? std::string(SignificantDigits(digits)) : std::string();
}

// --- Captions ---

std::u16string TDBStorage::QueryCaption(int32_t kind) const {
    const std::string_view key = QueryCaptionKey(kind);
    return key.empty() ? std::u16string() : UTF8ToUnicode_2(GLS_LngStr(kQueryCaptionSection, key));
}

std::u16string TDBStorage::FieldCaption(int32_t fieldId) const {
    const std::string_view key = FieldCaptionKey(fieldId);
    return key.empty() ? std::u16string() : GLS_LngStrW(kFieldCaptionSection, key);
}

// --- The date filter ---

bool TDBStorage::InDateRange(const TBasicDataObject& document, TDateTime from, TDateTime to) const {
    if (IsAllPeriod(DateOnly(from), DateOnly(to)))
        return true;
    const TObjectProperty* link = document.GetProperty(kDocumentDataLink);
    if (link == nullptr)
        return false;
    const int dataId = SafeStrToInt(link->GetUTF8Text());
    if (dataId <= 0)
        return false;
    const TGlobalContainer* store = GetStore(ObjectType::kBasicDocumentData);
    if (store == nullptr)
        return false;
    // The date is read where it is stored: a walk over the documents asks
    // this for each of them.
    const TRecordLayout* layout = store->Layout();
    const int32_t field = layout != nullptr ? layout->PositionOf(kIssueDateField) : -1;
    TDateTime date;
    if (field >= 0 &&
        layout->Field(static_cast<size_t>(field)).Form == TRecordLayout::TForm::Date) {
        std::string buffer;
        const std::optional<TDateTime> issued = StoredFixed<TDateTime>(
            store->ValueOf(static_cast<uint32_t>(dataId), static_cast<size_t>(field), buffer));
        if (!issued)
            return false;
        date = DateOnly(*issued);
    } else {
        std::unique_ptr<TBasicDataObject> scratch;
        const TBasicDataObject* data = store->Peek(static_cast<uint32_t>(dataId), scratch);
        if (data == nullptr)
            return false;
        const auto* issued = dynamic_cast<const TDateProperty*>(data->GetProperty(kIssueDateField));
        if (issued == nullptr)
            return false;
        date = DateOnly(issued->GetValue());
    }
    return IssuedWithin(date, from, to);
}

}  // namespace Dbstorage
