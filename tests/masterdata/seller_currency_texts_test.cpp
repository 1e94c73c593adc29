// The texts of the seller, currency, exchange-rate and signature windows
// stand in both GUI languages, the included sections reached through the
// windows' own.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"

namespace {

// Proves the listed texts are present by pairing each translation section with the keys to look up
// in it. The test fills the language registry, then for Polish and English in turn loads and
// activates the language and goes through the whole table. A lookup answers in the language
// activated last, which is global state, so activation has to come before the lookups.
const std::vector<std::pair<std::string, std::vector<std::string>>> kTexts = {
    {"SELLERWND",
     {"SellerWnd", "CBMakeDefault", "BOK", "BCancel", "LName", "LAddress", "LNIP", "LAccounts",
      "LPhone", "LFax", "LWWW", "LEmail", "LIDNo", "LIDDate", "LIDIssuer", "LRR", "SBEdit", "SBAdd",
      "SBDelete"}},
    {"SELLERFRAME", {"LName", "LRR", "SBDelete"}},
    {"ACCOUNTWND", {"AccountWnd", "BOK", "BCancel"}},
    {"CURRENCYSELECTWND", {"CurrencySelectWnd", "CBRange", "List", "BSelect", "BCancel"}},
    {"EXCHANGERATEWND",
     {"ExchangeRateWnd", "LNBP", "LNBP2", "BDownload", "BOK", "BCancel", "ErrorDateTooEarly",
      "ErrorCurrencyNotFound", "ErrorInvalidRate"}},
    {"DIGITALSIGNATUREWND",
     {"DigitalSignatureWnd", "GBCertificateFile", "GBSignatureOptions", "LSignatureReason",
      "LSignatureLocation", "LSignatureContact", "BNext", "BCancel"}},
    {"DIGITALSIGNATUREWNDEX", {"DigitalSignatureWndEx", "BStore", "GBCertificateFile", "BNext"}},
    {"CERTIFICATEPASSWORDWND", {"CertificatePasswordWnd", "LPassword", "BOK", "BCancel"}},
};

TEST(SellerCurrencyTexts, EveryKeyStandsInBothGuiLanguages) {
    // This fills the registry that FindByCode searches; without it the language codes below would
    // have nothing to find.
    translation::LoadEmbeddedGUILanguages();
    for (const int code : {translation::kLangPolish, translation::kLangEnglish}) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
        ASSERT_TRUE(translation::ActivateGUILang(code));
        for (const auto& [section, keys] : kTexts)
            for (const std::string& key : keys)
                EXPECT_FALSE(GLS_LngStr(section, key).empty())
                    << code << " " << section << "/" << key;
        // Index 2 is the third entry of the list, counted from zero, so the order of the entries
        // is checked along with the text.
        EXPECT_EQ(GLS_GetListItem2("CURRENCYSELECTWND", "CBRange", 2),
                  code == translation::kLangPolish ? "Tabela B" : "Table B");
    }
    // English is still active here because it comes last in the loop; the Polish text below needs
    // a new activation.
    EXPECT_EQ(GLS_LngStr("EXCHANGERATEWND", "ErrorInvalidRate"),
              "The exchange rate must be a number greater than zero.");
    ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangPolish)->Load());
    ASSERT_TRUE(translation::ActivateGUILang(translation::kLangPolish));
    EXPECT_EQ(GLS_LngStr("EXCHANGERATEWND", "ErrorInvalidRate"),
              "Kurs wymiany musi być liczbą większą od zera.");
}

}  // namespace
