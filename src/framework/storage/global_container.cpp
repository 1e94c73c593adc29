#include "framework/storage/global_container.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "framework/core/canonical_text.h"
#include "framework/core/data_format_ids.h"
#include "framework/core/storage_errors.h"
#include "framework/core/text_conversion.h"
#include "framework/core/zip_stream.h"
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
// The records a block's count makes room for at once when the bytes behind
// the count are not out yet.
constexpr uint64_t kUnbackedCountRoom = uint64_t{1} << 14;

}  // namespace

uint32_t PropertyIdValue(const TObjectProperty& property) {
    if (const auto* id = dynamic_cast<const TUnsignedIntegerProperty*>(&property))
        return id->GetValue();
    return static_cast<uint32_t>(SafeStrToInt(property.GetUTF8Text()));
}

TGlobalContainer::TGlobalContainer(int32_t type, TDBStorageCore* owner, std::string sinceId)
    : FOwner(owner), FType(type), FSinceId(std::move(sinceId)) {}

TGlobalContainer::~TGlobalContainer() = default;

// --- The id index ---

uint32_t TGlobalContainer::TIdPositions::GetLaidOut(uint32_t id) const {
    if (id < FTable.size())
        return FTable[id];
    if (FSparse.empty())
        return kNone;
    const auto found = FSparse.find(id);
    return found != FSparse.end() ? found->second : kNone;
}

void TGlobalContainer::TIdPositions::LayOut() {
    if (FLaidOut)
        return;
    // The size first: a table that cannot be had leaves the index as it was.
    FTable.reserve(FSize);
    FTable.resize(FSize, kNone);
    for (uint32_t id = 1; id <= FInOrder; ++id)
        FTable[id] = id - 1;
    FLaidOut = true;
    FInOrder = 0;
    FSize = 0;
}

void TGlobalContainer::TIdPositions::Set(uint32_t id, uint32_t position) {
    if (!FLaidOut) {
        if (id - 1u < FInOrder && position == id - 1u) {
            ++FFiled;
            return;
        }
        if (id == FInOrder + 1 && position == FInOrder) {
            // Within dense reach: the ids in order are at least as many as
            // the id. The size grows as the table's would.
            FSize = GrownIndexSize(FSize, id);
            ++FInOrder;
            ++FFiled;
            return;
        }
        LayOut();
    }
    ++FFiled;
    if (id >= FTable.size()) {
        if (!WithinDenseReach(id, FFiled, kDenseAlways)) {
            FSparse[id] = position;
            return;
        }
        Grow(GrownIndexSize(FTable.size(), id));
    }
    FTable[id] = position;
}

void TGlobalContainer::TIdPositions::Remove(uint32_t id) {
    if (!FLaidOut) {
        if (id - 1u >= FInOrder)
            return;
        LayOut();
    }
    if (id < FTable.size())
        FTable[id] = kNone;
    else
        FSparse.erase(id);
}

void TGlobalContainer::TIdPositions::Clear() {
    FTable.clear();
    FTable.shrink_to_fit();
    FSparse.clear();
    FFiled = 0;
    FLaidOut = false;
    FInOrder = 0;
    FSize = 0;
}

void TGlobalContainer::TIdPositions::Resize(uint32_t size) {
    if (!FLaidOut) {
        if (size > FInOrder) {
            FSize = size;
            return;
        }
        LayOut();
    }
    std::erase_if(FSparse, [size](const auto& entry) { return entry.first >= size; });
    Grow(size);
}

void TGlobalContainer::TIdPositions::Grow(size_t size) {
    FTable.resize(size, kNone);
    for (auto it = FSparse.begin(); it != FSparse.end();) {
        if (it->first < size) {
            FTable[it->first] = it->second;
            it = FSparse.erase(it);
        } else {
            ++it;
        }
    }
}

TBasicDataObject* TObjectIndex::Get(uint32_t value, uint32_t position) const {
    const uint32_t id = IdAt(value, position);
    return id != 0 ? FStore.Get(id) : nullptr;
}

// --- Objects ---

int32_t TGlobalContainer::Count() const {
    return static_cast<int32_t>(FSlots.size() - FHoles);
}

uint32_t TGlobalContainer::NextId() const {
    return FHighestId + 1;
}

