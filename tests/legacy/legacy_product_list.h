#pragma once

// An item list of products, standing in for the document item lists that are
// built on the same base.

#include <memory>

#include "legacy/legacy_containers.h"
#include "legacy/legacy_product.h"

class TTestProductList
    : public TLegacy_Copyable<TTestProductList, TLegacy_InvoiceProductRecordsContainer> {
  public:
    TTestProductList() : TLegacy_Copyable(nullptr) {}

    TLegacy_Product* Product(int index) const {
        return static_cast<TLegacy_Product*>(GetPointer(index));
    }
    TLegacy_Product* AddProduct(const std::string& name) {
        auto product = std::make_unique<TLegacy_Product>();
        product->Name = name;
        Add(product.get());
        return product.release();
    }

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> NewItem() const override {
        return std::make_unique<TLegacy_Product>();
    }
    std::string ProductNameOf(const TLegacy_BasicDataObject& item) const override {
        return static_cast<const TLegacy_Product&>(item).Name;
    }
};
