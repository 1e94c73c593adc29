#include "model/currency.h"

#include <memory>

#include "framework/objects/object_factory.h"

TCurrency::TCurrency() : TBasicDataObject(ObjectType::kCurrency) {}

void RegisterCurrencyClasses() {
    RegisterDataObjectClass(ObjectType::kCurrency,
                            [](bool) { return std::make_unique<TCurrency>(); });
}