const TRecordLayout* TGlobalContainer::Layout() const {
    if (!FLayoutMade) {
        FLayoutMade = true;
        if (const std::unique_ptr<TBasicDataObject> model = CreateDataObject(FType, true)) {
            // The objects that records are read into then follow one shared
            // layout of their class, through which their values are copied.
            model->ShareClassLayout();
            FLayout = TRecordLayout::Make(*model);
        }
    }
    return FLayout.get();
}

uint32_t TGlobalContainer::IdAtPosition(size_t position) const {
    const TSlot& slot = FSlots[position];
    if (slot.Whole() != kNotWhole)
        return FWhole[slot.Whole()]->Id;
    return TRecordLayout::IdOf(FRecords.View(RecordIn(slot)));
}

size_t TGlobalContainer::PositionOfId(uint32_t id) const {
    const uint32_t position = FIdPositions.Get(id);
    return position == TIdPositions::kNone ? std::string::npos : position;
}

std::unique_ptr<TBasicDataObject> TGlobalContainer::BuildFromRecord(TRecordRef record) const {
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(FType, true);
    if (object == nullptr)
        throw ECodedError(DbError::kUnknownObjectType);
    Layout()->Fill(FRecords.View(record), *object);
    return object;
}

TBasicDataObject* TGlobalContainer::ObjectAt(size_t position) const {
    TSlot& slot = FSlots[position];
    if (slot.Whole() != kNotWhole)
        return FWhole[slot.Whole()].get();
    std::unique_ptr<TBasicDataObject> object = BuildFromRecord(RecordIn(slot));
    object->ShareClassLayout();
    // The object stays filed where its record was; from now on its list
    // remembers where, as its values may change.
    const std::vector<std::pair<int32_t, uint32_t>> filed =
        FIndexes.empty() ? std::vector<std::pair<int32_t, uint32_t>>() : FiledPairsAt(position);
    const uint32_t place = KeepWhole(std::move(object));
    for (const auto& [index, value] : filed)
        FWholeFiled[place].Append(index, value);
    FRecords.Release(RecordIn(slot));
    SetRecordIn(slot, {});
    slot.SetWhole(place);
    return FWhole[place].get();
}

uint32_t TGlobalContainer::KeepWhole(std::unique_ptr<TBasicDataObject> object) const {
    uint32_t place;
    if (!FFreeWhole.empty()) {
        place = FFreeWhole.back();
        FFreeWhole.pop_back();
        FWhole[place] = std::move(object);
        FWholeFiled[place].Clear();
    } else {
        place = static_cast<uint32_t>(FWhole.size());
        FWhole.push_back(std::move(object));
        FWholeFiled.emplace_back();
    }
    return place;
}

TBasicDataObject* TGlobalContainer::Get(uint32_t id) const {
    const size_t position = PositionOfId(id);
    return position == std::string::npos ? nullptr : ObjectAt(position);
}

bool TGlobalContainer::Contains(uint32_t id) const {
    return PositionOfId(id) != std::string::npos;
}

TBasicDataObject* TGlobalContainer::GetItem(int32_t position) const {
    Compact();
    return ObjectAt(static_cast<size_t>(position));
}

std::vector<TBasicDataObject*> TGlobalContainer::Objects() const {
    Compact();
    std::vector<TBasicDataObject*> objects;
    objects.reserve(FSlots.size());
    for (size_t position = 0; position < FSlots.size(); ++position)
        objects.push_back(ObjectAt(position));
    return objects;
}

const TBasicDataObject* TGlobalContainer::PeekSlot(
    const TSlot& slot, std::unique_ptr<TBasicDataObject>& scratch) const {
    if (slot.Whole() != kNotWhole)
        return FWhole[slot.Whole()].get();
    if (scratch == nullptr || typeid(*scratch) != Layout()->Class()) {
        scratch = CreateDataObject(FType, true);
        if (scratch == nullptr)
            throw ECodedError(DbError::kUnknownObjectType);
    }
    Layout()->Fill(FRecords.View(RecordIn(slot)), *scratch);
    return scratch.get();
}

const TBasicDataObject* TGlobalContainer::Peek(uint32_t id,
                                               std::unique_ptr<TBasicDataObject>& scratch) const {
    const size_t position = PositionOfId(id);
    return position == std::string::npos ? nullptr : PeekSlot(FSlots[position], scratch);
}

const TBasicDataObject* TGlobalContainer::PeekAt(int32_t position,
                                                 std::unique_ptr<TBasicDataObject>& scratch) const {
    Compact();
    return PeekSlot(FSlots[static_cast<size_t>(position)], scratch);
}

