// Every field of every window that takes a number reads it by the
// description of what it keeps: the window is made as a command makes it
// (an editor on a new document), and each edit, editable box or spin box
// that shows a number carries a description (typed_number_field.h). Then a
// table of texts is typed key by key into each such field: the field keeps
// the text as typed, and the text is either kept exactly as the
// description reads it, or refused by the window's own OK (save) button
// with the reason in one box, the window open, the cursor back in the
// field and the refused text selected there, so that the correction typed
// next replaces it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "framework/core/ascii_text.h"
#include "framework/core/display_numbers.h"
#include "model/document_kind.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/number_spin_box.h"
#include "shell/toolkit/typed_number_field.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/new_document_of_kind.h"

namespace {

// The texts typed into every number field; the field's own least and
// greatest values are typed too.
const std::vector<std::string> kNumberTable = {
    "-7", "1e3", "1,23456", "12,345", "abc", "", "1 000 000 000 000", "7", "0,5",
};

// Whether the user can type into `control` of `window`: shown, or on a page
// of a stack the window shows another page of.
bool Reachable(QWidget* control, QWidget* window) {
    for (QWidget* at = control; at != nullptr && at != window; at = at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        const bool page =
            parent != nullptr && (qobject_cast<QStackedWidget*>(parent) != nullptr ||
                                  qobject_cast<QStackedLayout*>(parent->layout()) != nullptr);
        if (at->isHidden() && !page)
            return false;
    }
    return control->isEnabled();
}

std::string FieldName(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    return (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
           control->objectName().toStdString();
}

// Whether the edit is one of Qt's own inside a widget of its own (the
// calendar's year).
bool QtsOwn(const QLineEdit* edit) {
    for (const QObject* at = edit; at != nullptr; at = at->parent())
        if (at->objectName().startsWith(QLatin1String("qt_calendar")))
            return true;
    return false;
}

// Makes a number field the window's state keeps from the user (disabled or
// hidden until another control is set) one the user can type into, and
// gives the window back as it was when it goes.
class TFieldReached {
  public:
    TFieldReached(QLineEdit* edit, QWidget* window) {
        for (QWidget* at = edit; at != nullptr && at != window; at = at->parentWidget()) {
            QWidget* parent = at->parentWidget();
            const bool page =
                parent != nullptr && (qobject_cast<QStackedWidget*>(parent) != nullptr ||
                                      qobject_cast<QStackedLayout*>(parent->layout()) != nullptr);
            if (at->isHidden() && !page) {
                FShown.push_back(at);
                at->show();
            }
            if (!at->isEnabled() && at->testAttribute(Qt::WA_ForceDisabled)) {
                FEnabled.push_back(at);
                at->setEnabled(true);
            }
        }
    }
    ~TFieldReached() {
        for (QWidget* widget : FEnabled)
            widget->setEnabled(false);
        for (QWidget* widget : FShown)
            widget->hide();
    }
    TFieldReached(const TFieldReached&) = delete;
    TFieldReached& operator=(const TFieldReached&) = delete;

  private:
    std::vector<QWidget*> FShown;
    std::vector<QWidget*> FEnabled;
};

// The edits of the window a user types into: line edits and the edits of
// editable boxes and spin boxes, not those inside a grid of cells nor Qt's
// own. With `reached`, also the number fields the window's state keeps
// from the user, for TFieldReached.
std::vector<QLineEdit*> TypedEdits(QWidget* window, bool reached) {
    std::vector<QLineEdit*> edits;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        QWidget* owner = edit->parentWidget();
        TNumberField field;
        const bool typable = !edit->isReadOnly() && Reachable(edit, window);
        // A dialog the window made for itself is walked as a window of its
        // own.
        if (typable == reached || QtsOwn(edit) || edit->window() != window)
            continue;
        // A field kept read-only (a count moved by its arrows only) is not
        // typed into in any state.
        if (reached && (!NumberFieldOf(edit, field) || edit->isReadOnly()))
            continue;
        if (owner != nullptr && owner->objectName() == "BarBoard")
            continue;
        edits.push_back(edit);
    }
    return edits;
}

// Whether the field shows a number: its text reads as one, and it is no
// field of codes made of digits (a tax id, a PESEL, an account).
bool ShowsNumber(const QLineEdit* edit) {
    const QString text = edit->text();
    const QString name = edit->objectName();
    for (const char* code : {"NIP", "PESEL", "Account", "IDNo", "Phone", "Fax"})
        if (name.contains(QLatin1String(code)))
            return false;
    if (text.trimmed().isEmpty())
        return false;
    try {
        ReadTypedFloat(text.toStdString());
        return true;
    } catch (const ETypedNumber&) {
        return false;
    }
}

// What the field makes of `text`: its number, or the refusal.
struct TReading {
    bool Refused = false;
    double Value = 0.0;
};
TReading Expected(const QLineEdit* edit, const TNumberField& field, const std::string& text) {
    try {
        // A rate box takes the rate words too.
        if (edit->property("zelmoraRateWords").toBool())
            return {false, TextToTaxRate(text)};
        return {false, ReadFieldNumber(text, field).Value};
    } catch (const ETypedNumber&) {
        return {true, 0.0};
    }
}

// The button that keeps what the window shows: its OK, Save or the like,
// else its default button; null for a window without one (a list).
QAbstractButton* AcceptButton(QWidget* window) {
    for (const char* name : {"BOK", "BSave", "BCreate", "BPrint", "BStart"}) {
        auto* button = window->findChild<QAbstractButton*>(name);
        if (button != nullptr && button->window() == window && button->isVisibleTo(window) &&
            button->isEnabled())
            return button;
    }
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisibleTo(window) && button->isEnabled())
            return button;
    return nullptr;
}

