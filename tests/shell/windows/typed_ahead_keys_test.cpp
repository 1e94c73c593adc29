// Keys typed before a question was shown do not answer it: every kind of
// the program's boxes and a question window marked for it, with keys
// carrying the window system's time stamps as a fast typist's do. Time is
// the test's own (TDrivenTypingTime): it passes only where a test says the
// user paused, however long the machine takes to run the test.

#include "shell/toolkit/typed_ahead_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/toolkit/message_boxes.h"
#include "windows/gui_test_support.h"

namespace {

// A question window of its own (not a message box): Keep is the default,
// Act the other answer.
class TOwnQuestion : public QDialog {
  public:
    explicit TOwnQuestion(bool guarded) {
        setObjectName("OwnQuestion");
        auto* layout = new QHBoxLayout(this);
        auto* act = new QPushButton("Act", this);
        act->setObjectName("BAct");
        auto* keep = new QPushButton("Keep", this);
        keep->setObjectName("BKeep");
        layout->addWidget(act);
        layout->addWidget(keep);
        keep->setDefault(true);
        keep->setFocus();
        connect(act, &QPushButton::clicked, this, [this] { done(kIdYes); });
        connect(keep, &QPushButton::clicked, this, [this] { done(kIdNo); });
        if (guarded)
            GuardAgainstKeysTypedAhead(this);
    }
    // Escape and the title-bar button keep.
    void reject() override { done(kIdNo); }
};

struct TTypedQuestion {
    const char* what;
    std::function<int()> ask;
    int safe;  // the default answer
};

std::vector<TTypedQuestion> TypedQuestions() {
    return {
        {"MsgBox Yes/No, No the default",
         [] {
             return MsgBox(QStringLiteral("Usunąć?"), kMbYesNo | kMbIconQuestion | kMbDefButton2);
         },
         kIdNo},
        {"MsgBox Yes/No/Cancel, Cancel the default",
         [] { return MsgBox(QStringLiteral("Zapisać?"), kMbYesNoCancel | kMbDefButton3); },
         kIdCancel},
        {"AskChoice of two",
         [] {
             return AskChoice(QStringLiteral("Zostawić 0?"), kMbIconQuestion, "Zostaw", "Popraw");
         },
         kIdNo},
        {"AskChoice of three",
         [] {
             return AskChoice(QStringLiteral("Scalić?"), kMbIconQuestion, "Scal", "Dodaj", "Wróć");
         },
         kIdCancel},
        {"AskSaveChanges",
         [] { return AskSaveChanges(QStringLiteral("Zmiany?"), "Zapisz", "Odrzuć", "Anuluj"); },
         kIdCancel},
        {"ErrorMsg",
         [] {
             ErrorMsg(QStringLiteral("Błąd"));
             return kIdOk;
         },
         kIdOk},
        {"own question window, marked",
         [] {
             TOwnQuestion question(true);
             return question.exec();
         },
         kIdNo},
    };
}

// A key typed into the question once it is on the screen, `after`
// milliseconds after the key typed before it.
struct TLaterKey {
    Qt::Key key;
    int after;
};

// The program takes a key (so the window system's clock is known), works
// for a while, and then opens the question: `typedAhead` were typed during
// that work, the last just before the question was asked, and wait in the
// queue. Once the question
// is on the screen, the test notes whether it is still open, then types
// `later` into it.
struct TTypedRun {
    bool openAfterTypedAhead = false;
    bool leftOpen = false;
    std::string focused;
    int answer = 0;
};

TTypedRun AskWithTypedKeys(const TTypedQuestion& question, const std::vector<Qt::Key>& typedAhead,
                           const std::vector<TLaterKey>& later) {
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    SendTypedKey(&field, Qt::Key_A, TypingTime(), "a");
    LetTypingTimePass(60);
    // Typed 5 ms apart, the last just now; the question comes 5 ms later.
    uint64_t typed = TypingTime() - 5 * typedAhead.size();
    for (Qt::Key key : typedAhead)
        QueueTypedKey(&field, key, typed += 5);
    LetTypingTimePass(5);
    TTypedRun run;
    const std::unique_ptr<QTimer> answering = OnNextModal([&](QWidget* modal) {
        QApplication::processEvents();
        run.openAfterTypedAhead = modal->isVisible();
        if (!run.openAfterTypedAhead)
            return;
        if (QWidget* focus = modal->focusWidget())
            run.focused = focus->objectName().isEmpty() ? focus->metaObject()->className()
                                                        : focus->objectName().toStdString();
        for (const TLaterKey& key : later) {
            if (!modal->isVisible())
                break;
            QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
            LetTypingTimePass(key.after);
            SendTypedKey(target, key.key, TypingTime());
        }
        // A question the keys left open fails the test, and is closed.
        run.leftOpen = modal->isVisible();
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && run.leftOpen)
            dialog->reject();
    });
    run.answer = question.ask();
    // Nothing typed ahead is left to reach the next test.
    QApplication::processEvents();
    return run;
}