bool TGlobalContainer::FillFromRecord(uint32_t id, TBasicDataObject& object) const {
    const size_t position = PositionOfId(id);
    if (position == std::string::npos)
        return false;
    const TSlot& slot = FSlots[position];
    if (slot.Whole() != kNotWhole || typeid(object) != Layout()->Class() ||
        object.GetPropertyCount() != static_cast<int32_t>(Layout()->FieldCount()))
        return false;
    Layout()->Fill(FRecords.View(RecordIn(slot)), object);
    return true;
}

std::string_view TGlobalContainer::RecordAt(int32_t position) const {
    Compact();
    const TSlot& slot = FSlots[static_cast<size_t>(position)];
    return slot.Whole() == kNotWhole ? FRecords.View(RecordIn(slot)) : std::string_view();
}

std::string_view TGlobalContainer::RecordOfId(uint32_t id) const {
    const size_t position = PositionOfId(id);
    if (position == std::string::npos)
        return {};
    const TSlot& slot = FSlots[position];
    return slot.Whole() == kNotWhole && !slot.IsHole() ? FRecords.View(RecordIn(slot))
                                                       : std::string_view();
}

void TGlobalContainer::PrefetchRecordOfId(uint32_t id, int stage) const {
    if (stage <= 0) {
        // Ids in order have no entry to ask for.
        if (const uint32_t* entry = FIdPositions.Entry(id))
            __builtin_prefetch(entry);
        return;
    }
    const uint32_t* entry = FIdPositions.Entry(id);
    const uint32_t position = entry != nullptr         ? *entry
                              : FIdPositions.InOrder() ? FIdPositions.Get(id)
                                                       : TIdPositions::kNone;
    if (position >= FSlots.size())
        return;
    const TSlot& slot = FSlots[position];
    if (stage == 1) {
        __builtin_prefetch(&slot);
        return;
    }
    if (slot.Whole() == kNotWhole && !slot.IsHole())
        __builtin_prefetch(FRecords.View(RecordIn(slot)).data());
}

uint32_t TGlobalContainer::IdAt(int32_t position) const {
    Compact();
    return IdAtPosition(static_cast<size_t>(position));
}

std::optional<std::string_view> TGlobalContainer::ValueInSlot(const TSlot& slot, size_t field,
                                                              std::string& buffer) const {
    const TRecordLayout* layout = Layout();
    if (layout == nullptr || field >= layout->FieldCount())
        return std::nullopt;
    if (slot.Whole() == kNotWhole)
        return layout->ValueBytes(FRecords.View(RecordIn(slot)), field);
    const TObjectProperty* property =
        FWhole[slot.Whole()]->GetProperty(static_cast<int32_t>(layout->Field(field).FieldId));
    if (property == nullptr)
        return std::nullopt;
    TMemoryStream stream;
    property->WriteValue(stream);
    buffer = stream.Bytes();
    const TRecordLayout::TForm form = layout->Field(field).Form;
    const size_t prefix = form == TRecordLayout::TForm::Text1   ? 1
                          : form == TRecordLayout::TForm::Text2 ? 2
                                                                : 0;
    return std::string_view(buffer).substr(std::min(prefix, buffer.size()));
}

std::optional<std::string_view> TGlobalContainer::ValueAt(int32_t position, size_t field,
                                                          std::string& buffer) const {
    Compact();
    return ValueInSlot(FSlots[static_cast<size_t>(position)], field, buffer);
}

std::optional<std::string_view> TGlobalContainer::ValueOf(uint32_t id, size_t field,
                                                          std::string& buffer) const {
    const size_t position = PositionOfId(id);
    if (position == std::string::npos)
        return std::nullopt;
    return ValueInSlot(FSlots[position], field, buffer);
}

void TGlobalContainer::AppendSlot(TSlot slot, uint32_t id) {
    const auto position = static_cast<uint32_t>(FSlots.size());
    FSlots.push_back(std::move(slot));
    FIdPositions.Set(id, position);
    FileAt(position);
}

void TGlobalContainer::Append(std::unique_ptr<TBasicDataObject> object) {
    // Stored copies are many and never get new properties: each gives up its
    // own list of property pointers where its class's layout serves.
    object->ShareClassLayout();
    const uint32_t id = object->Id;
    TSlot slot;
    slot.SetWhole(KeepWhole(std::move(object)));
    AppendSlot(std::move(slot), id);
}

