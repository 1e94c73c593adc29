/*
 * Carries what the data objects share: a tree in which a parent deletes its children, an ordered
 * property list, and the copies and records that run over both. An object holds its properties
 * either as its own pointers or as a count into a layout of offsets shared by its type code, and
 * the code below reaches them by position in both forms. Record plans build on a shared layout to
 * move values straight between memory and record, with calls to the properties as the fallback.
 * Copies and records match values by position alone, so the order of registration must be the same
 * for both sides.
 */
#include "framework/objects/basic_data_object.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "framework/core/canonical_text.h"
#include "framework/core/storage_errors.h"
#include "framework/objects/compact_text.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/record_encoding.h"
#include "framework/objects/record_writer.h"

// The id is converted as a signed number, so 4294967295 is passed on as -1.
std::string ObjectIdText(uint32_t id) {
    return IntToAnsiText(static_cast<int32_t>(id));
}

// With a link column of 0 the parent is remembered but the object does not enter its child list,
// so that parent neither walks over it nor deletes it.
TBasicDataObject::TBasicDataObject(TObjectTypeCode typeId, TBasicDataObject* parent,
                                   int32_t linkColumn, bool transient)
    : TypeId(typeId), Transient(transient), FParent(parent) {
    if (parent != nullptr && linkColumn != 0) {
        parent->AddChild(this);
        LinkColumn = static_cast<uint16_t>(linkColumn);
    }
}

// Deletes the whole subtree, but does not take this object out of its parent's list. An object
// deleted on its own must first leave by SetParent(nullptr), or the parent would delete it a
// second time.
TBasicDataObject::~TBasicDataObject() {
    for (TBasicDataObject* child : Children.Items())
        delete child;
}

// --- Properties ---

namespace {

// How many properties the last object built of each type code registered.
// Every object of a type builds the same list, so the first registration can
// size the list once instead of growing it a pointer at a time: a store holds
// hundreds of thousands of objects, and the doubling left both a dozen
// allocations per object and up to half of each list unused.
std::array<std::atomic<uint16_t>, ObjectType::kLast + 1>& PropertyCountHints() {
    static std::array<std::atomic<uint16_t>, ObjectType::kLast + 1> hints{};
    return hints;
}

}  // namespace

// Offsets are distances in bytes from the start of the object to each property, in registration
// order, which is what lets one list serve many objects.
struct TBasicDataObject::TPropertyLayout {
    std::vector<int32_t> Offsets;
    // The stretch of the object the properties lie in, from the lowest
    // offset to the highest.
    int32_t Lowest = 0;
    int32_t Highest = 0;
};

namespace {

// The first layout shared for each type code. Layouts live as long as the
// program: there is at most one per type code.
std::array<std::atomic<const void*>, ObjectType::kLast + 1>& SharedLayouts() {
    static std::array<std::atomic<const void*>, ObjectType::kLast + 1> layouts{};
    return layouts;
}

}  // namespace

// FSharedLayout decides which form is in force: when it is set, Properties is empty and
// FSharedCount is the length.
inline size_t TBasicDataObject::PropertyTotal() const {
    return FSharedLayout != nullptr ? FSharedCount : Properties.Items().size();
}

inline TObjectProperty* TBasicDataObject::PropertyAtPosition(size_t position) const {
    if (FSharedLayout == nullptr)
        return Properties.Items()[position];
    const char* start = reinterpret_cast<const char*>(this);
    // The pointer the object registered, at its recorded distance.
    return reinterpret_cast<TObjectProperty*>(
        const_cast<char*>(start + FSharedLayout->Offsets[position]));
}

