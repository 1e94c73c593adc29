// An Alt combination runs its menu command, its button's mnemonic or its
// shortcut, or does nothing: it never types its letter into the focused
// field, whatever kind of field that is.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "shell/toolkit/gui_application.h"
#include "windows/gui_test_support.h"

namespace {

// The text is read through the field's own accessor, since the four widgets share no common one.
struct TField {
    const char* name;
    QWidget* widget;
    std::function<QString()> text;
};

// Every field gets the same keys: first combinations that no action or button claims, then the two
// that have a meaning, Alt+P for the action and Alt+Z for the button's mnemonic. The text must be
// unchanged after both rounds.
TEST(AltKeys, AnAltCombinationWithoutACommandTypesNothingInAnyField) {
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit("FV/3/12/2026");
    auto* memo = new QPlainTextEdit("ul. Długa 5");
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setEditText("Przelew");
    auto* spin = new QSpinBox;
    spin->setValue(12);
    auto* save = new QPushButton("&Zapisz");
    // The widgets were made without a parent; the layout hands them to the window, which then
    // deletes them.
    for (QWidget* widget : std::initializer_list<QWidget*>{line, memo, combo, spin, save})
        layout->addWidget(widget);
    int saved = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saved; });
    auto* print = new QAction(&window);
    print->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    // The action sits in no menu, so its shortcut works only once the action is added to a widget.
    window.addAction(print);
    int printed = 0;
    QObject::connect(print, &QAction::triggered, [&] { ++printed; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const TField fields[] = {
        {"line", line, [&] { return line->text(); }},
        {"memo", memo, [&] { return memo->toPlainText(); }},
        {"combo", combo, [&] { return combo->currentText(); }},
        {"spin", spin, [&] { return spin->text(); }},
    };
    for (const TField& field : fields) {
        SCOPED_TRACE(field.name);
        field.widget->setFocus(Qt::TabFocusReason);
        // Keys go to the widget that really holds the focus, which may differ from the field when
        // the field passes its focus on.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (auto* edit = qobject_cast<QLineEdit*>(focused))
            edit->end(false);
        memo->moveCursor(QTextCursor::End);
        // Taken before the first key and compared twice, so a letter let through by either round
        // shows up as a difference.
        const QString before = field.text();
        QTest::keyClick(focused, Qt::Key_D, Qt::AltModifier);
        QTest::keyClick(focused, Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier);
        QTest::keyClick(focused, Qt::Key_7, Qt::AltModifier);
        EXPECT_EQ(field.text().toStdString(), before.toStdString());
        // The combinations that stand for something still run it.
        const int savedBefore = saved;
        // The counters run on across the fields, so each round compares with its own start: in the
        // second field printed goes from 1 to 2.
        const int printedBefore = printed;
        QTest::keyClick(focused, Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(printed, printedBefore + 1);
        QTest::keyClick(focused, Qt::Key_Z, Qt::AltModifier);
        // A mnemonic shows the button pressed first and emits clicked a moment later, hence the
        // wait; the action above is triggered at once.
        EXPECT_TRUE(WaitUntil([&] { return saved == savedBefore + 1; }));
        EXPECT_EQ(field.text().toStdString(), before.toStdString());
        field.widget->setFocus(Qt::TabFocusReason);
    }
    // Plain typing, and a third-level character that a keyboard reports
    // with Alt, still type.
    line->setFocus(Qt::TabFocusReason);
    line->end(false);
    QTest::keyClick(line, Qt::Key_D);
    // Built by hand because keyClick works out the text from the key, while this event must carry
    // a character other than the key's own. The line ends as its first text, then d, then ą.
    QKeyEvent third(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, QString::fromUtf8("ą"));
    QApplication::sendEvent(line, &third);
    EXPECT_EQ(line->text().toStdString(), "FV/3/12/2026dą");
    SaveScreenshot(&window, "alt_keys_fields");
}

// In these cases a key is dropped when Alt is held without Ctrl and the text is the key's own
// character, in either case or from the keypad. Key_A with the text "a" would fit that pattern,
// but with "ą" it is kept, as is Key_Q giving "@". Ctrl with Alt is kept, and so is a key without
// text, such as Alt+Down.
TEST(AltKeys, WhatTheApplicationDrops) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool dropped;
    } cases[] = {
        {Qt::Key_D, Qt::AltModifier, "d", true},
        {Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier, "D", true},
        {Qt::Key_5, Qt::AltModifier | Qt::KeypadModifier, "5", true},
        {Qt::Key_D, Qt::NoModifier, "d", false},
        {Qt::Key_D, Qt::ShiftModifier, "D", false},
        {Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, "d", false},
        {Qt::Key_A, Qt::AltModifier, "ą", false},
        {Qt::Key_Q, Qt::AltModifier, "@", false},
        {Qt::Key_Down, Qt::AltModifier, "", false},
    };
    for (const auto& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
        EXPECT_EQ(IsUnclaimedAltCharacter(event), c.dropped) << c.text << " " << c.modifiers;
    }
}

}  // namespace
