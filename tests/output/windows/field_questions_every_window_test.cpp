// Every refusal and question about a field leaves the cursor in that field:
// every window of the program (the settings window on each of its pages
// and the dialogs windows make for themselves included), made as its
// command makes it, has its OK (Save, Create) pressed twice as it came, once
// with the cursor in its first field and once in its last. Each box that
// comes is answered by its safe answer (No, Cancel, OK); the cursor is then
// in the same field both times, whichever had it before, and that field's
// text is selected, so that what is typed next corrects it. A window its OK
// takes as it came has each text field of the windows that keep what they
// are given spoiled in turn (emptied, and given a VAT ID that fails its
// check): a box that then comes leaves the cursor in the spoiled field, and
// a VAT ID that fails its check is asked about wherever it is typed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "masterdata/currency_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/typed_number_field.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace field_questions_every_window_test {

// Windows whose OK starts work outside the window (a printout, a file
// written or read, a download, a message sent): their fields are not
// spoiled to see what OK does with them, only the boxes OK gives as they
// come are answered.
const std::map<std::string, const char*>& OkStartsWork() {
    static const std::map<std::string, const char*> windows = {
        {"TBackupWnd", "makes or restores a backup"},
        {"TCsvWnd", "exports or imports a file"},
        {"TCsvWndEx", "exports or imports a file"},
        {"TUpdateCurrencyRatesWnd", "downloads rates"},
        {"TCurrExchngRatesUpdateWnd", "downloads rates"},
        {"TSendEmailWnd", "sends a message"},
        {"TSendEmailWndEx", "sends a message"},
    };
    return windows;
}

std::string NameOf(const QWidget* control) {
    if (control == nullptr)
        return "(none)";
    const QWidget* parent = control->parentWidget();
    return (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
           control->objectName().toStdString();
}

// The button that keeps what the window shows: its OK, Save or the like,
// else its default button; null for a window without one (a list).
QAbstractButton* AcceptButton(QWidget* window) {
    for (const char* name : {"BOK", "BSave", "BCreate", "BStart"}) {
        auto* button = window->findChild<QAbstractButton*>(name);
        if (button != nullptr && button->window() == window && button->isVisible() &&
            button->isEnabled())
            return button;
    }
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->window() == window && button->isDefault() && button->isVisible() &&
            button->isEnabled())
            return button;
    return nullptr;
}

// The control that takes what is typed for `field`.
QWidget* Taking(QWidget* field) {
    while (field != nullptr && field->focusProxy() != nullptr)
        field = field->focusProxy();
    return field;
}

// Whether `control` is a field a question can be about: one a user types
// into or chooses in (a line, a text, a box, a number, a list, the grid).
bool IsField(const QWidget* control) {
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return !line->isReadOnly();
    return qobject_cast<const QPlainTextEdit*>(control) != nullptr ||
           qobject_cast<const QComboBox*>(control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr ||
           qobject_cast<const QAbstractItemView*>(control) != nullptr ||
           (control != nullptr && qobject_cast<const QComboBox*>(control->parentWidget()));
}

// Whether the text of the field the cursor is in is selected whole (an empty
// one has nothing to select; a list or a box of choices nothing to type over).
bool WholeTextSelected(QWidget* field) {
    if (auto* combo = qobject_cast<QComboBox*>(field); combo != nullptr && combo->lineEdit())
        field = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->selectedText() == line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        return text->textCursor().selectedText().size() == text->toPlainText().size();
    return true;
}

// Whether `control` is shown, or would be with its page of a tab control or
// page stack in front.
bool OnSomePage(QWidget* control, QWidget* window) {
    for (QWidget* at = control; at != nullptr && at != window; at = at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        const bool page =
            parent != nullptr && (qobject_cast<QStackedWidget*>(parent) != nullptr ||
                                  qobject_cast<QStackedLayout*>(parent->layout()) != nullptr);
        if (at->isHidden() && !page)
            return false;
    }
    return true;
}

// The text fields of the shown window a user types into, in Tab order: not
// a number's (the number walk spoils those), not one inside the item grid;
// on the pages in front, or with `everyPage` on every page.
std::vector<QWidget*> TextFields(QWidget* window, bool everyPage = false) {
    std::vector<QWidget*> fields;
    for (QWidget* stop : TabStopsOf(window)) {
        QWidget* control = Taking(stop);
        if (control == nullptr || control->window() != window || !control->isEnabled() ||
            !(everyPage ? OnSomePage(control, window) : control->isVisible()))
            continue;
        auto* line = qobject_cast<QLineEdit*>(control);
        TNumberField number;
        if (line != nullptr && !line->isReadOnly() && !NumberFieldOf(line, number) &&
            qobject_cast<QAbstractSpinBox*>(line->parentWidget()) == nullptr &&
            qobject_cast<QAbstractItemView*>(line->parentWidget()) == nullptr)
            fields.push_back(line);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(control);
                 text != nullptr && !text->isReadOnly())
            fields.push_back(text);
    }
    return fields;
}

