#pragma once

// The record lists of the earlier data model: the ordered list base with its
// key lookup, the lists stored inside another record, and the item list of a
// document.

#include <memory>
#include <string>
#include <vector>

#include "legacy/legacy_basic_data_object.h"

// An ordered list of records. Its capacity grows in steps of 100 slots: 100
// after construction, 100 more whenever an Add finds it full, 0 after Clear.
// While OwnsObjects is set (as it is after construction) the list owns the
// records it holds and frees them when they are deleted or cleared.
class TLegacy_BasicContainer : public TLegacy_BasicDataObject {
  public:
    TLegacy_BasicContainer();
    ~TLegacy_BasicContainer() override;

    bool OwnsObjects = true;

    // The record at `index`; null when `index` is negative or not below the count.
    virtual TLegacy_BasicDataObject* GetPointer(int index) const;
    // The position of that very record; -1 when it is not in the list.
    virtual int GetIndex(const TLegacy_BasicDataObject* object) const;
    // The first record; null for an empty list.
    virtual TLegacy_BasicDataObject* GetFirst() const;
    virtual int GetCount() const;
    // False when `object` is not in the list; otherwise takes it out (freeing
    // it when `free`), moves the later records down and returns true.
    virtual bool Remove(TLegacy_BasicDataObject* object, bool free);
    // Appends `object` (owned while OwnsObjects is set; not owned when this
    // throws). No duplicate check; std::invalid_argument for null.
    virtual void Add(TLegacy_BasicDataObject* object);
    // Remove(object, OwnsObjects).
    virtual bool Delete(TLegacy_BasicDataObject* object);
    // Frees every record while owning, empties the list and sets the capacity to 0.
    virtual void Clear();
    // The same without freeing.
    virtual void ClearPointers();

    // Clears the list, then appends a copy (Prolifer(true)) of each record of
    // `source` in order. Copying a list into itself leaves it empty.
    void Copy(const TLegacy_BasicContainer& source);

    int GetCapacity() const { return FCapacity; }

  private:
    void Empty(bool free);

    std::vector<TLegacy_BasicDataObject*> FItems;
    int FCapacity = 0;
};

// A list stored inside another record: a 16-bit count, then the records.
class TLegacy_LocalContainer : public TLegacy_BasicContainer {
  public:
    // Writes the count and every record in order; throws std::length_error,
    // writing nothing, for more than 65535 records.
    void SaveToStream(TStream& stream) const override;
    // Reads the count, then for each record checks that the stream has not
    // ended (ELegacy_InvalidStreamFormat otherwise), makes a new item, reads
    // it and appends it. Records read before an error stay in the list.
    void LoadFromStream(TStream& stream, const std::string& version) override;

  protected:
    // A new item record belonging to this list.
    virtual std::unique_ptr<TLegacy_BasicDataObject> NewItem() const = 0;
    // Appends a record read from a stream; a typed list also makes itself
    // the record's owner list.
    virtual void AddItem(TLegacy_BasicDataObject* item) { Add(item); }
};

class TLegacy_BasicInvoice;

// The item list of a document.
class TLegacy_InvoiceProductRecordsContainer : public TLegacy_LocalContainer {
  public:
    explicit TLegacy_InvoiceProductRecordsContainer(TLegacy_BasicInvoice* invoice)
        : FInvoice(invoice) {}

    // The document the list belongs to (not owned), fixed at construction.
    TLegacy_BasicInvoice* Invoice() const { return FInvoice; }

    // True when the lower-cased `name` occurs in the lower-cased name of some
    // item; false for an empty name or list.
    virtual bool ContainsProduct(const std::string& name) const;
    // The item names in list order.
    virtual void GetProductNames(std::vector<std::string>& names) const;

  protected:
    // The product name an item record carries.
    virtual std::string ProductNameOf(const TLegacy_BasicDataObject& item) const = 0;

  private:
    TLegacy_BasicInvoice* FInvoice;
};
