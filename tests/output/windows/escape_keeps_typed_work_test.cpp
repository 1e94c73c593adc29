// Escape never throws work away without a question, and asks only when
// there is work to lose: every window of the program (the settings window
// on each of its pages, the layout designer and the dialogs windows make
// for themselves included), made as its command makes it, is closed by
// Escape once after nothing but looking around (each page of its tab
// controls shown, the focus moved through every control, each window its
// "..." buttons open opened and cancelled): it closes at once, asking
// nothing. Then once after a change (a value typed into its first field, or
// where it has none a check box, a choice or a designer block moved by its
// key): it asks, "Cancel" the default, which keeps the window and the
// change; "Discard changes" then closes it. The windows that hold no stored
// values (choices for one print or search, a pick list, a question, a
// viewer) are named with why.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "layout/designer_wnd.h"
#include "layout/doc_item_frm.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/unsaved_changes.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace escape_keeps_typed_work_test {

// The first field of `window` a user types words into: shown, enabled,
// writable, no date (a date field puts its date back when the focus leaves
// it with a part of one).
QWidget* FirstField(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled() || control->window() != window ||
            dynamic_cast<TTDateFrame*>(control->parentWidget()) != nullptr)
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(control);
            line != nullptr && !line->isReadOnly() && line->focusPolicy() != Qt::NoFocus)
            return line;
        if (auto* text = qobject_cast<QPlainTextEdit*>(control);
            text != nullptr && !text->isReadOnly())
            return text;
    }
    return nullptr;
}

// What a user does in `window` that changes nothing: brings each other page
// of its tab controls to the front, moves the focus through each of its
// controls, and opens each window its "..." buttons open, cancelling it (the
// answerer rejects it). The window is left on the last page it came to.
void LookAround(QWidget* window) {
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window || !tabs->isVisible())
            continue;
        // The last page stays in front, as a user leaves it.
        const int shown = tabs->currentIndex();
        for (int page = shown + 1; page < shown + tabs->count(); ++page)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                              tabs->tabBar()->tabRect(page % tabs->count()).center());
    }
    for (QWidget* control : window->findChildren<QWidget*>())
        if (control->window() == window && control->isVisible() && control->isEnabled() &&
            (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            control->setFocus(Qt::TabFocusReason);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = button->text().trimmed();
        if (button->window() == window && button->isVisible() && button->isEnabled() &&
            (text.endsWith("...") || text.endsWith(QChar(0x2026))))
            button->click();
    }
}

// Makes one change in `window` as a user does: a value typed into its
// first field, else (a window of switches and choices) its first check box
// switched, else its first list of choices moved on, else (the layout
// designer) a block moved by its key. False when none of these is there.
bool MakeAChange(QWidget* window) {
    if (QWidget* field = FirstField(window)) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, "7");
        return true;
    }
    if (auto* designer = dynamic_cast<TDesignerWnd*>(window)) {
        TDocItemFrm* block = designer->FindFrame(diIssuer);
        block->setFocus(Qt::TabFocusReason);
        QTest::keyClick(block, Qt::Key_Down);
        return true;
    }
    for (QAbstractButton* box : window->findChildren<QAbstractButton*>())
        if (box->window() == window && box->isVisible() && box->isEnabled() && box->isCheckable() &&
            qobject_cast<QRadioButton*>(box) == nullptr &&
            qobject_cast<QToolButton*>(box) == nullptr) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Space);
            return true;
        }
    for (QComboBox* choices : window->findChildren<QComboBox*>())
        if (choices->window() == window && choices->isVisible() && choices->isEnabled() &&
            !choices->isEditable() && choices->count() > 1) {
            choices->setFocus(Qt::TabFocusReason);
            QTest::keyClick(choices, choices->currentIndex() + 1 < choices->count() ? Qt::Key_Down
                                                                                    : Qt::Key_Up);
            return true;
        }
    return false;
}

// The save-changes question that is up; null when none.
QMessageBox* ChangesQuestion() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr && box->isVisible() && box->button(QMessageBox::Discard) != nullptr
               ? box
               : nullptr;
}

class EscapeKeepsTypedWork : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        settings_.ConfigureSMTP = true;
        translation::LoadDocLanguages(MyApp()->GetDataDirectory());
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }

    // Shows the window and waits until it is active; false when it closed
    // at once (its opening runs its work) or never became active.
    static bool ShowActive(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window) && window->isVisible();
    }
};

