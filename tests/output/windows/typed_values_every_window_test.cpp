// Every field of every window that takes a typed value of a kind that is no
// number (a date, a bank account, a VAT ID, a PESEL, an e-mail address) is
// read by its kind's one reader: the window is made as a command makes it
// (an editor on a new document of each kind), its fields are found by the
// kind each is given (typed_value_field.h), and every date field and every
// field named for an account, an identifier or an address must carry one.
// Then the kind's table of texts (no value of the kind, out of its range,
// empty, the smallest and largest valid, with blanks) is typed key by key
// into each: a text the kind keeps is kept as typed (without the blanks
// around it) and nothing refuses it; a text it refuses is refused by the
// window's own OK (save) button in one box that names it, the window open,
// the cursor back in the field and the text as typed selected there, and
// so by Return in the field, which goes on to no default button; a
// text whose check fails is asked about once, naming it, and "No" leaves
// the cursor there with the text.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "editors/date_frame_ex.h"
#include "every_window.h"
#include "model/document_kind.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/typed_value_field.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/new_document_of_kind.h"

namespace {

// The texts typed into every field of each kind.
const std::map<TValueKind, std::vector<std::string>>& KindTable() {
    static const std::map<TValueKind, std::vector<std::string>> table = {
        {TValueKind::Date,
         {"31.02.2026", "32.12.2026", "31.12.1899", "1.1.10000", "jutro", "", "01.01.1900",
          "31.12.9999", " 15.12.2026 "}},
        {TValueKind::BankAccount,
         {"12345", "", "61 1090 1014 0000 0712 1981 2874", "PL61109010140000071219812874",
          " DE89 3704 0044 0532 0130 00 "}},
        {TValueKind::VatId, {"1234567890", "", " 856-734-62-15 ", "DE123456789", "8567346215"}},
        {TValueKind::Pesel, {"44051401358", "", "44051401359", " 02070803628 "}},
        {TValueKind::Email,
         {"jan@", "jan kowalski@example.com", "", " jan@example.com ", "a@b.pl"}},
    };
    return table;
}

// The names that tell a field holds a value of one of the kinds.
bool NamedForAKind(const QLineEdit* edit) {
    QString name = edit->objectName();
    if (const QWidget* parent = edit->parentWidget();
        parent != nullptr && qobject_cast<const QComboBox*>(parent) != nullptr)
        name = parent->objectName();
    for (const char* part : {"NIP", "PESEL", "Account", "Email", "EFrom", "EReplyTo"})
        if (name.contains(QLatin1String(part)))
            return true;
    return false;
}

// Whether the edit is a date frame's.
bool DateFrameEdit(const QLineEdit* edit) {
    const QWidget* parent = edit->parentWidget();
    if (const auto* frame = dynamic_cast<const TTDateFrame*>(parent))
        return frame->EDate == edit;
    if (const auto* frame = dynamic_cast<const TDateFrameEx*>(parent))
        return frame->EDate == edit;
    return false;
}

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

QAbstractButton* AcceptButton(QWidget* window) {
    for (const char* name : {"BOK", "BSave", "BCreate", "BStart"}) {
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

class TypedValuesEveryWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        settings_.ConfigureSMTP = true;
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }

    void TypeTable(const std::string& name, QWidget* window, TOtherModalsCloser& watch) {
        QAbstractButton* accept = AcceptButton(window);
        for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            if (edit->window() != window || edit->isReadOnly())
                continue;
            TValueKind kind = TValueKind::Date;
            bool emptyAllowed = true;
            if (!ValueFieldOf(edit, kind, emptyAllowed)) {
                if (DateFrameEdit(edit) || NamedForAKind(edit))
                    faults.push_back(name + ": " + FieldName(edit) +
                                     " holds a value of a kind but is read by no kind");
                continue;
            }
            if (!Reachable(edit, window))
                continue;
            ++fields;
            ++kinds[kind];
            QWidget* control = edit;
            if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()))
                control = combo;
            const QString original = edit->text();
            bool returnTyped = false;
            for (const std::string& text : KindTable().at(kind)) {
                const std::string where = name + ": " + FieldName(control) + " [" + text + "]";
                ShowPagesHolding(control);
                QApplication::setActiveWindow(window);
                control->setFocus(Qt::TabFocusReason);
                edit->selectAll();
                if (text.empty())
                    QTest::keyClick(edit, Qt::Key_Backspace);
                else
                    QTest::keyClicks(edit, QString::fromStdString(text));
                if (edit->text().toStdString() != text) {
                    faults.push_back(where + " shows \"" + edit->text().toStdString() +
                                     "\" as it is typed");
                    continue;
                }
                const TValueReading expected =
                    ReadTypedValue(kind, QString::fromStdString(text), emptyAllowed);
                const auto keptThere = [&](const std::string& by) {
                    if (watch.Boxes.size() != 1) {
                        faults.push_back(where + ": " + by + " gave " +
                                         std::to_string(watch.Boxes.size()) +
                                         " boxes, where one names the text");
                        return;
                    }
                    const std::string named = QString::fromStdString(text).trimmed().toStdString();
                    if (watch.Boxes.front().find(named) == std::string::npos)
                        faults.push_back(
                            where + ": the box does not name the text: " + watch.Boxes.front());
                    if (window->focusWidget() != edit && window->focusWidget() != control)
                        faults.push_back(where + ": the cursor is not back in the field after " +
                                         by);
                    if (edit->text().toStdString() != text ||
                        (!text.empty() && edit->selectedText() != edit->text()))
                        faults.push_back(where +
                                         ": the text is not left as typed and selected "
                                         "after " +
                                         by);
                };
                // Away from the field, as Tab takes the cursor on: a field
                // checked when it is left (a date) may refuse here, once.
                watch.Boxes.clear();
                window->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                const bool refusedWhenLeft = !watch.Boxes.empty();
                if (expected.Verdict != TValueVerdict::Refused) {
                    if (refusedWhenLeft)
                        faults.push_back(
                            where + " was refused when the field was left: " + watch.Boxes.front());
                    if (expected.Verdict == TValueVerdict::Kept) {
                        if (!TypedValueAccepted(edit))
                            faults.push_back(where + " was refused, though its kind keeps it");
                        // A date field shows the day it took in its own form.
                        else if (kind != TValueKind::Date &&
                                 ReadValueField(edit).Text != expected.Text)
                            faults.push_back(where + " was not kept as typed");
                        continue;
                    }
                    // A doubtful text: one question naming it; "No" (the
                    // closer's Escape) leaves it in the field.
                    watch.Boxes.clear();
                    if (TypedValueAccepted(edit))
                        faults.push_back(where + " was kept without a question");
                    keptThere("the question");
                    continue;
                }
                if (refusedWhenLeft)
                    keptThere("leaving the field");
                watch.Boxes.clear();
                QApplication::setActiveWindow(window);
                bool refused = true;
                if (accept != nullptr)
                    accept->click();
                else
                    refused = !TypedValueReads(edit);
                if (!window->isVisible() || !refused) {
                    faults.push_back(where + " was taken by " +
                                     (accept != nullptr ? FieldName(accept) : "the check") +
                                     ", though its kind refuses it");
                    if (!window->isVisible())
                        return;
                    continue;
                }
                keptThere(accept != nullptr ? FieldName(accept) : "the check");
                // Return in the field ends the edit and would press the
                // window's default button: still one box, the window open
                // (once per field; the button is pressed after a moment).
                if (returnTyped)
                    continue;
                returnTyped = true;
                watch.Boxes.clear();
                QApplication::setActiveWindow(window);
                control->setFocus(Qt::TabFocusReason);
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromStdString(text));
                QTest::keyClick(edit, Qt::Key_Return);
                QTest::qWait(150);
                if (!window->isVisible()) {
                    faults.push_back(where + " was taken by Return in the field");
                    return;
                }
                keptThere("Return in the field");
            }
            edit->setText(original);
        }
    }

    std::vector<std::string> faults;
    int fields = 0;
    std::map<TValueKind, int> kinds;
};

