// An open editor when the interface language is switched: its caption comes
// back in the new language with the document's kind and number, as it was
// when the editor opened.

#include <gtest/gtest.h>

#include <QApplication>

#include "editor_fixture.h"
#include "editors/regular_invoice_wnd.h"
#include "platform/translation/language_registry.h"
#include "shell/shell_application.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class EditorLanguageSwitch : public EditorTest {
  protected:
    // What the settings window does on OK with another interface language.
    static void SwitchTo(int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    }
};

TEST_F(EditorLanguageSwitch, AnOpenEditorKeepsItsKindAndNumberInTheNewLanguage) {
    SwitchTo(translation::kLangPolish);
    const uint32_t id = StoreInvoice(u"FV/1/12/2026");
    TRegularInvoiceWnd editor(TestWindowServices());
    editor.GivenObject = nullptr;
    editor.StoredId = id;
    editor.SetMode(1);
    editor.show();
    EXPECT_EQ(editor.windowTitle().toStdString(), "Faktura VAT FV/1/12/2026");
    SwitchTo(translation::kLangEnglish);
    EXPECT_EQ(editor.windowTitle().toStdString(), "VAT invoice FV/1/12/2026");
    SaveScreenshot(&editor, "editor_after_language_switch");
    SwitchTo(translation::kLangPolish);
    EXPECT_EQ(editor.windowTitle().toStdString(), "Faktura VAT FV/1/12/2026");
}

}  // namespace