// Escape pressed in the control of `window` that has the focus.
void PressEscape(QWidget* window) {
    QWidget* focused = window->focusWidget();
    QTest::keyClick(focused != nullptr ? focused : window, Qt::Key_Escape);
}

// Answers what comes up over `window` while it lives: the save-changes
// question as told (noting that it came and whether going back is its
// default), any other box or window by its escape answer.
class TQuestionAnswerer {
  public:
    explicit TQuestionAnswerer(QWidget* window) : FWindow(window) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    TQuestionAnswerer(const TQuestionAnswerer&) = delete;
    TQuestionAnswerer& operator=(const TQuestionAnswerer&) = delete;
    // The button the next save-changes question is answered by.
    QMessageBox::StandardButton Answer_ = QMessageBox::Discard;
    int Asked = 0;
    bool BackIsDefault = true;

  private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == FWindow || !modal->isVisible())
            return;
        if (QMessageBox* box = ChangesQuestion()) {
            ++Asked;
            BackIsDefault =
                BackIsDefault && box->defaultButton() == box->button(QMessageBox::Cancel);
            if (Answer_ == QMessageBox::Cancel)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                ClickBoxButton(box, Answer_);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* button = box->escapeButton())
                button->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
    QWidget* FWindow;
    QTimer FTimer;
    // The question is this answerer's while it lives.
    TOwnChangesAnswers FOwn;
};

TEST_F(EscapeKeepsTypedWork, AWindowWithChangesAsksAndOneWithoutClosesAtOnce) {
    std::vector<std::string> faults;
    int guarded = 0;
    int looked = 0;
    for (const auto& [name, make] : EveryWindow()) {
        SCOPED_TRACE(name);
        if (IsEditorClass(name) || WindowsHoldingNoStoredValues().count(name) != 0)
            continue;
        std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
        if (window == nullptr)
            continue;
        if (!window->isWindow() || qobject_cast<QDialog*>(window.get()) == nullptr)
            continue;
        TQuestionAnswerer answers(window.get());
        // Unchanged, looked around in: Escape closes it and asks nothing.
        if (!ShowActive(window.get()))
            continue;
        const std::string dbgBefore = ControlValuesText(window.get());
        LookAround(window.get());
        if (ControlValuesText(window.get()) != dbgBefore)
            std::cerr << "DBG " << name << "\n---\n"
                      << dbgBefore << "\n+++\n"
                      << ControlValuesText(window.get()) << "\n";
        ++looked;
        QApplication::setActiveWindow(window.get());
        (void)QTest::qWaitForWindowActive(window.get());
        const std::string shown = ControlValuesText(window.get());
        PressEscape(window.get());
        QApplication::processEvents();
        if (answers.Asked != 0)
            faults.push_back(name + ": asks on Escape though nothing was changed");
        if (window->isVisible()) {
            faults.push_back(name + ": Escape does not close it");
            window->hide();
            continue;
        }
        // Changed: Escape asks; Cancel (the default, and Escape in the box)
        // keeps the window and the change; Discard closes it.
        answers.Asked = 0;
        if (!ShowActive(window.get()))
            continue;
        const std::string before = ControlValuesText(window.get());
        if (before != shown)
            faults.push_back(name + ": shows other values the second time");
        if (!MakeAChange(window.get())) {
            window->hide();
            continue;
        }
        const std::string withChange = ControlValuesText(window.get());
        if (withChange == before && dynamic_cast<TDesignerWnd*>(window.get()) == nullptr) {
            faults.push_back(name + ": the change made changed nothing it shows");
            window->hide();
            continue;
        }
        answers.Answer_ = QMessageBox::Cancel;
        PressEscape(window.get());
        QApplication::processEvents();
        if (answers.Asked == 0) {
            faults.push_back(name + ": Escape drops the change without a question");
            window->hide();
            continue;
        }
        ++guarded;
        if (!answers.BackIsDefault)
            faults.push_back(name + ": the question's default is not going back");
        if (!window->isVisible() || ControlValuesText(window.get()) != withChange)
            faults.push_back(name + ": going back does not keep the window as it was");
        answers.Answer_ = QMessageBox::Discard;
        if (window->isVisible())
            PressEscape(window.get());
        QApplication::processEvents();
        if (window->isVisible()) {
            faults.push_back(name + ": Discard does not close it");
            window->hide();
        }
    }
    // The settings window on each of its pages, the designer and the
    // dialogs of the windows among them.
    EXPECT_GE(guarded, 25);
    EXPECT_GE(looked, 40);
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace escape_keeps_typed_work_test
