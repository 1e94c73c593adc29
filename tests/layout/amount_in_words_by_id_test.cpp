// The amount-in-words function of the document scripts: the currency found
// by its id in the currencies list, the words in the active document language.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "invoice_script_support.h"
#include "layout/script_functions.h"
#include "platform/translation/language_registry.h"

namespace {

class AmountInWordsById : public ::testing::Test {
  protected:
    void SetUp() override {
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::LoadEmbeddedDocLang(translation::kLangGerman, translation::kResDocGerman);
    }

    layouttest::TTestCurrencies currencies_;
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
        EXPECT_EQ(
            AmountInWords(currencies_.Server(), c.amount, c.currencyId, kWordsDocumentLanguage),
            c.words)
            << c.documentLanguage << " " << c.currencyId;
    }
    // An explicit language overrides the document language's choice.
    ASSERT_TRUE(translation::ActivateDocLang(translation::kLangEnglish));
    EXPECT_EQ(AmountInWords(currencies_.Server(), 2 * 10000, 1, kWordsPolish), "dwa złote 00/100");
}

}  // namespace
