#include "model/currency.h"

#include <array>
#include <memory>
#include <string>

#include "framework/objects/object_factory.h"

TCurrency::TCurrency() : TBasicDataObject(ObjectType::kCurrency) {}

TCurrenciesList::TCurrenciesList() : TBasicObjectList(ObjectType::kCurrency, nullptr, 0) {
    SetSelectQueryId(kCurrenciesQuery);
}

TCurrency* TCurrenciesList::GetCurrency(int32_t position) const {
    return dynamic_cast<TCurrency*>(GetItem(position));
}

namespace {

std::unique_ptr<TCurrenciesList>& CurrenciesSlot() {
    static std::unique_ptr<TCurrenciesList> list;
    return list;
}

}  // namespace

TCurrenciesList& GetCurrencies() {
    std::unique_ptr<TCurrenciesList>& slot = CurrenciesSlot();
    if (!slot) {
        // Kept only once loaded: a failed load must not leave a half-filled
        // list that every later call would take for the whole table.
        auto list = std::make_unique<TCurrenciesList>();
        list->Load(0);
        slot = std::move(list);
    }
    return *slot;
}

void ReloadCurrencies() {
    std::unique_ptr<TCurrenciesList>& slot = CurrenciesSlot();
    if (!slot)
        return;
    slot.reset();
    GetCurrencies();
}

void ReleaseCurrencies() {
    CurrenciesSlot().reset();
}

void RegisterCurrencyClasses() {
    RegisterDataObjectClass(ObjectType::kCurrency,
                            [](bool) { return std::make_unique<TCurrency>(); });
}

bool IsWithdrawnCurrency(std::string_view isoCode) {
    static constexpr std::array<std::string_view, 9> kWithdrawn = {
        "BYR", "EEK", "HRK", "LTL", "LVL", "MRO", "STD", "VEF", "ZMK"};
    if (isoCode.size() != 3)
        return false;
    std::string upper(isoCode);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const std::string_view code : kWithdrawn)
        if (code == upper)
            return true;
    return false;
}