namespace {

// The entry of the long lengths at the place, or where it would go.
auto LongLengthAt(std::vector<std::pair<uint64_t, uint32_t>>& lengths, uint64_t place) {
    return std::lower_bound(lengths.begin(), lengths.end(), place,
                            [](const auto& entry, uint64_t key) { return entry.first < key; });
}

}  // namespace

TRecordRef TGlobalContainer::LongRecordIn(const TSlot& slot) const {
    const uint64_t place = slot.Place();
    const auto found = LongLengthAt(FLongLengths, place);
    if (found == FLongLengths.end() || found->first != place)
        throw std::logic_error("a long record of a store without its length");
    TRecordRef ref = slot.Record();
    ref.Length = found->second;
    return ref;
}

void TGlobalContainer::RoomForLength(size_t length) const {
    if (length >= TSlot::kLongLength && FLongLengths.size() == FLongLengths.capacity())
        FLongLengths.reserve(std::max<size_t>(8, FLongLengths.capacity() * 2));
}

void TGlobalContainer::SetRecordIn(TSlot& slot, TRecordRef ref) const {
    if (slot.IsLong()) {
        const auto found = LongLengthAt(FLongLengths, slot.Place());
        if (found != FLongLengths.end() && found->first == slot.Place())
            FLongLengths.erase(found);
    }
    slot.SetRecord(ref);
    if (ref.Length >= TSlot::kLongLength) {
        // Within the room RoomForLength took: no allocation.
        const uint64_t place = TSlot::PlaceOf(ref);
        FLongLengths.insert(LongLengthAt(FLongLengths, place), {place, ref.Length});
    }
}

TRecordRef TGlobalContainer::RecordOf(const TBasicDataObject& object) {
    std::string record;
    TRecordLayout::Encode(object, record);
    RoomForLength(record.size());
    return FRecords.Add(record);
}

