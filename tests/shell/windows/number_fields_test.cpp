// The shared number fields of the windows: a spin box keeps what is typed
// as typed and the window's check refuses what it cannot take; a field is
// refused once per typed value; the check of a whole window reaches fields
// on pages behind others and passes over those nobody can type into.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "framework/core/number_field.h"
#include "shell/toolkit/number_spin_box.h"
#include "shell/toolkit/typed_number_field.h"
#include "support/comma_locale.h"
#include "windows/gui_test_support.h"

namespace {

// Notes and closes every message box that comes up.
class TBoxes : public TMessageBoxWatch {
  public:
    TBoxes() : TMessageBoxWatch([](QMessageBox* box) { box->accept(); }) {}
};

// A dialog with a spin box of 0 to 50 and a line edit, as the margins
// dialog has.
class TSpinDialog : public QDialog {
  public:
    TSpinDialog() {
        Spin = new TNumberSpinBox(this);
        Spin->setObjectName("Spin");
        Spin->setRange(0, 50);
        Spin->setValue(15);
        Other = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Spin);
        layout->addWidget(Other);
    }
    QLineEdit* SpinEdit() const { return Spin->findChild<QLineEdit*>(); }
    TNumberSpinBox* Spin;
    QLineEdit* Other;
};

// Types `text` over the spin box's text, key by key.
void TypeOver(TSpinDialog& dialog, const QString& text) {
    // A box closed before may leave no window active on a screen without a
    // window manager.
    QApplication::setActiveWindow(&dialog);
    dialog.Spin->setFocus(Qt::TabFocusReason);
    dialog.SpinEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(dialog.SpinEdit(), Qt::Key_Backspace);
    else
        QTest::keyClicks(dialog.SpinEdit(), text);
}

TEST(NumberSpinBox, WhatIsTypedStaysAsTypedAndTheCheckRefusesWhatTheBoxCannotTake) {
    TSpinDialog dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // A plain spin box drops the keys that make no number of its range:
    // "1e3" became 13, "-7" 7, "500" 50.
    for (const char* typed : {"1e3", "-7", "500", "abc", "", "12,5", "1 000 000 000 000"}) {
        SCOPED_TRACE(typed);
        TypeOver(dialog, typed);
        EXPECT_EQ(dialog.SpinEdit()->text(), typed);
        // Enter refuses it there, once, and neither Enter nor leaving the
        // box puts the last value back.
        {
            TBoxes boxes;
            QTest::keyClick(dialog.SpinEdit(), Qt::Key_Return);
            ASSERT_EQ(boxes.Texts.size(), 1u);
            EXPECT_NE(boxes.Texts[0].find(typed), std::string::npos) << boxes.Texts[0];
            EXPECT_EQ(dialog.SpinEdit()->selectedText(), typed);
        }
        dialog.Other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(dialog.SpinEdit()->text(), typed);
        // The window's check: one box with the reason and the form, the
        // cursor back in the box with the text selected.
        TBoxes boxes;
        EXPECT_FALSE(NumberFieldsAccepted(&dialog));
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_NE(boxes.Texts[0].find(typed), std::string::npos) << boxes.Texts[0];
        EXPECT_NE(boxes.Texts[0].find("The field takes a whole number from 0 to 50."),
                  std::string::npos)
            << boxes.Texts[0];
        EXPECT_EQ(dialog.focusWidget(), dialog.Spin);
        EXPECT_EQ(dialog.SpinEdit()->selectedText(), typed);
        EXPECT_EQ(dialog.SpinEdit()->text(), typed);
    }
    // A whole number of the range is the value, the least and the greatest
    // too, blanks around it allowed.
    struct TCase {
        const char* typed;
        int value;
    };
    for (const TCase& c : {TCase{"42", 42}, TCase{"0", 0}, TCase{"50", 50}, TCase{" 7 ", 7}}) {
        SCOPED_TRACE(c.typed);
        TypeOver(dialog, c.typed);
        dialog.Other->setFocus(Qt::TabFocusReason);
        TBoxes boxes;
        EXPECT_TRUE(NumberFieldsAccepted(&dialog));
        EXPECT_TRUE(boxes.Texts.empty());
        EXPECT_EQ(dialog.Spin->value(), c.value);
    }
}

