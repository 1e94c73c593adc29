#include "database/currency_requests.h"

#include <utility>

#include "framework/core/service_request_keys.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/coded_error.h"
#include "resources/embedded_resource.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;

constexpr uint32_t kIsoCode = 326;
constexpr uint32_t kDenominator = 329;
constexpr uint32_t kRate = 330;
constexpr uint32_t kRateDate = 331;

Dbstorage::TGlobalContainer& CurrencyStore(TDBServer& server) {
    Dbstorage::TGlobalContainer* store = server.AppStorage().GetStore(ObjectType::kCurrency);
    if (store == nullptr)
        throw ECodedError(DbError::kQueryFailed);
    return *store;
}

// Sets the field's text; whether it was another before.
bool SetText(TBasicDataObject& currency, uint32_t field, const std::string& text) {
    TObjectProperty* property = currency.GetProperty(static_cast<int32_t>(field));
    if (property == nullptr || property->GetUTF8Text() == text)
        return false;
    property->SetUTF8Text(text);
    return true;
}

}  // namespace

TDownloadingRateSource::TDownloadingRateSource(std::string server,
                                               std::chrono::milliseconds timeout)
    : FDownload(FTables, std::move(server), timeout) {}

std::optional<rates::TDate> RatesDay(TDateTime date) {
    if (date == kNullDate)
        return std::nullopt;
    int year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(date, year, month, dayOfMonth);
    return rates::TDate{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                        std::chrono::day(static_cast<unsigned>(dayOfMonth))};
}

bool TDownloadingRateSource::DoUpdate(TDateTime date) {
    return FDownload.DoUpdate(0, RatesDay(date));
}

void RestoreDefaultCurrencies(TDBServer& server, std::optional<std::string_view> dictionary) {
    Dbstorage::TGlobalContainer& store = CurrencyStore(server);
    // The store would silently keep its currencies; the user asked for the
    // list back and must learn that it did not come.
    if (!dictionary || dictionary->size() <= 3)
        throw ECodedError(DbError::kQueryFailed);
    store.LoadDefaults(dictionary, true);
    server.WriteOK();
}

void UpdateExchangeRates(TDBServer& server, TExchangeRateSource& source) {
    server.RequireKeys({RequestKeys::kRatesDate});
    const std::string ratesDate = server.Params().GetString(RequestKeys::kRatesDate);
    const TDateTime date = server.Params().GetDate(RequestKeys::kRatesDate);
    // An unreadable date would fetch today's tables and stamp them with text
    // that is no date.
    if (date == kNullDate)
        throw ECodedError(DbError::kInvalidRequest);
    Dbstorage::TGlobalContainer& store = CurrencyStore(server);
    // The rates are set in place, unseen by the storage: the change stamp
    // is renewed here, once a rate, its denominator or its day is another,
    // also should anything fail after that. A download that failed, or
    // rates the currencies hold already, change nothing.
    struct TChangeNote {
        Dbstorage::TDBStorage& Storage;
        bool Changed = false;
        ~TChangeNote() {
            if (Changed)
                Storage.NoteChange();
        }
    } note{server.AppStorage()};
    if (!source.DoUpdate(date)) {
        server.WriteNo();
        return;
    }

    // One copy of the tables, taken at one moment: a download on another
    // thread cannot change them between the currencies. A table that did
    // not come is simply not there: the others still give their rates.
    const std::vector<rates::TRateTable> tables = source.Tables().Snapshot();
    if (tables.empty())
        throw ECodedError(DbError::kEmptyQueryResult);
    std::vector<const rates::TRateTable*> byKind;
    for (const char* kind : {"A", "B"}) {
        for (const rates::TRateTable& table : tables) {
            if (table.kind == kind)
                byKind.push_back(&table);
        }
    }
    for (TBasicDataObject* currency : store.Objects()) {
        const TObjectProperty* iso = currency->GetProperty(static_cast<int32_t>(kIsoCode));
        if (iso == nullptr)
            continue;
        const std::string code = iso->GetUTF8Text();
        const rates::TRateTable* table = nullptr;
        int position = -1;
        for (const rates::TRateTable* candidate : byKind) {
            position = rates::FindCurrencyByCode(*candidate, code);
            if (position >= 0) {
                table = candidate;
                break;
            }
        }
        if (table == nullptr)
            continue;
        const rates::TRatePosition& found = table->positions[static_cast<size_t>(position)];
        const double rate = found.rate;
        const int32_t denominator = found.denominator;
        // The tables never hold such a position; a currency must not get one
        // should that change.
        if (!(rate > 0) || denominator <= 0)
            continue;
        // The rate is stated with the day of its table (the last one
        // published by the day asked for), never the day asked for.
        const TDateTime published = ISOTextToDate(table->publishedOn);
        note.Changed |= SetText(*currency, kRate, FloatToCanonicalText(rate));
        note.Changed |= SetText(*currency, kDenominator, IntToAnsiText(denominator));
        note.Changed |=
            SetText(*currency, kRateDate, published != kNullDate ? table->publishedOn : ratesDate);
    }
    server.WriteOK();
}

void RegisterCurrencyServices(TDBServer& server) {
    server.SetExtendedAction(ExAction::kRestoreDefaultCurrencies, [](TDBServer& s) {
        RestoreDefaultCurrencies(
            s, resources::EmbeddedResource(Dbstorage::kCurrencyDictionaryResource));
    });
}

void InstallRateSource(TDBServer& server, std::shared_ptr<TExchangeRateSource> source) {
    if (!source) {
        server.SetExtendedAction(ExAction::kUpdateExchangeRates, {});
        return;
    }
    server.SetExtendedAction(ExAction::kUpdateExchangeRates,
                             [source](TDBServer& s) { UpdateExchangeRates(s, *source); });
}

}  // namespace Network