// Types `text` over the field's text key by key, as a user does: what a
// field's own check of each key drops never reaches the field.
void TypeOver(QWidget* window, QWidget* control, QLineEdit* edit, const std::string& text) {
    ShowPagesHolding(control);
    QApplication::setActiveWindow(window);
    control->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    if (text.empty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, QString::fromStdString(text));
}

class NumberFieldsEveryWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        settings_.ConfigureSMTP = true;
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }

    // Types each text of the table into every number field of the shown
    // window and notes what went wrong.
    void TypeTable(const std::string& name, QWidget* window, TOtherModalsCloser& watch,
                   std::vector<std::string>& faults, int& fields) {
        QAbstractButton* accept = AcceptButton(window);
        // The fields the user can type into as the window opens, then those
        // its state keeps from the user until another control is set (the
        // discount of all products, an amount of a fund), made reachable.
        std::vector<QLineEdit*> edits = TypedEdits(window, false);
        const size_t typable = edits.size();
        for (QLineEdit* edit : TypedEdits(window, true))
            edits.push_back(edit);
        for (size_t at = 0; at < edits.size(); ++at) {
            QLineEdit* edit = edits[at];
            std::optional<TFieldReached> reached;
            if (at >= typable)
                reached.emplace(edit, window);
            // A plain spin box drops the keys that make no number of its
            // range ("1e3" becomes 13).
            if (auto* spin = qobject_cast<QSpinBox*>(edit->parentWidget());
                spin != nullptr && qobject_cast<TNumberSpinBox*>(spin) == nullptr) {
                faults.push_back(name + ": " + FieldName(spin) +
                                 " is a spin box that drops typed keys");
                continue;
            }
            TNumberField field;
            if (!NumberFieldOf(edit, field)) {
                if (ShowsNumber(edit))
                    faults.push_back(name + ": " + FieldName(edit) + " shows the number \"" +
                                     edit->text().toStdString() +
                                     "\" but has no description of what it keeps");
                continue;
            }
            ++fields;
            QWidget* control = edit;
            if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()))
                control = combo;
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                control = spin;
            // The field shows what it showed before, at the end: the window
            // closes without a question about a change.
            const QString original = edit->text();
            struct TRestore {
                QLineEdit* edit;
                QString text;
                ~TRestore() { edit->setText(text); }
            } restore{edit, original};
            bool returnTyped = false;
            std::vector<std::string> texts = kNumberTable;
            texts.push_back(TrimTrailingZeros(FormatNumber(field.Max, field.Places, true)));
            texts.push_back(TrimTrailingZeros(FormatNumber(field.Min, field.Places, true)));
            for (const std::string& text : texts) {
                const std::string where = name + ": " + FieldName(control) + " [" + text + "]";
                TypeOver(window, control, edit, text);
                if (edit->text().toStdString() != text) {
                    faults.push_back(where + " shows \"" + edit->text().toStdString() +
                                     "\" as it is typed");
                    continue;
                }
                const TReading expected = Expected(edit, field, text);
                // One box naming the text, the window open, the cursor back
                // in the field (the window's own focus: the box may leave
                // another window active on a screen without a window
                // manager) and the text selected there.
                const auto refusedThere = [&](const std::string& by) {
                    if (watch.Boxes.size() != 1) {
                        faults.push_back(where + ": " + by + " gave " +
                                         std::to_string(watch.Boxes.size()) +
                                         " boxes, where one says why it was refused");
                        return;
                    }
                    if (watch.Boxes.front().find(TrimAsciiBlanks(text)) == std::string::npos)
                        faults.push_back(
                            where + ": the box does not name the text: " + watch.Boxes.front());
                    if (window->focusWidget() != edit && window->focusWidget() != control)
                        faults.push_back(where + ": the cursor is not back in the field after " +
                                         by);
                    if (edit->text().toStdString() != text ||
                        (!text.empty() && edit->selectedText() != edit->text()))
                        faults.push_back(where + ": the refused text is not left selected after " +
                                         by);
                };
                // Away from the field first, as Tab takes the cursor to the
                // button. A field checked when it is left (a price) may
                // refuse here already, once.
                watch.Boxes.clear();
                window->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                const bool refusedWhenLeft = !watch.Boxes.empty();
                if (!expected.Refused) {
                    if (refusedWhenLeft)
                        faults.push_back(where + " was refused when the field was left");
                    // An empty field whose value follows from another (a
                    // price) takes that one.
                    if (text.empty() && field.Empty == TEmptyNumber::NotGiven)
                        continue;
                    if (!TypedNumberAccepted(edit))
                        faults.push_back(where + " was refused, though its field takes it");
                    else if (FieldNumber(edit) != expected.Value)
                        faults.push_back(where + " was not kept exactly as typed");
                    else if (auto* spin = qobject_cast<QSpinBox*>(control);
                             spin != nullptr && spin->value() != expected.Value)
                        faults.push_back(where + " gives the spin box another value");
                    continue;
                }
                if (refusedWhenLeft)
                    refusedThere("leaving the field");
                // The window's own button refuses it; a window without one
                // (a picker that takes the value back as it is) by the
                // check that button would make.
                watch.Boxes.clear();
                QApplication::setActiveWindow(window);
                bool refused = true;
                if (accept != nullptr)
                    accept->click();
                else
                    refused = !TypedNumberAccepted(edit);
                if (!window->isVisible() || !refused) {
                    faults.push_back(where + " was taken by " +
                                     (accept != nullptr ? FieldName(accept) : "the check") +
                                     ", though its field refuses it");
                    if (!window->isVisible())
                        return;
                    continue;
                }
                refusedThere(accept != nullptr ? FieldName(accept) : "the check");
                // Return in the field ends the edit (a field checked when it
                // is left refuses there) and would press the window's default
                // button, whose save checks the field again: still one box,
                // the window open (once per field; the button is pressed
                // after a moment).
                if (returnTyped)
                    continue;
                returnTyped = true;
                watch.Boxes.clear();
                TypeOver(window, control, edit, text);
                QTest::keyClick(edit, Qt::Key_Return);
                QTest::qWait(150);
                if (!window->isVisible()) {
                    faults.push_back(where + " was taken by Return in the field");
                    return;
                }
                refusedThere("Return in the field");
            }
        }
    }
};