// Checks the edit when Enter confirms it (and keeps the key), as the
// product window's prices are confirmed.
class TConfirmOnEnter : public QObject {
  public:
    explicit TConfirmOnEnter(QLineEdit* edit) : QObject(edit), FEdit(edit) {
        edit->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FEdit && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            TypedNumberAccepted(FEdit);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* FEdit;
};

// A field checked when Enter confirms it and when it is left is refused
// once: the box taking the focus leaves the field, which would check it
// again.
TEST(TypedNumberField, OneTypedValueGetsOneRefusal) {
    QDialog dialog;
    auto* price = new QLineEdit(&dialog);
    auto* other = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(price);
    layout->addWidget(other);
    SetNumberField(price, TNumberField{0.0, 1000.0, 4, TNumberUnit::Plain, TEmptyNumber::Zero});
    QObject::connect(price, &QLineEdit::editingFinished, price,
                     [price] { TypedNumberAccepted(price); });
    new TConfirmOnEnter(price);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    price->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(price, "-0,1234");
    TBoxes boxes;
    QTest::keyClick(price, Qt::Key_Return);
    WaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0].rfind("\"-0,1234\" is less than", 0), 0u) << boxes.Texts[0];
    EXPECT_EQ(price->selectedText(), "-0,1234");
    // The same text refused again when the user acts again.
    boxes.Texts.clear();
    EXPECT_FALSE(TypedNumberAccepted(price));
    EXPECT_EQ(boxes.Texts.size(), 1u);
}

// A field shows the number its description keeps as the description says:
// a count grouped by thousands, a number that names something (a port) as
// it is typed, and each reads back as itself.
TEST(TypedNumberField, AFieldShowsAPortAsTypedAndACountGrouped) {
    TCommaLocale comma;
    const TNumberField port{
        1.0, 65535.0, 0, TNumberUnit::Plain, TEmptyNumber::Refused, TNumberWords::None, false};
    const TNumberField count{0.0, 1e9, 0, TNumberUnit::Plain, TEmptyNumber::Refused};
    const struct {
        const TNumberField* Field;
        const char* Shown;
    } cases[] = {{&port, "2526"}, {&count, "2 526"}};
    for (const auto& c : cases) {
        QLineEdit edit;
        SetNumberField(&edit, *c.Field);
        ShowFieldNumber(&edit, 2526.0);
        EXPECT_EQ(edit.text().toStdString(), c.Shown);
        EXPECT_TRUE(TypedNumberAccepted(&edit));
        EXPECT_EQ(FieldNumber(&edit), 2526.0);
    }
}

// The window's check reaches a field on a tab behind another and brings it
// to the front; a disabled or hidden field, which nobody can correct, is
// passed over.
TEST(TypedNumberField, TheWindowsCheckRevealsAFieldBehindAnotherPage) {
    QDialog dialog;
    auto* tabs = new QTabWidget(&dialog);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, "1");
    tabs->addTab(second, "2");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    const TNumberField field{1.0, 65535.0, 0, TNumberUnit::Plain, TEmptyNumber::Refused};
    auto* disabled = new QLineEdit("abc", first);
    SetNumberField(disabled, field);
    disabled->setEnabled(false);
    auto* hidden = new QLineEdit("abc", first);
    SetNumberField(hidden, field);
    hidden->hide();
    auto* behind = new QLineEdit("1e3", second);
    SetNumberField(behind, field);
    new QVBoxLayout(second);
    second->layout()->addWidget(behind);
    dialog.show();
    tabs->setCurrentWidget(first);
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    TBoxes boxes;
    EXPECT_FALSE(NumberFieldsAccepted(&dialog));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("\"1e3\""), std::string::npos) << boxes.Texts[0];
    EXPECT_EQ(tabs->currentWidget(), second);
    EXPECT_EQ(dialog.focusWidget(), behind);
    behind->setText("1000");
    boxes.Texts.clear();
    EXPECT_TRUE(NumberFieldsAccepted(&dialog));
    EXPECT_TRUE(boxes.Texts.empty());
}

}  // namespace
