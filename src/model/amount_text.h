#pragma once

// Money values and percentages as text and back: typed and shown in the
// user's locale by the editors and lists, written on documents in the number
// conventions of the active language with the currency's sign or ISO code,
// and in the canonical form for the query catalogue. Also the dictionary
// from currency id to ISO code that each request server keeps.
//
// Typed text is read by the one rule of display_numbers.h; a text it
// refuses throws ETypedNumber, whose message names the text. Nothing else
// here raises an error of its own: a currency no one has leaves an amount
// bare, and an id or code missing from the dictionary gives 0 or "". Errors
// of the currency queries (EDatabaseError) pass through. GUI thread only.

#include <cstdint>
#include <string>

#include "framework/core/display_numbers.h"  // ETypedNumber
#include "framework/core/money.h"
#include "framework/core/smart_list_dictionary.h"

namespace Network {
class TRequestServer;
}  // namespace Network

// --- The user's locale ---

// The amount with `decimals` places (0 means 2), grouped, in the user locale.
std::string CurrencyToText(Money value, int decimals);

// A typed discount as the fraction it keeps (kDiscountField): "5" 0.05,
// "12,5 %" 0.125, "" 0. Throws ETypedNumber for "-5", "12,345", "101" and
// anything that is no number, naming the form a discount takes.
double PercentTextToFraction(const std::string& text);

// A discount fraction as the percentage its fields show, with at most 2
// decimals, trailing zeros dropped (0.15 "15", 0.125 "12,5"); a fraction of
// more places is shown whole, never rounded (0.12345 "12,345").
std::string RateToPercentText(double fraction);

// --- Documents: the active language's conventions ---

// The home currency, the zloty: the one currency a document writes by its
// sign; a foreign one is written by its ISO code.
constexpr uint32_t kHomeCurrencyId = 1;

// The number conventions of the active language's NUMBERS section.
struct TDocumentFormatSettings {
    std::string DecimalSeparator;   // first character of DecimalSeparator; "," for ""
    std::string ThousandSeparator;  // first character of ThousandSeparator; " " for ""
    std::string DateSeparator;      // first character of the date pattern not d, m, y; "" for none
    std::string TimeSeparator;      // first character of the time pattern not h, n; "" for none
    std::string ShortDatePattern;   // DateFormat
    std::string LongTimePattern;    // TimeFormat
};

// Fills every member from the active language.
void FillDocumentFormatSettings(TDocumentFormatSettings& settings);

// The amount with `decimals` places (0 means 2), grouped by threes with the
// language's separators, then AppendCurrencySign with the currencies of
// `server`, the one the document is read from. Rounds half away from zero
// when fewer than 4 places are shown.
std::string FormatAmountDoc(Network::TRequestServer& server, Money value, int decimals,
                            uint32_t currencyId, bool useSign);

// The same, but 0 decimals means none.
std::string FormatAmountDocEx(Network::TRequestServer& server, Money value, uint32_t currencyId,
                              bool useSign, int decimals);

// Adds the currency to an amount text, placed before ("before", any case) or
// after the amount with one space, by the language's CurrencySignPos for the
// sign and CurrencyISOCodePos for the ISO code. With useSign the currency's
// sign is used when it has one, except that "zł" is used only when the
// language's Symbol (section Head) is "pl" in any case; otherwise the ISO
// code. The currency is looked up in the currencies list of `server`
// (GetCurrencies); currency 0, or one that list lacks, leaves the text as it
// is.
void AppendCurrencySign(Network::TRequestServer& server, std::string& text, uint32_t currencyId,
                        bool useSign);

// --- Canonical text for the query catalogue ---

// The amount with `decimals` places (0 or less means 2), "." and no grouping.
std::string CurrencyToStorageText(Money value, int decimals);

// A tax rate in percent as the fraction's exact plain decimal text (23
// "0.23", 0.001 "0.00001", never an exponent); the negative codes as the
// integer text ("-1").
std::string HundredthsToText(double rate);

// --- The currency dictionary: (currency id, ISO code) in the order of the
// currencies query ---

// Built from the currencies query on first use, and again whenever the
// stored data changed since (the server's ChangeStamp); kept with the request
// server it is read from, as GetCurrencies is. A failed query leaves no
// dictionary, so the next call tries again.
const TSmartListDictionary& GetCurrencyDictionary(Network::TRequestServer& server);
// After the currencies changed: rebuilt when the server has one; nothing
// otherwise.
void ReloadCurrencyDictionary(Network::TRequestServer& server);
// Forgets the server's dictionary without rebuilding it; the next
// GetCurrencyDictionary builds it again. Tests only: each starts from its own
// currencies with it, while the program keeps the dictionary to the end.
void ReleaseCurrencyDictionary(Network::TRequestServer& server);
// The id of the first entry of the server's dictionary whose code equals the
// text exactly (case counts); 0 when none.
int32_t CurrencyIdByCaption(Network::TRequestServer& server, const std::string& isoCode);
// The code of the first entry with the id; "" when none.
std::string CurrencyCaptionById(Network::TRequestServer& server, int32_t id);
