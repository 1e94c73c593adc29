/*
 * Keeps records as raw pointers in order and decides from OwnsObjects whether to free them.
 * Copying and stream loading both hold a new record in a unique_ptr until the list has accepted
 * it, so a failure on the way frees it. Both reach the virtual Add, directly or through AddItem,
 * which lets a typed list link the record to itself. Name searches ask the derived list for each
 * item's name.
 */
#include "legacy/legacy_containers.h"

#include <algorithm>
#include <stdexcept>

#include "legacy/legacy_errors.h"
#include "legacy/legacy_stream.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"

namespace {

constexpr int kCapacityStep = 100;

}  // namespace

TLegacy_BasicContainer::TLegacy_BasicContainer() : FCapacity(kCapacityStep) {
    FItems.reserve(kCapacityStep);
}

TLegacy_BasicContainer::~TLegacy_BasicContainer() {
    // OwnsObjects is read now, not when a record was added, so its last value decides for the
    // whole list.
    Empty(OwnsObjects);
}

TLegacy_BasicDataObject* TLegacy_BasicContainer::GetPointer(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return FItems[static_cast<size_t>(index)];
}

int TLegacy_BasicContainer::GetIndex(const TLegacy_BasicDataObject* object) const {
    const auto found = std::find(FItems.begin(), FItems.end(), object);
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

TLegacy_BasicDataObject* TLegacy_BasicContainer::GetFirst() const {
    return FItems.empty() ? nullptr : FItems.front();
}

int TLegacy_BasicContainer::GetCount() const {
    return static_cast<int>(FItems.size());
}

bool TLegacy_BasicContainer::Remove(TLegacy_BasicDataObject* object, bool free) {
    const int index = GetIndex(object);
    if (index < 0)
        return false;
    FItems.erase(FItems.begin() + index);
    if (free)
        delete object;
    return true;
}

void TLegacy_BasicContainer::Add(TLegacy_BasicDataObject* object) {
    if (object == nullptr)
        throw std::invalid_argument("A list of earlier records holds no null record.");
    if (GetCount() == FCapacity) {
        // Reserving first leaves FCapacity unchanged if memory runs out, and the push_back below
        // then needs no allocation. The 101st record raises the capacity from 100 to 200.
        FItems.reserve(static_cast<size_t>(FCapacity) + kCapacityStep);
        FCapacity += kCapacityStep;
    }
    FItems.push_back(object);
}

bool TLegacy_BasicContainer::Delete(TLegacy_BasicDataObject* object) {
    return Remove(object, OwnsObjects);
}

void TLegacy_BasicContainer::Clear() {
    Empty(OwnsObjects);
}

void TLegacy_BasicContainer::ClearPointers() {
    Empty(false);
}

void TLegacy_BasicContainer::Empty(bool free) {
    std::vector<TLegacy_BasicDataObject*> items;
    // The list is already empty while its records are destroyed, so a destructor that looks back
    // at it finds no half-deleted entries.
    items.swap(FItems);
    FCapacity = 0;
    if (free) {
        for (TLegacy_BasicDataObject* item : items)
            delete item;
    }
}

void TLegacy_BasicContainer::Copy(const TLegacy_BasicContainer& source) {
    Clear();
    for (int i = 0; i < source.GetCount(); ++i) {
        std::unique_ptr<TLegacy_BasicDataObject> copy = source.GetPointer(i)->Prolifer(true);
        // Ownership is released only after Add returns; if Add throws, the unique_ptr still frees
        // the copy.
        Add(copy.get());
        copy.release();
    }
}

void TLegacy_LocalContainer::SaveToStream(TStream& stream) const {
    // The count field has 16 bits, so 65536 records would otherwise be written as 0.
    if (GetCount() > 0xFFFF)
        throw std::length_error("A list of an earlier data file holds at most 65535 records.");
    Legacy_WriteU16(stream, static_cast<uint16_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i)
        GetPointer(i)->SaveToStream(stream);
}

void TLegacy_LocalContainer::LoadFromStream(TStream& stream, const std::string& version) {
    const uint16_t count = Legacy_ReadU16(stream);
    for (uint16_t i = 0; i < count; ++i) {
        // With a count of 3 and data for two records, the third pass throws here and the two stay
        // listed.
        if (Legacy_AtEnd(stream))
            throw ELegacy_InvalidStreamFormat();
        std::unique_ptr<TLegacy_BasicDataObject> item = NewItem();
        item->LoadFromStream(stream, version);
        AddItem(item.get());
        item.release();
    }
}

bool TLegacy_InvoiceProductRecordsContainer::ContainsProduct(const std::string& name) const {
    // An empty search text would be found at position 0 of any name, so it is ruled out first.
    if (name.empty())
        return false;
    const std::u16string wanted = textconv::LowerCaseUtf16(textconv::Utf8ToUtf16(name));
    for (int i = 0; i < GetCount(); ++i) {
        const std::u16string itemName =
            textconv::LowerCaseUtf16(textconv::Utf8ToUtf16(ProductNameOf(*GetPointer(i))));
        if (itemName.find(wanted) != std::u16string::npos)
            return true;
    }
    return false;
}

void TLegacy_InvoiceProductRecordsContainer::GetProductNames(
    std::vector<std::string>& names) const {
    names.clear();
    for (int i = 0; i < GetCount(); ++i)
        names.push_back(ProductNameOf(*GetPointer(i)));
}