TEST_F(TypedValuesEveryWindow, EveryTypedValueIsKeptAsTypedOrRefusedWhereItWasTyped) {
    int walked = 0;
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
        TypeTable(name, window.get(), opening);
        window->hide();
    }
    for (TDocumentKind docKind : kAllDocumentKinds) {
        const int kind = static_cast<int>(StoredKind(docKind));
        const std::string name =
            DocumentEditorClass(docKind) + " (kind " + std::to_string(kind) + ")";
        WhenModalShows([&](QWidget* window) {
            TOtherModalsCloser opening(window);
            QApplication::setActiveWindow(window);
            if (QTest::qWaitForWindowActive(window)) {
                ++walked;
                TypeTable(name, window, opening);
            }
            window->close();
        });
        NewDocumentOfKind(docKind);
    }
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_GT(walked, 40);
    // Dates in the editors, settings and dialogs; the customer's and the
    // remittance form's accounts; the parties' VAT IDs; the addresses.
    EXPECT_GE(kinds[TValueKind::Date], 15);
    EXPECT_GE(kinds[TValueKind::BankAccount], 3);
    EXPECT_GE(kinds[TValueKind::VatId], 5);
    EXPECT_GE(kinds[TValueKind::Pesel], 1);
    EXPECT_GE(kinds[TValueKind::Email], 3);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
