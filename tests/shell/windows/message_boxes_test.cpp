/*
 * Opens real modal message boxes and checks their icon, buttons, default, cursor and answer. The
 * calls that open a box block until it is closed, so each test first registers a handler through
 * WhenModalShows, then makes the call, and only afterwards reads what the handler noted.
 * AnswerNextBox and AnswerNextChoice package such a handler: it copies the state of the open box
 * into a heap record and then closes the box by a button, a key or the window's close. The caller
 * owns the record.
 */
#include "shell/toolkit/message_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "framework/core/wait_cursor.h"
#include "platform/translation/message_box.h"
#include "windows/gui_test_support.h"

namespace {

using Button = QMessageBox::StandardButton;

// The initial values double as "nothing noted": BlankCursor remains when no override cursor was
// set while the box was open, and NoButton when the box had no default button.
struct TSeen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString caption;
    QString text;
    Qt::CursorShape cursor = Qt::BlankCursor;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Notes what the next box shows and then presses `press` (or, with
// NoButton, sends Escape).
TSeen* AnswerNextBox(Button press) {
    // On the heap because the handler runs after this function has returned. Callers wrap the
    // pointer in a unique_ptr that must outlive the box, since the handler writes through it.
    auto* seen = new TSeen;
    WhenModalShows([seen, press](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // ASSERT_NE leaves only the lambda, not the test, and compiles here because the lambda
        // returns void.
        ASSERT_NE(box, nullptr);
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        seen->caption = box->windowTitle();
        seen->text = box->text();
        if (const QCursor* cursor = QApplication::overrideCursor()) {
            seen->cursor = cursor->shape();
        }
        if (auto* def = box->defaultButton()) {
            seen->defaultButton = box->standardButton(def);
        }
        // The press comes last: it ends the box, so everything to be compared must have been
        // copied by now.
        if (press == QMessageBox::NoButton) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            ClickBoxButton(box, press);
        }
    });
    return seen;
}

struct TFlagCase {
    int flags;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

TEST(MessageBoxes, EachFlagTheProgramUsesGivesItsIconAndButtons) {
    // The flags are sums of an icon part and a button part. For example 48 alone gives Warning
    // with Ok and 4 alone gives Yes and No without an icon, so 52 = 48 + 4 gives Warning with Yes
    // and No.
    const TFlagCase cases[] = {
        {16, QMessageBox::Critical, QMessageBox::Ok},
        {48, QMessageBox::Warning, QMessageBox::Ok},
        {64, QMessageBox::Information, QMessageBox::Ok},
        {36, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
        {52, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No},
        {35, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {4, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No},
        {18, QMessageBox::Critical, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
    };
    for (const TFlagCase& c : cases) {
        // The first button of each box is its default; press it.
        const Button first = c.buttons.testFlag(QMessageBox::Ok)      ? QMessageBox::Ok
                             : c.buttons.testFlag(QMessageBox::Abort) ? QMessageBox::Abort
                                                                      : QMessageBox::Yes;
        std::unique_ptr<TSeen> seen(AnswerNextBox(first));
        MsgBox(QStringLiteral("Treść ąę"), c.flags);
        // The flags are streamed into each check so that a failure names the row of the table it
        // came from.
        EXPECT_EQ(seen->icon, c.icon) << c.flags;
        EXPECT_EQ(seen->buttons, c.buttons) << c.flags;
        EXPECT_EQ(seen->defaultButton, first) << c.flags;
        EXPECT_EQ(seen->caption, "Zelmora") << c.flags;
        EXPECT_EQ(seen->text, QStringLiteral("Treść ąę")) << c.flags;
    }
}

TEST(MessageBoxes, EachButtonGivesItsAnswer) {
    struct Case {
        int flags;
        Button press;
        int answer;
    };
    // Each row presses a button that its flags put in the box. The same button must give the same
    // id whatever the set around it: Cancel answers kIdCancel under 1, 35 and 5 alike.
    const Case cases[] = {
        {0, QMessageBox::Ok, kIdOk},          {1, QMessageBox::Ok, kIdOk},
        {1, QMessageBox::Cancel, kIdCancel},  {2, QMessageBox::Abort, kIdAbort},
        {2, QMessageBox::Retry, kIdRetry},    {2, QMessageBox::Ignore, kIdIgnore},
        {35, QMessageBox::Yes, kIdYes},       {35, QMessageBox::No, kIdNo},
        {35, QMessageBox::Cancel, kIdCancel}, {36, QMessageBox::No, kIdNo},
        {52, QMessageBox::Yes, kIdYes},       {5, QMessageBox::Retry, kIdRetry},
        {5, QMessageBox::Cancel, kIdCancel},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TSeen> seen(AnswerNextBox(c.press));
        EXPECT_EQ(MsgBox(QStringLiteral("?"), c.flags), c.answer) << c.flags << " " << c.press;
    }
}

TEST(MessageBoxes, EscapeAnswersCancelWhereTheBoxHasIt) {
    struct Case {
        int flags;
        int answer;
    };
    // A box with Cancel answers Cancel; a box of one button that button; a
    // Yes/No box No.
    const Case cases[] = {{35, kIdCancel}, {1, kIdCancel}, {16, kIdOk}, {36, kIdNo}};
    for (const Case& c : cases) {
        // NoButton selects the Escape branch of the handler, so no button is clicked and the box
        // itself has to settle the answer.
        std::unique_ptr<TSeen> seen(AnswerNextBox(QMessageBox::NoButton));
        EXPECT_EQ(MsgBox(QStringLiteral("?"), c.flags), c.answer) << c.flags;
    }
}

// A question whose first answer removes data names the safe answer as its
// default; Enter then gives that answer.
TEST(MessageBoxes, TheDefaultButtonFlagsPickTheSecondOrThirdButton) {
    struct Case {
        int flags;
        Button expected;
    } cases[] = {
        {kMbYesNo | kMbIconQuestion | kMbDefButton2, QMessageBox::No},
        {kMbYesNoCancel | kMbDefButton2, QMessageBox::No},
        {kMbYesNoCancel | kMbDefButton3, QMessageBox::Cancel},
        {kMbOkCancel | kMbDefButton2, QMessageBox::Cancel},
        {kMbYesNo | kMbDefButton3, QMessageBox::Yes},  // no third button: the first
        {kMbOk | kMbDefButton2, QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        // Here the expected button is also the one clicked, so the answer would prove nothing
        // about the default. The check rests on defaultButton, noted before the click.
        std::unique_ptr<TSeen> seen(AnswerNextBox(c.expected));
        MsgBox(QStringLiteral("?"), c.flags);
        EXPECT_EQ(seen->defaultButton, c.expected) << c.flags;
    }
    // Enter is sent without naming a button, so kIdNo can only come from the default having moved
    // from Yes to No.
    WhenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(MsgBox(QStringLiteral("?"), kMbYesNo | kMbDefButton2), kIdNo);
}

// The close question of a changed editor: its own button texts, Cancel by
// default, by Enter, Escape and the title-bar button.
TEST(MessageBoxes, TheSaveChangesQuestionDefaultsToCancel) {
    struct Case {
        Button press;  // NoButton: Escape
        int answer;
    } cases[] = {{QMessageBox::Save, kIdYes},
                 {QMessageBox::Discard, kIdNo},
                 {QMessageBox::Cancel, kIdCancel},
                 {QMessageBox::NoButton, kIdCancel}};
    // The answers use the Yes, No and Cancel ids although the buttons are Save, Discard and
    // Cancel: Save maps to kIdYes and Discard to kIdNo.
    for (const Case& c : cases) {
        std::unique_ptr<TSeen> seen(AnswerNextBox(c.press));
        EXPECT_EQ(AskSaveChanges(QStringLiteral("Zmiany?"), "Zapisz", "Porzuć", "Anuluj"), c.answer)
            << c.press;
        EXPECT_EQ(seen->defaultButton, QMessageBox::Cancel);
        EXPECT_EQ(seen->buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    WhenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(AskSaveChanges("?", "Zapisz", "Porzuć", "Anuluj"), kIdCancel);
    // Closing the widget stands in for the title-bar button, a path that involves neither a key
    // nor a click on a button.
    WhenModalShows([](QWidget* box) { box->close(); });
    EXPECT_EQ(AskSaveChanges("?", "Zapisz", "Porzuć", "Anuluj"), kIdCancel);
    // Captured by reference, which holds because AskSaveChanges returns only after the handler has
    // run and closed the box.
    QString texts;
    WhenModalShows([&texts](QWidget* modal) {
        auto* box = static_cast<QMessageBox*>(modal);
        // Joining the texts in a fixed order checks the pairing as well: two swapped captions
        // would change the joined string.
        texts = box->button(QMessageBox::Save)->text() + "|" +
                box->button(QMessageBox::Discard)->text() + "|" +
                box->button(QMessageBox::Cancel)->text();
        // Pressed only to end the blocking call; its answer is not looked at.
        ClickBoxButton(box, QMessageBox::Cancel);
    });
    AskSaveChanges("?", "Zapisz", "Porzuć", "Anuluj");
    EXPECT_EQ(texts, QStringLiteral("Zapisz|Porzuć|Anuluj"));
}

TEST(MessageBoxes, TheTitleBarButtonAnswersCancel) {
    WhenModalShows([](QWidget* box) { box->close(); });
    EXPECT_EQ(MsgBox(QStringLiteral("?"), 35), kIdCancel);
}

TEST(MessageBoxes, ArrowWhileOpenAndTheWaitCursorAgainAfterwards) {
    // This guard lives to the end of the test, so each pass of the loop starts under the wait
    // cursor and must find it back afterwards.
    TWaitCursor wait;
    ASSERT_EQ(ScreenCursor(), kWaitCursor);
    ASSERT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    using TShow = void (*)(const QString&);
    // The casts give the list a single element type and would pick the matching overload if a name
    // had several.
    for (TShow show : {TShow(&ErrorMsg), TShow(&WarnMsg), TShow(&NotifyMsg)}) {
        std::unique_ptr<TSeen> seen(AnswerNextBox(QMessageBox::Ok));
        show(QStringLiteral("Uwaga"));
        // Noted while the box was open. BlankCursor here would mean that the override had been
        // removed instead of replaced by an arrow.
        EXPECT_EQ(seen->cursor, Qt::ArrowCursor);
        EXPECT_EQ(ScreenCursor(), kWaitCursor);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
}

TEST(MessageBoxes, WaitCursorGuardsUseQtsOverrideCursor) {
    // The final null check means something only if no override cursor is left over from an earlier
    // test.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // Two nested guards, because Qt keeps override cursors on a stack: one left behind by
        // either guard would make the check after the block fail.
        TWaitCursor outer;
        TWaitCursor inner;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ScreenCursor(), kDefaultCursor);
}

TEST(MessageBoxes, CodeBelowTheWindowLayerShowsRealBoxes) {
    std::unique_ptr<TSeen> seen(AnswerNextBox(QMessageBox::Yes));
    EXPECT_EQ(translation::ShowMessageBox(u"Nadpisać plik?", translation::kMbYesNoQuestion),
              translation::kIdYes);
    // If no QMessageBox had come up, the record would still hold an empty text and NoIcon, so
    // these checks also prove that a real box was shown.
    EXPECT_EQ(seen->text, QStringLiteral("Nadpisać plik?"));
    EXPECT_EQ(seen->icon, QMessageBox::Question);
}

// Presses Enter, Escape or one of the named buttons in the next box; notes
// the captions and which button is the default.
struct TChoiceSeen {
    QStringList captions;
    QString defaultCaption;
    QString text;
};
// Separate from Button because the act and keep buttons are looked up by object name, not by a
// standard button value.
enum class TPress { Enter, Escape, Act, Keep, Close };
TChoiceSeen* AnswerNextChoice(TPress press) {
    auto* seen = new TChoiceSeen;
    WhenModalShows([seen, press](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen->text = box->text();
        // Captions are kept in the order buttons() returns them, and the test compares the list in
        // that order.
        for (QAbstractButton* button : box->buttons())
            seen->captions.push_back(button->text());
        if (QPushButton* def = box->defaultButton())
            seen->defaultCaption = def->text();
        switch (press) {
            case TPress::Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case TPress::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case TPress::Act:
                // The object names BAct and BKeep are what ties this handler to the box; renaming
                // them there means renaming them here.
                box->findChild<QPushButton*>("BAct")->click();
                break;
            case TPress::Keep:
                box->findChild<QPushButton*>("BKeep")->click();
                break;
            case TPress::Close:
                box->close();
                break;
        }
    });
    return seen;
}

// A question whose Yes replaces or drops data has No for Enter.
TEST(MessageBoxes, TheSecondButtonIsTheDefaultWhenTheFlagsSaySo) {
    struct Case {
        int flags;
        Button byDefault;
    };
    // The last row is the control: 52 without the default flag keeps Yes, while the same 52 with
    // it moves the default to No.
    const Case cases[] = {{kMbYesNo | kMbDefButton2, QMessageBox::No},
                          {52 | kMbDefButton2, QMessageBox::No},
                          {35 | kMbDefButton2, QMessageBox::No},
                          {1 | kMbDefButton2, QMessageBox::Cancel},
                          {52, QMessageBox::Yes}};
    for (const Case& c : cases) {
        std::unique_ptr<TSeen> seen(AnswerNextBox(c.byDefault));
        MsgBox(QStringLiteral("?"), c.flags);
        EXPECT_EQ(seen->defaultButton, c.byDefault) << c.flags;
    }
    WhenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    // The same rule through the translation layer, which has its own flag names and ids: Enter on
    // a Yes/No warning with kMbDefaultSecond must answer No.
    EXPECT_EQ(translation::ShowMessageBox(
                  u"Zastąpić plik?", translation::kMbYesNoWarning | translation::kMbDefaultSecond),
              translation::kIdNo);
}

// Named buttons: Enter, Escape and the title bar's button keep; only the
// act button acts.
TEST(MessageBoxes, AQuestionOfNamedButtonsKeepsUnlessTheActButtonIsPressed) {
    struct Case {
        TPress press;
        int answer;
    };
    const Case cases[] = {{TPress::Enter, kIdNo},
                          {TPress::Escape, kIdNo},
                          {TPress::Close, kIdNo},
                          {TPress::Keep, kIdNo},
                          {TPress::Act, kIdYes}};
    for (const Case& c : cases) {
        std::unique_ptr<TChoiceSeen> seen(AnswerNextChoice(c.press));
        EXPECT_EQ(
            translation::ShowChoiceBox(u"Pominąć plik products.dat?", translation::kMbYesNoWarning,
                                       u"Pomiń ten plik", u"Zatrzymaj"),
            c.answer)
            << static_cast<int>(c.press);
        // These hold for each way of closing, since the handler notes them before it acts: the act
        // button comes first, yet the keep button is the default.
        EXPECT_EQ(seen->captions, (QStringList{"Pomiń ten plik", "Zatrzymaj"}));
        EXPECT_EQ(seen->defaultCaption, "Zatrzymaj");
        EXPECT_EQ(seen->text, "Pominąć plik products.dat?");
    }
}

}  // namespace