// Swaps the object's own pointer list for the layout of its type code, creating that layout if
// there is none yet. Whenever something does not fit, it returns with the list untouched, so the
// object works the same either way and only the memory saved differs.
void TBasicDataObject::ShareClassLayout() {
    if (FSharedLayout != nullptr || TypeId > ObjectType::kLast || Properties.Empty() ||
        Properties.Items().size() > UINT16_MAX)
        return;
    const std::vector<TObjectProperty*>& own = Properties.Items();
    const char* start = reinterpret_cast<const char*>(this);
    auto offsetOf = [start](const TObjectProperty* property) {
        return reinterpret_cast<const char*>(property) - start;
    };
    std::atomic<const void*>& slot = SharedLayouts()[TypeId];
    auto* layout = static_cast<const TPropertyLayout*>(slot.load(std::memory_order_acquire));
    if (layout == nullptr) {
        auto made = std::make_unique<TPropertyLayout>();
        for (const TObjectProperty* property : own) {
            const std::ptrdiff_t offset = offsetOf(property);
            // A property is placed by its distance from the object, which has to fit the 32-bit
            // offsets of the layout.
            if (offset < INT32_MIN || offset > INT32_MAX)
                return;
            made->Offsets.push_back(static_cast<int32_t>(offset));
        }
        made->Lowest = *std::min_element(made->Offsets.begin(), made->Offsets.end());
        made->Highest = *std::max_element(made->Offsets.begin(), made->Offsets.end());
        const void* expected = nullptr;
        // Two threads may build the first layout at once. The exchange lets one win; the loser
        // gets the winner's pointer in expected and frees its own copy. The winner's copy is
        // released from its unique_ptr because objects point to it from now on.
        if (slot.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
            layout = made.release();
        else
            layout = static_cast<const TPropertyLayout*>(expected);
    }
    // Shared only when every registered pointer is exactly where the layout
    // puts it, so the layout gives back the very same pointers.
    if (layout->Offsets.size() < own.size())
        return;
    for (size_t i = 0; i < own.size(); ++i) {
        if (offsetOf(own[i]) != layout->Offsets[i])
            return;
    }
    // The object may have fewer properties than the layout: with 5 offsets and 3 matching
    // properties it uses the first 3, which is why the count is kept per object.
    FSharedLayout = layout;
    FSharedCount = static_cast<uint16_t>(own.size());
    Properties.Release();
}

// Goes back to an own pointer list, for an object about to get a property the layout does not
// foresee. The pointers must be collected before FSharedLayout is cleared, since
// PropertyAtPosition needs it to find them. The extra place reserved is for that new property.
void TBasicDataObject::UnshareClassLayout() {
    const size_t count = FSharedCount;
    std::vector<TObjectProperty*> own;
    own.reserve(count + 1);
    for (size_t i = 0; i < count; ++i)
        own.push_back(PropertyAtPosition(i));
    FSharedLayout = nullptr;
    FSharedCount = 0;
    Properties.Mutable() = std::move(own);
}

// Registers a property without storing a pointer, if it lies exactly where the layout expects the
// next one. With offsets 40, 56 and 72 and a count of 1, a property at 56 raises the count to 2;
// one at 72 is refused and the count stays.
bool TBasicDataObject::FollowClassLayout(const TObjectProperty* property) {
    const TPropertyLayout* layout = FSharedLayout;
    if (layout == nullptr) {
        // An object that has begun its own list stays with it here, because the layout's count
        // could not account for the properties already in that list.
        if (!Properties.Empty() || TypeId > ObjectType::kLast)
            return false;
        layout = static_cast<const TPropertyLayout*>(
            SharedLayouts()[TypeId].load(std::memory_order_acquire));
        if (layout == nullptr)
            return false;
    }
    const size_t next = FSharedLayout != nullptr ? FSharedCount : 0;
    if (next >= layout->Offsets.size() ||
        reinterpret_cast<const char*>(property) - reinterpret_cast<const char*>(this) !=
            layout->Offsets[next])
        return false;
    FSharedLayout = layout;
    FSharedCount = static_cast<uint16_t>(next + 1);
    return true;
}

// The count is capped at 65535 to fit its slot. Relaxed order is enough, because the number only
// sizes a reservation and a stale one costs no more than a reallocation or some spare room.
void NotePropertyCount(const TBasicDataObject& object) {
    if (object.TypeId <= ObjectType::kLast)
        PropertyCountHints()[object.TypeId].store(
            static_cast<uint16_t>(std::min<int32_t>(object.GetPropertyCount(), UINT16_MAX)),
            std::memory_order_relaxed);
}

// Returns the property's position. The shared layout is tried first; at the first mismatch the
// object falls back to its own list and the property is appended there.
int32_t TBasicDataObject::AddProperty(TObjectProperty* property) {
    // A layout never holds a pointer twice, so a property at the layout's
    // next place is not registered yet.
    if (FollowClassLayout(property))
        return FSharedCount - 1;
    if (FSharedLayout != nullptr)
        UnshareClassLayout();
    std::vector<TObjectProperty*>& properties = Properties.Mutable();
    if (properties.empty() && TypeId <= ObjectType::kLast)
        properties.reserve(PropertyCountHints()[TypeId].load(std::memory_order_relaxed));
    // The check against registering one property twice would look through
    // the whole list for every property, which makes building an object
    // quadratic in its properties; members register in address order, so the
    // search is needed only when a property comes below the last one.
    if (!properties.empty() &&
        !(FPropertiesAscending && std::less<>()(properties.back(), property))) {
        const auto found = std::find(properties.begin(), properties.end(), property);
        if (found != properties.end())
            return static_cast<int32_t>(found - properties.begin());
        FPropertiesAscending = false;
    }
    properties.push_back(property);
    return static_cast<int32_t>(properties.size()) - 1;
}

int32_t TBasicDataObject::GetPropertyCount() const {
    return static_cast<int32_t>(PropertyTotal());
}

// There is no range check: the index must be from 0 to GetPropertyCount() - 1, so a -1 from
// IndexOf has to be caught first, as GetProperty does.
TObjectProperty* TBasicDataObject::GetPropertyAt(int32_t index) const {
    return PropertyAtPosition(static_cast<size_t>(index));
}

TObjectProperty* TBasicDataObject::GetProperty(int32_t column) const {
    const int32_t index = IndexOf(column);
    return index < 0 ? nullptr : GetPropertyAt(index);
}

// Copies only this object's own properties, links included, and looks at no column set. Children,
// id and flags stay as they are, and both objects should be of one class, since columns are not
// compared.
void TBasicDataObject::AssignValuesByPosition(const TBasicDataObject& source) {
    // Through the positions, not the virtual accessors: a reload runs this
    // for every part of every document a list reads.
    const size_t count = std::min(PropertyTotal(), source.PropertyTotal());
    for (size_t i = 0; i < count; ++i)
        PropertyAtPosition(i)->Assign(*source.PropertyAtPosition(i));
}

// Gives the first position holding the column, or -1 when there is none.
int32_t TBasicDataObject::IndexOf(int32_t column) const {
    // Straight over the list: this runs for every link of every document a
    // query loads.
    const size_t count = PropertyTotal();
    for (size_t i = 0; i < count; ++i) {
        if (PropertyAtPosition(i)->GetFieldId() == column)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void TBasicDataObject::GetFieldValues(std::vector<TDBField>& fields) const {
    for (size_t i = 0; i < PropertyTotal(); ++i) {
        const TObjectProperty* property = PropertyAtPosition(i);
        fields.push_back({property->GetFieldId(), property->GetText()});
    }
}

// --- The tree ---

void TBasicDataObject::SetParent(TBasicDataObject* p) {
    if (p == FParent)
        return;
    // The old parent must let go first; otherwise both would list the object and both would delete
    // it. LinkColumn is not changed by the move.
    if (FParent != nullptr)
        FParent->RemoveChild(this);
    FParent = p;
    if (p != nullptr)
        p->AddChild(this);
}

void TBasicDataObject::AddChild(TBasicDataObject* child) {
    Children.Mutable().push_back(child);
}

// Only takes the pointer out; the child lives on and is then the caller's to delete or attach
// elsewhere. The others keep their order, which the pairwise copies depend on. A child not in the
// list is ignored, as happens for one built with link column 0.
void TBasicDataObject::RemoveChild(TBasicDataObject* child) {
    if (Children.Empty())
        return;
    std::vector<TBasicDataObject*>& children = Children.Mutable();
    const auto found = std::find(children.begin(), children.end(), child);
    if (found != children.end())
        children.erase(found);
}

int32_t TBasicDataObject::GetChildCount() const {
    return Children.Count();
}

TBasicDataObject* TBasicDataObject::GetChildAt(int32_t index) const {
    return Children.Items()[static_cast<size_t>(index)];
}

// Tells whether a column ties this object to another in the tree: to a child that is not a list,
// or to the list that holds this object. A list child does not count, as its LinkColumn is matched
// against the list's own members instead.
bool TBasicDataObject::HasChildLinkedBy(int32_t column) const {
    for (const TBasicDataObject* child : Children.Items()) {
        if (!child->IsObjectList() && child->LinkColumn == column)
            return true;
    }
    return FParent != nullptr && FParent->IsObjectList() && FParent->LinkColumn == column;
}

TBasicDataObject* TBasicDataObject::FindChild(TObjectTypeCode typeCode, int32_t n,
                                              bool deep) const {
    int32_t matches = 0;
    for (TBasicDataObject* child : Children.Items()) {
        if (child->TypeId == typeCode) {
            if (matches == n)
                return child;
            ++matches;
        }
        if (deep) {
            if (TBasicDataObject* found = child->FindChild(typeCode, n, deep))
                return found;
        }
    }
    return nullptr;
}

// --- Column sets ---

void TBasicDataObject::SetChangedColumns(TSmartColsRange columns) {
    // Replaces the set here and in everything below; sets that descendants had before are lost,
    // not merged. The other three setters work the same way.
    ChangedColumns = columns;
    for (TBasicDataObject* heir : ColumnSetHeirs())
        heir->SetChangedColumns(columns);
}

// Column 0 stands for all columns: CopyOwnValues tests for it before it looks at single columns.
void TBasicDataObject::MarkAllChanged() {
    TSmartColsRange all;
    all.Include(0);
    SetChangedColumns(all);
}

void TBasicDataObject::SetExcludedColumns(TSmartColsRange columns) {
    ExcludedColumns = columns;
    for (TBasicDataObject* heir : ColumnSetHeirs())
        heir->SetExcludedColumns(columns);
}

void TBasicDataObject::SetRetrieveColumns(TRetrieveColsRange columns) {
    RetrieveColumns = columns;
    for (TBasicDataObject* heir : ColumnSetHeirs())
        heir->SetRetrieveColumns(columns);
}

void TBasicDataObject::SetSkipColumns(TSmartColsRange columns) {
    SkipColumns = columns;
    for (TBasicDataObject* heir : ColumnSetHeirs())
        heir->SetSkipColumns(columns);
}

const std::vector<TBasicDataObject*>& TBasicDataObject::ColumnSetHeirs() const {
    return Children.Items();
}

// Merges the changes of this object with those of its children, going down level by level but
// stopping at lists, so changes to list members must be asked for separately.
TSmartColsRange TBasicDataObject::GetChangedColumns() const {
    TSmartColsRange all(ChangedColumns);
    for (const TBasicDataObject* child : Children.Items()) {
        if (!child->IsObjectList())
            all.Union(child->GetChangedColumns());
    }
    return all;
}

// The types list remembers which type codes were visited, so the second object of a type adds
// nothing and its children are not visited either. An empty retrieve set means every column, and
// skipping wins: with 3 and 5 to retrieve and 5 to skip, only 3 is added. Two different types may
// still add the same column number.
void TBasicDataObject::CollectRetrieveColumns(std::vector<uint32_t>& columns,
                                              std::vector<uint32_t>& types) const {
    if (std::find(types.begin(), types.end(), TypeId) != types.end())
        return;
    types.push_back(TypeId);
    for (size_t i = 0; i < PropertyTotal(); ++i) {
        const uint32_t column = PropertyAtPosition(i)->GetFieldId();
        if ((RetrieveColumns.IsEmpty() || RetrieveColumns.Contains(column)) &&
            (SkipColumns.IsEmpty() || !SkipColumns.Contains(column)))
            columns.push_back(column);
    }
    for (const TBasicDataObject* child : Children.Items())
        child->CollectRetrieveColumns(columns, types);
}

// --- Copies ---

namespace {

// Runs `copy` on each child and the source's child at the same position; a
// tree of another shape leaves the children alone.
template <class F>
void CopyChildrenPairwise(TBasicDataObject& target, const TBasicDataObject& source, F copy) {
    if (target.GetChildCount() != source.GetChildCount())
        return;
    for (int32_t j = 0; j < target.GetChildCount(); ++j)
        copy(*target.GetChildAt(j), *source.GetChildAt(j));
}

}  // namespace

bool TBasicDataObject::CopyValues(const TBasicDataObject& source, bool onlyChanged,
                                  bool withLinks) {
    if (source.TypeId != TypeId)
        return false;
    CopyOwnValues(source, onlyChanged, withLinks);
    CopyChildrenPairwise(*this, source, [&](TBasicDataObject& t, const TBasicDataObject& s) {
        t.CopyValues(s, onlyChanged, withLinks);
    });
    return true;
}

// Leaves the children to CopyValues. With onlyChanged, the source's sets decide, not the target's:
// if the source has changed 3 and 5 and excludes 5, only 3 is copied, and the exclusion holds even
// when column 0 marks all as changed. Without withLinks, columns that tie the target to its own
// tree keep their values.
void TBasicDataObject::CopyOwnValues(const TBasicDataObject& source, bool onlyChanged,
                                     bool withLinks) {
    const bool allChanged = source.ChangedColumns.Contains(0);
    // Same type code means same class, so the lists match; the bound only
    // guards a source built differently.
    const int32_t count = std::min(GetPropertyCount(), source.GetPropertyCount());
    for (int32_t i = 0; i < count; ++i) {
        TObjectProperty* property = GetPropertyAt(i);
        const uint32_t column = property->GetFieldId();
        if (!withLinks && HasChildLinkedBy(static_cast<int32_t>(column)))
            continue;
        if (onlyChanged && (!(allChanged || source.ChangedColumns.Contains(column)) ||
                            source.ExcludedColumns.Contains(column)))
            continue;
        property->Assign(*source.GetPropertyAt(i));
    }
}

// Makes this object stand for the same stored object as the source, with id, flags and column
// sets. These are taken over in full even with onlyChanged, which limits the property values
// alone. A source of another type changes nothing and gives false.
bool TBasicDataObject::Assign(const TBasicDataObject& source, bool onlyChanged) {
    if (source.TypeId != TypeId)
        return false;
    Id = source.Id;
    IsNew = source.IsNew;
    IsDeleted = source.IsDeleted;
    ChangedColumns = source.ChangedColumns;
    ExcludedColumns = source.ExcludedColumns;
    RetrieveColumns = source.RetrieveColumns;
    SkipColumns = source.SkipColumns;
    Transient = source.Transient;
    CopyChildrenPairwise(*this, source, [&](TBasicDataObject& t, const TBasicDataObject& s) {
        t.Assign(s, onlyChanged);
    });
    return CopyValues(source, onlyChanged, true);
}

// Takes the values but not the identity: the id becomes 0 and the column sets are emptied
// throughout the matching tree. Clearing them does not affect which values are copied, because
// CopyOwnValues reads the source's sets. Link columns are copied too and so keep the source's
// values.
bool TBasicDataObject::CopyAsNew(const TBasicDataObject& source, bool onlyChanged) {
    if (source.TypeId != TypeId)
        return false;
    Id = 0;
    IsNew = false;
    IsDeleted = false;
    ChangedColumns.Clear();
    ExcludedColumns.Clear();
    SkipColumns.Clear();
    RetrieveColumns.Reset();
    Transient = source.Transient;
    CopyChildrenPairwise(*this, source, [&](TBasicDataObject& t, const TBasicDataObject& s) {
        t.CopyAsNew(s, onlyChanged);
    });
    return CopyValues(source, onlyChanged, true);
}

// Unlike Assign and CopyAsNew, this leaves id, flags, column sets and link columns alone, so the
// target keeps its identity and its ties while its values change.
bool TBasicDataObject::CopyContent(const TBasicDataObject& source, bool onlyChanged) {
    if (source.TypeId != TypeId)
        return false;
    CopyChildrenPairwise(*this, source, [&](TBasicDataObject& t, const TBasicDataObject& s) {
        t.CopyContent(s, onlyChanged);
    });
    return CopyValues(source, onlyChanged, false);
}

// Gives null when the factory makes no object for the type code. Children are copied only if the
// new object comes with the same number of them, since Assign fills existing children and creates
// none.
std::unique_ptr<TBasicDataObject> TBasicDataObject::Clone() const {
    std::unique_ptr<TBasicDataObject> copy = CreateDataObject(TypeId, false);
    if (copy)
        copy->Assign(*this, false);
    return copy;
}

// By default no two objects are the same, not even an object and itself.
bool TBasicDataObject::IsSame(const TBasicDataObject&) const {
    return false;
}

std::optional<std::vector<std::string>> TBasicDataObject::SamenessKeys() const {
    return std::nullopt;
}

// --- The object record ---

// The steps of a plan: for each property of the layout, where its value lies
// from the object's start and in which form it is written.
struct TRecordPlan {
    struct TStep {
        int32_t ValueOffset;
        TRecordShape::TKind Kind;
    };
    const void* Layout;
    const std::type_info* Class;
    std::vector<TStep> Steps;
    bool EveryValueCopied = true;  // no step is a Call
};

// Defined here, where TRecordPlan is complete, because destroying the plans needs the full type.
TRecordPlans::TRecordPlans() = default;
TRecordPlans::~TRecordPlans() = default;

// The plans last for this one record. To write many, keep one TRecordPlans and call the other
// overload, so that each plan is built once.
void TBasicDataObject::WriteRecord(TStream& stream) const {
    TRecordWriter writer(stream, 4096);
    TRecordPlans plans;
    WriteRecord(writer, plans);
    writer.Flush();
}

// Finds or builds the plan for this object's class and layout; null means the object has its own
// list and must go through its properties. A plan with more steps than the object has properties
// still fits, as the callers stop at FSharedCount. The search updates FLast without a lock, so
// threads must not share one TRecordPlans.
const TRecordPlan* TBasicDataObject::PlanIn(TRecordPlans& plans) const {
    if (FSharedLayout == nullptr)
        return nullptr;
    // Objects of one class that share a layout hold the same members at the
    // same places, so a plan made from one of them serves them all; another
    // class of the same type code may hold other kinds at those places.
    const std::type_info& objectClass = typeid(*this);
    auto fits = [&](const TRecordPlan& plan) {
        return plan.Layout == FSharedLayout && plan.Class == &objectClass &&
               plan.Steps.size() >= FSharedCount;
    };
    if (plans.FLast != nullptr && fits(*plans.FLast))
        return plans.FLast;
    for (const auto& plan : plans.FPlans) {
        if (fits(*plan)) {
            plans.FLast = plan.get();
            return plans.FLast;
        }
    }
    auto made = std::make_unique<TRecordPlan>();
    made->Layout = FSharedLayout;
    made->Class = &objectClass;
    made->Steps.reserve(FSharedCount);
    for (size_t i = 0; i < FSharedCount; ++i) {
        const TRecordShape shape = PropertyAtPosition(i)->RecordShape();
        // Adds the value's place inside the property to the property's place in the object: a
        // property at 48 whose value lies 8 bytes in gives 56.
        const int64_t offset = int64_t{FSharedLayout->Offsets[i]} + shape.ValueOffset;
        if (shape.Kind == TRecordShape::Call || offset < INT32_MIN || offset > INT32_MAX) {
            made->Steps.push_back({0, TRecordShape::Call});
            made->EveryValueCopied = false;
        } else
            made->Steps.push_back({static_cast<int32_t>(offset), shape.Kind});
    }
    // Each plan is held by pointer, so FLast and plans already returned stay valid when the vector
    // grows.
    plans.FPlans.push_back(std::move(made));
    plans.FLast = plans.FPlans.back().get();
    return plans.FLast;
}

// A record is the id followed by the bare values, with no count and no field ids, so a reader
// needs the same properties in the same order. In the loop, continue means the value is written,
// while break falls to AppendValue below.
void TBasicDataObject::WriteRecord(TRecordWriter& writer, TRecordPlans& plans) const {
    writer.PutLittleEndian<uint32_t>(Id);
    const TRecordPlan* plan = PlanIn(plans);
    if (plan == nullptr) {
        AppendProperties(writer);
        return;
    }
    const char* start = reinterpret_cast<const char*>(this);
    const size_t count = FSharedCount;
    for (size_t i = 0; i < count; ++i) {
        const TRecordPlan::TStep step = plan->Steps[i];
        const char* value = start + step.ValueOffset;
        switch (step.Kind) {
            case TRecordShape::Fixed1:
                writer.PutFixed<1>(value);
                continue;
            case TRecordShape::Fixed2:
                writer.PutFixed<2>(value);
                continue;
            case TRecordShape::Fixed4:
                writer.PutFixed<4>(value);
                continue;
            case TRecordShape::Fixed8:
                writer.PutFixed<8>(value);
                continue;
            case TRecordShape::Text1:
            case TRecordShape::Text2: {
                const std::string_view bytes = reinterpret_cast<const TCompactText*>(value)->View();
                // The length goes before the bytes in one or two bytes, so the direct way ends at
                // 255 or 65535. A Text1 value of 256 bytes fails both tests and reaches the
                // property.
                if (step.Kind == TRecordShape::Text1 && bytes.size() <= 0xFF) {
                    writer.PutLittleEndian(static_cast<uint8_t>(bytes.size()));
                    writer.PutBytes(bytes.data(), bytes.size());
                    continue;
                }
                if (step.Kind == TRecordShape::Text2 && bytes.size() <= 0xFFFF) {
                    writer.PutLittleEndian(static_cast<uint16_t>(bytes.size()));
                    writer.PutBytes(bytes.data(), bytes.size());
                    continue;
                }
                break;  // over the limit: the property cuts it
            }
            case TRecordShape::Call:
                break;
        }
        PropertyAtPosition(i)->AppendValue(writer);
    }
}

// Reads straight into the values' memory. False means nothing was touched and the caller has to
// take another way, such as ReadRecord. There is no format id here, so the record must have been
// written with the present properties. A record cut short throws after the earlier values were
// already replaced; bytes left over at the end are not reported.
bool TBasicDataObject::ReadRecordInPlace(std::string_view record, TRecordPlans& plans) {
    const TRecordPlan* plan = PlanIn(plans);
    if (plan == nullptr || !plan->EveryValueCopied)
        return false;
    const auto cutShort = [] {
        throw Dbstorage::ECorruptedStorage("a stored record is shorter than its values");
    };
    if (record.size() < sizeof Id)
        cutShort();
    std::memcpy(&Id, record.data(), sizeof Id);
    size_t at = sizeof Id;
    char* start = reinterpret_cast<char*>(this);
    const size_t count = FSharedCount;
    for (size_t i = 0; i < count; ++i) {
        const TRecordPlan::TStep step = plan->Steps[i];
        char* value = start + step.ValueOffset;
        size_t width = 0;
        switch (step.Kind) {
            case TRecordShape::Fixed1:
                width = 1;
                break;
            case TRecordShape::Fixed2:
                width = 2;
                break;
            case TRecordShape::Fixed4:
                width = 4;
                break;
            case TRecordShape::Fixed8:
                width = 8;
                break;
            case TRecordShape::Text1:
            case TRecordShape::Text2: {
                const size_t prefix = step.Kind == TRecordShape::Text1 ? 1 : 2;
                if (at + prefix > record.size())
                    cutShort();
                // The low byte comes first: 2C 01 gives 44 + 256 = 300. The cast to unsigned keeps
                // bytes above 7F from turning into negative lengths.
                size_t length = static_cast<uint8_t>(record[at]);
                if (prefix == 2)
                    length |= static_cast<size_t>(static_cast<uint8_t>(record[at + 1])) << 8;
                if (at + prefix + length > record.size())
                    cutShort();
                reinterpret_cast<TCompactText*>(value)->Assign(record.substr(at + prefix, length));
                at += prefix + length;
                continue;
            }
            case TRecordShape::Call:
                break;
        }
        // Checked before the copy, so that no byte past the end of the record is read.
        if (at + width > record.size())
            cutShort();
        std::memcpy(value, record.data() + at, width);
        at += width;
    }
    return true;
}

void TBasicDataObject::AppendProperties(TRecordWriter& writer) const {
    const size_t count = PropertyTotal();
    for (size_t i = 0; i < count; ++i)
        PropertyAtPosition(i)->AppendValue(writer);
}

// The slower way, open to every object: each property reads its own value and gets the format id,
// by which it can tell how the record was written.
void TBasicDataObject::ReadRecord(TStream& stream, const std::string& formatId) {
    Id = ReadLittleEndian<uint32_t>(stream);
    ReadProperties(stream, formatId);
}

void TBasicDataObject::ReadProperties(TStream& stream, const std::string& formatId) {
    const size_t count = PropertyTotal();
    for (size_t i = 0; i < count; ++i)
        PropertyAtPosition(i)->ReadValue(stream, formatId);
}

// Meant to be called with 0, 1 and then 2 on a whole batch of objects before the next step begins,
// so that the fetches overlap. It changes nothing and may be left out without affecting results.
void TBasicDataObject::PrefetchRecord(int step) const {
    constexpr size_t kCacheLine = 64;
    // Each step reads only what the step before fetched: a step that read
    // memory not yet in the cache would wait for it, and the waits would
    // come one after another again.
    switch (step) {
        case 0:
            __builtin_prefetch(this);
            break;
        case 1:
            if (FSharedLayout != nullptr) {
                // The properties lie at the shared offsets: fetch the lines
                // they lie in now, each line once (a dozen properties share
                // a line, and a prefetch per property cost as much as the
                // writing).
                const char* start = reinterpret_cast<const char*>(this);
                const int64_t span = int64_t{FSharedLayout->Highest} - FSharedLayout->Lowest;
                // The limit is 64 lines of 64 bytes, 4096 in all. Over a wider stretch, fetching
                // every line would bring in much that holds no property, so each property is
                // fetched by itself.
                if (span <= static_cast<int64_t>(64 * kCacheLine)) {
                    const char* last = start + FSharedLayout->Highest + kCacheLine / 2;
                    for (const char* line = start + FSharedLayout->Lowest; line <= last;
                         line += kCacheLine)
                        __builtin_prefetch(line);
                } else {
                    for (size_t i = 0; i < FSharedCount; ++i)
                        __builtin_prefetch(PropertyAtPosition(i));
                }
            } else if (const void* list = Properties.Block()) {
                __builtin_prefetch(list);  // the list's own head
            }
            break;
        default:
            // Only an own list needs this third step: its head, fetched in step 1, says where the
            // pointer array lies. A shared layout was dealt with in step 1.
            if (FSharedLayout == nullptr && !Properties.Empty()) {
                const std::vector<TObjectProperty*>& properties = Properties.Items();
                const char* pointers = reinterpret_cast<const char*>(properties.data());
                const size_t bytes = properties.size() * sizeof(TObjectProperty*);
                for (size_t offset = 0; offset < bytes; offset += kCacheLine)
                    __builtin_prefetch(pointers + offset);
            }
            break;
    }
}

// Finds the property of this object that carries the link to the child. A missing one means the
// classes do not fit together, a programming error, hence the exception in place of the null that
// GetProperty gives.
TObjectProperty& TBasicDataObject::LinkProperty(const TBasicDataObject& child) const {
    TObjectProperty* property = GetProperty(child.LinkColumn);
    if (property == nullptr)
        throw std::logic_error("object type " + std::to_string(TypeId) +
                               " has no property for the link column " +
                               std::to_string(child.LinkColumn));
    return *property;
}
