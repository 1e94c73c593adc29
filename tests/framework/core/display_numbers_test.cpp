#include "framework/core/display_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <random>

#include "framework/core/money_total.h"
#include "framework/core/number_conventions.h"
#include "framework/core/number_field.h"

namespace {

// Fixed conventions: the texts of one language's number section and one user
// locale, so that no test depends on the machine's locale.
class TFixedConventions : public TNumberConventions {
  public:
    TFixedConventions(std::map<std::string, std::string> texts, std::string userDecimal,
                      std::string userThousand)
        : texts_(std::move(texts)),
          userDecimal_(std::move(userDecimal)),
          userThousand_(std::move(userThousand)) {}

    std::string LanguageText(const std::string& key) const override {
        const auto found = texts_.find(key);
        return found == texts_.end() ? std::string() : found->second;
    }
    std::string UserDecimalSeparator() const override { return userDecimal_; }
    std::string UserThousandSeparator() const override { return userThousand_; }

  private:
    std::map<std::string, std::string> texts_;
    std::string userDecimal_;
    std::string userThousand_;
};

// The Polish GUI language with a Polish user locale (whose thousands
// separator is a no-break space, two bytes in UTF-8).
const TFixedConventions kPolish(
    {{"DecimalSeparator", ","},
     {"ThousandSeparator", ""},
     {"TaxExempt", "zw."},
     {"TaxNA", "n.p."},
     {"TaxUndefined", "-"},
     {"TaxExemptOptions", "zw;z.w.;zw.;"},
     {"TaxNAOptions", "np;n.p.;np.;"},
     {"TaxUndefinedOptions", "-;"},
     {"Yes", "Tak"},
     {"No", "Nie"},
     {"Months",
      "stycze\xC5\x84;luty;marzec;kwiecie\xC5\x84;maj;czerwiec;lipiec;sierpie\xC5\x84;"
      "wrzesie\xC5\x84;pa\xC5\xBA"
      "dziernik;listopad;grudzie\xC5\x84;"},
     {"DateFormat", "dd-mm-yyyy"}},
    ",", "\xC2\xA0");

// The English GUI language with an English user locale.
const TFixedConventions kEnglish(
    {{"DecimalSeparator", "."},
     {"ThousandSeparator", ","},
     {"TaxExempt", "exempt"},
     {"TaxNA", "n/a"},
     {"TaxUndefined", "-"},
     {"TaxExemptOptions", "exempt;exempt.;ex;ex.;exempted;exemption;"},
     {"TaxNAOptions", "na;n/a;"},
     {"TaxUndefinedOptions", "-;"},
     {"Months",
      "January;February;March;April;May;June;July;August;September;October;November;December;"},
     {"DateFormat", "dd/mm/yyyy"}},
    ".", ",");

// The German document language; its user locale does not matter here.
const TFixedConventions kGerman({{"DecimalSeparator", ","},
                                 {"ThousandSeparator", "."},
                                 {"DateFormat", "dd.mm.yyyy"}},
                                ",", ".");

class Using {
  public:
    explicit Using(const TNumberConventions& conventions)
        : previous_(SetNumberConventions(&conventions)) {}
    ~Using() { SetNumberConventions(previous_); }

