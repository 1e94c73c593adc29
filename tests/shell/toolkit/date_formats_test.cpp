#include "shell/toolkit/date_formats.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"
#include "shell/toolkit/interface_locale.h"
#include "support/interface_language.h"

namespace {

// Sets LC_ALL and LANG for the scope of the object.
class TDesktopLocale {
  public:
    explicit TDesktopLocale(const char* name) {
        for (const char* variable : {"LC_ALL", "LANG"}) {
            const char* value = std::getenv(variable);
            saved_.push_back({variable, value != nullptr, value != nullptr ? value : ""});
            setenv(variable, name, 1);
        }
    }
    ~TDesktopLocale() {
        for (const TSaved& s : saved_) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }
    TDesktopLocale(const TDesktopLocale&) = delete;
    TDesktopLocale& operator=(const TDesktopLocale&) = delete;

  private:
    struct TSaved {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<TSaved> saved_;
};

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

struct TScreenCase {
    int language;
    const char* date;        // 13 December 2026
    const char* february;    // 1 February 2027: two digits for day and month
    const char* dateTime;    // the same at 09:05
    const char* time;        // 09:05
    const char* month;       // the month alone, as a continuous sale shows it
    const char* amount;      // 1513.33
    const char* big;         // -1234567.891 with two decimals
    const char* taxRate;     // 8.5
    const char* typed;       // what a user of the language types for 1513.33
    const char* monthOfMay;  // the calendar's May
};

const TScreenCase kScreenCases[] = {
    {translation::kLangPolish, "13.12.2026", "01.02.2027", "13.12.2026 09:05", "09:05",
     "grudzień 2026", "1 513,33", "-1 234 567,89", "8,5", "1 513,33", "maj"},
    {translation::kLangEnglish, "13/12/2026", "01/02/2027", "13/12/2026 09:05", "09:05",
     "December 2026", "1,513.33", "-1,234,567.89", "8.5", "1,513.33", "May"},
};

// What the screen shows follows the interface language, and the desktop's
// locale (LANG, LC_ALL) changes nothing. This binary also runs under other
// desktop locales (see the folder's CMakeLists), where QLocale::system() is
// another one from the start.
TEST(InterfaceConventions, DatesMonthsAndNumbersFollowTheInterfaceLanguage) {
    for (const TScreenCase& c : kScreenCases) {
        for (const char* desktop : {"C.UTF-8", "pl_PL.UTF-8", "en_US.UTF-8"}) {
            SCOPED_TRACE(std::string(desktop) + ", language " + std::to_string(c.language) +
                         ", system locale " + QLocale::system().name().toStdString());
            const TDesktopLocale environment(desktop);
            const TScopedInterfaceLanguage language(c.language);
            ASSERT_TRUE(language.Loaded());
            const QDate day(2026, 12, 13);
            const QTime time(9, 5);
            EXPECT_EQ(FormatShortDate(day), QString::fromUtf8(c.date));
            EXPECT_EQ(FormatShortDate(QDate(2027, 2, 1)), QString::fromUtf8(c.february));
            EXPECT_EQ(FormatShortDateTime(QDateTime(day, time)), QString::fromUtf8(c.dateTime));
            EXPECT_EQ(InterfaceLocale().toString(time, ShortTimeFormat()),
                      QString::fromUtf8(c.time));
            EXPECT_EQ(FormatMonthAndYear(day), QString::fromUtf8(c.month));
            EXPECT_EQ(QLocale().standaloneMonthName(5), QString::fromUtf8(c.monthOfMay));
            EXPECT_EQ(Q(FormatNumber(1513.33, 2, true)), QString::fromUtf8(c.amount));
            EXPECT_EQ(Q(FormatCurrencyValue(15133300, 2, true)), QString::fromUtf8(c.amount));
            // The language's own numbers (printouts in that language) group alike.
            EXPECT_EQ(Q(FormatNumber(1513.33, 2, false)), QString::fromUtf8(c.amount));
            EXPECT_EQ(Q(FormatNumber(-1234567.891, 2, true)), QString::fromUtf8(c.big));
            EXPECT_EQ(Q(TaxRateToText(8.5, true, false)), QString::fromUtf8(c.taxRate));
            EXPECT_EQ(ReadTypedCurrency(c.typed), 15133300);
            EXPECT_EQ(ReadTypedCurrency(c.amount), 15133300);
        }
    }
}

// The typed-number reader keeps reading both marks as decimal separators
// where the language does not group with them.
TEST(InterfaceConventions, TypedNumbersReadAlikeUnderAPolishInterface) {
    const TScopedInterfaceLanguage language(translation::kLangPolish);
    ASSERT_TRUE(language.Loaded());
    EXPECT_EQ(ReadTypedCurrency("249,99"), 2499900);
    EXPECT_EQ(ReadTypedCurrency("249.99"), 2499900);
    EXPECT_EQ(ReadTypedCurrency("1.234,56"), 12345600);
    EXPECT_EQ(ReadTypedCurrency("1\xC2\xA0"
                                "234,56"),
              12345600);
    EXPECT_THROW(ReadTypedFloat("12 zl"), ETypedNumber);
}

TEST(InterfaceConventions, WithoutALanguageTheScreenIsPlainWhateverTheDesktop) {
    SetInterfaceConventions(TInterfaceConventions());
    for (const char* desktop : {"pl_PL.UTF-8", "C.UTF-8"}) {
        const TDesktopLocale environment(desktop);
        EXPECT_EQ(InterfaceLocale(), QLocale::c());
        EXPECT_EQ(InterfaceConventions().DecimalSeparator, ".");
        EXPECT_EQ(InterfaceConventions().ThousandSeparator, "");
        // A date with the month's name keeps its one-digit day.
        EXPECT_EQ(FormatShortDate(QDate(2026, 3, 1)), "1 Mar 2026");
        EXPECT_EQ(FormatNumber(1513.33, 2, true), "1513.33");
    }
}

// A language file that names no locale: its symbol's language stands in;
// with neither, the C locale. Its separators are its own either way.
TEST(InterfaceConventions, ALanguageWithoutALocaleTextTakesTheLocaleOfItsSymbol) {
    const struct {
        const char* file;
        const char* locale;
        const char* decimal;
        const char* thousand;
    } cases[] = {
        {"[HEAD]\nSymbol=PL\nName=P\n[NUMBERS]\nDecimalSeparator=,\nThousandSeparator=\n", "pl_PL",
         ",", " "},
        {"[HEAD]\nSymbol=DE\nName=D\n[NUMBERS]\nDecimalSeparator=,\nThousandSeparator=.\n", "de_DE",
         ",", "."},
        {"[HEAD]\nName=X\n[NUMBERS]\n", "C", ".", " "},
        {"[HEAD]\nSymbol=EN\n[NUMBERS]\nLocale= en_GB \nDecimalSeparator=.\n", "en_GB", ".", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(GLS_LoadShellMem(c.file));
        const TInterfaceConventions conventions = ActiveLanguageConventions();
        EXPECT_EQ(conventions.Locale.name(), c.locale);
        EXPECT_EQ(conventions.DecimalSeparator, c.decimal);
        EXPECT_EQ(conventions.ThousandSeparator, c.thousand);
    }
}

TEST(DateFormats, InvalidValuesGiveAnEmptyText) {
    EXPECT_EQ(FormatShortDate(QDate()), "");
    EXPECT_EQ(FormatShortDateTime(QDateTime()), "");
    EXPECT_EQ(FormatMonthAndYear(QDate()), "");
}

}  // namespace