// The values a text field is given in turn until its window takes them: a
// text, none, a valid VAT ID, a valid PESEL, an e-mail address.
const QString kFillings[] = {"Abc 1", "", "5260001246", "44051401359", "abc@example.com"};

// Windows whose OK asks a question about no field.
const std::map<std::string, const char*>& QuestionsOfTheirOwn() {
    static const std::map<std::string, const char*> windows = {
        {"TLegacyConversionPromptWnd", "asks whether to convert the data of an earlier version"},
        {"TRemittancesUpdateWnd", "asks whether to update the remittance forms"},
    };
    return windows;
}

// Answers the boxes that come over `window` while it lives by their safe
// answer (the one Escape gives: No, Cancel, OK) and any other window by
// Escape, noting the boxes' texts.
class TSafeAnswers {
  public:
    explicit TSafeAnswers(QWidget* window) : FWindow(window) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == FWindow || !modal->isVisible())
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                Boxes.push_back(box->text().toStdString());
                if (QAbstractButton* button = box->escapeButton())
                    button->click();
                else
                    box->reject();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        FTimer.start();
    }
    TSafeAnswers(const TSafeAnswers&) = delete;
    TSafeAnswers& operator=(const TSafeAnswers&) = delete;
    // The window made again in place of the one before.
    void Keep(QWidget* window) { FWindow = window; }
    std::vector<std::string> Boxes;

  private:
    QWidget* FWindow;
    QTimer FTimer;
    // The save-changes question is answered here, not by the test main.
    TOwnChangesAnswers FOwn;
};

// What pressing OK with the cursor in `from` gave: the boxes and where the
// cursor is once they closed.
struct TPress {
    std::vector<std::string> Boxes;
    QWidget* Cursor = nullptr;
    bool Closed = false;
};

TPress PressOk(QWidget* window, QAbstractButton* ok, QWidget* from, TSafeAnswers& answers) {
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
    if (from != nullptr)
        from->setFocus(Qt::TabFocusReason);
    answers.Boxes.clear();
    // As a click takes the focus to the button first.
    ok->setFocus(Qt::MouseFocusReason);
    ok->click();
    QApplication::processEvents();
    TPress press;
    press.Boxes = answers.Boxes;
    press.Closed = !window->isVisible();
    press.Cursor = window->focusWidget();
    return press;
}

class FieldQuestionsEveryWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        // The account's fields are checked once an account is configured.
        settings_.ConfigureSMTP = true;
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }

    // Shows the window and waits until it is active; false when it closed
    // at once or never became active.
    static bool ShowActive(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window) && window->isVisible();
    }
};

