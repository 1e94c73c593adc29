/*
 * Turns a signed count of ten-thousandths into the amount text of a printed document.
 * FloatToLiteral picks the form, rounds to hundredths, splits off the whole units and appends
 * their words and then the "NN/100" part. For a language with a word table, WordsOf cuts the units
 * into groups of three digits and, from the highest group down, has AppendGroupNumber and
 * AppendGroupWord add to one string. The digit-by-digit form uses no table and takes its words
 * from the document language's texts. Helpers add blanks freely, so the result must pass through
 * CollapseBlanks last.
 */
#include "layout/amount_in_words.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "framework/core/canonical_text.h"
#include "platform/textconv/unicode.h"

namespace {

// Digits is the only form without a TWordTable; it is reached only through the document language,
// never by a language code of its own.
enum class TWordsForm { Polish, English, German, Digits };

// Groups of three digits: units (the currency word), thousands, millions,
// milliards, billions. Ten-thousandths in an int64_t stay below 10^15 units.
constexpr int kGroupCount = 5;

// The tables below fill this by position, so a field added or moved here must be added or moved in
// each of them. The digit arrays are indexed by the digit itself, and teens by the units digit: 14
// is teens[4].
struct TWordTable {
    std::array<const char16_t*, 10> ones;
    std::array<const char16_t*, 10> teens;     // 10 to 19
    std::array<const char16_t*, 10> tens;      // [1] is never used: 10 to 19 are teens
    std::array<const char16_t*, 10> hundreds;  // [0] is never used
    // Group words for thousands and up, in three forms: for exactly one, for a
    // group ending in 2 to 4 (not 12 to 14), and for everything else.
    std::array<std::array<const char16_t*, 3>, kGroupCount> groups;  // [0] is the currency
    // Empty for German, which makes the pieces of a number run together; a blank for the others.
    const char16_t* wordSeparator;
    // Written after the hundreds when tens or units follow.
    const char16_t* afterHundreds;
    // The form-0 group words already say "one" ("one thousand", "eintausend"),
    // so a group of exactly 1 writes no units word of its own. Polish form 0
    // ("tysiąc") says it only for the leading group: "milion jeden tysiąc".
    bool groupWordSaysOne;
    // German: units before tens in one word (einundzwanzig), and the thousands
    // word joined to the number (zweitausend).
    bool joinsWords;
};

const TWordTable kPolish = {
    {u"zero", u"jeden", u"dwa", u"trzy", u"cztery", u"pięć", u"sześć", u"siedem", u"osiem",
     u"dziewięć"},
    {u"dziesięć", u"jedenaście", u"dwanaście", u"trzynaście", u"czternaście", u"piętnaście",
     u"szesnaście", u"siedemnaście", u"osiemnaście", u"dziewiętnaście"},
    {u"", u"dziesięć", u"dwadzieścia", u"trzydzieści", u"czterdzieści", u"pięćdziesiąt",
     u"sześćdziesiąt", u"siedemdziesiąt", u"osiemdziesiąt", u"dziewięćdziesiąt"},
    {u"", u"sto", u"dwieście", u"trzysta", u"czterysta", u"pięćset", u"sześćset", u"siedemset",
     u"osiemset", u"dziewięćset"},
    {{{u"", u"", u""},
      {u"tysiąc", u"tysiące", u"tysięcy"},
      {u"milion", u"miliony", u"milionów"},
      {u"miliard", u"miliardy", u"miliardów"},
      {u"bilion", u"biliony", u"bilionów"}}},
    u" ",
    u" ",
    false,
    false,
};

// The "and" comes only after hundreds within the same group: 1234 gives "one thousand two hundred
// and thirty four", but 1005 gives "one thousand five".
const TWordTable kEnglish = {
    {u"zero", u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine"},
    {u"ten", u"eleven", u"twelve", u"thirteen", u"fourteen", u"fifteen", u"sixteen", u"seventeen",
     u"eighteen", u"nineteen"},
    {u"", u"ten", u"twenty", u"thirty", u"forty", u"fifty", u"sixty", u"seventy", u"eighty",
     u"ninety"},
    {u"", u"one hundred", u"two hundred", u"three hundred", u"four hundred", u"five hundred",
     u"six hundred", u"seven hundred", u"eight hundred", u"nine hundred"},
    {{{u"", u"", u""},
      {u"one thousand", u"thousand", u"thousand"},
      {u"one million", u"million", u"million"},
      {u"one billion", u"billion", u"billion"},
      {u"one trillion", u"trillion", u"trillion"}}},
    u" ",
    u" and ",
    true,
    false,
};

// German writes a number below a million as one word.
const TWordTable kGerman = {
    {u"null", u"ein", u"zwei", u"drei", u"vier", u"fünf", u"sechs", u"sieben", u"acht", u"neun"},
    {u"zehn", u"elf", u"zwölf", u"dreizehn", u"vierzehn", u"fünfzehn", u"sechzehn", u"siebzehn",
     u"achtzehn", u"neunzehn"},
    {u"", u"zehn", u"zwanzig", u"dreißig", u"vierzig", u"fünfzig", u"sechzig", u"siebzig",
     u"achtzig", u"neunzig"},
    {u"", u"einhundert", u"zweihundert", u"dreihundert", u"vierhundert", u"fünfhundert",
     u"sechshundert", u"siebenhundert", u"achthundert", u"neunhundert"},
    {{{u"", u"", u""},
      {u"eintausend", u"tausend", u"tausend"},
      {u"eine Million", u"Millionen", u"Millionen"},
      {u"eine Milliarde", u"Milliarden", u"Milliarden"},
      {u"eine Billion", u"Billionen", u"Billionen"}}},
    u"",
    u"",
    true,
    true,
};

// Only `text` is folded, so `lower` must already be in lower case. Folding by hand keeps the
// result independent of the locale.
bool EqualsIgnoringAsciiCase(const std::string& text, const char* lower) {
    size_t i = 0;
    for (; i < text.size() && lower[i] != '\0'; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[i]) {
            return false;
        }
    }
    // Both strings must end together: "p" and "plx" each agree with "pl" as far as they go, yet
    // neither is equal to it.
    return i == text.size() && lower[i] == '\0';
}

// An explicit language code wins over the document's setting, which is read only for
// kWordsDocumentLanguage. An empty or unrecognised setting is no error and gives Digits, while an
// unknown code throws.
TWordsForm ChooseForm(int language, const TNumberWordsTexts& documentNumbers) {
    switch (language) {
        case kWordsPolish:
            return TWordsForm::Polish;
        case kWordsEnglish:
            return TWordsForm::English;
        case kWordsGerman:
            return TWordsForm::German;
        case kWordsDocumentLanguage:
            if (EqualsIgnoringAsciiCase(documentNumbers.numbersToWords, "pl")) {
                return TWordsForm::Polish;
            }
            if (EqualsIgnoringAsciiCase(documentNumbers.numbersToWords, "en")) {
                return TWordsForm::English;
            }
            if (EqualsIgnoringAsciiCase(documentNumbers.numbersToWords, "de")) {
                return TWordsForm::German;
            }
            return TWordsForm::Digits;
        default:
            throw std::invalid_argument("amount in words: unknown language code " +
                                        std::to_string(language));
    }
}

// Which of the three forms a group word takes. `wholeNumber` tells the lone
// 1 (one złoty) from a units group that merely ends in 001 (tysiąc jeden
// złotych).
int GroupForm(unsigned value, int group, uint64_t wholeNumber) {
    const unsigned units = value % 10;
    const unsigned tens = value / 10 % 10;
    // In 1001 the thousands group is 1 and takes form 0, but the units group is also 1 while the
    // whole number is not, so it falls through to form 2.
    if (value == 1 && (group > 0 || wholeNumber == 1)) {
        return 0;
    }
    // 22 takes form 1, while 12 and 112 have a tens digit of 1 and take form 2. A zero units
    // group, as in 1000, also ends in form 2.
    if (units >= 2 && units <= 4 && tens != 1) {
        return 1;
    }
    return 2;
}

// Returns a reference into `currency`, or to a static empty string when there is none, so the
// result stays valid only as long as the currency object does. `which` is a form number from
// GroupForm.
const WideString& CurrencyWord(const TCurrencyData* currency, TWordsForm form, int which) {
    static const WideString kNone;
    if (currency == nullptr) {
        return kNone;
    }
    if (form != TWordsForm::Polish) {
        return currency->isoCode;
    }
    return which == 0   ? currency->namePl
           : which == 1 ? currency->namePl2to4
                        : currency->namePl5Plus;
}

// Writes one group without its group word. `value` must be below 1000, because its hundreds digit
// indexes a table of ten; WordsOf skips the call for 0.
void AppendGroupNumber(WideString& out, const TWordTable& table, unsigned value, int group,
                       bool leading) {
    const unsigned hundreds = value / 100;
    const unsigned tens = value / 10 % 10;
    const unsigned units = value % 10;
    if (hundreds != 0) {
        out += table.hundreds[hundreds];
        out += (tens != 0 || units != 0) ? table.afterHundreds : table.wordSeparator;
    }
    // The teen word covers tens and units together, so the units must not be written again.
    if (tens == 1) {
        out += table.teens[units];
        out += table.wordSeparator;
        return;
    }
    // 21 becomes "ein" + "und" + "zwanzig". Round tens and single digits have nothing to swap and
    // take the common path below.
    if (table.joinsWords && tens != 0 && units != 0) {
        out += table.ones[units];
        out += u"und";
        out += table.tens[tens];
        return;
    }
    if (tens != 0) {
        out += table.tens[tens];
        out += table.wordSeparator;
    }
    // Only a group of exactly 1 can drop its units word: 101000 in English still needs "one
    // hundred and one" before "thousand". In Polish, 1000 is plain "tysiąc" because the group
    // leads.
    const bool oneSaidByGroupWord = value == 1 && group > 0 && (leading || table.groupWordSaysOne);
    if (units != 0 && !oneSaidByGroupWord) {
        out += table.ones[units];
        out += table.wordSeparator;
    }
}

void AppendGroupWord(WideString& out, const TWordTable& table, const WideString& currencyWord,
                     int group, int form) {
    // No blanks here, so that 2345 comes out as the single word
    // "zweitausenddreihundertfünfundvierzig".
    if (group == 1 && table.joinsWords) {
        out += table.groups[1][form];
        return;
    }
    // The blank in front is needed for German, whose number words end without one. For the other
    // tables it doubles the separator, which CollapseBlanks reduces.
    out += u' ';
    out += group == 0 ? currencyWord : WideString(table.groups[group][form]);
    out += u' ';
}

WideString WordsOf(uint64_t whole, const TWordTable& table, TWordsForm form,
                   const TCurrencyData* currency) {
    WideString out;
    // Zero has no digit groups: the loop below would leave `top` at -1 and write nothing, not even
    // the currency word.
    if (whole == 0) {
        out += table.ones[0];
        out += u' ';
        out += CurrencyWord(currency, form, 2);
        out += u' ';
        return out;
    }
    std::array<unsigned, kGroupCount> groups{};
    int top = 0;
    // Fills the groups from the lowest up: 1234567 gives 567, 234, 1 and, after the decrement,
    // `top` is 2. The array has room only because `whole` stays below 10^15.
    for (uint64_t rest = whole; rest != 0; rest /= 1000) {
        groups[top++] = static_cast<unsigned>(rest % 1000);
    }
    --top;
    for (int g = top; g >= 0; --g) {
        const unsigned value = groups[g];
        // An empty group above the units loses its group word too. The units group is kept even
        // when 0, since it carries the currency word: 2000000 is "dwa miliony złotych".
        if (value == 0 && g > 0) {
            continue;
        }
        if (value != 0) {
            AppendGroupNumber(out, table, value, g, g == top);
        }
        const int groupForm = GroupForm(value, g, whole);
        AppendGroupWord(out, table, CurrencyWord(currency, form, groupForm), g, groupForm);
    }
    return out;
}

WideString DigitWordsOf(uint64_t whole, const TCurrencyData* currency,
                        const TNumberWordsTexts& documentNumbers) {
    std::vector<WideString> digitWords;
    SplitText(u';', textconv::Utf8ToUtf16(documentNumbers.digits), digitWords);
    // A text with too few digit words yields empty words here instead of an access past the end.
    const auto wordOf = [&digitWords](uint64_t digit) {
        return digit < digitWords.size() ? digitWords[digit] : WideString();
    };
    // Starts with the last digit and puts the others in front: 123 grows from "trz PLN" to
    // "dwa*trz PLN" to "jed*dwa*trz PLN". Taking one digit before the loop also gives 0 its word.
    WideString out = wordOf(whole % 10) + u' ' + CurrencyWord(currency, TWordsForm::Digits, 2);
    out += u' ';
    for (uint64_t rest = whole / 10; rest != 0; rest /= 10) {
        out = wordOf(rest % 10) + u'*' + out;
    }
    return out;
}

// Keeps the leading zero, so 5 gives "05". `value` must be below 100, or the first character is no
// longer a digit.
WideString TwoDigits(unsigned value) {
    return {static_cast<char16_t>(u'0' + value / 10), static_cast<char16_t>(u'0' + value % 10)};
}

// Trims the text and reduces every run of blanks to one, so that an empty
// currency word or a word that ends a group leaves no trace.
WideString CollapseBlanks(const WideString& text) {
    WideString out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Dropping a blank while `out` is still empty trims the start; at most one blank can then
        // remain at the end, removed after the loop.
        if (c == u' ' && (out.empty() || out.back() == u' ')) {
            continue;
        }
        out += c;
    }
    if (!out.empty() && out.back() == u' ') {
        out.pop_back();
    }
    return out;
}

}  // namespace

