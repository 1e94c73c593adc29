#pragma once

// Small persistent classes for the storage tests, registered with the object
// factory while a TStoredClassesRegistered lives:
//
//   THead (15) ── TData (6, link 3702) ── TTerms (10, link 3712)
//              ├─ lines: TTestList of TLine (14), each line's 3721 = head id
//              └─ notes: TTestList of TNote (17), each note's 3731 = head id
//   TParty (2, the same when the names are equal), TPartyEntry (4)
//
// The storage these tests build (MakeStorage) indexes lines on 3721 and keeps
// no index for notes, so lines are found through the index and notes by a
// scan of their store.

#include <memory>
#include <utility>
#include <vector>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_list.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/storage_core.h"
#include "support/scoped_class_registrations.h"

namespace storage_test {

inline constexpr int32_t kHeadDataLink = 3702;
inline constexpr int32_t kTermsLink = 3712;
inline constexpr int32_t kLineOwner = 3721;
inline constexpr int32_t kNoteOwner = 3731;

using TTestList = TBasicObjectList;

class TTerms : public TBasicDataObject {
  public:
    TTerms() : TBasicDataObject(ObjectType::kPaymentTerms) {}
    TTerms(TBasicDataObject* parent, int32_t link)
        : TBasicDataObject(ObjectType::kPaymentTerms, parent, link) {}
    TIntegerProperty Days{this, 14, 3711};
};

class TData : public TBasicDataObject {
  public:
    explicit TData(bool noParts, TBasicDataObject* parent = nullptr, int32_t link = 0)
        : TBasicDataObject(ObjectType::kBasicDocumentData, parent, link) {
        if (!noParts)
            Terms = new TTerms(this, kTermsLink);
    }
    TVarcharProperty Text{this, u"", 3701};
    TUnsignedIntegerProperty TermsLink{this, 0, kTermsLink};
    TTerms* Terms = nullptr;
};

class TLine : public TBasicDataObject {
  public:
    TLine() : TBasicDataObject(ObjectType::kRegInvoiceRecord) {}
    TUnsignedIntegerProperty Owner{this, 0, kLineOwner};
    TVarcharProperty Product{this, u"", 3722};
};

class TNote : public TBasicDataObject {
  public:
    TNote() : TBasicDataObject(ObjectType::kProductQuantity) {}
    TVarcharProperty Text{this, u"", 3732};
    TUnsignedIntegerProperty Owner{this, 0, kNoteOwner};
};

class THead : public TBasicDataObject {
  public:
    explicit THead(bool noParts = false) : TBasicDataObject(ObjectType::kRegularInvoice) {
        if (noParts)
            return;
        Data = new TData(false, this, kHeadDataLink);
        Lines = new TTestList(ObjectType::kRegInvoiceRecord, this, kLineOwner);
        Notes = new TTestList(ObjectType::kProductQuantity, this, kNoteOwner);
    }
    TVarcharProperty Number{this, u"", 3741};
    TUnsignedIntegerProperty DataLink{this, 0, kHeadDataLink};
    TDoubleProperty Rate{this, 1.0, 3743};
    TData* Data = nullptr;
    TTestList* Lines = nullptr;
    TTestList* Notes = nullptr;
};

class TParty : public TBasicDataObject {
  public:
    TParty() : TBasicDataObject(ObjectType::kCustomer) {}
    TVarcharProperty Name{this, u"", 3751};
    TVarcharProperty City{this, u"", 3752};
    bool IsSame(const TBasicDataObject& other) const override {
        const auto* party = dynamic_cast<const TParty*>(&other);
        return party != nullptr && party->Name.GetUTF8Text() == Name.GetUTF8Text();
    }
};

class TPartyEntry : public TBasicDataObject {
  public:
    TPartyEntry() : TBasicDataObject(ObjectType::kCustomersDirItem) {}
    TUnsignedIntegerProperty Party{this, 0, 3761};
};

// Registers the classes above for its lifetime and puts the earlier
// registrations back afterwards.
class TStoredClassesRegistered : public TScopedClassRegistrations {
  public:
    TStoredClassesRegistered() {
        Register(ObjectType::kRegularInvoice,
                 [](bool noParts) { return std::make_unique<THead>(noParts); });
        Register(ObjectType::kBasicDocumentData,
                 [](bool noParts) { return std::make_unique<TData>(noParts); });
        Register(ObjectType::kPaymentTerms, [](bool) { return std::make_unique<TTerms>(); });
        Register(ObjectType::kRegInvoiceRecord, [](bool) { return std::make_unique<TLine>(); });
        Register(ObjectType::kProductQuantity, [](bool) { return std::make_unique<TNote>(); });
        Register(ObjectType::kCustomer, [](bool) { return std::make_unique<TParty>(); });
        Register(ObjectType::kCustomersDirItem,
                 [](bool) { return std::make_unique<TPartyEntry>(); });
    }
};

// A storage with the stores of the classes above, the parties keeping their
// directory in the entries' store, and a store for the abstract type 7.
inline std::unique_ptr<Dbstorage::TDBStorageCore> MakeStorage() {
    auto storage = std::make_unique<Dbstorage::TDBStorageCore>();
    storage->SetStorageVersionId("FV192VRK11");
    const TColsRange none;
    storage->AddStore(ObjectType::kRegularInvoice, "", "Data\\heads.dat", false, 0, none);
    storage->AddStore(ObjectType::kBasicDocumentData, "", "Data\\data.dat", false, 0, none);
    storage->AddStore(ObjectType::kPaymentTerms, "", "Data\\terms.dat", false, 0, none);
    storage->AddStore(ObjectType::kRegInvoiceRecord, "", "Data\\lines.dat", false, 0, none)
        ->AddIndex(kLineOwner);
    storage->AddStore(ObjectType::kProductQuantity, "", "Data\\notes.dat", false, 0, none);
    storage->AddStore(ObjectType::kCustomer, "", "Data\\parties.dat", true,
                      ObjectType::kCustomersDirItem, none);
    storage->AddStore(ObjectType::kCustomersDirItem, "", "Data\\partiesdir.dat", false, 0, none);
    storage->AddStore(ObjectType::kBasicDocument, "", "Data\\abstract.dat", false, 0, none);
    return storage;
}

// Stores a tree as the object requests do: each part first (its id goes into
// the parent's link column), then the object, then the list elements with
// the object's id in their link column.
inline void InsertTree(Dbstorage::TDBStorageCore& storage, TBasicDataObject& object) {
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject& part = *object.GetChildAt(i);
        if (part.IsObjectList())
            continue;
        InsertTree(storage, part);
        object.GetProperty(part.LinkColumn)->SetUTF8Text(ObjectIdText(part.Id));
    }
    storage.Insert(object);
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        TBasicDataObject& list = *object.GetChildAt(i);
        if (!list.IsObjectList())
            continue;
        auto& items = dynamic_cast<TBasicObjectList&>(list);
        for (int32_t k = 0; k < items.GetCount(); ++k) {
            TBasicDataObject& element = *items.GetItem(k);
            element.GetProperty(list.LinkColumn)->SetUTF8Text(ObjectIdText(object.Id));
            InsertTree(storage, element);
        }
    }
}

}  // namespace storage_test
