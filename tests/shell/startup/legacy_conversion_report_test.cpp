// The end box of a conversion of earlier data, in both interface languages:
// each record left out and each one converted with a change is named by what
// the user knows it by (a document by its number, a product by its name),
// under the heading that says which of the two it is, with what was done.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/file_system.h"
#include "legacy/conversion_driver.h"
#include "model/derived_amounts.h"
#include "model/model_registration.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "shell/startup/legacy_data_conversion.h"
#include "shell/toolkit/date_formats.h"
#include "support/scratch_folder.h"
#include "support/test_clock.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

class TGoOnQuestions : public Legacy::TConversionQuestions {
  public:
    bool SkipUnreadableFile(const std::string&, TLegacyFilePart, const std::exception&) override {
        return true;
    }
    bool CreateRemittanceForms() override { return false; }
};

std::string LegacyFixture(const std::string& name) {
    return std::string(zelmora_test::InSourceDir("tests/legacy")) + "/fixtures/" + name;
}

std::string Utf8(const std::u16string& text) {
    return textconv::Utf16ToUtf8(text);
}

TEST(LegacyConversionReport, NamesEachRecordLeftOutOrChangedByNumberOrName) {
    RegisterModelClasses();
    TScratchFolder folder("legacy_report_");
    for (const auto& [fixture, name] :
         {std::pair{"currencies_fv160.dat", "currencies.dat"},
          std::pair{"products_named_not_a_number.dat", "products.dat"},
          std::pair{"customers_fv161.dat", "customers.dat"},
          std::pair{"invoices_with_changes.dat", "invoices.dat"}})
        fs::copy_file(LegacyFixture(fixture), folder.Folder() / name);
    Dbstorage::TDBStorage storage;
    storage.LoadDefaultCurrencies();
    TGoOnQuestions questions;
    Legacy::TLegacyConverter converter{TestClock()};
    ASSERT_EQ(converter.Convert(RealFileSystem(), folder.Folder(), questions, storage),
              Legacy::TConversionResult::Completed);

    translation::LoadEmbeddedGUILanguages();
    for (const int code : {translation::kLangPolish, translation::kLangEnglish}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
        ASSERT_TRUE(translation::ActivateGUILang(code));
        const std::string text =
            Utf8(LegacyConversionReportText(converter.Report(), "/data/zm.dat"));
        const std::string leftOutHeading =
            Utf8(GLS_LngStrW("INIT", "LegacyConversionLeftOut", GLS_StrArgsW(u"1", {}, {}), 1));
        const std::string changedHeading =
            Utf8(GLS_LngStrW("INIT", "LegacyConversionChanged", GLS_StrArgsW(u"5", {}, {}), 1));
        const size_t leftOut = text.find(leftOutHeading);
        const size_t changed = text.find(changedHeading);
        ASSERT_NE(leftOut, std::string::npos) << text;
        ASSERT_NE(changed, std::string::npos) << text;
        ASSERT_LT(leftOut, changed) << text;
        const std::string leftOutPart = text.substr(leftOut, changed - leftOut);
        const std::string changedPart = text.substr(changed);
        // The product by its name, among the records left out alone.
        EXPECT_NE(leftOutPart.find("Towar bez stawki ŹLE"), std::string::npos) << text;
        // Every document converted with a change by its number, among the
        // changes, never among the records left out.
        for (const char* number :
             {"FV 9001/2012", "FV 9002/2012", "FV 9003/2012", "FV 9004/2012", "KP 9005/2012"}) {
            EXPECT_NE(changedPart.find(number), std::string::npos) << number << "\n" << text;
            EXPECT_EQ(leftOutPart.find(number), std::string::npos) << number << "\n" << text;
        }
        // The dates given, as the lists show them, and the limit passed.
        for (const char* date : {"2003-03-19", "2003-03-20"}) {
            const std::string shown =
                FormatShortDate(DateTimeToQDate(ISOTextToDate(date))).toStdString();
            EXPECT_NE(changedPart.find(shown), std::string::npos) << shown << "\n" << text;
        }
        EXPECT_NE(changedPart.find(LargestKeptAmountText()), std::string::npos) << text;
        // No line falls back to an empty text of a key the language lacks.
        EXPECT_EQ(text.find(": \n"), std::string::npos) << text;
        EXPECT_EQ(text.find(",  "), std::string::npos) << text;
    }
}

}  // namespace
