// Return presses only a button the user chose: in every window of the
// program (the settings window on each of its pages, the dialogs windows
// make for themselves and every kind's document editor, opened as the
// new-document command opens it), Return pressed in each of its text,
// number and date fields in turn presses no button but the window's
// declared default (the one it calls setDefault(true) on before it is
// shown), and the window stays open unless that button closed it. Qt
// would press a button it picked itself as the window was shown (the
// seller panel's "Default" of the invoice editor, which replaces the
// seller without a question). Besides, on a window made here: the focused
// button takes Return and Space, and Qt's own dialogs keep Qt's rule.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "model/document_kind.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/new_document_of_kind.h"

namespace return_presses_chosen_button_test {

// The default buttons each dialog declared: those that are default when it
// is first shown, before Qt picks one of its own (a kept window, as the
// editors are, keeps Qt's pick for its later showings).
class TDeclaredDefaults : public QObject {
  public:
    TDeclaredDefaults() { QApplication::instance()->installEventFilter(this); }
    ~TDeclaredDefaults() override { QApplication::instance()->removeEventFilter(this); }
    TDeclaredDefaults(const TDeclaredDefaults&) = delete;
    TDeclaredDefaults& operator=(const TDeclaredDefaults&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched);
                dialog != nullptr && dialog->isWindow() && FDeclared.count(dialog) == 0) {
                std::set<const QAbstractButton*>& declared = FDeclared[dialog];
                for (const QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->isDefault() && button->window() == dialog)
                        declared.insert(button);
                QObject::connect(dialog, &QObject::destroyed, this,
                                 [this, dialog] { FDeclared.erase(dialog); });
            }
        return false;
    }
    const std::set<const QAbstractButton*>& Of(const QWidget* window) { return FDeclared[window]; }

  private:
    std::map<const QWidget*, std::set<const QAbstractButton*>> FDeclared;
};

// The fields of `window` a user types text, numbers or dates into and can
// reach by keys: one-line fields (read-only ones too: the focus stops
// there), spin boxes and date fields.
std::vector<QWidget*> TypedFields(QWidget* window) {
    std::vector<QWidget*> fields;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled() || control->window() != window ||
            (control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        const bool line = qobject_cast<QLineEdit*>(control) != nullptr &&
                          qobject_cast<QAbstractSpinBox*>(control->parentWidget()) == nullptr;
        if (line || qobject_cast<QAbstractSpinBox*>(control) != nullptr)
            fields.push_back(control);
    }
    return fields;
}

std::string ControlName(const QWidget* control) {
    QString name = control->objectName();
    if (name.isEmpty() || name.startsWith("qt_"))
        if (const QWidget* parent = control->parentWidget())
            name = parent->objectName() + "/" + name;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        name += " \"" + button->text() + "\"";
    return name.toStdString();
}

class ReturnPressesChosenButton : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        settings_.ConfigureSMTP = true;
        translation::LoadDocLanguages(MyApp()->GetDataDirectory());
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }

    static bool ShowActive(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window) && window->isVisible();
    }

    // Presses Return in each field of `window` in turn and notes each
    // button it pressed that the window did not declare its default, and
    // each closing that no declared default did. `reopen` shows the window
    // again after such a closing (false: it cannot be, the walk ends).
    void WalkFields(const std::string& name, QWidget* window, const std::function<bool()>& reopen,
                    std::vector<std::string>& faults) {
        const std::set<const QAbstractButton*> declared = Declared.Of(window);
        std::vector<const QAbstractButton*> pressed;
        QObject watch;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->window() == window)
                QObject::connect(button, &QAbstractButton::clicked, &watch,
                                 [&pressed, button] { pressed.push_back(button); });
        const std::vector<QWidget*> fields = TypedFields(window);
        std::vector<QPointer<QWidget>> kept(fields.begin(), fields.end());
        for (const QPointer<QWidget>& field : kept) {
            if (!window->isVisible() && !reopen())
                return;
            if (field == nullptr || !field->isVisible() || !field->isEnabled())
                continue;
            const std::string where = name + "/" + ControlName(field);
            field->setFocus(Qt::TabFocusReason);
            if (!field->hasFocus())
                continue;
            pressed.clear();
            QTest::keyClick(field, Qt::Key_Return);
            QApplication::processEvents();
            ++Checked;
            bool declaredPressed = false;
            for (const QAbstractButton* button : pressed) {
                if (declared.count(button) != 0) {
                    declaredPressed = true;
                    continue;
                }
                faults.push_back(where + ": Return pressed " + ControlName(button));
                Reachable.insert(name + ": " + ControlName(button));
            }
            if (!window->isVisible() && !declaredPressed)
                faults.push_back(where + ": Return closed the window");
        }
    }

    TDeclaredDefaults Declared;
    int Checked = 0;
    std::set<std::string> Reachable;
};

