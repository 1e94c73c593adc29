// The texts of the editor base, the progress windows and the small shared
// dialogs stand in both GUI languages.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"

namespace {

const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"OBJECTBASEWND", "BSave"},
    {"OBJECTBASEWND", "BCancel"},
    {"OBJECTBASEWND", "ErrorNoOutput"},
    {"OBJECTBASEWND", "ErrorTempFile"},
    {"SENDEMAILPROGRESSWND", "SendEmailProgressWnd"},
    {"SENDEMAILPROGRESSWND", "BAbort"},
    {"SAVEDOCSPROGRESSWND", "SaveDocsProgressWnd"},
    {"SAVEDOCSPROGRESSWND", "BAbort"},
    {"PRINTDOCSPROGRESSWND", "PrintDocsProgressWnd"},
    {"PRINTDOCSPROGRESSWND", "BAbort"},
    {"VALUEWND", "ValueWnd"},
    {"VALUEWND", "BOK"},
    {"VALUEWND", "BCancel"},
    {"CALENDARWND", "CalendarWnd"},
    {"CALENDARWND", "BOK"},
    {"CALENDARWND", "BCancel"},
    {"INVOICEREMARKSWND", "InvoiceRemarksWnd"},
    {"INVOICEREMARKSWND", "LSaved"},
    {"INVOICEREMARKSWND", "SBRevert"},
    {"INVOICEREMARKSWND", "SBSave"},
    {"INVOICEREMARKSWND", "SBDelete"},
    {"INVOICEREMARKSWND", "BOK"},
    {"INVOICEREMARKSWND", "BCancel"},
};

TEST(DialogTexts, EveryKeyStandsInBothGuiLanguages) {
    translation::LoadEmbeddedGUILanguages();
    for (const int code : {translation::kLangPolish, translation::kLangEnglish}) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
        ASSERT_TRUE(translation::ActivateGUILang(code));
        for (const auto& [section, key] : kTexts)
            EXPECT_FALSE(GLS_LngStr(section, key).empty()) << code << " " << section << "/" << key;
    }
    EXPECT_EQ(GLS_LngStr("CALENDARWND", "CalendarWnd"), "Select date");
    ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangPolish)->Load());
    ASSERT_TRUE(translation::ActivateGUILang(translation::kLangPolish));
    EXPECT_EQ(GLS_LngStr("CALENDARWND", "CalendarWnd"), "Wybierz datę");
    EXPECT_EQ(GLS_LngStr("VALUEWND", "ValueWnd"), "Wartość");
}

}  // namespace
