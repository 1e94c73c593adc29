// Every window that a command opens modally comes up as the dialog of the
// window whose command opened it: a child window of that window, which the
// window manager keeps below it, and centred over it rather than over the
// screen (with no window manager a parentless modal window came up under the
// window it blocked). Walked from the main window's commands and from every
// list's commands and buttons, with a main window and lists standing away
// from the screen's centre.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "shell/main_window/main_window.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace modal_windows_over_opener_test {

// A window's name for a message: its class's component name, or its class.
std::string NameOf(const QWidget& window) {
    const QString name = window.objectName();
    return (name.isEmpty() ? QString(window.metaObject()->className()) : name).toStdString();
}

// While it lives, checks every modal window that comes up against `opener`,
// whose command opens it, and closes it (its safe answer); a menu that pops
// up is closed too. A window that comes up over another modal one (a box of
// the window just opened) is closed without a check: its opener is that one.
class TOpenedOverWatch {
  public:
    explicit TOpenedOverWatch(QWidget& opener) : FOpener(opener) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    // The names of the windows checked, in the order they came.
    std::vector<std::string> Opened;
    // What was wrong with them.
    std::vector<std::string> Faults;

  private:
    void Poll() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == &FOpener)
            return;
        if (!FClosing.contains(modal)) {
            FClosing.insert(modal);
            if (FChecked == nullptr || !FChecked->isVisible()) {
                FChecked = modal;
                Check(*modal);
            }
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* button = box->escapeButton())
                button->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        FClosing.remove(modal);
    }

    void Check(QWidget& modal) {
        const std::string name = NameOf(modal);
        Opened.push_back(name);
        // The lists of the simple view stand as windows of their own beside
        // the main window (the window manager runs them).
        if (dynamic_cast<TManagedListWnd*>(&modal) != nullptr)
            return;
        QWidget* const opener = FOpener.window();
        if (modal.parentWidget() == nullptr || modal.parentWidget()->window() != opener) {
            Faults.push_back(name + " opens as the child of " +
                             (modal.parentWidget() != nullptr
                                  ? NameOf(*modal.parentWidget()->window())
                                  : std::string("no window")) +
                             ", not of " + NameOf(*opener));
            return;
        }
        if (modal.windowHandle() == nullptr ||
            modal.windowHandle()->transientParent() != opener->windowHandle())
            Faults.push_back(name + " is not the window manager's dialog of " + NameOf(*opener));
        // Placed by the control that opens it, inside its opener.
        static const std::set<std::string> placed = {"ListMultifilterPickerWnd",
                                                     "InvoicesListPaymentsWnd"};
        const QRect over = opener->frameGeometry();
        const QRect shown = modal.frameGeometry();
        if (!shown.contains(over.center()) &&
            !(placed.count(name) > 0 && over.contains(shown.topLeft())))
            Faults.push_back(name + " does not come up over " + NameOf(*opener));
        if (placed.count(name) > 0)
            return;
        // Centred across it (a window that grows as it shows keeps the top
        // it was centred with, so only the columns are exact); one that
        // would leave the screen is moved back onto it.
        QRect centred = shown;
        centred.moveCenter(over.center());
        const QScreen* screen = opener->screen();
        const bool fits = screen == nullptr || screen->availableGeometry().contains(centred);
        const int off = shown.center().x() - over.center().x();
        if (fits && std::abs(off) > 2)
            Faults.push_back(name + " comes up " + std::to_string(off) +
                             " px across off the centre of " + NameOf(*opener));
    }

    QWidget& FOpener;
    QPointer<QWidget> FChecked;
    QSet<QWidget*> FClosing;
    QTimer FTimer;
};

// Puts `window` at the screen's top left corner, smaller than the screen, so
// that a window centred on the screen is not centred over it.
void StandInTheCorner(QWidget& window) {
    window.show();
    window.move(0, 0);
    window.resize(700, 500);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

class ModalWindowsOverOpener : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession(), TestSteadyClock());
        previousXdi_ = SetXDI(&xdi_);
    }
    void TearDown() override {
        DestroyKeptWindows();
        SetXDI(previousXdi_);
        EditorTest::TearDown();
    }
    TXDI xdi_;
    TXDI* previousXdi_ = nullptr;
};

// The commands that open no modal window of the program: they end it, switch
// its view, run another program or show the guide beside it.
bool OpensNoModalWindow(const QString& action) {
    static const std::set<QString> commands = {
        "AExit",      "ASimpleView", "AAdvancedView", "AHelp",     "ACCSalary",  "ALCSalary",
        "ACInterest", "ATInterest",  "ADepreciation", "AVerifier", "ACalculator"};
    return commands.count(action) > 0;
}

TEST_F(ModalWindowsOverOpener, EveryWindowTheMainWindowOrAListOpensModallyComesOverIt) {
    TFV192VRK12 main(TestWindowServices());
    StandInTheCorner(main);
    std::vector<std::string> opened;
    {
        TOpenedOverWatch watch(main);
        for (QAction* action : main.findChildren<QAction*>()) {
            if (!action->isEnabled() || action->objectName().isEmpty() ||
                OpensNoModalWindow(action->objectName()) || action->menu() != nullptr)
                continue;
            SCOPED_TRACE(action->objectName().toStdString());
            action->trigger();
            QApplication::processEvents();
        }
        for (const std::string& fault : watch.Faults)
            ADD_FAILURE() << "from the main window: " << fault;
        opened = watch.Opened;
    }
    // Those the walk must have met, or it walked nothing.
    for (const char* expected :
         {"NewSalesRegisterWnd", "CsvWndEx", "SettingsWnd", "BackupWnd", "AboutWnd", "LicenceWnd"})
        EXPECT_NE(std::find(opened.begin(), opened.end(), expected), opened.end())
            << expected << " was not opened from the main window";

    // Every list, each of its commands and buttons.
    int lists = 0;
    size_t fromLists = 0;
    for (const auto& [name, make] : EveryWindow()) {
        if (IsEditorClass(name) || !IsWindowRegistered(name))
            continue;
        std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
        if (window == nullptr || dynamic_cast<TManagedListWnd*>(window.get()) == nullptr)
            continue;
        SCOPED_TRACE(name);
        ++lists;
        StandInTheCorner(*window);
        TOpenedOverWatch watch(*window);
        std::vector<QObject*> commands;
        for (QAction* action : window->findChildren<QAction*>())
            if (action->menu() == nullptr && !action->objectName().isEmpty())
                commands.push_back(action);
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            commands.push_back(button);
        for (QObject* command : commands) {
            if (!window->isVisible())
                StandInTheCorner(*window);
            if (auto* action = qobject_cast<QAction*>(command); action && action->isEnabled())
                action->trigger();
            else if (auto* button = qobject_cast<QAbstractButton*>(command);
                     button && button->isEnabled() && button->isVisible())
                button->click();
            QApplication::processEvents();
        }
        for (const std::string& fault : watch.Faults)
            ADD_FAILURE() << "from " << name << ": " << fault;
        fromLists += watch.Opened.size();
        window->hide();
    }
    EXPECT_GE(lists, 5);
    EXPECT_GE(fromLists, 20u);
}

}  // namespace modal_windows_over_opener_test
