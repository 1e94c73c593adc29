// Every reader of a number the program takes from outside or from the user
// (typed fields, CSV cells, stored values, the request protocol, the
// settings file, exchange-rate tables, the data of earlier versions) reads a
// megabyte of zeros as the number it is, in one pass: each zero is looked at
// once, never moved once per zero dropped before it (that made a cell of
// 900,000 zeros freeze an import for seconds). The time itself is measured
// by bench/number_readers_bench.cpp; here a reader that copied or moved the
// text once per zero would not end within the test's time, and the heap it
// takes is held to a few copies of the text.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_field.h"
#include "framework/network/post_array.h"
#include "framework/storage/csv_import_format.h"
#include "legacy/legacy_text.h"
#include "model/number_fields.h"
#include "platform/rates/rate_table.h"
#include "platform/textconv/unicode.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/setting_numbers.h"
#include "support/allocation_meter.h"
#include "support/comma_locale.h"

namespace {

constexpr size_t kMegabyte = size_t{1} << 20;

struct TReader {
    const char* name;
    // The number the reader gives for `text`.
    std::function<double(const std::string& text)> read;
    // The most zeros the reader's text may hold: a settings line is no
    // longer than the settings file's bound.
    size_t zeros = kMegabyte;
    // What the reader gives for the zeros and the 7, when not what it gives
    // for 7: the stored values' whole numbers keep at most 31 digits and
    // give 0 for more, zeros or not.
    double padded = -1.0;
};

double FieldValue(const std::string& text, const TNumberField& field) {
    return ReadFieldNumber(text, field).Value;
}

// A rate table of one position whose rate and denominator are the texts.
std::string RateTable(const std::string& rate, const std::string& denominator) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tabela_kursow typ=\"A\"><pozycja>"
           "<kod_waluty>EUR</kod_waluty><przelicznik>" +
           denominator + "</przelicznik><kurs_sredni>" + rate +
           "</kurs_sredni></pozycja></tabela_kursow>";
}

// A settings line holds "Value=", the zeros and the number.
constexpr size_t kIniZeros = kMaxIniLineLength - 16;

double IniValue(const std::string& line, bool floating) {
    TIniFile file;
    file.LoadFromBytes("[Numbers]\r\nValue=" + line + "\r\n");
    return floating ? file.ReadFloat("Numbers", "Value", -1.0)
                    : file.ReadInteger("Numbers", "Value", -1);
}

std::vector<TReader> EveryReader() {
    std::vector<TReader> readers = {
        {"ReadTypedFloat", [](const std::string& t) { return ReadTypedFloat(t); }},
        {"ReadTypedCurrency",
         [](const std::string& t) { return static_cast<double>(ReadTypedCurrency(t)) / 10000; }},
        {"TextToTaxRate", [](const std::string& t) { return TextToTaxRate(t); }},
        {"CanonicalTextToFloat (stored values)",
         [](const std::string& t) { return CanonicalTextToFloat(t); }},
        {"SafeStrToInt (stored values)",
         [](const std::string& t) { return static_cast<double>(SafeStrToInt(t)); }, kMegabyte, 0.0},
        {"SafeStrToInt, wide",
         [](const std::string& t) {
             return static_cast<double>(SafeStrToInt(textconv::Utf8ToUtf16(t)));
         },
         kMegabyte, 0.0},
        {"request protocol's integer",
         [](const std::string& t) {
             Network::TPostArray request;
             request.Parse({"value=" + t});
             return static_cast<double>(request.GetInteger("value"));
         },
         kMegabyte, 0.0},
        {"CSV cell",
         [](const std::string& t) {
             return CanonicalTextToFloat(Network::CsvPlainNumber(t, ',').value_or("-1"));
         }},
        {"earlier versions' amount",
         [](const std::string& t) { return static_cast<double>(Legacy::StrToCurrEx(t)) / 10000; }},
        {"settings file, whole number", [](const std::string& t) { return IniValue(t, false); },
         kIniZeros},
        {"settings file, number", [](const std::string& t) { return IniValue(t, true); },
         kIniZeros},
        {"exchange-rate table, rate",
         [](const std::string& t) {
             return rates::ParseRateTable(RateTable(t + "4,25", "1")).positions.at(0).rate;
         }},
        {"exchange-rate table, denominator",
         [](const std::string& t) {
             return static_cast<double>(
                 rates::ParseRateTable(RateTable("4,25", t + "1")).positions.at(0).denominator);
         }},
    };
    const struct {
        const char* name;
        TNumberField field;
    } fields[] = {
        {"tax rate field", kTaxRateField},
        {"discount field", kDiscountField},
        {"product price field", kProductPriceField},
        {"line price field", kLinePriceField},
        {"line value field", kLineValueField},
        {"quantity field", kQuantityField},
        {"payment amount field", kPaymentAmountField},
        {"exchange rate field", kExchangeRateField},
        {"denominator field", kDenominatorField},
        {"fund percent field", kFundPercentField},
        {"fund per unit field", kFundPerUnitField},
        {"SMTP port field", kSmtpPortField},
        {"font size field", kEmailFontSizeField},
    };
    for (const auto& [name, field] : fields)
        readers.push_back(
            {name, [field = field](const std::string& t) { return FieldValue(t, field); }});
    return readers;
}

// Each reader gives for a megabyte of zeros and a 7 what it gives for 7 (or
// what its contract says of a number of so many digits).
TEST(NumberReaders, AMegabyteOfZerosReadsAsTheNumberItBeginsInOnePass) {
    const TCommaLocale locale;
    for (const TReader& reader : EveryReader()) {
        const std::string zeros(reader.zeros, '0');
        double plain = 0.0;
        try {
            plain = reader.read("7");
        } catch (const std::exception& error) {
            ADD_FAILURE() << reader.name << " refused 7: " << error.what();
            continue;
        }
        const TAllocationMeter meter;
        double padded = -1.0;
        try {
            padded = reader.read(zeros + "7");
        } catch (const std::exception& error) {
            ADD_FAILURE() << reader.name << " refused the zeros: " << error.what();
        }
        EXPECT_EQ(padded, reader.padded >= 0 ? reader.padded : plain) << reader.name;
        // The text, its characters taken apart and the digits kept: a few
        // times its size, never a copy per character.
        EXPECT_LT(meter.PeakBytes(), 24 * kMegabyte) << reader.name;
    }
}

// Only zeros, and zeros after the decimal separator: 0, however many.
TEST(NumberReaders, AMegabyteOfZerosAloneOrAfterTheSeparatorIsZero) {
    const TCommaLocale locale;
    const std::string zeros(kMegabyte, '0');
    for (const std::string& text : {zeros, "0," + zeros, "-" + zeros + ",0"}) {
        EXPECT_EQ(ReadTypedFloat(text), 0.0);
        EXPECT_EQ(ReadTypedCurrency(text), 0);
        EXPECT_EQ(ReadFieldNumber(text, kLinePriceField).Amount, 0);
        EXPECT_FALSE(std::signbit(ReadFieldNumber(text, kLinePriceField).Value));
        EXPECT_EQ(ReadFieldNumber(text, kDiscountField).Value, 0.0);
    }
    EXPECT_EQ(SafeStrToInt(zeros), 0);
    EXPECT_EQ(CanonicalTextToFloat(zeros), 0.0);
    // A number that is only long, not padded, is still too large.
    EXPECT_THROW(ReadFieldNumber(std::string(kMegabyte, '9'), kQuantityField), ETypedNumber);
    EXPECT_EQ(SafeStrToInt(std::string(kMegabyte, '9')), 0);
}

}  // namespace
