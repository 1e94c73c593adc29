#pragma once

// A list of earlier currencies (złoty first, then euro and US dollar) for the
// documents a test reads to resolve their currencies against.

#include <cstdint>
#include <memory>
#include <string>

#include "legacy/legacy_containers.h"
#include "legacy/legacy_currency.h"

class TTestCurrencyList : public TLegacy_BasicContainer {
  public:
    TTestCurrencyList() {
        AddCurrency("złoty", "zł", "PLN", 10000);
        AddCurrency("euro", "€", "EUR", 36000);
        AddCurrency("dolar amerykański", "$", "USD", 25000);
    }

    TLegacy_CurrencyData* Currency(int index) const {
        return static_cast<TLegacy_CurrencyData*>(GetPointer(index));
    }
    TLegacy_CurrencyData* AddCurrency(const std::string& name, const std::string& sign,
                                      const std::string& iso, Money rate) {
        auto currency = std::make_unique<TLegacy_CurrencyData>();
        currency->Name = currency->NameForm1 = name;
        currency->Sign = sign;
        currency->ISOCode = iso;
        currency->Rate = rate;
        Add(currency.get());
        return currency.release();
    }

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool) const override { return nullptr; }
    void Clone(const TLegacy_BasicDataObject&) override {}
    void SaveToStream(TStream&) const override {}
    void LoadFromStream(TStream&, const std::string&) override {}
};

// The currency list the mapping tests link documents to: złoty 1,
// euro 2, US dollar 3; 0 for any other code.
inline int32_t TestCurrencyId(const std::string& code) {
    if (code == "PLN")
        return 1;
    if (code == "EUR")
        return 2;
    return code == "USD" ? 3 : 0;
}
