// The amount-in-words function of the document scripts: the currency found
// by its id in the currencies list, the words in the active document language.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "layout/script_functions.h"
#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "support/in_process_server.h"

namespace {

class AmountInWordsById : public ::testing::Test {
  protected:
    void SetUp() override {
        translation::ResetLanguages();
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::LoadEmbeddedDocLang(translation::kLangGerman, translation::kResDocGerman);
        RegisterCurrencyClasses();
        ReleaseCurrencies();
        server.Tables[kCurrenciesQuery] = {{"321", "326"}, {"ID", "ISO code"}, {"3", "6"}, {}};
        AddCurrency(1, u"złoty", u"złote", u"złotych", u"zloty", u"PLN", u"zł");
        AddCurrency(2, u"euro", u"euro", u"euro", u"euro", u"EUR", u"€");
    }
    void TearDown() override {
        ReleaseCurrencies();
        translation::ResetLanguages();
    }

    void AddCurrency(uint32_t id, const char16_t* pl, const char16_t* pl24, const char16_t* pl59,
                     const char16_t* en, const char16_t* iso, const char16_t* sign) {
        auto currency = std::make_unique<TCurrency>();
        currency->Id = id;
        currency->NamePl = pl;
        currency->NamePlPlural24 = pl24;
        currency->NamePlPlural59 = pl59;
        currency->NameEn = en;
        currency->IsoCode = iso;
        currency->Sign = sign;
        server.Stored[{ObjectType::kCurrency, id}] = std::move(currency);
        server.Tables[kCurrenciesQuery].Rows.push_back(
            {std::to_string(id), textconv::Utf16ToUtf8(iso)});
    }

    TInProcessServer server;
};

TEST_F(AmountInWordsById, TheCurrencyAndTheLanguageChooseTheWords) {
    const struct {
        int documentLanguage;
        uint32_t currencyId;
        int64_t amount;
        const char* words;
    } cases[] = {
        {translation::kLangPolish, 1, 1223 * 10000 + 500,
         "tysiąc dwieście dwadzieścia trzy złote 05/100"},
        {translation::kLangEnglish, 2, 21 * 10000, "twenty one EUR 00/100"},
        {translation::kLangGerman, 2, 21 * 10000, "einundzwanzig EUR 00/100"},
        // No currency words for id 0 and for an id the list lacks.
        {translation::kLangPolish, 0, 5 * 10000, "pięć 00/100"},
        {translation::kLangEnglish, 99, 5 * 10000, "five 00/100"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(translation::ActivateDocLang(c.documentLanguage));
        EXPECT_EQ(AmountInWords(c.amount, c.currencyId, kWordsDocumentLanguage), c.words)
            << c.documentLanguage << " " << c.currencyId;
    }
    // An explicit language overrides the document language's choice.
    ASSERT_TRUE(translation::ActivateDocLang(translation::kLangEnglish));
    EXPECT_EQ(AmountInWords(2 * 10000, 1, kWordsPolish), "dwa złote 00/100");
}

}  // namespace
