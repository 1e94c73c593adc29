// The record readers of the earlier data files: the first byte picks the
// record class (currency, product, quantity, party, a list of products), the
// second the file version (an ordinal past the list stands for an unknown id),
// and the rest is the record. A read either raises
// ELegacy_InvalidStreamFormat or gives a record that, written in the newest
// layout, reads back and writes the same bytes again.

#include <memory>
#include <string>

#include "framework/core/money.h"
#include "framework/core/stream.h"
#include "fuzz_support.h"
#include "legacy/legacy_containers.h"
#include "legacy/legacy_currency.h"
#include "legacy/legacy_entity.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_product.h"
#include "legacy/legacy_versions.h"

namespace {

class TProductList : public TLegacy_Copyable<TProductList, TLegacy_InvoiceProductRecordsContainer> {
  public:
    TProductList() : TLegacy_Copyable(nullptr) {}

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> NewItem() const override {
        return std::make_unique<TLegacy_Product>();
    }
    std::string ProductNameOf(const TLegacy_BasicDataObject& item) const override {
        return static_cast<const TLegacy_Product&>(item).Name;
    }
};

std::unique_ptr<TLegacy_BasicDataObject> NewRecord(uint8_t kind) {
    switch (kind % 5) {
        case 0:
            return std::make_unique<TLegacy_CurrencyData>();
        case 1:
            return std::make_unique<TLegacy_Product>();
        case 2:
            return std::make_unique<TLegacy_ProductQuantity>();
        case 3:
            return std::make_unique<TLegacy_Entity>();
        default:
            return std::make_unique<TProductList>();
    }
}

// The derived values a converter asks of what was read; arithmetic faults of
// damaged numbers are reported, never trapped.
void UseValues(const TLegacy_BasicDataObject& record) {
    if (const auto* product = dynamic_cast<const TLegacy_Product*>(&record)) {
        TLegacy_Product copy;
        copy.Copy(*product);
        try {
            copy.CrossCalcPrices(0);
        } catch (const EMathError&) {
        }
    } else if (const auto* quantity = dynamic_cast<const TLegacy_ProductQuantity*>(&record)) {
        TLegacy_ProductQuantity::ValueToString(quantity->Value, false, false);
        TLegacy_ProductQuantity::ValueToString(quantity->Value, true, true);
    } else if (const auto* party = dynamic_cast<const TLegacy_Entity*>(&record)) {
        party->GetPaymentDocString();
    } else if (const auto* list = dynamic_cast<const TProductList*>(&record)) {
        list->ContainsProduct("a");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t kind = data[0];
    const std::string version =
        data[1] < kLegacyVersionIds.size() ? std::string(kLegacyVersionIds[data[1]]) : "FV999XXX99";
    TMemoryStream stream(InputBytes(data + 2, size - 2));
    std::unique_ptr<TLegacy_BasicDataObject> record = NewRecord(kind);
    try {
        record->LoadFromStream(stream, version);
    } catch (const ELegacy_InvalidStreamFormat&) {
        return 0;
    }
    UseValues(*record);

    TMemoryStream written;
    record->SaveToStream(written);
    TMemoryStream again(written.Bytes());
    std::unique_ptr<TLegacy_BasicDataObject> reread = NewRecord(kind);
    reread->LoadFromStream(again, std::string(kLegacyNewestVersion));
    FUZZ_CHECK(again.Position() == again.Size());
    TMemoryStream rewritten;
    reread->SaveToStream(rewritten);
    FUZZ_CHECK(rewritten.Bytes() == written.Bytes());
    return 0;
}