size_t TGlobalContainer::PositionOf(const TBasicDataObject* object) const {
    if (object == nullptr)
        return std::string::npos;
    const auto holds = [&](size_t position) {
        const TSlot& slot = FSlots[position];
        return slot.Whole() != kNotWhole && FWhole[slot.Whole()].get() == object;
    };
    const size_t position = PositionOfId(object->Id);
    if (position != std::string::npos && position < FSlots.size() && holds(position))
        return position;
    for (size_t at = 0; at < FSlots.size(); ++at) {
        if (holds(at))
            return at;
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

uint32_t TGlobalContainer::InsertRecord(std::unique_ptr<TBasicDataObject> object) {
    if (object == nullptr || object->TypeId != FType)
        return 0;
    const TRecordLayout* layout = Layout();
    if (layout == nullptr || typeid(*object) != layout->Class() ||
        object->GetPropertyCount() != static_cast<int32_t>(layout->FieldCount()))
        return Insert(std::move(object))->Id;
    if (FHighestId >= kMaxObjectId)
        throw ECodedError(DbError::kQueryFailed);
    object->Id = NextId();
    TSlot slot;
    SetRecordIn(slot, RecordOf(*object));
    FHighestId = object->Id;
    AppendSlot(std::move(slot), object->Id);
    return FHighestId;
}

bool TGlobalContainer::UpdateStored(uint32_t id, const TBasicDataObject& source, bool onlyChanged) {
    const size_t position = PositionOfId(id);
    if (position == std::string::npos)
        return false;
    TSlot& slot = FSlots[position];
    if (slot.Whole() != kNotWhole) {
        TBasicDataObject& stored = *FWhole[slot.Whole()];
        if (stored.Transient)
            return true;
        stored.CopyValues(source, onlyChanged, true);
        RefileAt(position);
        return true;
    }
    const std::unique_ptr<TBasicDataObject> stored = BuildFromRecord(RecordIn(slot));
    stored->CopyValues(source, onlyChanged, true);
    std::string record;
    TRecordLayout::Encode(*stored, record);
    // The record is filed under what it held: those lists are left before
    // it takes the new values, and those of the new values joined after.
    const std::vector<std::pair<int32_t, uint32_t>> before = FiledPairsAt(position);
    RoomForLength(record.size());
    SetRecordIn(slot, FRecords.Replace(RecordIn(slot), record));
    if (before != FiledPairsAt(position)) {
        UnfilePairs(before, IdAtPosition(position));
        FileAt(position);
    }
    return true;
}

void TGlobalContainer::VacateAt(size_t position) {
    TSlot& slot = FSlots[position];
    const uint32_t id = IdAtPosition(position);
    // Two records of one id may both have been read; the id index then holds
    // the later one, which must stay findable.
    if (PositionOfId(id) == position)
        FIdPositions.Remove(id);
    UnfileAt(position);
    if (slot.Whole() != kNotWhole) {
        FWhole[slot.Whole()].reset();
        FWholeFiled[slot.Whole()].Clear();
        FFreeWhole.push_back(slot.Whole());
    }
    FRecords.Release(RecordIn(slot));
    SetRecordIn(slot, {});
    slot = TSlot{};
    ++FHoles;
}

void TGlobalContainer::Delete(TBasicDataObject* object) {
    const size_t position = PositionOf(object);
    if (position != std::string::npos)
        VacateAt(position);
}

void TGlobalContainer::DeleteId(uint32_t id) {
    const size_t position = PositionOfId(id);
    if (position != std::string::npos)
        VacateAt(position);
}

void TGlobalContainer::DeletePositions(const std::vector<int32_t>& positions) {
    Compact();
    // Deleting leaves a hole in its place: the other positions stay until
    // the list closes up.
    for (int32_t position : positions) {
        if (!FSlots[static_cast<size_t>(position)].IsHole())
            VacateAt(static_cast<size_t>(position));
    }
}

void TGlobalContainer::Clear() {
    FSlots.clear();
    FSlots.shrink_to_fit();
    FHoles = 0;
    FHighestId = 0;
    FIdPositions.Clear();
    FRecords.Clear();
    FLongLengths.clear();
    FLongLengths.shrink_to_fit();
    FWhole.clear();
    FWhole.shrink_to_fit();
    FWholeFiled.clear();
    FWholeFiled.shrink_to_fit();
    FFreeWhole.clear();
    FFreeWhole.shrink_to_fit();
    for (auto& index : FIndexes)
        index->Clear();
}

void TGlobalContainer::Compact() const {
    if (FHoles != 0) {
        size_t kept = 0;
        for (size_t position = 0; position < FSlots.size(); ++position) {
            if (FSlots[position].IsHole())
                continue;
            const uint32_t id = IdAtPosition(position);
            if (FIdPositions.Get(id) == position)
                FIdPositions.Set(id, static_cast<uint32_t>(kept));
            FSlots[kept++] = std::move(FSlots[position]);
        }
        FSlots.resize(kept);
        FHoles = 0;
    }
    if (FRecords.WantsCompaction()) {
        std::vector<TRecordRef> records;
        records.reserve(FSlots.size());
        size_t longCount = 0;
        for (const TSlot& slot : FSlots) {
            records.push_back(RecordIn(slot));
            longCount += slot.IsLong() ? 1 : 0;
        }
        // Room first: once the heap has moved the records, every slot must
        // take its new place, with nothing left that can fail.
        std::vector<std::pair<uint64_t, uint32_t>> longLengths;
        longLengths.reserve(longCount);
        FRecords.Compact(records);
        for (size_t position = 0; position < FSlots.size(); ++position) {
            const TRecordRef& record = records[position];
            FSlots[position].SetRecord(record);
            if (record.Length >= TSlot::kLongLength)
                longLengths.emplace_back(TSlot::PlaceOf(record), record.Length);
        }
        std::sort(longLengths.begin(), longLengths.end());
        FLongLengths = std::move(longLengths);
    }
}

// --- Secondary indexes ---

void TGlobalContainer::AddIndex(uint32_t fieldId) {
    if (FindIndex(fieldId) == nullptr)
        FIndexes.push_back(std::make_unique<TObjectIndex>(fieldId, *this));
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

template <class F>
void TGlobalContainer::ForEachIndexedValueAt(size_t position, F file) const {
    const TSlot& slot = FSlots[position];
    if (slot.Whole() != kNotWhole) {
        ForEachIndexedValue(FIndexes, *FWhole[slot.Whole()], file);
        return;
    }
    const TRecordLayout& layout = *Layout();
    const std::string_view record = FRecords.View(RecordIn(slot));
    for (size_t i = 0; i < FIndexes.size(); ++i) {
        const uint32_t field = FIndexes[i]->FieldId();
        for (size_t p = 0; p < layout.FieldCount(); ++p) {
            if (layout.Field(p).FieldId != field)
                continue;
            // An id field holds 4 bytes, which are its value; the value of
            // any other form is what its property's text reads as.
            if (layout.Field(p).Form == TRecordLayout::TForm::Fixed4) {
                file(static_cast<int32_t>(i), layout.Fixed<uint32_t>(record, p));
                continue;
            }
            const std::unique_ptr<TBasicDataObject> object = BuildFromRecord(RecordIn(slot));
            file(static_cast<int32_t>(i),
                 PropertyIdValue(*object->GetPropertyAt(static_cast<int32_t>(p))));
        }
    }
}

std::vector<std::pair<int32_t, uint32_t>> TGlobalContainer::IndexedValuesAt(size_t position) const {
    std::vector<std::pair<int32_t, uint32_t>> values;
    ForEachIndexedValueAt(
        position, [&](int32_t index, uint32_t value) { values.emplace_back(index, value); });
    return values;
}

void TGlobalContainer::FileAt(size_t position) {
    // Most stores index no field, and a load files every object it reads:
    // the values go straight into the indexes, with no list in between.
    if (FIndexes.empty())
        return;
    const uint32_t id = IdAtPosition(position);
    const uint32_t whole = FSlots[position].Whole();
    ForEachIndexedValueAt(position, [&](int32_t index, uint32_t value) {
        if (whole != kNotWhole)
            FWholeFiled[whole].Append(index, value);
        FIndexes[static_cast<size_t>(index)]->Add(value, id);
    });
}

std::vector<std::pair<int32_t, uint32_t>> TGlobalContainer::FiledPairsAt(size_t position) const {
    const uint32_t whole = FSlots[position].Whole();
    return whole != kNotWhole ? FWholeFiled[whole].Pairs() : IndexedValuesAt(position);
}

void TGlobalContainer::UnfilePairs(const std::vector<std::pair<int32_t, uint32_t>>& pairs,
                                   uint32_t id) {
    for (const auto& [index, value] : pairs)
        FIndexes[static_cast<size_t>(index)]->Remove(value, id);
}

void TGlobalContainer::UnfileAt(size_t position) {
    if (FIndexes.empty())
        return;
    UnfilePairs(FiledPairsAt(position), IdAtPosition(position));
    const uint32_t whole = FSlots[position].Whole();
    if (whole != kNotWhole)
        FWholeFiled[whole].Clear();
}

void TGlobalContainer::RefileAt(size_t position) {
    if (FIndexes.empty() || FiledPairsAt(position) == IndexedValuesAt(position))
        return;
    UnfileAt(position);
    FileAt(position);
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
    // Records go out as they are kept. Objects kept whole lie wherever the
    // heap put them, and writing one waits on memory for the object, its
    // property list and its properties in turn: fetching those of the
    // objects a few places ahead, one step per distance, overlaps the waits
    // instead of paying them one after another.
    constexpr size_t kAhead = 4;
    const size_t count = FSlots.size();
    // The values go into the writer's buffer without a call each and on to
    // the stream a megabyte at a time.
    TRecordWriter writer(stream);
    TRecordPlans plans;
    for (size_t i = 0; i < count; ++i) {
        const TSlot& slot = FSlots[i];
        if (slot.Whole() == kNotWhole) {
            const std::string_view record = FRecords.View(RecordIn(slot));
            writer.PutBytes(record.data(), record.size());
            continue;
        }
        for (int step = 0; step < 3; ++step) {
            const size_t ahead = i + kAhead * static_cast<size_t>(3 - step);
            if (ahead < count && FSlots[ahead].Whole() != kNotWhole)
                FWhole[FSlots[ahead].Whole()]->PrefetchRecord(step);
        }
        FWhole[slot.Whole()]->WriteRecord(writer, plans);
    }
    writer.Flush();
}

void TGlobalContainer::WriteBlock(TStream& stream) const {
    WriteBlockHeader(stream);
    WriteObjects(stream);
}

void TGlobalContainer::ReadBlockHeader(TStream& stream, std::string_view dataFileId,
                                       TContainerInformation& information,
                                       const TDataFormatIds& current) {
    if (!FileCarriesStore(FSinceId, dataFileId, current.Backup) || stream.Size() == 0)
        return;
    const uint64_t position = stream.Position();
    const uint64_t remaining = position < stream.Size() ? stream.Size() - position : 0;
    if (remaining < kBlockHeaderSize)
        throw ECorruptedStorage("store " + std::to_string(FType) + ": block header cut short");
    std::string versionId(kStoreVersionIdSize, '\0');
    stream.Read(versionId.data(), versionId.size());
    if (!IsKnownStoreVersionId(versionId, current.DataFormat)) {
        if (IsLaterFormatId(versionId, current.DataFormat))
            throw ENewerDataFormat(versionId);
        throw ECorruptedStorage("store " + std::to_string(FType) + ": unknown version id");
    }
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
    // An image unpacked as it is read claims its size before its bytes are
    // out: its count takes room at once only up to a bound, beyond which the
    // tables grow as records arrive.
    const uint64_t trusted = dynamic_cast<const TUnzippedStream*>(&stream) != nullptr
                                 ? std::min<uint64_t>(count, kUnbackedCountRoom)
                                 : count;
    const auto tableSize = static_cast<uint32_t>(std::min<uint64_t>(
        uint64_t{highestId} + 1, uint64_t{kIdTableSlotsPerRecord} * trusted + kIndexGrowthStep));
    FIdPositions.Resize(tableSize);
    FSlots.reserve(static_cast<size_t>(trusted));
}

void TGlobalContainer::ReadObjects(TStream& stream, std::string_view dataFileId,
                                   const TContainerInformation& information,
                                   const TDataFormatIds& current) {
    if (!FileCarriesStore(FSinceId, dataFileId, current.Backup) || information.Count == 0)
        return;
    // The records read are filed in the secondary indexes all at once, when
    // the block has been read or refused: a list per value on the heap
    // would cost an allocation or more per document in a store of lines.
    for (const auto& index : FIndexes)
        index->BeginBulk(information.Count);
    try {
        ReadAnnouncedRecords(stream, information);
    } catch (...) {
        // The records read before stay, filed as they would be one by one.
        for (const auto& index : FIndexes) {
            try {
                index->EndBulk();
            } catch (const std::bad_alloc&) {
                index->Clear();
            }
        }
        throw;
    }
    for (const auto& index : FIndexes)
        index->EndBulk();
}

void TGlobalContainer::ReadAnnouncedRecords(TStream& stream,
                                            const TContainerInformation& information) {
    const auto refuse = [&](uint32_t id) {
        throw ECorruptedStorage("store " + std::to_string(FType) + ": object id " +
                                std::to_string(id) + " outside 1.." +
                                std::to_string(information.HighestId));
    };
    const TRecordLayout* layout = Layout();
    if (layout == nullptr) {
        // A class without a record layout: its objects read their records.
        for (uint32_t i = 0; i < information.Count; ++i) {
            std::unique_ptr<TBasicDataObject> object = CreateDataObject(FType, true);
            if (object == nullptr)
                throw ECorruptedStorage("store " + std::to_string(FType) +
                                        ": records of a type that has no objects");
            object->ReadRecord(stream, information.VersionId);
            if (object->Id == 0 || object->Id > information.HighestId)
                refuse(object->Id);
            Append(std::move(object));
        }
        return;
    }
    const TRecordLayout::TFormatFields fields = layout->FieldsOf(information.VersionId);
    if (TRecordLayout::HoldsEveryField(fields)) {
        ReadCurrentRecords(stream, *layout, information, refuse);
        return;
    }
    // Each record is read into one reused buffer in its current form and
    // copied into the heap: no allocation per record.
    std::string record;
    record.reserve(256);
    for (uint32_t i = 0; i < information.Count; ++i) {
        record.clear();
        layout->ReadRecord(stream, fields, record);
        const uint32_t id = TRecordLayout::IdOf(record);
        if (id == 0 || id > information.HighestId)
            refuse(id);
        RoomForLength(record.size());
        TSlot slot;
        SetRecordIn(slot, FRecords.Add(record));
        AppendSlot(std::move(slot), id);
    }
}

namespace {

// Makes a record of the current form found in a block what reading it gives
// (its dates cut to the day, in place) and answers its id; `refuse` throws
// for an id outside the block's range.
template <class F>
uint32_t TakeRecord(const TRecordLayout& layout, char* record, size_t length,
                    const TContainerInformation& information, F refuse) {
    if (layout.HasDates())
        layout.CutDates(record);
    const uint32_t id = TRecordLayout::IdOf(std::string_view(record, length));
    if (id == 0 || id > information.HighestId)
        refuse(id);
    return id;
}

}  // namespace

template <class F>
bool TGlobalContainer::ReadRecordsInPlace(TImageStream& stream, const TRecordLayout& layout,
                                          const TContainerInformation& information, F refuse) {
    const uint64_t start = stream.Position();
    if (start >= stream.Size() || stream.Size() - start > std::numeric_limits<uint32_t>::max())
        return false;
    const auto available = static_cast<size_t>(stream.Size() - start);
    char* const records = stream.Image()->Data() + start;
    // The block spans what is left of the image until its last record is
    // found; the heap then holds that much of it.
    const uint32_t block = FRecords.AdoptBlock(stream.Image(), records, available);
    size_t at = 0;
    for (uint32_t i = 0; i < information.Count; ++i) {
        const size_t length = layout.RecordLength(std::string_view(records + at, available - at));
        if (length == 0)
            throw ECorruptedStorage("store " + std::to_string(FType) +
                                    ": a record ends with the file");
        const uint32_t id = TakeRecord(layout, records + at, length, information, refuse);
        RoomForLength(length);
        TSlot slot;
        SetRecordIn(slot, {block, static_cast<uint32_t>(at), static_cast<uint32_t>(length)});
        AppendSlot(std::move(slot), id);
        at += length;
    }
    FRecords.TrimAdopted(at);
    stream.Seek(start + at);
    return true;
}

template <class F>
void TGlobalContainer::ReadCurrentRecords(TStream& stream, const TRecordLayout& layout,
                                          const TContainerInformation& information, F refuse) {
    if (auto* image = dynamic_cast<TImageStream*>(&stream)) {
        if (ReadRecordsInPlace(*image, layout, information, refuse))
            return;
    }
    // Records of the current form are taken as they lie: the stream is read
    // in large pieces, each record found in them by its texts' lengths and
    // copied once into the heap. What is read beyond the block's last record
    // is given back to the stream.
    constexpr size_t kPiece = size_t{256} << 10;
    std::string window(kPiece, '\0');
    size_t at = 0;
    size_t end = 0;
    for (uint32_t i = 0; i < information.Count; ++i) {
        size_t length = layout.RecordLength(std::string_view(window).substr(at, end - at));
        while (length == 0) {
            // The record goes on beyond the bytes read: the rest of the
            // window moves to its start, which grows when one record fills
            // it, and more bytes are read after it.
            const size_t held = end - at;
            std::memmove(window.data(), window.data() + at, held);
            at = 0;
            end = held;
            if (end == window.size())
                window.resize(window.size() * 2);
            const size_t got = stream.Read(window.data() + end, window.size() - end);
            if (got == 0)
                throw ECorruptedStorage("store " + std::to_string(FType) +
                                        ": a record ends with the file");
            end += got;
            length = layout.RecordLength(std::string_view(window).substr(at, end - at));
        }
        char* record = window.data() + at;
        const uint32_t id = TakeRecord(layout, record, length, information, refuse);
        RoomForLength(length);
        TSlot slot;
        SetRecordIn(slot, FRecords.Add(std::string_view(record, length)));
        AppendSlot(std::move(slot), id);
        at += length;
    }
    stream.Seek(stream.Position() - (end - at));
}

void TGlobalContainer::ReadBlock(TStream& stream, std::string_view dataFileId,
                                 const TDataFormatIds& current) {
    if (!FileCarriesStore(FSinceId, dataFileId, current.Backup))
        return;
    const uint64_t start = stream.Position();
    TContainerInformation information;
    ReadBlockHeader(stream, dataFileId, information, current);
    ReadObjects(stream, dataFileId, information, current);
    // A block of an image that was copied (an older form, a class without
    // a layout) is not read again: its pages go back at once, so that a
    // database converted from an older file does not also hold the file.
    const auto* image = dynamic_cast<const TImageStream*>(&stream);
    if (image != nullptr && !FRecords.Holds(*image->Image()) && start < stream.Position() &&
        stream.Position() <= image->Size())
        image->Image()->Discard(image->Image()->Data() + start, stream.Position() - start);
}

// --- The image stream ---

void TImageStream::SetSize(uint64_t size) {
    if (size != Size())
        throw std::logic_error("an image stream cannot change its size");
}

size_t TImageStream::Read(void* buffer, size_t count) {
    if (FPosition >= Size())
        return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, Size() - FPosition));
    std::memcpy(buffer, FImage->Data() + FPosition, n);
    FPosition += n;
    return n;
}

void TImageStream::Write(const void*, size_t) {
    throw std::logic_error("an image stream cannot be written");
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
