/*
 * Keeps one loaded list of currencies for each request server and loads it again when the server's
 * change stamp differs from the one noted at the last load. GetCurrencies is the single place that
 * loads: ReloadCurrencies drops the list and goes back through it, while ReleaseCurrencies only
 * drops it. The rest registers the factory for currency objects and compares an ISO code with a
 * fixed set of withdrawn ones.
 */
#include "model/currency.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/network/request_server.h"
#include "framework/objects/object_factory.h"

TCurrency::TCurrency() : TBasicDataObject(ObjectType::kCurrency) {}

TCurrenciesList::TCurrenciesList() : TBasicObjectList(ObjectType::kCurrency, nullptr, 0) {
    SetSelectQueryId(kCurrenciesQuery);
}

TCurrency* TCurrenciesList::GetCurrency(int32_t position) const {
    return dynamic_cast<TCurrency*>(GetItem(position));
}

namespace {

// The list and the stamp of the stored data it was loaded from.
struct TCachedCurrencies {
    std::unique_ptr<TCurrenciesList> list;
    uint64_t stamp = 0;
};

}  // namespace

TCurrenciesList& GetCurrencies(Network::TRequestServer& server) {
    TCachedCurrencies& cached = server.StoredDataCopy<TCachedCurrencies>();
    // The stamp is read before the load, so a change of stored data that comes during it leaves
    // the older stamp behind and the next call loads again.
    const uint64_t stamp = server.ChangeStamp();
    if (!cached.list || cached.stamp != stamp) {
        // Kept only once loaded: a failed load must not leave a half-filled
        // list that every later call would take for the whole table.
        cached.list.reset();
        auto list = std::make_unique<TCurrenciesList>();
        list->LoadFrom(server, 0);
        cached.list = std::move(list);
        cached.stamp = stamp;
    }
    return *cached.list;
}

void ReloadCurrencies(Network::TRequestServer& server) {
    TCachedCurrencies& cached = server.StoredDataCopy<TCachedCurrencies>();
    if (!cached.list)
        return;
    // Dropping the list forces the load even when the stamp has not moved.
    cached.list.reset();
    GetCurrencies(server);
}

void ReleaseCurrencies(Network::TRequestServer& server) {
    server.StoredDataCopy<TCachedCurrencies>().list.reset();
}

void RegisterCurrencyClasses() {
    RegisterDataObjectClass(ObjectType::kCurrency,
                            [](bool) { return std::make_unique<TCurrency>(); });
}

bool IsWithdrawnCurrency(std::string_view isoCode) {
    static constexpr std::array<std::string_view, 9> kWithdrawn = {
        "BYR", "EEK", "HRK", "LTL", "LVL", "MRO", "STD", "VEF", "ZMK"};
    // The code is not trimmed: "hrk" is raised to "HRK" and found, while "HRK " has four
    // characters and is refused here.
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