TEST_F(FieldQuestionsEveryWindow, EveryBoxAboutAFieldLeavesTheCursorThereWhereverItWas) {
    std::vector<std::string> faults;
    int asked = 0;
    int spoiled = 0;
    int vatIds = 0;
    for (const auto& [name, make] : EveryWindow()) {
        SCOPED_TRACE(name);
        if (IsEditorClass(name))
            continue;
        const auto made = [&make = make, &name = name]() -> std::unique_ptr<QWidget> {
            try {
                std::unique_ptr<QWidget> window = MakeAsItsCommandDoes(make);
                // Currencies are not added, only edited: the list opens a
                // stored one.
                if (auto* currency = dynamic_cast<TCurrencyWnd*>(window.get())) {
                    currency->StoredId = 2;
                    currency->SetMode(1);
                }
                if (window->isWindow() && qobject_cast<QDialog*>(window.get()) != nullptr)
                    return window;
            } catch (const std::exception& error) {
                ADD_FAILURE() << name << " could not be made: " << error.what();
            }
            return nullptr;
        };
        std::unique_ptr<QWidget> window = made();
        if (window == nullptr)
            continue;
        TSafeAnswers answers(window.get());
        if (!ShowActive(window.get()))
            continue;
        QAbstractButton* ok = AcceptButton(window.get());
        std::vector<QWidget*> fields = TextFields(window.get());
        if (ok == nullptr) {
            window->hide();
            continue;
        }
        // As it came: OK from the first field and from the last.
        std::vector<TPress> presses;
        for (QWidget* from : {fields.empty() ? nullptr : fields.front(),
                              fields.empty() ? nullptr : fields.back()}) {
            presses.push_back(PressOk(window.get(), ok, from, answers));
            if (presses.back().Closed)
                break;
        }
        const TPress first = presses.front();
        if (!first.Closed && !first.Boxes.empty() && QuestionsOfTheirOwn().count(name) == 0) {
            ++asked;
            const std::string where = name + ": after \"" + first.Boxes.front() + "\"";
            if (presses.size() == 2 && presses[1].Cursor != first.Cursor)
                faults.push_back(where + " the cursor is where it was before (" +
                                 NameOf(first.Cursor) + ", then " + NameOf(presses[1].Cursor) +
                                 ")");
            else if (!IsField(first.Cursor))
                faults.push_back(where + " the cursor is in no field: " + NameOf(first.Cursor));
            else if (!WholeTextSelected(first.Cursor))
                faults.push_back(where + " the text of " + NameOf(first.Cursor) +
                                 " is not selected");
        }
        // Field by field, in the windows that keep what they are given. First
        // the values the window takes as a whole, found by its own answers:
        // each empty text field given a text, and each field a box points
        // at given the next of a few values of other forms, until OK takes
        // the window. Then from those values each field is spoiled in turn.
        if (WindowsHoldingNoStoredValues().count(name) != 0 || OkStartsWork().count(name) != 0) {
            window->hide();
            continue;
        }
        std::map<std::string, size_t> recipe;  // field -> index into kFillings
        int texts = 0;
        const auto fill = [&]() -> bool {
            if (window == nullptr || !window->isVisible()) {
                window = made();
                if (window == nullptr)
                    return false;
                answers.Keep(window.get());
                if (!ShowActive(window.get()))
                    return false;
            }
            for (QWidget* field : TextFields(window.get(), true)) {
                const auto at = recipe.find(NameOf(field));
                auto* line = qobject_cast<QLineEdit*>(field);
                auto* text = qobject_cast<QPlainTextEdit*>(field);
                const QString now = line != nullptr ? line->text() : text->toPlainText();
                if (at == recipe.end() && !now.isEmpty())
                    continue;
                // A text of its own each time: no two saves name the same
                // customer or product.
                const size_t filling = at == recipe.end() ? 0 : at->second;
                const QString value =
                    filling == 0 ? QString("Abc %1").arg(++texts) : kFillings[filling];
                if (line != nullptr)
                    line->setText(value);
                else
                    text->setPlainText(value);
            }
            return AcceptButton(window.get()) != nullptr;
        };
        // What each field held when OK took the window: every spoil starts
        // from it (a spoil OK took is stored, and the next window shows it).
        std::map<std::string, QString> takenValues;
        const auto values = [&] {
            std::map<std::string, QString> held;
            for (QWidget* field : TextFields(window.get(), true)) {
                auto* line = qobject_cast<QLineEdit*>(field);
                held[NameOf(field)] = line != nullptr
                                          ? line->text()
                                          : static_cast<QPlainTextEdit*>(field)->toPlainText();
            }
            return held;
        };
        bool taken = false;
        for (int round = 0; round < 12 && !taken; ++round) {
            if (!fill())
                break;
            takenValues = values();
            const TPress press =
                PressOk(window.get(), AcceptButton(window.get()), nullptr, answers);
            if (press.Closed || press.Boxes.empty()) {
                taken = true;
                break;
            }
            const std::string pointed = NameOf(press.Cursor);
            size_t& next = recipe[pointed];
            if (++next >= std::size(kFillings))
                break;
        }
        if (!taken) {
            faults.push_back(name + ": no values of its fields are taken by its OK");
            if (window != nullptr)
                window->hide();
            continue;
        }
        const auto restore = [&]() -> bool {
            if (!window->isVisible()) {
                window = made();
                if (window == nullptr)
                    return false;
                answers.Keep(window.get());
                if (!ShowActive(window.get()))
                    return false;
            }
            for (QWidget* field : TextFields(window.get(), true)) {
                const auto held = takenValues.find(NameOf(field));
                if (held == takenValues.end())
                    continue;
                // A text given again is a new one: a name stored once is not
                // the same customer or product the next time.
                const QString value =
                    held->second.startsWith("Abc ") ? QString("Abc %1").arg(++texts) : held->second;
                if (auto* line = qobject_cast<QLineEdit*>(field))
                    line->setText(value);
                else
                    static_cast<QPlainTextEdit*>(field)->setPlainText(value);
            }
            return AcceptButton(window.get()) != nullptr;
        };
        for (size_t at = 0;; ++at) {
            if (!restore())
                break;
            fields = TextFields(window.get());
            if (at >= fields.size())
                break;
            const bool vatId = fields[at]->objectName() == "ENIP";
            for (const char* spoil : {"", "1234567890"}) {
                if (!restore())
                    break;
                fields = TextFields(window.get());
                if (at >= fields.size())
                    break;
                QWidget* field = fields[at];
                const std::string what = name + ": " + NameOf(field) + " [" + spoil + "]";
                field->setFocus(Qt::TabFocusReason);
                if (auto* line = qobject_cast<QLineEdit*>(field))
                    line->setText(spoil);
                else
                    static_cast<QPlainTextEdit*>(field)->setPlainText(spoil);
                ++spoiled;
                const TPress press =
                    PressOk(window.get(), AcceptButton(window.get()), nullptr, answers);
                if (vatId && *spoil != '\0') {
                    ++vatIds;
                    if (press.Boxes.empty())
                        faults.push_back(what + " taken without a question");
                }
                if (press.Closed || press.Boxes.empty())
                    continue;
                if (press.Cursor != Taking(field))
                    faults.push_back(what + ": after \"" + press.Boxes.front() +
                                     "\" the cursor is in " + NameOf(press.Cursor));
                else if (!WholeTextSelected(press.Cursor))
                    faults.push_back(what + ": its text is not selected");
                // The next spoil starts from the values taken.
                window->hide();
            }
        }
        if (window != nullptr)
            window->hide();
    }
    // The customer's, product's, currency's, account's, e-mail account's
    // and the dialogs' refusals as they come; the fields of the settings
    // pages and the master data windows one by one, the VAT IDs of the
    // customer and the seller (in the settings and in its own window).
    EXPECT_GE(asked, 6);
    EXPECT_GE(spoiled, 100);
    EXPECT_GE(vatIds, 4);
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace field_questions_every_window_test