TEST_F(ReturnPressesChosenButton, ReturnInAnyFieldOfAnyWindowPressesOnlyItsDeclaredDefault) {
    std::vector<std::string> faults;
    std::vector<std::string> walked;
    for (const auto& [name, make] : EveryWindow()) {
        SCOPED_TRACE(name);
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
        if (window == nullptr || !window->isWindow() ||
            qobject_cast<QDialog*>(window.get()) == nullptr)
            continue;
        TOtherModalsCloser opening(window.get());
        if (!ShowActive(window.get()))
            continue;
        walked.push_back(name);
        WalkFields(
            name, window.get(), [&] { return ShowActive(window.get()); }, faults);
        window->hide();
    }
    // Every kind's editor, opened as the new-document command opens it.
    for (TDocumentKind kind : kAllDocumentKinds) {
        const std::string name = DocumentEditorClass(kind) + " (kind " +
                                 std::to_string(static_cast<int>(StoredKind(kind))) + ")";
        WhenModalShows([&](QWidget* window) {
            TOtherModalsCloser opening(window);
            QApplication::setActiveWindow(window);
            if (QTest::qWaitForWindowActive(window)) {
                walked.push_back(name);
                WalkFields(
                    name, window, [] { return false; }, faults);
            }
            window->close();
        });
        NewDocumentOfKind(kind);
    }
    std::string names;
    for (const std::string& name : walked)
        names += name + " ";
    std::cout << "walked " << walked.size() << " windows: " << names << "\n";
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    std::string reachable;
    for (const std::string& line : Reachable)
        reachable += line + "\n";
    EXPECT_GT(walked.size(), 100U);
    EXPECT_GT(Checked, 200);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n"
                                << all << "buttons Return reached:\n"
                                << reachable;
}

// A dialog of the program with a field and a button that changes data,
// and, when told, a declared default after them.
struct TSmallDialog {
    explicit TSmallDialog(bool withDefault) {
        auto* column = new QVBoxLayout(&Dialog);
        Field = new QLineEdit(&Dialog);
        Replace = new QPushButton("Replace", &Dialog);
        column->addWidget(Field);
        column->addWidget(Replace);
        if (withDefault) {
            Ok = new QPushButton("OK", &Dialog);
            Ok->setDefault(true);
            column->addWidget(Ok);
            QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
        }
        QObject::connect(Replace, &QPushButton::clicked, [this] { ++Replaced; });
        Dialog.show();
        QApplication::setActiveWindow(&Dialog);
        Active = QTest::qWaitForWindowActive(&Dialog);
    }
    QDialog Dialog;
    QLineEdit* Field = nullptr;
    QPushButton* Replace = nullptr;
    QPushButton* Ok = nullptr;
    int Replaced = 0;
    bool Active = false;
};

TEST(ReturnPressesChosenButtonRule, TheFocusedButtonOrTheDeclaredDefaultOrNothing) {
    {
        // No default declared: Return in the field presses nothing, also
        // after the focus passed over the button.
        TSmallDialog made(false);
        ASSERT_TRUE(made.Active);
        made.Field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(made.Field, Qt::Key_Return);
        made.Replace->setFocus(Qt::TabFocusReason);
        made.Field->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(made.Field, Qt::Key_Return);
        EXPECT_EQ(made.Replaced, 0);
        EXPECT_TRUE(made.Dialog.isVisible());
        // The focused button takes Return and Space.
        made.Replace->setFocus(Qt::TabFocusReason);
        QTest::keyClick(made.Replace, Qt::Key_Return);
        EXPECT_EQ(made.Replaced, 1);
        QTest::keyClick(made.Replace, Qt::Key_Space);
        EXPECT_EQ(made.Replaced, 2);
    }
    {
        // A declared default: Return in the field presses it alone, also
        // after the focus passed over the other button.
        TSmallDialog made(true);
        ASSERT_TRUE(made.Active);
        made.Replace->setFocus(Qt::TabFocusReason);
        made.Field->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(made.Field, Qt::Key_Return);
        EXPECT_EQ(made.Replaced, 0);
        EXPECT_EQ(made.Dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(made.Dialog.isVisible());
    }
}

TEST(ReturnPressesChosenButtonRule, QtsOwnDialogsKeepQtsRule) {
    // A message box presses its default answer.
    QMessageBox box(QMessageBox::Question, "Box", "Remove?", QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::No));
    // An input dialog takes its value by Return in its field (its OK is
    // Qt's pick).
    QInputDialog input;
    input.setTextValue("7");
    input.show();
    QApplication::setActiveWindow(&input);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&input));
    auto* field = input.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(input.result(), QDialog::Accepted);
}

}  // namespace return_presses_chosen_button_test
