#include "framework/storage/global_container.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/storage_errors.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/record_encoding.h"
#include "framework/objects/record_writer.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/coded_error.h"
#include "framework/storage/data_format_ids.h"
#include "framework/storage/storage_core.h"

namespace Dbstorage {

namespace {

// How many id slots a block's reader sets up per record its header
// announces: a store whose objects were mostly deleted still reads with no
// growth of its tables, and a header's claim costs at most 16 slots per 4
// bytes of the file.
constexpr uint64_t kIdTableSlotsPerRecord = 16;

}  // namespace

uint32_t PropertyIdValue(const TObjectProperty& property) {
    if (const auto* id = dynamic_cast<const TUnsignedIntegerProperty*>(&property))
        return id->GetValue();
    return static_cast<uint32_t>(SafeStrToInt(property.GetUTF8Text()));
}

TGlobalContainer::TGlobalContainer(int32_t type, TDBStorageCore* owner, std::string sinceId)
    : FOwner(owner), FType(type), FSinceId(std::move(sinceId)) {}

TGlobalContainer::~TGlobalContainer() = default;

// --- Objects ---

int32_t TGlobalContainer::Count() const {
    return static_cast<int32_t>(FObjects.size() - FHoles);
}

uint32_t TGlobalContainer::NextId() const {
    return FHighestId + 1;
}

TBasicDataObject* TGlobalContainer::Get(uint32_t id) const {
    return FIdIndex.Get(id);
}

TBasicDataObject* TGlobalContainer::GetItem(int32_t position) const {
    Compact();
    return FObjects[static_cast<size_t>(position)].Object.get();
}

std::vector<TBasicDataObject*> TGlobalContainer::Objects() const {
    Compact();
    std::vector<TBasicDataObject*> objects;
    objects.reserve(FObjects.size());
    for (const TSlot& slot : FObjects)
        objects.push_back(slot.Object.get());
    return objects;
}

void TGlobalContainer::Append(std::unique_ptr<TBasicDataObject> object) {
    TBasicDataObject* raw = object.get();
    // Stored copies are many and never get new properties: each gives up its
    // own list of property pointers where its class's layout serves.
    raw->ShareClassLayout();
    FIdIndex.Set(raw->Id, raw);
    // The positions follow the id index's table; an id the index keeps
    // apart (far beyond what the store's objects justify) is found by a scan.
    if (raw->Id >= FPositions.size() && raw->Id < FIdIndex.Size())
        FPositions.resize(FIdIndex.Size());
    if (raw->Id < FPositions.size())
        FPositions[raw->Id] = static_cast<uint32_t>(FObjects.size());
    FObjects.push_back(TSlot{std::move(object), {}});
    IndexObject(raw);
}

size_t TGlobalContainer::PositionOf(const TBasicDataObject* object) const {
    if (object == nullptr)
        return std::string::npos;
    if (object->Id < FPositions.size()) {
        const size_t position = FPositions[object->Id];
        if (position < FObjects.size() && FObjects[position].Object.get() == object)
            return position;
    }
    for (size_t position = 0; position < FObjects.size(); ++position) {
        if (FObjects[position].Object.get() == object)
            return position;
    }
    return std::string::npos;
}

TBasicDataObject* TGlobalContainer::Insert(std::unique_ptr<TBasicDataObject> object) {
    if (object == nullptr || object->TypeId != FType)
        return nullptr;
    if (FHighestId >= kMaxObjectId)
        throw ECodedError(DbError::kQueryFailed);
    FHighestId = NextId();
    object->Id = FHighestId;
    TBasicDataObject* raw = object.get();
    Append(std::move(object));
    return raw;
}

void TGlobalContainer::Delete(TBasicDataObject* object) {
    const size_t position = PositionOf(object);
    if (position == std::string::npos)
        return;
    // Two records of one id may both have been read; the id index then holds
    // the later one, which must stay findable.
    if (FIdIndex.Get(object->Id) == object)
        FIdIndex.Remove(object->Id);
    UnindexObject(object);
    FObjects[position] = TSlot{};
    ++FHoles;
}

void TGlobalContainer::DeleteAt(int32_t position) {
    Delete(GetItem(position));
}

void TGlobalContainer::Clear() {
    FObjects.clear();
    FObjects.shrink_to_fit();
    FPositions.clear();
    FPositions.shrink_to_fit();
    FHoles = 0;
    FHighestId = 0;
    FIdIndex.Clear();
    for (auto& index : FIndexes)
        index->Clear();
}

void TGlobalContainer::Compact() const {
    if (FHoles == 0)
        return;
    size_t kept = 0;
    for (TSlot& slot : FObjects) {
        if (slot.Object == nullptr)
            continue;
        const uint32_t id = slot.Object->Id;
        if (id < FPositions.size() && FPositions[id] < FObjects.size() &&
            FObjects[FPositions[id]].Object == slot.Object)
            FPositions[id] = static_cast<uint32_t>(kept);
        FObjects[kept++] = std::move(slot);
    }
    FObjects.resize(kept);
    FHoles = 0;
}

// --- Secondary indexes ---

void TGlobalContainer::AddIndex(uint32_t fieldId) {
    if (FindIndex(fieldId) == nullptr)
        FIndexes.push_back(std::make_unique<TObjectIndex>(fieldId));
}

TObjectIndex* TGlobalContainer::FindIndex(uint32_t fieldId) const {
    for (const auto& index : FIndexes) {
        if (index->FieldId() == fieldId)
            return index.get();
    }
    return nullptr;
}

TObjectIndex* TGlobalContainer::IndexAt(int32_t position) const {
    return FIndexes[static_cast<size_t>(position)].get();
}

int32_t TGlobalContainer::IndexCount() const {
    return static_cast<int32_t>(FIndexes.size());
}

TGlobalContainer::TFiledList& TGlobalContainer::TFiledList::operator=(TFiledList&& other) noexcept {
    if (this != &other) {
        Clear();
        FWord = other.FWord;
        other.FWord = 0;
    }
    return *this;
}

void TGlobalContainer::TFiledList::Append(int32_t index, uint32_t value) {
    if (FWord == 0 && index >= 0) {
        FWord = (uint64_t{value} << 32) | (static_cast<uint64_t>(index) << 1) | 1;
        return;
    }
    if ((FWord & 1) != 0 || FWord == 0) {
        auto list = std::make_unique<TList>(Pairs());
        list->emplace_back(index, value);
        FWord = reinterpret_cast<uintptr_t>(list.release());
        return;
    }
    reinterpret_cast<TList*>(FWord)->emplace_back(index, value);
}

std::vector<std::pair<int32_t, uint32_t>> TGlobalContainer::TFiledList::Pairs() const {
    if (FWord == 0)
        return {};
    if ((FWord & 1) != 0)
        return {
            {static_cast<int32_t>((FWord >> 1) & 0x7FFFFFFF), static_cast<uint32_t>(FWord >> 32)}};
    return *reinterpret_cast<const TList*>(FWord);
}

void TGlobalContainer::TFiledList::Clear() {
    if (FWord != 0 && (FWord & 1) == 0)
        delete reinterpret_cast<TList*>(FWord);
    FWord = 0;
}

namespace {

// Calls file(index position, value) for every property of an indexed field.
template <class F>
void ForEachIndexedValue(const std::vector<std::unique_ptr<TObjectIndex>>& indexes,
                         const TBasicDataObject& object, F file) {
    for (size_t i = 0; i < indexes.size(); ++i) {
        const uint32_t field = indexes[i]->FieldId();
        for (int32_t p = 0; p < object.GetPropertyCount(); ++p) {
            const TObjectProperty& property = *object.GetPropertyAt(p);
            if (static_cast<uint32_t>(property.GetFieldId()) == field)
                file(static_cast<int32_t>(i), PropertyIdValue(property));
        }
    }
}

}  // namespace

std::vector<std::pair<int32_t, uint32_t>> TGlobalContainer::IndexedValues(
    const TBasicDataObject& object) const {
    std::vector<std::pair<int32_t, uint32_t>> values;
    ForEachIndexedValue(FIndexes, object,
                        [&](int32_t index, uint32_t value) { values.emplace_back(index, value); });
    return values;
}

void TGlobalContainer::IndexObject(TBasicDataObject* object) {
    // Most stores index no field, and a load files every object it reads:
    // the values go straight into the object's slot, with no list in between.
    if (FIndexes.empty())
        return;
    const size_t position = PositionOf(object);
    TFiledList* filed = position == std::string::npos ? nullptr : &FObjects[position].FiledUnder;
    ForEachIndexedValue(FIndexes, *object, [&](int32_t index, uint32_t value) {
        if (filed != nullptr)
            filed->Append(index, value);
        FIndexes[static_cast<size_t>(index)]->Add(value, object);
    });
}

void TGlobalContainer::UnindexObject(TBasicDataObject* object) {
    const size_t position = PositionOf(object);
    if (position == std::string::npos)
        return;
    TFiledList& filed = FObjects[position].FiledUnder;
    for (const auto& [index, value] : filed.Pairs())
        FIndexes[static_cast<size_t>(index)]->Remove(value, object);
    filed.Clear();
}

void TGlobalContainer::RefileObject(TBasicDataObject* object) {
    const size_t position = PositionOf(object);
    if (position == std::string::npos ||
        FObjects[position].FiledUnder.Pairs() == IndexedValues(*object))
        return;
    UnindexObject(object);
    IndexObject(object);
}

// --- The block of the data file ---

void TGlobalContainer::WriteBlockHeader(TStream& stream) const {
    if (FOwner == nullptr)
        throw std::logic_error("a store without its storage cannot write its block");
    const std::string& versionId = FOwner->GetStorageVersionId();
    if (versionId.size() != kStoreVersionIdSize)
        throw std::logic_error("the storage version id must have 10 characters: \"" + versionId +
                               "\"");
    stream.Write(versionId.data(), versionId.size());
    WriteLittleEndian<uint32_t>(stream, static_cast<uint32_t>(Count()));
    WriteLittleEndian<uint32_t>(stream, FHighestId);
}

void TGlobalContainer::WriteObjects(TStream& stream) const {
    Compact();
    // The objects lie wherever the heap put them, and writing a record waits
    // on memory for its object, its property list and its properties in turn:
    // fetching those of the objects a few places ahead, one step per
    // distance, overlaps the waits instead of paying them one after another.
    constexpr size_t kAhead = 4;
    const size_t count = FObjects.size();
    // The values go into the writer's buffer without a call each and on to
    // the stream a megabyte at a time.
    TRecordWriter writer(stream);
    TRecordPlans plans;
    for (size_t i = 0; i < count; ++i) {
        for (int step = 0; step < 3; ++step) {
            const size_t ahead = i + kAhead * static_cast<size_t>(3 - step);
            if (ahead < count)
                FObjects[ahead].Object->PrefetchRecord(step);
        }
        FObjects[i].Object->WriteRecord(writer, plans);
    }
    writer.Flush();
}

void TGlobalContainer::WriteBlock(TStream& stream) const {
    WriteBlockHeader(stream);
    WriteObjects(stream);
}

void TGlobalContainer::ReadBlockHeader(TStream& stream, std::string_view dataFileId,
                                       TContainerInformation& information) {
    if (!FileCarriesStore(FSinceId, dataFileId) || stream.Size() == 0)
        return;
    const uint64_t position = stream.Position();
    const uint64_t remaining = position < stream.Size() ? stream.Size() - position : 0;
    if (remaining < kBlockHeaderSize)
        throw ECorruptedStorage("store " + std::to_string(FType) + ": block header cut short");
    std::string versionId(kStoreVersionIdSize, '\0');
    stream.Read(versionId.data(), versionId.size());
    if (!IsKnownStoreVersionId(versionId))
        throw ECorruptedStorage("store " + std::to_string(FType) + ": unknown version id");
    Clear();
    const uint32_t count = ReadLittleEndian<uint32_t>(stream);
    const uint32_t highestId = ReadLittleEndian<uint32_t>(stream);
    // Every record starts with its 4-byte id, and every id lies in 1..highest.
    const uint64_t recordBytes = remaining - kBlockHeaderSize;
    if (static_cast<uint64_t>(count) * 4 > recordBytes || highestId > kMaxObjectId ||
        (count > 0 && highestId == 0))
        throw ECorruptedStorage("store " + std::to_string(FType) +
                                ": impossible count or highest id");
    FHighestId = highestId;
    information.VersionId = versionId;
    information.Count = count;
    information.HighestId = highestId;
    // The count is bounded by the bytes that follow (checked above), so the
    // list and the tables can take their size at once instead of doubling
    // through the block. The highest id is not: a header of a few bytes can
    // claim any, so the tables take no more than the count justifies and
    // grow as records arrive.
    const auto tableSize = static_cast<uint32_t>(std::min<uint64_t>(
        uint64_t{highestId} + 1, uint64_t{kIdTableSlotsPerRecord} * count + kIndexGrowthStep));
    FIdIndex.Resize(tableSize);
    FObjects.reserve(count);
    FPositions.resize(tableSize);
}

void TGlobalContainer::ReadObjects(TStream& stream, std::string_view dataFileId,
                                   const TContainerInformation& information) {
    if (!FileCarriesStore(FSinceId, dataFileId))
        return;
    for (uint32_t i = 0; i < information.Count; ++i) {
        std::unique_ptr<TBasicDataObject> object = CreateDataObject(FType, true);
        if (object == nullptr)
            throw ECorruptedStorage("store " + std::to_string(FType) +
                                    ": records of a type that has no objects");
        object->ReadRecord(stream, information.VersionId);
        if (object->Id == 0 || object->Id > information.HighestId)
            throw ECorruptedStorage("store " + std::to_string(FType) + ": object id " +
                                    std::to_string(object->Id) + " outside 1.." +
                                    std::to_string(information.HighestId));
        Append(std::move(object));
    }
}

void TGlobalContainer::ReadBlock(TStream& stream, std::string_view dataFileId) {
    if (!FileCarriesStore(FSinceId, dataFileId))
        return;
    TContainerInformation information;
    ReadBlockHeader(stream, dataFileId, information);
    ReadObjects(stream, dataFileId, information);
}

// --- Default rows ---

namespace {

// The text split at LF, each line without its CR.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

}  // namespace

void TGlobalContainer::LoadDefaults(std::optional<std::string_view> rows, bool freshIds) {
    if (!rows || rows->size() < 3)
        return;
    if (CreateDataObject(FType, true) == nullptr)
        throw ECodedError(DbError::kUnknownObjectType);
    Clear();
    const std::vector<std::string> lines = SplitLines(rows->substr(3));
    std::vector<std::string> values;
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        CSVDecodeValues(lines, line, values, ',');
        if (values.empty())
            continue;
        std::unique_ptr<TBasicDataObject> object = CreateDataObject(FType, true);
        size_t value = 0;
        if (!freshIds)
            object->Id = static_cast<uint32_t>(SafeStrToInt(values[value++]));
        for (int32_t p = 0; p < object->GetPropertyCount() && value < values.size(); ++p)
            object->GetPropertyAt(p)->SetUTF8Text(values[value++]);
        if (freshIds) {
            Insert(std::move(object));
        } else if (object->Id != 0 && object->Id <= kMaxObjectId) {
            FHighestId = std::max(FHighestId, object->Id);
            Append(std::move(object));
        }
    }
}

}  // namespace Dbstorage
