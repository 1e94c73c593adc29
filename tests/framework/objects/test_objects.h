#pragma once

// Small persistent classes for the object-model tests: a head with two parts,
// one of which has a part of its own, and a list of items. The head's link
// columns hold its parts' ids; each item's owner column holds the head's id.
//
//   TTestHead (15) ── TTestPartA (6, link 3642) ── TTestTerms (10, link 3611)
//                  ├─ TTestPartB (8, link 3643)
//                  └─ TTestItemList (list of 14, items linked by 3631)

#include <memory>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/typed_properties.h"
#include "support/scoped_class_registrations.h"

inline constexpr char kNewerFormat[] = "FV1910VR11";

class TTestTerms : public TBasicDataObject {
  public:
    explicit TTestTerms(TBasicDataObject* parent = nullptr, int32_t link = 0)
        : TBasicDataObject(ObjectType::kPaymentTerms, parent, link) {}
    TVarcharProperty Name{this, u"", 3601};
    TIntegerProperty Days{this, 14, 3602};
};

class TTestPartA : public TBasicDataObject {
  public:
    TTestPartA(TBasicDataObject* parent, int32_t link, bool noParts)
        : TBasicDataObject(ObjectType::kBasicDocumentData, parent, link) {
        if (!noParts)
            Terms = new TTestTerms(this, 3611);
    }
    TUnsignedIntegerProperty TermsLink{this, 0, 3611};
    TTextProperty Note{this, u"", 3612};
    TDateProperty Issued{this, kNullDate, 3613, kNewerFormat};
    TTestTerms* Terms = nullptr;
};

class TTestPartB : public TBasicDataObject {
  public:
    explicit TTestPartB(TBasicDataObject* parent = nullptr, int32_t link = 0)
        : TBasicDataObject(ObjectType::kBasicInvoiceData, parent, link) {}
    TCurrencyProperty Amount{this, 0, 3621};
    TBooleanProperty Paid{this, false, 3622};
};

class TTestItem : public TBasicDataObject {
  public:
    TTestItem() : TBasicDataObject(ObjectType::kRegInvoiceRecord) {}
    TUnsignedIntegerProperty Owner{this, 0, 3631};
    TVarcharProperty Product{this, u"", 3632};
};

// Stands in for the real object lists: its items are its children, stored
// after its owner with the owner's id in their owner column.
class TTestItemList : public TBasicDataObject {
  public:
    explicit TTestItemList(TBasicDataObject* owner)
        : TBasicDataObject(ObjectType::kRegInvoiceRecord, owner, 3631) {}
    bool IsObjectList() const override { return true; }

    TTestItem* AddItem(const char16_t* product) {
        auto* item = new TTestItem();
        item->Product = product;
        item->SetParent(this);
        return item;
    }
    uint32_t CreateWithChildren(Network::TDatabaseClient& client,
                                const std::optional<TDuplicateCheck>&,
                                const std::optional<int32_t>&) override {
        for (int32_t i = 0; i < GetChildCount(); ++i) {
            auto* item = static_cast<TTestItem*>(GetChildAt(i));
            item->Owner = GetParent()->Id;
            item->CreateWithChildren(client, std::nullopt, std::nullopt);
        }
        return 0;
    }
    void SaveWithChildren(Network::TDatabaseClient& client, bool,
                          const std::optional<TDuplicateCheck>&) override {
        for (int32_t i = 0; i < GetChildCount(); ++i)
            GetChildAt(i)->SaveWithChildren(client, true, std::nullopt);
    }
    void LoadFrom(Network::TRequestServer&, int32_t) override {}
    void Discard(Network::TDatabaseClient& client) override {
        for (int32_t i = 0; i < GetChildCount(); ++i)
            GetChildAt(i)->Discard(client);
    }
};

class TTestHead : public TBasicDataObject {
  public:
    explicit TTestHead(bool noParts = false) : TBasicDataObject(ObjectType::kRegularInvoice) {
        if (noParts)
            return;
        A = new TTestPartA(this, 3642, false);
        B = new TTestPartB(this, 3643);
        Items = new TTestItemList(this);
    }
    TVarcharProperty Number{this, u"", 3641};
    TUnsignedIntegerProperty PartALink{this, 0, 3642};
    TUnsignedIntegerProperty PartBLink{this, 0, 3643};
    TDoubleProperty Rate{this, 1.0, 3644};
    TByteProperty Kind{this, 0, 3645};
    TTestPartA* A = nullptr;
    TTestPartB* B = nullptr;
    TTestItemList* Items = nullptr;
};

// Registers the test classes with the factory for its lifetime and puts the
// earlier registrations back afterwards.
class TTestClassesRegistered : public TScopedClassRegistrations {
  public:
    TTestClassesRegistered() {
        Register(ObjectType::kPaymentTerms, [](bool) { return std::make_unique<TTestTerms>(); });
        Register(ObjectType::kBasicDocumentData,
                 [](bool noParts) { return std::make_unique<TTestPartA>(nullptr, 0, noParts); });
        Register(ObjectType::kBasicInvoiceData,
                 [](bool) { return std::make_unique<TTestPartB>(); });
        Register(ObjectType::kRegInvoiceRecord, [](bool) { return std::make_unique<TTestItem>(); });
        Register(ObjectType::kRegularInvoice,
                 [](bool noParts) { return std::make_unique<TTestHead>(noParts); });
    }
};
