#pragma once

// A currency of the earlier data, the list of currencies that documents
// resolve their currency codes against while they are read, and the record
// made for a code that list lacks.

#include <cstdint>
#include <string>

#include "framework/core/money.h"
#include "legacy/legacy_basic_data_object.h"
#include "legacy/legacy_containers.h"

// Layout: Name, Sign, ISOCode, NameForm1, NameForm2to4, NameForm5up,
// EnglishName (texts), Rate (money), Denominator (int32, from FV161QPX07 on).
class TLegacy_CurrencyData : public TLegacy_Copyable<TLegacy_CurrencyData> {
  public:
    std::string Name;
    std::string Sign;
    std::string ISOCode;
    std::string NameForm1;
    std::string NameForm2to4;
    std::string NameForm5up;
    std::string EnglishName;
    // The Money value of Denominator units in złoty.
    Money Rate = 0;
    int32_t Denominator = 1;

    // Every field.
    void Copy(const TLegacy_CurrencyData& source);

    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream, const std::string& version) override;
};

// A new currency whose seven texts all equal `name`, with the given rate and
// denominator, appended to `currencies` and returned (the list owns it).
// Throws std::logic_error when `currencies` is null.
TLegacy_CurrencyData* SubstituteVoidCurrency(TLegacy_BasicContainer* currencies,
                                             const std::string& name, Money rate,
                                             int32_t denominator);

namespace Legacy {}  // namespace Legacy
