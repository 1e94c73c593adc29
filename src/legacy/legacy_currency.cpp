#include "legacy/legacy_currency.h"

#include <memory>
#include <stdexcept>

#include "legacy/legacy_money.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_versions.h"

void TLegacy_CurrencyData::Copy(const TLegacy_CurrencyData& source) {
    Name = source.Name;
    Sign = source.Sign;
    ISOCode = source.ISOCode;
    NameForm1 = source.NameForm1;
    NameForm2to4 = source.NameForm2to4;
    NameForm5up = source.NameForm5up;
    EnglishName = source.EnglishName;
    Rate = source.Rate;
    Denominator = source.Denominator;
}

void TLegacy_CurrencyData::SaveToStream(TStream& stream) const {
    for (const std::string* text :
         {&Name, &Sign, &ISOCode, &NameForm1, &NameForm2to4, &NameForm5up, &EnglishName})
        Legacy_WriteText(stream, *text);
    Legacy_WriteMoney(stream, Rate);
    Legacy_WriteInt32(stream, Denominator);
}

void TLegacy_CurrencyData::LoadFromStream(TStream& stream, const std::string& version) {
    for (std::string* text :
         {&Name, &Sign, &ISOCode, &NameForm1, &NameForm2to4, &NameForm5up, &EnglishName})
        *text = Legacy_ReadText(stream);
    Rate = Legacy_ReadMoney(stream);
    // Older files hold no denominator, so the field keeps its value, which is 1 in a new record.
    if (Legacy_RequireFileVersion("FV161QPX07", version))
        Denominator = Legacy_ReadInt32(stream);
}

TLegacy_CurrencyData* SubstituteVoidCurrency(TLegacy_BasicContainer* currencies,
                                             const std::string& name, Money rate,
                                             int32_t denominator) {
    if (currencies == nullptr)
        throw std::logic_error("No list of earlier currencies is set.");
    auto currency = std::make_unique<TLegacy_CurrencyData>();
    for (std::string* text :
         {&currency->Name, &currency->Sign, &currency->ISOCode, &currency->NameForm1,
          &currency->NameForm2to4, &currency->NameForm5up, &currency->EnglishName})
        *text = name;
    currency->Rate = rate;
    currency->Denominator = denominator;
    // The unique_ptr lets go only after Add returns, so the record is freed if Add throws; from
    // then on the list owns it.
    currencies->Add(currency.get());
    return currency.release();
}

namespace Legacy {}  // namespace Legacy