WideString FloatToLiteral(int64_t amount, const TCurrencyData* currency, int language,
                          const TNumberWordsTexts& documentNumbers) {
    const TWordsForm form = ChooseForm(language, documentNumbers);

    // Magnitude without overflow, also for the most negative amount.
    const uint64_t magnitude =
        amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    // Rounding the magnitude sends halves away from zero for both signs: 12350 gives 124
    // hundredths, 12349 gives 123. It must come before the split so that a carry reaches the
    // units: 9950 becomes 100 hundredths, which is 1 and 00/100.
    const uint64_t hundredthsTotal = (magnitude + 50) / 100;
    const uint64_t whole = hundredthsTotal / 100;
    const auto hundredths = static_cast<unsigned>(hundredthsTotal % 100);

    // The sign depends on the rounded value: -49 rounds to zero and gets no "minus", -50 becomes
    // "minus" with 01/100.
    WideString text = amount < 0 && hundredthsTotal != 0 ? u"minus " : u"";
    switch (form) {
        case TWordsForm::Polish:
            text += WordsOf(whole, kPolish, form, currency);
            break;
        case TWordsForm::English:
            text += WordsOf(whole, kEnglish, form, currency);
            break;
        case TWordsForm::German:
            text += WordsOf(whole, kGerman, form, currency);
            break;
        case TWordsForm::Digits:
            text += DigitWordsOf(whole, currency, documentNumbers);
            break;
    }
    text += TwoDigits(hundredths);
    text += u"/100";
    return CollapseBlanks(text);
}
