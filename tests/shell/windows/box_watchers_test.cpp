// The timers that answer message boxes for the window tests: each box is
// answered by one of them only, whichever polls first. The question a window
// asks when it is closed with changes not saved belongs to the default
// answer (Discard) unless the test answers it itself; a box without the
// button a watcher was told to press fails the test and is answered with
// Esc, the test going on.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <string>
#include <vector>

#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/unsaved_changes.h"
#include "windows/gui_test_support.h"

namespace {

// A question the test asks of a watcher that awaits an OK box, with the
// answer Esc gives.
int AskYesNoOfAnOkWatcher() {
    TMessageBoxWatch boxes(QMessageBox::Ok);
    return MsgBox(QStringLiteral("Keep the rate?"), kMbYesNo | kMbIconQuestion);
}

class BoxWatchers : public ::testing::Test {
  protected:
    void SetUp() override {
        translation::LoadEmbeddedGUILanguages();
        translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
        ASSERT_FALSE(GLS_LngStrW("EDITORCLOSE", "SaveChangesPrompt").empty());
    }
};

TEST_F(BoxWatchers, TheSaveChangesQuestionIsLeftToTheDefaultAnswer) {
    // Many times over, the question coming at another moment of the two
    // timers' 5 ms each time: the one that polls first must not matter.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        TMessageBoxWatch boxes(QMessageBox::Ok);
        QTest::qWait(run % 7);
        const int discarded = ChangesQuestionsDiscardedByDefault();
        EXPECT_EQ(AskToSaveChanges(), kIdNo);
        EXPECT_EQ(ChangesQuestionsDiscardedByDefault(), discarded + 1);
        EXPECT_TRUE(boxes.Texts.empty());
        // The watcher still answers the box it awaits.
        ErrorMsg(QStringLiteral("The rate is not a number."));
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{"The rate is not a number."});
    }
}

TEST_F(BoxWatchers, ATestThatAnswersTheQuestionItselfGetsIt) {
    const TOwnChangesAnswers own;
    TMessageBoxWatch boxes(QMessageBox::Save);
    const int discarded = ChangesQuestionsDiscardedByDefault();
    EXPECT_EQ(AskToSaveChanges(), kIdYes);
    EXPECT_EQ(ChangesQuestionsDiscardedByDefault(), discarded);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes.Texts[0]),
              QString::fromStdU16String(GLS_LngStrW("EDITORCLOSE", "SaveChangesPrompt")));
}

TEST_F(BoxWatchers, ABoxWithoutTheAwaitedButtonFailsTheTestAndGetsEsc) {
    static int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = AskYesNoOfAnOkWatcher(),
                            "a message box the test does not expect: \"Keep the rate?\"");
    EXPECT_EQ(answer, kIdNo);
}

}  // namespace
