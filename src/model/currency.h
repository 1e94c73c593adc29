#pragma once

// A currency of the currency table: its names (Polish with the two plural
// forms used in amounts in words, English), ISO code, sign, the central
// bank's rate table it is quoted in, the denominator of its quotation, and
// its current rate with the rate's date. Documents refer to a currency by its
// object id.

#include <cstdint>
#include <string_view>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_list.h"
#include "framework/objects/typed_properties.h"

namespace Network {
class TRequestServer;
}  // namespace Network

// The catalogue query that lists every currency, id (321) first; the ISO
// code is column 326.
inline constexpr int32_t kCurrenciesQuery = 7;
inline constexpr uint32_t kCurrencyIdColumn = 321;

class TCurrency : public TBasicDataObject {
  public:
    TCurrency();

    // In this order: the order of the currency's record and of the rows of
    // the currency dictionary.
    TVarcharProperty NamePl{this, u"", 322};
    TVarcharProperty NamePlPlural24{this, u"", 323};  // with 2 to 4 units
    TVarcharProperty NamePlPlural59{this, u"", 324};  // with 5 and more
    TVarcharProperty NameEn{this, u"", 325};
    TVarcharProperty IsoCode{this, u"", 326};
    TVarcharProperty Sign{this, u"", 327};
    TVarcharProperty RateTable{this, u"", 328};  // "A", "B", or empty
    // The rate is the price of this many units.
    TUnsignedIntegerProperty Denominator{this, 1, 329};
    TDoubleProperty CurrentRate{this, 1.0, 330};
    TDateProperty RateDate{this, kNullDate, 331};
};

// Every currency of the table, in the order of the query, with no owner.
class TCurrenciesList : public TBasicObjectList {
  public:
    TCurrenciesList();

    // The element at the position (flagged-deleted ones counted); null
    // outside the list or for an element that is no currency.
    virtual TCurrency* GetCurrency(int32_t position) const;
};

// The currencies list, kept with the request server it is read from, and so
// gone with it: built and loaded on the first call and again whenever the
// stored data changed since (the server's ChangeStamp: a restored backup,
// imported or edited currencies, a rate update), so it never answers from
// data that is gone. Load throws EDatabaseError and then leaves no list
// behind, so the next call tries again. The list answered stays valid until
// the next call after a change of stored data. Each server keeps its own
// list: a caller hands the server of the data it works on.
TCurrenciesList& GetCurrencies(Network::TRequestServer& server);
// After the currency table changed: a fresh load in place of the server's
// list when there is one; nothing when the list was never built. Throws as
// GetCurrencies.
void ReloadCurrencies(Network::TRequestServer& server);
// Forgets the server's list without loading it; the next GetCurrencies loads
// it again. Tests only: each starts from its own currencies with it, while
// the program keeps the list to the end.
void ReleaseCurrencies(Network::TRequestServer& server);

// True for the ISO code (letter case ignored) of a currency that is no
// longer legal tender: those the euro replaced (EEK, LTL, LVL, HRK) and
// those a new code replaced (BYR, MRO, STD, VEF, ZMK). The currency table
// keeps them for the documents issued in them; a pick list marks them.
bool IsWithdrawnCurrency(std::string_view isoCode);

// Makes the object factory build TCurrency for type 18.
void RegisterCurrencyClasses();