TEST(TypedAheadKeys, KeysTypedBeforeAQuestionShowedDoNotAnswerIt) {
    const TDrivenTypingTime time;
    for (const TTypedQuestion& question : TypedQuestions()) {
        SCOPED_TRACE(question.what);
        // Tab and the arrows would move to another answer, Enter take it.
        const TTypedRun run = AskWithTypedKeys(
            question, {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Return}, {{Qt::Key_Return, kReading}});
        EXPECT_TRUE(run.openAfterTypedAhead);
        EXPECT_FALSE(run.leftOpen);
        EXPECT_EQ(run.answer, question.safe);
    }
}

TEST(TypedAheadKeys, KeysTypedOnWithoutAPauseDoNotAnswerIt) {
    const TDrivenTypingTime time;
    // Enter opened the question; the arrow and Enter come 50 ms apart, as
    // a typist goes on, after the question is on the screen. Escape, after
    // a pause, answers.
    for (const TTypedQuestion& question : TypedQuestions()) {
        SCOPED_TRACE(question.what);
        const TTypedRun run = AskWithTypedKeys(
            question, {Qt::Key_Return},
            {{Qt::Key_Right, 50}, {Qt::Key_Return, 50}, {Qt::Key_Escape, kReading}});
        EXPECT_TRUE(run.openAfterTypedAhead);
        EXPECT_FALSE(run.leftOpen);
        EXPECT_EQ(run.answer, question.safe);
    }
}

TEST(TypedAheadKeys, KeysTypedAfterAPauseAnswerIt) {
    const TDrivenTypingTime time;
    // The question of two answered by keys typed once it is read: the
    // arrow moves to the other answer and Enter, typed right after it,
    // takes it.
    const TTypedQuestion choice = TypedQuestions()[2];
    const TTypedRun moved =
        AskWithTypedKeys(choice, {}, {{Qt::Key_Right, kReading}, {Qt::Key_Return, 50}});
    EXPECT_TRUE(moved.openAfterTypedAhead);
    EXPECT_FALSE(moved.leftOpen);
    EXPECT_EQ(moved.focused, "BKeep");
    EXPECT_EQ(moved.answer, kIdYes);
    const TTypedRun escaped =
        AskWithTypedKeys(choice, {Qt::Key_Return}, {{Qt::Key_Escape, kReading}});
    EXPECT_TRUE(escaped.openAfterTypedAhead);
    EXPECT_FALSE(escaped.leftOpen);
    EXPECT_EQ(escaped.answer, kIdNo);
    const TTypedQuestion own = TypedQuestions()[6];
    const TTypedRun ownMoved =
        AskWithTypedKeys(own, {Qt::Key_Return}, {{Qt::Key_Left, kReading}, {Qt::Key_Return, 50}});
    EXPECT_TRUE(ownMoved.openAfterTypedAhead);
    EXPECT_FALSE(ownMoved.leftOpen);
    EXPECT_EQ(ownMoved.answer, kIdYes);
}

TEST(TypedAheadKeys, AKeyHeldDownSinceBeforeTheQuestionDoesNotRepeatIntoIt) {
    const TDrivenTypingTime time;
    QLineEdit field;
    field.show();
    field.setFocus();
    SendTypedKey(&field, Qt::Key_A, TypingTime(), "a");
    LetTypingTimePass(60);
    const uint64_t pressed = TypingTime();
    LetTypingTimePass(5);
    bool open = false;
    bool leftOpen = false;
    const std::unique_ptr<QTimer> answering = OnNextModal([&](QWidget* modal) {
        QWidget* button = modal->focusWidget();
        ASSERT_NE(button, nullptr);
        // Enter went down before the box came and repeats since, every
        // half second.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        press.setTimestamp(pressed);
        QApplication::sendEvent(button, &press);
        for (int i = 1; i <= 3; ++i) {
            LetTypingTimePass(kReading);
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            repeat.setTimestamp(TypingTime());
            QApplication::sendEvent(button, &repeat);
        }
        open = modal->isVisible();
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        release.setTimestamp(TypingTime());
        QApplication::sendEvent(button, &release);
        open = open && modal->isVisible();
        // A fresh press, once Enter was let go, answers.
        LetTypingTimePass(kReading);
        if (modal->isVisible())
            SendTypedKey(modal->focusWidget(), Qt::Key_Right, TypingTime());
        LetTypingTimePass(50);
        if (modal->isVisible())
            SendTypedKey(modal->focusWidget(), Qt::Key_Return, TypingTime());
        leftOpen = modal->isVisible();
        if (leftOpen)
            qobject_cast<QDialog*>(modal)->reject();
    });
    const int answer =
        AskChoice(QStringLiteral("Zostawić 0?"), kMbIconQuestion, "Zostaw", "Popraw");
    EXPECT_TRUE(open);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(answer, kIdYes);
}

TEST(TypedAheadKeys, WindowsThatAreNoQuestionTakeKeysTypedAhead) {
    // A window opened by typing takes what is typed after (a pick window
    // searches by it): only questions drop keys typed ahead.
    const TDrivenTypingTime time;
    const TTypedQuestion unmarked{"own question window, not marked",
                                  [] {
                                      TOwnQuestion question(false);
                                      return question.exec();
                                  },
                                  kIdNo};
    const TTypedRun run = AskWithTypedKeys(unmarked, {Qt::Key_Left, Qt::Key_Return}, {});
    EXPECT_EQ(run.answer, kIdYes);
}

}  // namespace