TEST_F(NumberFieldsEveryWindow, EveryNumberFieldKeepsWhatIsTypedOrRefusesItWhereItWasTyped) {
    std::vector<std::string> faults;
    int walked = 0;
    int fields = 0;
    for (const auto& [name, make] : EveryWindow()) {
        SCOPED_TRACE(name);
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
        if (window == nullptr)
            continue;
        if (!window->isWindow())
            continue;
        TOtherModalsCloser opening(window.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            continue;
        ++walked;
        TypeTable(name, window.get(), opening, faults, fields);
        window->hide();
    }
    // Every kind's editor, opened as the new-document command opens it.
    for (TDocumentKind docKind : kAllDocumentKinds) {
        const int kind = static_cast<int>(StoredKind(docKind));
        const std::string name =
            DocumentEditorClass(docKind) + " (kind " + std::to_string(kind) + ")";
        WhenModalShows([&](QWidget* window) {
            TOtherModalsCloser opening(window);
            QApplication::setActiveWindow(window);
            if (QTest::qWaitForWindowActive(window)) {
                ++walked;
                TypeTable(name, window, opening, faults, fields);
            }
            window->close();
        });
        NewDocumentOfKind(docKind);
    }
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_GT(walked, 40);
    // The settings' rates, discount, port and font size, the product's and
    // customer's fields, the dialogs' rates, discounts, funds and amounts.
    EXPECT_GE(fields, 15);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
