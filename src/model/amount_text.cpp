/*
 * Writes Money, a count of ten-thousandths, as text and looks up currencies. Document amounts take
 * their separators and the currency's position from the language file's NUMBERS section, are built
 * with integer arithmetic and then get the sign or code attached. Storage and field texts go
 * through the framework's number functions instead. The currency dictionary, which pairs ids with
 * codes, is cached for each server and rebuilt when the server's change stamp differs from the one
 * it was built under.
 */
#include "model/amount_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "framework/core/number_field.h"
#include "framework/core/text_utils.h"
#include "framework/network/request_server.h"
#include "framework/objects/select_query.h"
#include "model/currency.h"
#include "model/number_fields.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"

namespace {

// The first (UTF-8) character of the text, or `fallback` for an empty text.
std::string FirstCharacterOr(const std::string& text, const std::string& fallback) {
    return text.empty() ? fallback : FirstUtf8Character(text);
}

// The first character of the pattern that is none of `letters`; "" when none.
std::string FirstSeparator(const std::string& pattern, const std::string& letters) {
    // Steps by whole UTF-8 characters, so a separator of several bytes is returned complete. For
    // "dd.mm.yyyy" and the letters "dmy" the answer is ".".
    for (size_t i = 0; i < pattern.size();) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(pattern[i]));
        if (length > 1 || letters.find(pattern[i]) == std::string::npos)
            return pattern.substr(i, length);
        i += length;
    }
    return {};
}

std::string NumbersText(const char* key) {
    return GLS_LngStr("NUMBERS", key);
}

// Callers here pass 0 to 4; an exponent above 19 would overflow the 64 bits.
uint64_t PowerOfTen(int exponent) {
    uint64_t power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// The amount written exactly from its count of ten-thousandths: rounded half
// away from zero to the places shown (at most 4; more places are zeros), the
// integer part grouped by threes. An amount that rounds to zero has no sign.
std::string FormatMoneyNumber(Money value, int decimals, const TDocumentFormatSettings& settings) {
    // For 123456 (12.3456) and 2 places, step is 100, scaled starts at 1234 and the remainder 56
    // raises it to 1235; unit 100 then splits it into 12 and 35. With 6 places, shown is 4 and two
    // zeros are appended.
    decimals = std::max(decimals, 0);
    const int shown = std::min(decimals, 4);
    // Unsigned, so that the most negative count has a magnitude too.
    const uint64_t magnitude =
        value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const uint64_t step = PowerOfTen(4 - shown);
    uint64_t scaled = magnitude / step;
    if (2 * (magnitude % step) >= step && step > 1)
        ++scaled;
    const uint64_t unit = PowerOfTen(shown);
    std::string text = GroupThousands(std::to_string(scaled / unit), settings.ThousandSeparator);
    if (decimals > 0) {
        std::string fraction = std::to_string(scaled % unit);
        // Restores the leading zeros lost in the number: 12.05 leaves a remainder of 5, which has
        // to read "05".
        fraction.insert(0, static_cast<size_t>(shown) - fraction.size(), '0');
        fraction.append(static_cast<size_t>(decimals - shown), '0');
        text += settings.DecimalSeparator + fraction;
    }
    // The sign depends on the rounded number: -49 (-0.0049) at 2 places leaves scaled at 0 and
    // shows no minus.
    return value < 0 && scaled != 0 ? "-" + text : text;
}

std::string FormatDocAmount(Network::TRequestServer& server, Money value, int decimals,
                            uint32_t currencyId, bool useSign) {
    TDocumentFormatSettings settings;
    FillDocumentFormatSettings(settings);
    std::string text = FormatMoneyNumber(value, decimals, settings);
    AppendCurrencySign(server, text, currencyId, useSign);
    return text;
}

// "before" in any case puts the currency in front.
void PlaceCurrency(std::string& text, const std::string& currency, const char* positionKey) {
    // Any other setting, an empty one included, puts the currency behind the amount.
    if (AsciiLowerCase(NumbersText(positionKey)) == "before")
        text = currency + " " + text;
    else
        text = text + " " + currency;
}

// The dictionary and the stamp of the stored data it was built from.
struct TCachedDictionary {
    std::unique_ptr<TSmartListDictionary> dictionary;
    // Means something only while dictionary is set.
    uint64_t stamp = 0;
};

std::unique_ptr<TSmartListDictionary> BuildCurrencyDictionary(Network::TRequestServer& server) {
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(kCurrenciesQuery);
    query.Run();
    auto dictionary = std::make_unique<TSmartListDictionary>();
    const TSelectResult& result = *query.Result;
    for (int32_t row = 0; row < result.GetRecordCount(); ++row) {
        const TSelectRecord* record = result.GetRecord(row);
        const TSelectField id = record->FieldByColumn(kCurrencyIdColumn);
        const TSelectField code = record->FieldByColumn(326);
        // A row without an id is entered under 0, one without a code with an empty caption.
        dictionary->Add(id ? SafeStrToInt(id.ValueString()) : 0,
                        code ? textconv::Utf16ToUtf8(code.ValueString()) : std::string());
    }
    return dictionary;
}

}  // namespace

// Zero places stands for the usual two here, so this function cannot write whole units only.
std::string CurrencyToText(Money value, int decimals) {
    return FormatCurrencyValue(value, decimals == 0 ? 2 : decimals, true);
}

double PercentTextToFraction(const std::string& text) {
    return ReadFieldNumber(text, kDiscountField).Value;
}

// Uses the same field description as PercentTextToFraction, so that the two directions agree with
// each other.
std::string RateToPercentText(double fraction) {
    return FieldNumberText(fraction, kDiscountField);
}

