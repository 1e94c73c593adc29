/*
 * Checks the window in which the interface language is chosen and the two list frames that offer
 * interface and document languages. The chooser runs modally, so its tests register a callback
 * first, let ChooseGUILanguage() open the window, and read and close it from the callback before
 * the chosen code comes back. Frame tests that select by code call Load() first to fill the list,
 * then read back the code or the record. Both groups work on the global language registries and
 * the loaded texts, so each fixture's SetUp loads the embedded languages anew.
 */
#include "shell/startup/lang_wnd.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"
#include "shell/toolkit/language_frames.h"
#include "shell/toolkit/window_translation.h"
#include "windows/gui_test_support.h"

namespace {

using translation::GUILanguages;
using translation::kLangEnglish;
using translation::kLangPolish;

// The window's list of languages, found by its control name.
QComboBox* LanguageList(const TLangWnd& window) {
    return window.findChild<QComboBox*>("CBLanguages");
}

// Tells which language's texts are really loaded, by reading the header of shell 0. It makes shell
// 0 the active one on the way.
std::string LoadedSymbol() {
    translation::TLangHeader header;
    GLS_ActivateShell(0);
    GLS_GetLangHeader(header);
    return header.Symbol;
}

class LangWnd : public ::testing::Test {
  protected:
    void SetUp() override {
        translation::LoadEmbeddedGUILanguages();
        // The tests address the list by position, 0 for Polish and 1 for English, so anything but
        // these two entries stops them here. It also requires that loading again for the next test
        // adds no duplicates.
        ASSERT_EQ(GUILanguages().Count(), 2);
    }

    // Opens a chooser for `setting`, notes the preselected item, lets
    // `close` close it, and answers the chosen code.
    int Choose(int setting, const std::function<void(TLangWnd*)>& close, QString* preselected) {
        // Registered before the chooser opens, because ChooseGUILanguage() returns only after it
        // closes. The preselected text is read before `close` runs, as that may change the
        // selection.
        WhenModalShows([&](QWidget* modal) {
            auto* chooser = dynamic_cast<TLangWnd*>(modal);
            ASSERT_NE(chooser, nullptr);
            *preselected = LanguageList(*chooser)->currentText();
            close(chooser);
        });
        return ChooseGUILanguage(setting);
    }
};

TEST_F(LangWnd, FixedTextsAndTheLanguagesInRegistryOrder) {
    TLangWnd chooser(-1);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    EXPECT_EQ(chooser.objectName(), "LangWnd");
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Język interfejsu / User interface language"));
    EXPECT_TRUE(chooser.findChild<QLabel*>("LLanguages")
                    ->text()
                    .startsWith(QStringLiteral("Wybierz język interfejsu użytkownika.")));
    EXPECT_TRUE(
        chooser.findChild<QLabel*>("Label1")->text().startsWith("Select user interface language."));
    ASSERT_NE(chooser.findChild<QPushButton*>("BOK"), nullptr);
    QComboBox* list = LanguageList(chooser);
    ASSERT_EQ(list->objectName(), "CBLanguages");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Polski (PL)");
    EXPECT_EQ(list->itemText(1), "English (EN)");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(chooser.findChild<QPushButton*>("BOK")->hasFocus());
    SaveScreenshot(&chooser, "lang_chooser");
}

TEST_F(LangWnd, PreselectionRule) {
    struct Case {
        int setting;
        const char* preselected;
    };
    // -1: Polish; a known code: that language; an unknown code: the first.
    const Case cases[] = {{-1, "Polski (PL)"},
                          {kLangEnglish, "English (EN)"},
                          {kLangPolish, "Polski (PL)"},
                          {7, "Polski (PL)"}};
    // OK is clicked without touching the list, so the answer must be the preselected language. The
    // expected code follows from the first letter: setting 7 preselects "Polski (PL)", and 'P'
    // gives kLangPolish, not 7.
    for (const Case& c : cases) {
        QString preselected;
        const int chosen = Choose(
            c.setting, [](TLangWnd* w) { w->findChild<QPushButton*>("BOK")->click(); },
            &preselected);
        EXPECT_EQ(preselected, c.preselected) << c.setting;
        EXPECT_EQ(chosen, c.preselected[0] == 'P' ? kLangPolish : kLangEnglish) << c.setting;
    }
}

TEST_F(LangWnd, ClosingByAnyMeansTakesTheSelectionAndLoadsIt) {
    // Fixes the starting point: Polish is loaded, so "EN" after the first round can only come from
    // the chooser.
    ASSERT_EQ(LoadedSymbol(), "PL");
    QString preselected;
    // The title-bar button.
    int chosen = Choose(
        -1,
        [](TLangWnd* w) {
            LanguageList(*w)->setCurrentIndex(1);
            w->close();
        },
        &preselected);
    EXPECT_EQ(chosen, kLangEnglish);
    EXPECT_EQ(LoadedSymbol(), "EN");

    // Escape.
    chosen = Choose(
        kLangEnglish,
        [](TLangWnd* w) {
            // This round starts from English and picks the other entry, so Polish in the result
            // shows that Escape takes the selection rather than cancelling back to the setting.
            LanguageList(*w)->setCurrentIndex(0);
            QTest::keyClick(w, Qt::Key_Escape);
        },
        &preselected);
    EXPECT_EQ(chosen, kLangPolish);
    EXPECT_EQ(LoadedSymbol(), "PL");
}

class LanguageFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        translation::LoadEmbeddedGUILanguages();
        // Document languages get the codes 0 Polish, 1 English and 2 German, which the tests below
        // select by. The interface is Polish, hence names such as "Niemiecki" in the list.
        ASSERT_TRUE(translation::LoadEmbeddedDocLang(0, translation::kResDocPolish));
        ASSERT_TRUE(translation::LoadEmbeddedDocLang(1, translation::kResDocEnglish));
        ASSERT_TRUE(translation::LoadEmbeddedDocLang(2, translation::kResDocGerman));
        translation::ActivateGUILang(kLangPolish);
    }
};