  private:
    const TNumberConventions* previous_;
};

struct FormatCase {
    const TNumberConventions* conventions;
    double value;
    int decimals;
    bool userLocale;
    const char* text;
};

TEST(FormatNumber, SeparatorsGroupingAndRounding) {
    const FormatCase cases[] = {
        {&kEnglish, 1234567.891, 2, false, "1,234,567.89"},
        {&kPolish, 1234567.891, 2, false, "1 234 567,89"},
        {&kPolish, 1234567.891, 2, true,
         "1\xC2\xA0"
         "234\xC2\xA0"
         "567,89"},
        {&kGerman, 1234567.891, 2, false, "1.234.567,89"},
        {&kPolish, 1234567.5, -1, false, "1234567,5"},
        {&kEnglish, 1234567.5, -1, false, "1234567.5"},
        {&kEnglish, 0.00001, -1, false, "1E-5"},
        {&kPolish, 1.5e-7, -1, false, "1,5E-7"},
        {&kEnglish, 2.5, 0, false, "3"},
        {&kEnglish, -2.5, 0, false, "-3"},
        {&kEnglish, -1234.5, 2, false, "-1,234.50"},
        {&kEnglish, 999.995, 2, false, "1,000.00"},
        {&kEnglish, 123456, 0, false, "123,456"},
        {&kEnglish, 12345, 4, false, "12,345.0000"},
        {&kEnglish, 0.0, 2, false, "0.00"},
        {&kEnglish, -0.001, 2, false, "0.00"},
        {&kEnglish, 999999999999999.0, 0, false, "999,999,999,999,999"},
        {&kEnglish, 1e15, 2, false, "1E15"},
        {&kPolish, 2.5e16, 2, false, "2,5E16"},
        {&kEnglish, std::nan(""), 2, false, ""},
    };
    for (const FormatCase& c : cases) {
        Using conventions(*c.conventions);
        EXPECT_EQ(FormatNumber(c.value, c.decimals, c.userLocale), c.text)
            << c.value << " with " << c.decimals << " decimals";
    }
}

TEST(FormatNumber, EmptyLanguageTextsBecomeSpaces) {
    const TFixedConventions bare({}, ".", ",");
    Using conventions(bare);
    EXPECT_EQ(FormatNumber(1234.5, 1, false), "1 234 5");
    EXPECT_EQ(FormatNumber(1234.5, 1, true), "1,234.5");
}

TEST(FormatCurrencyValue, CountOfTenThousandths) {
    Using conventions(kEnglish);
    EXPECT_EQ(FormatCurrencyValue(12345, 2, false), "1.23");
    EXPECT_EQ(FormatCurrencyValue(5, 4, false), "0.0005");
    EXPECT_EQ(FormatCurrencyValue(-123456789, 2, false), "-12,345.68");
    EXPECT_EQ(FormatCurrencyValue(125, 2, false), "0.01");  // 0.0125 -> 0.01
    EXPECT_EQ(FormatCurrencyValue(12500000, 2, true), "1,250.00");
}

// A sum of many documents has more digits than a double keeps: it is
// written from its own digits, rounded as FormatNumber rounds, never in the
// "E" form; an amount of Money past a double's fifteen digits too.
TEST(FormatMoneyTotal, EveryDigitRoundedHalfAwayFromZero) {
    Using conventions(kEnglish);
    const __int128 million = 1'000'000;
    const struct {
        TMoneyTotal total;
        int decimals;
        const char* text;
    } cases[] = {
        {TMoneyTotal(12345), 2, "1.23"},
        {TMoneyTotal(12350), 2, "1.24"},
        {TMoneyTotal(-12350), 2, "-1.24"},
        {TMoneyTotal(9'999'950), 2, "1,000.00"},
        {TMoneyTotal(-10), 2, "0.00"},
        {TMoneyTotal(5), 4, "0.0005"},
        {TMoneyTotal(5), 6, "0.000500"},
        {TMoneyTotal(125000), -1, "12.5"},
        {TMoneyTotal(99'995), 0, "10"},
        {TMoneyTotal(std::numeric_limits<Money>::max()), 2, "922,337,203,685,477.58"},
        {TMoneyTotal(std::numeric_limits<Money>::min()), 2, "-922,337,203,685,477.58"},
        {TMoneyTotal::FromCount(std::numeric_limits<Money>::max() * million), 2,
         "922,337,203,685,477,580,700.00"},
        {TMoneyTotal::FromCount(-std::numeric_limits<Money>::max() * million - 5'000), -1,
         "-922337203685477580700.5"},
    };
    for (const auto& [total, decimals, text] : cases)
        EXPECT_EQ(FormatMoneyTotal(total, decimals, true), text) << text;
    Using polish(kPolish);
    EXPECT_EQ(FormatMoneyTotal(TMoneyTotal::FromCount(std::numeric_limits<Money>::max() * million),
                               2, false),
              "922 337 203 685 477 580 700,00");
}

// Below 10^15 ten-thousandths an amount is written as it always was, through
// the double; above, from its digits: the two agree where both are exact.
TEST(FormatCurrencyValue, MatchesTheExactTextAtEverySize) {
    Using conventions(kEnglish);
    std::mt19937_64 random(141);
    for (int i = 0; i < 4000; ++i) {
        Money value = static_cast<Money>(random() >> (i % 60));
        if (i % 2 == 0)
            value = -value;
        for (const int decimals : {2, 4, -1})
            ASSERT_EQ(FormatCurrencyValue(value, decimals, true),
                      FormatMoneyTotal(TMoneyTotal(value), decimals, true))
                << static_cast<long long>(value) << " " << decimals;
    }
    // The largest amount the program keeps, to the grosz.
    EXPECT_EQ(FormatCurrencyValue(Money{9'223'372'036'854'775'800}, 2, true),
              "922,337,203,685,477.58");
}

TEST(TrimTrailingZeros, DropsZerosAndALoneSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"23,0000", "23"},
        {"8,5000", "8,5"},
        {"0,0000", "0"},
        {"1 000,00", "1 000"},
        {"10.5000", "10.5"},
        {"-0,50", "-0,5"},
        {"12,3456", "12,3456"},
        {"", "0"},
        {"1\xC2\xB7"
         "00",
         "1"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(TrimTrailingZeros(text), trimmed) << text;
}

struct ReadCase {
    const TNumberConventions* conventions;
    const char* text;
    double value;
};

// A point locale as the program sees C.UTF-8 and en_US.UTF-8 through Qt:
// "." and ",". The C library gives C.UTF-8 no thousands separator at all.
const TFixedConventions kPointLocale({}, ".", ",");
const TFixedConventions kPointLocaleNoGroup({}, ".", "");
// A comma locale as pl_PL.UTF-8: "," and a no-break space.
const TFixedConventions kCommaLocale({}, ",", "\xC2\xA0");
// A locale whose thousands separator is a point (de_DE).
const TFixedConventions kPointGroupLocale({}, ",", ".");

constexpr TTypedNumberFault kOk = TTypedNumberFault::None;
constexpr TTypedNumberFault kCharacters = TTypedNumberFault::Characters;
constexpr TTypedNumberFault kTwoDecimals = TTypedNumberFault::DecimalSeparators;
constexpr TTypedNumberFault kGrouping = TTypedNumberFault::Grouping;
constexpr TTypedNumberFault kAmbiguous = TTypedNumberFault::Ambiguous;

struct TypedCase {
    const char* text;
    // The reading under each locale: the value, or the fault.
    TTypedNumberFault fault;
    double value;
};

// What every locale reads alike: both marks are decimal separators, spaces
// of every kind group thousands, and the last of two marks is the decimal
// one.
const TypedCase kEveryLocale[] = {
    {"249,99", kOk, 249.99},
    {"249.99", kOk, 249.99},
    {"-0,25", kOk, -0.25},
    {"+3", kOk, 3},
    {",5", kOk, 0.5},
    {"7,", kOk, 7},
    {"", kOk, 0},
    {"  12  ", kOk, 12},
    {"1 234,5", kOk, 1234.5},
    {"1 234 567.5", kOk, 1234567.5},
    {"1\xC2\xA0"
     "234,56",
     kOk, 1234.56},
    {"1\xE2\x80\xAF"
     "234,56",
     kOk, 1234.56},
    {"1.234,56", kOk, 1234.56},
    {"1,234.56", kOk, 1234.56},
    {"12.345.678,9", kOk, 12345678.9},
    {"0,125", kOk, 0.125},
    {"1,25", kOk, 1.25},
    {"1,2345", kOk, 1.2345},
    {"1234,567", kOk, 1234.567},
    {"1.234,5.6", kTwoDecimals, 0},
    {"1,234.5,6", kTwoDecimals, 0},
    {"1..5", kTwoDecimals, 0},
    {"1,.5", kTwoDecimals, 0},
    {"12 34,5", kGrouping, 0},
    {"1 2345", kGrouping, 0},
    {"1234 567", kGrouping, 0},
    {"1.5,6", kGrouping, 0},
    {"1 234.567,8", kGrouping, 0},
    {"1,5 0", kGrouping, 0},
    {"1  234", kGrouping, 0},
    {"- 5", kGrouping, 0},
    {"12 %", kCharacters, 0},
    {"12zl", kCharacters, 0},
    {"abc", kCharacters, 0},
    {"5-3", kCharacters, 0},
    {"1e3", kCharacters, 0},
    {"-", kCharacters, 0},
    {",", kCharacters, 0},
    {"--5", kCharacters, 0},
};

// Where the locales differ: the same mark repeated, and a lone mark before
// three digits where that mark is the locale's thousands separator.
struct LocaleCase {
    const char* text;
    TTypedNumberFault commaFault;  // pl_PL: "," and a no-break space
    double commaValue;
    TTypedNumberFault pointFault;  // C / en_US through Qt: "." and ","
    double pointValue;
    TTypedNumberFault bareFault;  // C through the C library: "." alone
    double bareValue;
};

const LocaleCase kByLocale[] = {
    {"1,234", kOk, 1.234, kAmbiguous, 0, kOk, 1.234},
    {"1.234", kOk, 1.234, kOk, 1.234, kOk, 1.234},
    {"999,999", kOk, 999.999, kAmbiguous, 0, kOk, 999.999},
    {"1,234,567", kTwoDecimals, 0, kOk, 1234567, kTwoDecimals, 0},
    {"1.234.567", kTwoDecimals, 0, kTwoDecimals, 0, kTwoDecimals, 0},
    {"1,234,56", kTwoDecimals, 0, kGrouping, 0, kTwoDecimals, 0},
};

void ExpectReading(const std::string& where, const char* text, TTypedNumberFault fault,
                   double value) {
    SCOPED_TRACE(where + " \"" + text + "\"");
    TTypedNumber number;
    EXPECT_EQ(ParseTypedNumber(text, number), fault);
    if (fault == kOk) {
        EXPECT_DOUBLE_EQ(ReadTypedFloat(text), value);
    } else {
        EXPECT_THROW(ReadTypedFloat(text), ETypedNumber);
        EXPECT_THROW(ReadTypedCurrency(text), ETypedNumber);
    }
}

TEST(TypedNumbers, EveryLocaleReadsBothMarksAndSpacesAlike) {
    for (const TFixedConventions* locale :
         {&kCommaLocale, &kPointLocale, &kPointLocaleNoGroup, &kPointGroupLocale}) {
        Using conventions(*locale);
        for (const TypedCase& c : kEveryLocale) {
            // The lone mark before three digits is in doubt where it groups.
            const bool doubtful = locale == &kPointGroupLocale && std::string(c.text) == "1.234";
            ExpectReading(locale->UserDecimalSeparator() + "|" + locale->UserThousandSeparator(),
                          c.text, doubtful ? kAmbiguous : c.fault, c.value);
        }
    }
}

TEST(TypedNumbers, TheLocalesThousandsSeparatorDecidesRepeatedAndDoubtfulMarks) {
    for (const LocaleCase& c : kByLocale) {
        {
            Using conventions(kCommaLocale);
            ExpectReading("comma locale", c.text, c.commaFault, c.commaValue);
        }
        {
            Using conventions(kPointLocale);
            ExpectReading("point locale", c.text, c.pointFault, c.pointValue);
        }
        {
            Using conventions(kPointLocaleNoGroup);
            ExpectReading("point locale without grouping", c.text, c.bareFault, c.bareValue);
        }
    }
    // The locale's own thousands separator groups too, whatever it is.
    const TFixedConventions swiss({}, ".", "'");
    Using conventions(swiss);
    ExpectReading("apostrophe", "1'234'567.5", kOk, 1234567.5);
    ExpectReading("apostrophe", "12'34", kGrouping, 0);
}

// The conventions the program falls back to when none are registered do not
// follow the environment: every locale it may name reads and writes alike.
TEST(TypedNumbers, TheEnvironmentsLocaleChangesNothing) {
    const char* saved = std::getenv("LC_ALL");
    const std::string previousAll = saved != nullptr ? saved : "";
    SetNumberConventions(nullptr);
    for (const char* name : {"pl_PL.UTF-8", "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        setenv("LC_ALL", name, 1);
        SCOPED_TRACE(name);
        EXPECT_EQ(NumberConventions().UserDecimalSeparator(), ".");
        EXPECT_EQ(NumberConventions().UserThousandSeparator(), "");
        EXPECT_EQ(FormatNumber(1234567.891, 2, true), "1234567.89");
        EXPECT_DOUBLE_EQ(ReadTypedFloat("249,99"), 249.99);
        EXPECT_DOUBLE_EQ(ReadTypedFloat("249.99"), 249.99);
        EXPECT_EQ(ReadTypedCurrency("1 234,56"), 12345600);
        EXPECT_EQ(ReadTypedCurrency("1\xC2\xA0"
                                    "234.56"),
                  12345600);
        EXPECT_THROW(ReadTypedFloat("1.234,5.6"), ETypedNumber);
        EXPECT_THROW(ReadTypedFloat("12 zl"), ETypedNumber);
    }
    if (previousAll.empty())
        unsetenv("LC_ALL");
    else
        setenv("LC_ALL", previousAll.c_str(), 1);
}

TEST(TypedNumbers, RefusalsNameTheTextInTheLanguage) {
    Using conventions(kCommaLocale);
    try {
        ReadTypedFloat("1.234,5.6");
        FAIL() << "no refusal";
    } catch (const ETypedNumber& error) {
        EXPECT_EQ(error.Fault(), kTwoDecimals);
        EXPECT_EQ(std::string(error.what()), "\"1.234,5.6\" has more than one decimal separator.");
    }
    const TFixedConventions polish({{"TypedNumberGrouping", "Nie można odczytać „%s”."}}, ",", " ");
    Using polishTexts(polish);
    EXPECT_EQ(TypedNumberFaultText("12 34", kGrouping), "Nie można odczytać „12 34”.");
    EXPECT_EQ(TypedNumberFaultText("5", kOk), "");
    for (TTypedNumberFault fault :
         {kCharacters, kTwoDecimals, kGrouping, kAmbiguous, TTypedNumberFault::Range})
        EXPECT_NE(TypedNumberFaultText("x", fault).find("x"), std::string::npos);
    EXPECT_THROW(ReadTypedCurrency("99999999999999999999999"), ETypedNumber);
}

TEST(ReadTypedCurrency, ExactDecimalWithTiesToEven) {
    const std::pair<const char*, Money> cases[] = {
        {"0,00005", 0},
        {"0,00015", 2},
        {"0,00025", 2},
        {"0,000250001", 3},
        {"0,00014999", 1},
        {"-0,00015", -2},
        {"12,34", 123400},
        {"1 234 567,891", 12345678910},
        {"922337203685477,5807", 9223372036854775807},
        {"-922337203685477,5808", std::numeric_limits<Money>::min()},
        {"249.99", 2499900},
        {"1.234,5", 12345000},
        {"", 0},
    };
    Using conventions(kPolish);
    for (const auto& [text, count] : cases)
        EXPECT_EQ(ReadTypedCurrency(text), count) << text;
    // Beyond the range or no number: refused, never 0.
    for (const char* text : {"922337203685477,5808", "99999999999999999999999", "1,2,3", "-"})
        EXPECT_THROW(ReadTypedCurrency(text), ETypedNumber) << text;
}

TEST(YesNoText, LanguageWords) {
    Using conventions(kPolish);
    EXPECT_EQ(YesNoText(true), u"Tak");
    EXPECT_EQ(YesNoText(false), u"Nie");
    Using english(kEnglish);
    EXPECT_EQ(YesNoText(true), u"");  // the language lacks the key
}

TEST(TextToTaxRate, OptionListsThenARateFromZeroToAHundred) {
    const ReadCase cases[] = {
        {&kEnglish, "Exempt", kTaxExempt},
        {&kEnglish, "EX.", kTaxExempt},
        {&kEnglish, "exemption", kTaxExempt},
        {&kEnglish, " ex ", kTaxExempt},
        {&kEnglish, "N/A", kTaxNotApplicable},
        {&kEnglish, "-", kTaxUndefined},
        {&kEnglish, "23", 23.0},
        {&kEnglish, "23 %", 23.0},
        {&kEnglish, "8.5", 8.5},
        {&kEnglish, "0,0001", 0.0001},
        {&kEnglish, "100", 100.0},
        {&kPolish, "ZW.", kTaxExempt},
        {&kPolish, "z.w.", kTaxExempt},
        {&kPolish, "NP", kTaxNotApplicable},
        {&kPolish, "8,5", 8.5},
        {&kPolish, "8.5", 8.5},
        {&kPolish, "23%", 23.0},
    };
    for (const ReadCase& c : cases) {
        Using conventions(*c.conventions);
        EXPECT_EQ(TextToTaxRate(c.text), c.value) << c.text;
    }
    // Words of another language, and anything else that is no number.
    Using english(kEnglish);
    EXPECT_THROW(TextToTaxRate("zw"), ETypedNumber);
    EXPECT_THROW(TextToTaxRate("23 %%"), ETypedNumber);
    EXPECT_THROW(TextToTaxRate("%"), ETypedNumber);
    // A rate is never made positive, cut or rounded: a sign, a rate beyond
    // 100 %, more than four places and an empty text are refused.
    for (const char* text : {"-23", "-0,5", "100,0001", "1234", "8,12345", "", "1e3"})
        EXPECT_THROW(TextToTaxRate(text), ETypedNumber) << text;
    Using polish(kPolish);
    EXPECT_THROW(TextToTaxRate("exempt"), ETypedNumber);
}

// The words a field takes besides a number are part of its description:
// one reader gives a rate word's code or the hours of "h:mm", and a
// refusal of a rate names the words too.
TEST(ReadFieldNumber, TheWordsOfAFieldAreReadWithItsNumbers) {
    Using english(kEnglish);
    const TFieldNumber exempt = ReadFieldNumber("ex", kTaxRateField);
    EXPECT_TRUE(exempt.Given);
    EXPECT_EQ(exempt.Value, kTaxExempt);
    EXPECT_EQ(TaxRateOfWord("23"), std::nullopt);
    try {
        ReadFieldNumber("123", kTaxRateField);
        ADD_FAILURE() << "123 % taken";
    } catch (const ETypedNumber& refused) {
        EXPECT_EQ(refused.Fault(), TTypedNumberFault::Above);
        const std::string text = refused.what();
        EXPECT_NE(text.find("\"123\""), std::string::npos) << text;
        EXPECT_NE(text.find("You may also type"), std::string::npos) << text;
    }
    // A plain number field takes no rate word.
    const TNumberField percent{0.0, 100.0, 4, TNumberUnit::Percent, TEmptyNumber::Refused};
    EXPECT_THROW(ReadFieldNumber("ex", percent), ETypedNumber);

    const TNumberField hours{
        0.0, 100.0, 4, TNumberUnit::Plain, TEmptyNumber::Zero, TNumberWords::HoursAndMinutes};
    const TFieldNumber read = ReadFieldNumber("1:45", hours);
    EXPECT_TRUE(read.Hours);
    EXPECT_DOUBLE_EQ(read.Value, 1.75);
    EXPECT_FALSE(ReadFieldNumber("1,75", hours).Hours);
    // Either part and the hours they make are bounded by the field.
    for (const char* text : {"101:00", "0:6001", "99:120", "1:-5", "1,5:30"})
        EXPECT_THROW(ReadFieldNumber(text, hours), ETypedNumber) << text;
    EXPECT_THROW(ReadFieldNumber("1:30", percent), ETypedNumber);
}

struct RateTextCase {
    const TNumberConventions* conventions;
    double rate;
    bool userLocale;
    bool percent;
    const char* text;
};

TEST(TaxRateToText, CodesAndNumbers) {
    const RateTextCase cases[] = {
        {&kEnglish, 23, false, true, "23%"},
        {&kEnglish, 8.5, false, true, "8.5%"},
        {&kPolish, 8.5, false, true, "8,5%"},
        {&kPolish, 8.5, true, false, "8,5"},
        {&kEnglish, 0, false, true, "0%"},
        {&kEnglish, -1, false, true, "exempt"},
        {&kEnglish, -2, false, true, "n/a"},
        {&kPolish, -2, false, true, "n.p."},
        {&kPolish, -3, true, true, "-"},
        {&kEnglish, -0.5, false, true, "-0.5%"},
        {&kEnglish, 1234.5, false, false, "1234.5"},
    };
    for (const RateTextCase& c : cases) {
        Using conventions(*c.conventions);
        EXPECT_EQ(TaxRateToText(c.rate, c.userLocale, c.percent), c.text) << c.rate;
    }
}

TEST(TaxFractionToText, ScalesPositiveFractions) {
    Using conventions(kEnglish);
    EXPECT_EQ(TaxFractionToText(0.07, false, true), "7%");  // 0.07 * 100 is 7.000000000000001
    EXPECT_EQ(TaxFractionToText(0.001, false, true), "0.1%");
    EXPECT_EQ(TaxFractionToText(-1, false, true), "exempt");
    EXPECT_EQ(TaxFractionToText(0, false, false), "0");
}

struct DateCase {
    const TNumberConventions* conventions;
    std::string pattern;  // empty: the language's own
    TDateTime date;
    bool monthAndYear;
    const char16_t* text;
};

TEST(DateToDocText, PatternsAndMonthNames) {
    TDateTime march5 = 0, december = 0, leapDay = 0;
    ASSERT_TRUE(TryEncodeDate(2012, 3, 5, march5));
    ASSERT_TRUE(TryEncodeDate(2011, 12, 17, december));
    ASSERT_TRUE(TryEncodeDate(2008, 2, 29, leapDay));
    const DateCase cases[] = {
        {&kEnglish, "", march5, false, u"05/03/2012"},
        {&kGerman, "", march5, false, u"05.03.2012"},
        {&kPolish, "", march5, false, u"05-03-2012"},
        {&kEnglish, "", march5 + 0.75, false, u"05/03/2012"},
        {&kEnglish, "", december, true, u"December 2011"},
        {&kPolish, "", december, true, u"grudzie\u0144 2011"},
        {&kEnglish, "", kNullDate, false, u""},
        {&kEnglish, "", kNullDate, true, u""},
        {&kEnglish, "d/m/yy", march5, false, u"5/3/12"},
        {&kEnglish, "yyyy.mm.dd", leapDay, false, u"2008.02.29"},
        {&kEnglish, "dd-mm/yyyy", march5, false, u"05-03-2012"},  // '/' prints the separator
        {&kEnglish, "ddd dd mmmm yyyy", march5, false, u" 05  2012"},
        {&kEnglish, "ddmmyyyy/", march5, false, u"05032012"},  // no separator found
        {&kEnglish, "DD.MM.YYYY", march5, false, u"05.03.2012"},
    };
    for (const DateCase& c : cases) {
        std::map<std::string, std::string> texts = {
            {"Months", c.conventions->LanguageText("Months")},
            {"DateFormat",
             c.pattern.empty() ? c.conventions->LanguageText("DateFormat") : c.pattern}};
        const TFixedConventions fixed(texts, ".", ",");
        Using conventions(fixed);
        EXPECT_EQ(DateToDocText(c.date, c.monthAndYear), c.text) << c.pattern;
    }
}

TEST(NumberConventions, PlainConventionsAreTheDefault) {
    const TNumberConventions* previous = SetNumberConventions(nullptr);
    EXPECT_EQ(NumberConventions().LanguageText("DecimalSeparator"), "");
    EXPECT_EQ(NumberConventions().UserDecimalSeparator(), ".");
    EXPECT_EQ(NumberConventions().UserThousandSeparator(), "");
    EXPECT_EQ(SetNumberConventions(&kEnglish), nullptr);
    EXPECT_EQ(&NumberConventions(), &kEnglish);
    EXPECT_EQ(SetNumberConventions(previous), &kEnglish);
}

// What a number field shows reads back as the same value under every
// convention, also where the thousands are grouped by the mark the other
// languages take for decimals ("2,525" would read as ambiguous).
TEST(FieldNumberText, WhatAFieldShowsReadsBackAsTheSameValue) {
    const TNumberField whole{0.0, 1e12, 0, TNumberUnit::Plain, TEmptyNumber::Zero};
    const TNumberField price{-1e12, 1e12, 4, TNumberUnit::Plain, TEmptyNumber::Zero};
    const TNumberField percent{0.0, 1e6, 2, TNumberUnit::PercentOfFraction, TEmptyNumber::Zero};
    struct TCase {
        const TNumberField* field;
        double value;
    };
    const TCase cases[] = {
        {&whole, 2525.0},    {&whole, 999.0},     {&whole, 65535.0},  {&whole, 123456.0},
        {&whole, 1234567.0}, {&price, 1150.0},    {&price, -1150.0},  {&price, 1150.5},
        {&price, 0.0001},    {&price, 123456.75}, {&price, 999999.0}, {&percent, 12.5},
        {&percent, 0.1234},  {&percent, 1234.5},  {&whole, 0.0},
    };
    for (const TNumberConventions* conventions : {&kPolish, &kEnglish, &kGerman}) {
        Using using_(*conventions);
        for (const TCase& c : cases) {
            const std::string shown = FieldNumberText(c.value, *c.field);
            SCOPED_TRACE(shown);
            TFieldNumber read;
            ASSERT_NO_THROW(read = ReadFieldNumber(shown, *c.field));
            EXPECT_EQ(read.Value, c.value);
        }
    }
    Using english(kEnglish);
    EXPECT_EQ(FieldNumberText(2525.0, whole), "2525");
    EXPECT_EQ(FieldNumberText(1234567.0, whole), "1,234,567");
    EXPECT_EQ(FieldNumberText(1150.5, price), "1,150.5");
}

// A number that names something (a mail port) is shown as it is typed, in
// every language, and its refusal gives its range the same way.
TEST(FieldNumberText, ANumberThatNamesIsShownUngrouped) {
    const TNumberField port{
        1.0, 65535.0, 0, TNumberUnit::Plain, TEmptyNumber::Refused, TNumberWords::None, false};
    for (const TNumberConventions* conventions : {&kPolish, &kEnglish, &kGerman}) {
        Using using_(*conventions);
        for (const double value : {25.0, 2526.0, 65535.0}) {
            const std::string shown = FieldNumberText(value, port);
            EXPECT_EQ(shown, std::to_string(static_cast<int>(value)));
            EXPECT_EQ(ReadFieldNumber(shown, port).Value, value);
        }
        try {
            ReadFieldNumber("0", port);
            ADD_FAILURE() << "0 was taken";
        } catch (const ETypedNumber& error) {
            EXPECT_NE(std::string(error.what()).find("65535"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
