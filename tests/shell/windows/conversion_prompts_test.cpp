// The two windows of the conversion of earlier data, driven as the user
// drives them, in both GUI languages.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/message_box.h"
#include "shell/shell_application.h"
#include "shell/startup/conversion_prompts.h"
#include "shell/startup/earlier_data_conversion.h"
#include "shell/toolkit/window_registry.h"
#include "windows/gui_test_support.h"

namespace {

// Answers the windows' questions without showing a box, noting each text for the test to compare.
class TScriptedBoxes : public translation::TMessageBoxes {
  public:
    int MsgBox(const std::u16string& text, int flags) override {
        shown.push_back(textconv::Utf16ToUtf8(text));
        EXPECT_EQ(flags, translation::kMbYesNoQuestion);
        // With no answers queued the reply is Yes, so a test that queues nothing confirms whatever
        // it is asked.
        if (answers.empty())
            return translation::kIdYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> shown;
    std::deque<int> answers;
};

class ConversionPrompts : public ::testing::TestWithParam<int> {
  protected:
    // The languages must be loaded before one is looked up by its code, and the window classes
    // registered before Make asks for them. The boxes object belongs to the fixture, so each test
    // installs its own.
    void SetUp() override {
        InstallShellApplication();
        translation::LoadEmbeddedGUILanguages();
        RegisterConversionPromptWindows();
        translation::GUILanguages().FindByCode(GetParam())->Load();
        translation::SetMessageBoxes(&boxes_);
    }

    // The window as the start-up makes it: through the registry, translated.
    template <class TWindow>
    std::unique_ptr<TWindow> Make(const std::string& className) {
        std::unique_ptr<QWidget> made = CreateRegisteredWindow(className);
        auto* window = dynamic_cast<TWindow*>(made.get());
        EXPECT_NE(window, nullptr);
        // Ownership passes from the QWidget pointer to the typed one; without the release both
        // would delete the same window.
        made.release();
        return std::unique_ptr<TWindow>(window);
    }
    // Keeps the screenshots of the two languages apart.
    QString Suffix() const { return GetParam() == 1 ? "_en" : "_pl"; }

    TScriptedBoxes boxes_;
};

// Every label and choice carries a text and none is cut: each wrapping
// label gets the height its text needs at the window's width.
void ExpectTextsInPlace(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->text().left(30).toStdString();
        }
    }
    // The buttons themselves stay without text; their captions are separate labels, covered by the
    // loop above.
    for (QRadioButton* choice : window->findChildren<QRadioButton*>())
        EXPECT_TRUE(choice->text().isEmpty()) << "the caption label shows it";
}

// The first close is answered No and must leave the prompt open; Escape then asks again and gets
// Yes. The prompt ends with the choice that was checked from the start, after two questions.
TEST_P(ConversionPrompts, TitleBarCloseAsksAndNoKeepsThePromptOpen) {
    auto prompt = Make<TLegacyConversionPromptWnd>(kLegacyConversionPromptClass);
    EXPECT_TRUE(prompt->RBConvert->isChecked());
    bool stayedOpen = false;
    // The steps are handed over before exec, which blocks until the window closes; they run while
    // it is open.
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, prompt.get());
        ExpectTextsInPlace(prompt.get());
        SaveScreenshot(prompt.get(), "legacy_conversion_prompt" + Suffix());
        boxes_.answers = {translation::kIdNo, translation::kIdYes};
        prompt->close();  // as from the title bar
        // Read before Escape is pressed, since that closes the prompt for good.
        stayedOpen = prompt->isVisible();
        QTest::keyClick(prompt.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(prompt->exec(), kConversionConvert);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[0],
              GetParam() == 1 ? "Proceed with conversion?" : "Przeprowadzić konwersję?");
}

// Runs the same prompt twice: Skip with OK asks once and is confirmed by the default Yes, then
// Exit closes without asking.
TEST_P(ConversionPrompts, SkipIsConfirmedAndExitClosesWithoutAQuestion) {
    auto prompt = Make<TLegacyConversionPromptWnd>(kLegacyConversionPromptClass);
    WhenModalShows([&](QWidget*) {
        prompt->RBSkip->setChecked(true);
        QTest::mouseClick(prompt->BOK, Qt::LeftButton);
    });
    EXPECT_EQ(prompt->exec(), kConversionSkip);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0], GetParam() == 1 ? "Skip conversion?" : "Pominąć konwersję?");

    // Emptied so that the last check speaks of the second run only.
    boxes_.shown.clear();
    WhenModalShows([&](QWidget*) {
        // A click on the caption chooses its button.
        const QString text = GetParam() == 1 ? "I'm not sure" : "Nie wiem";
        // The caption is found by the start of its text in the current language, as the user would
        // find it.
        for (QLabel* label : prompt->findChildren<QLabel*>()) {
            if (label->text().startsWith(text))
                QTest::mouseClick(label, Qt::LeftButton);
        }
        EXPECT_TRUE(prompt->RBExit->isChecked());
        prompt->close();
    });
    EXPECT_EQ(prompt->exec(), kConversionExit);
    EXPECT_TRUE(boxes_.shown.empty());
}

// Closing from the title bar and Escape must both leave the window open, so visibility is read
// after the two of them and before the click on OK.
TEST_P(ConversionPrompts, RemittanceWindowClosesOnlyThroughOk) {
    auto window = Make<TRemittancesUpdateWnd>("TRemittancesUpdateWnd");
    bool stayedOpen = false;
    bool focusOnSkip = false;
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, window.get());
        // Focus may arrive only after the window shows, so it is awaited and not read once.
        focusOnSkip = WaitUntil([&] { return window->RBSkip->hasFocus(); });
        ExpectTextsInPlace(window.get());
        SaveScreenshot(window.get(), "remittances_update" + Suffix());
        window->close();
        QTest::keyClick(window.get(), Qt::Key_Escape);
        stayedOpen = window->isVisible();
        QTest::mouseClick(window->BOK, Qt::LeftButton);
    });
    EXPECT_EQ(window->exec(), 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnSkip);
    // OK with the initial choice means no translation; choosing RBCreate in the second run turns
    // the answer to true.
    EXPECT_FALSE(window->GetTranslateRemittances());

    WhenModalShows([&](QWidget*) {
        window->RBCreate->setChecked(true);
        QTest::mouseClick(window->BOK, Qt::LeftButton);
    });
    EXPECT_EQ(window->exec(), 1);
    EXPECT_TRUE(window->GetTranslateRemittances());
    EXPECT_TRUE(boxes_.shown.empty());
}

// The parameter is the language code passed to FindByCode: 1 expects the English texts, 0 the
// Polish ones.
INSTANTIATE_TEST_SUITE_P(Languages, ConversionPrompts, ::testing::Values(0, 1));

}  // namespace
