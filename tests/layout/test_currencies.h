#pragma once

// Currencies served by a test's in-process server: the stored object that
// the currencies list loads and the row of the currencies query that the
// currency dictionary reads.

#include <memory>
#include <string>

#include "model/amount_text.h"
#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "support/in_process_server.h"

namespace layouttest {

struct TTestCurrency {
    uint32_t id;
    const char16_t* pl;
    const char16_t* pl24;
    const char16_t* pl59;
    const char16_t* en;
    const char16_t* iso;
    const char16_t* sign;
};

// The currencies query of `server` answers no rows until currencies are
// added.
inline void ServeNoCurrencies(TInProcessServer& server) {
    RegisterCurrencyClasses();
    server.Tables[kCurrenciesQuery] = {{"321", "326"}, {"ID", "ISO code"}, {"3", "6"}, {}};
}

inline void AddCurrency(TInProcessServer& server, const TTestCurrency& c) {
    auto currency = std::make_unique<TCurrency>();
    currency->Id = c.id;
    currency->NamePl = c.pl;
    currency->NamePlPlural24 = c.pl24;
    currency->NamePlPlural59 = c.pl59;
    currency->NameEn = c.en;
    currency->IsoCode = c.iso;
    currency->Sign = c.sign;
    server.Stored[{ObjectType::kCurrency, c.id}] = std::move(currency);
    server.Tables[kCurrenciesQuery].Rows.push_back(
        {std::to_string(c.id), textconv::Utf16ToUtf8(c.iso)});
}

inline constexpr TTestCurrency kZloty{1, u"złoty", u"złote", u"złotych", u"zloty", u"PLN", u"zł"};
inline constexpr TTestCurrency kEuro{2, u"euro", u"euro", u"euro", u"euro", u"EUR", u"€"};

}  // namespace layouttest
