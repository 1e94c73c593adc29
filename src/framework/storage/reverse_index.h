#pragma once

// A table from a value to the one object whose field holds it, built on
// demand over one field of one or more stores (the document head that owns a
// data part, the invoice a payment document belongs to). It reflects the
// stores at the time of its builds only and owns nothing it points to, so a
// user builds it for one task and throws it away.

#include <cstdint>
#include <vector>

#include "framework/objects/basic_data_object.h"

namespace Dbstorage {

class TDBStorageCore;
class TGlobalContainer;

class TReverseSimpleIndex {
  public:
    // Builds over the stores of `storage`, which must outlive the index.
    explicit TReverseSimpleIndex(const TDBStorageCore& storage) : FStorage(storage) {}
    virtual ~TReverseSimpleIndex() = default;
    TReverseSimpleIndex(const TReverseSimpleIndex&) = delete;
    TReverseSimpleIndex& operator=(const TReverseSimpleIndex&) = delete;

    // Grows the table in steps of 1000 empty entries until it holds `value`.
    virtual void Reserve(uint32_t value);
    // Size 0, nothing recorded.
    virtual void Clear();
    // Records every object of the store of `type`, in list order, under its
    // value of the field, without clearing what earlier builds recorded: for
    // equal values the object recorded last wins. Records nothing when there
    // is no such store or its first object has no such field.
    virtual void Build(int32_t type, int32_t fieldId);
    // The object recorded under the value (its store's Get of its id, so it
    // is kept whole from then on); null when none is, the object was deleted
    // since, or the value lies above the highest value recorded since the
    // last Clear.
    virtual TBasicDataObject* Find(uint32_t value) const;

    size_t Size() const { return FTable.size(); }

  private:
    // What a value is recorded under: the object's store and id (the store
    // hands the object out only when it is found, so a build keeps no
    // object of its own).
    struct TEntry {
        const TGlobalContainer* Store = nullptr;
        uint32_t Id = 0;
    };
    const TDBStorageCore& FStorage;
    std::vector<TEntry> FTable;
    uint32_t FHighest = 0;
};

}  // namespace Dbstorage