TEST_F(LanguageFrames, GuiFrameListsTheGuiLanguages) {
    TGUILanguageFrame frame;
    frame.Load();
    ASSERT_EQ(frame.CBLanguage->count(), 2);
    EXPECT_EQ(frame.CBLanguage->itemText(1), "English (EN)");
    frame.SetSelection(kLangEnglish);
    EXPECT_EQ(frame.GetSelection(), kLangEnglish);
    // Compares pointers: the frame hands out the registry's own record, not a copy.
    EXPECT_EQ(frame.GetSelectedRecord(), GUILanguages().FindByCode(kLangEnglish));
}

// The built-in languages go by the interface's words for them, a user's
// translation by the name it was given (one still named as a built-in
// language, as it was made, by the interface's word for the user's file).
TEST_F(LanguageFrames, DocFrameNamesTheBuiltInLanguagesByTheInterfaceAndTheUsersByTheirNames) {
    // Code 31 has a name of its own and keeps it. Code 32 is called "German" like a built-in
    // language and so becomes "Użytkownika 2"; the number does not count such replaced names,
    // which would give 1.
    for (const auto& [code, name] : {std::pair{31, u"Mój język"}, std::pair{32, u"German"}}) {
        auto record = std::make_unique<translation::TLanguageRecord>();
        record->Code = code;
        record->Name = name;
        // The registry takes ownership, so the record is filled in before it is moved.
        translation::DocLanguages().Add(std::move(record));
    }
    TDocLanguageFrame frame;
    frame.Load();
    QStringList items;
    for (int i = 0; i < frame.CBLanguage->count(); ++i)
        items.push_back(frame.CBLanguage->itemText(i));
    EXPECT_EQ(items, (QStringList{"Polski", "Angielski", "Niemiecki", QStringLiteral("Mój język"),
                                  QStringLiteral("Użytkownika 2")}));
}

TEST_F(LanguageFrames, AnUnknownCodeLeavesNothingSelected) {
    TDocLanguageFrame frame;
    frame.Load();
    // A valid selection comes first, so that -1 afterwards shows the unknown code clearing it, not
    // merely an empty start.
    frame.SetSelection(2);
    EXPECT_EQ(frame.GetSelection(), 2);
    frame.SetSelection(33);
    EXPECT_EQ(frame.CBLanguage->currentIndex(), -1);
    EXPECT_EQ(frame.GetSelection(), -1);
    EXPECT_EQ(frame.GetSelectedRecord(), nullptr);
}

TEST_F(LanguageFrames, TheLanguagesSurviveTheTranslationOfTheirTexts) {
    QWidget window;
    window.setObjectName("DocLanguageFrame");
    auto* frame = new TDocLanguageFrame(&window);
    frame->setObjectName("LanguageFrame");
    frame->Load();
    frame->SetSelection(1);

    translation::ActivateGUILang(kLangEnglish);
    // The English texts must be loaded before GLS_UpdateMe(), which puts them into the window.
    ASSERT_TRUE(GUILanguages().FindByCode(kLangEnglish)->Load());
    GLS_UpdateMe(&window);
    EXPECT_EQ(frame->CBLanguage->itemText(0), "Polish");
    EXPECT_EQ(frame->CBLanguage->itemText(2), "German");
    // Only the wording of the items may change. Code 1 stays selected, and code 2 still leads to
    // the German record, so the codes stayed with their items.
    EXPECT_EQ(frame->GetSelection(), 1);
    frame->SetSelection(2);
    EXPECT_EQ(frame->GetSelectedRecord()->Symbol, "DE");
}

TEST_F(LanguageFrames, EnabledIsTheLists) {
    TGUILanguageFrame frame;
    EXPECT_TRUE(frame.GetEnabled());
    frame.SetEnabled(false);
    EXPECT_FALSE(frame.GetEnabled());
    EXPECT_FALSE(frame.CBLanguage->isEnabled());
    // Focus given to the frame goes on to its list.
    EXPECT_EQ(frame.focusProxy(), frame.CBLanguage);
}

}  // namespace