// Whatever the caller had in settings is discarded first. Only the first character of each
// separator text counts, and an empty text gives a comma or a space.
void FillDocumentFormatSettings(TDocumentFormatSettings& settings) {
    settings = TDocumentFormatSettings();
    settings.DecimalSeparator = FirstCharacterOr(NumbersText("DecimalSeparator"), ",");
    settings.ThousandSeparator = FirstCharacterOr(NumbersText("ThousandSeparator"), " ");
    settings.ShortDatePattern = NumbersText("DateFormat");
    settings.DateSeparator = FirstSeparator(settings.ShortDatePattern, "dmy");
    settings.LongTimePattern = NumbersText("TimeFormat");
    // Seconds need no letter of their own here: in "hh:nn:ss" the colon is found before the first
    // s.
    settings.TimeSeparator = FirstSeparator(settings.LongTimePattern, "hn");
}

// Zero places means two here, whereas FormatAmountDocEx takes it literally: 123456 gives the
// number 12 with the decimal separator and 35 here, but a plain 12 there.
std::string FormatAmountDoc(Network::TRequestServer& server, Money value, int decimals,
                            uint32_t currencyId, bool useSign) {
    return FormatDocAmount(server, value, decimals == 0 ? 2 : decimals, currencyId, useSign);
}

std::string FormatAmountDocEx(Network::TRequestServer& server, Money value, uint32_t currencyId,
                              bool useSign, int decimals) {
    return FormatDocAmount(server, value, decimals, currencyId, useSign);
}

void AppendCurrencySign(Network::TRequestServer& server, std::string& text, uint32_t currencyId,
                        bool useSign) {
    // With no currency, or one that is not found, the amount stays as it is, without even a
    // trailing space.
    if (currencyId == 0)
        return;
    const auto* currency =
        dynamic_cast<const TCurrency*>(GetCurrencies(server).FindById(currencyId));
    if (currency == nullptr)
        return;
    const std::string sign = currency->Sign.GetUTF8Text();
    // The złoty's own sign is read only by Polish readers; elsewhere its
    // code is clearer.
    const bool polish = AsciiLowerCase(GLS_LngStr("Head", "Symbol")) == "pl";
    // Sign and code have separate position settings, so the same amount may carry its sign in
    // front and its code behind. A currency without a sign falls back to its code.
    if (useSign && !sign.empty() && (sign != "zł" || polish))
        PlaceCurrency(text, sign, "CurrencySignPos");
    else
        PlaceCurrency(text, currency->IsoCode.GetUTF8Text(), "CurrencyISOCodePos");
}

std::string CurrencyToStorageText(Money value, int decimals) {
    // Scales the count to units, so 123456 is passed on as 12.3456; zero or negative places become
    // two.
    return FloatToCanonicalText(static_cast<double>(value) * 0.0001, decimals <= 0 ? 2 : decimals);
}

// The test is written as !(rate < 0) so that NaN, for which every comparison is false, joins zero
// and the positive rates; isfinite then sends it the canonical way. The code -1 comes out as "-1",
// unscaled.
std::string HundredthsToText(double rate) {
    // Only the codes -1, -2 and -3 are negative; anything that is no
    // integer-sized number (a damaged value) goes the canonical way.
    if (!(rate < 0) || rate <= std::numeric_limits<int32_t>::min())
        return std::isfinite(rate) ? PlainDecimalText(rate, -2) : FloatToCanonicalText(rate);
    return IntToAnsiString(static_cast<int32_t>(rate));
}

// The reference is good only until the dictionary is next rebuilt, reloaded or released, so
// callers should use it at once and not keep it.
const TSmartListDictionary& GetCurrencyDictionary(Network::TRequestServer& server) {
    TCachedDictionary& cached = server.StoredDataCopy<TCachedDictionary>();
    // Read before the build, so that a change of the stamp while the query runs makes the next
    // call build again.
    const uint64_t stamp = server.ChangeStamp();
    if (!cached.dictionary || cached.stamp != stamp) {
        // Dropped before the build: if the query throws, no outdated dictionary remains and the
        // next call tries again.
        cached.dictionary.reset();
        cached.dictionary = BuildCurrencyDictionary(server);
        cached.stamp = stamp;
    }
    return *cached.dictionary;
}

// Forces a rebuild even when the stamp has not changed. When nothing is cached there is nothing to
// refresh, and the first lookup will build it.
void ReloadCurrencyDictionary(Network::TRequestServer& server) {
    TCachedDictionary& cached = server.StoredDataCopy<TCachedDictionary>();
    if (!cached.dictionary)
        return;
    cached.dictionary.reset();
    GetCurrencyDictionary(server);
}

void ReleaseCurrencyDictionary(Network::TRequestServer& server) {
    // The stamp may stay behind, because a missing dictionary is enough to make the next lookup
    // build a new one.
    server.StoredDataCopy<TCachedDictionary>().dictionary.reset();
}

// Compares the code exactly, including case, and the first match wins. The 0 for an unknown code
// is the id that AppendCurrencySign treats as no currency.
int32_t CurrencyIdByCaption(Network::TRequestServer& server, const std::string& isoCode) {
    const TSmartListDictionary& dictionary = GetCurrencyDictionary(server);
    for (int32_t i = 0; i < dictionary.GetCount(); ++i) {
        if (dictionary.GetCaptions(i) == isoCode)
            return dictionary.GetIds(i);
    }
    return 0;
}

// An unknown id gives an empty text, the same as a currency stored without a code.
std::string CurrencyCaptionById(Network::TRequestServer& server, int32_t id) {
    const TSmartListDictionary& dictionary = GetCurrencyDictionary(server);
    for (int32_t i = 0; i < dictionary.GetCount(); ++i) {
        if (dictionary.GetIds(i) == id)
            return dictionary.GetCaptions(i);
    }
    return {};
}
