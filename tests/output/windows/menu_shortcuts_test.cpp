// Every key of the main window's menus (Ctrl+L, Ctrl+K, Ctrl+P, Ctrl+W,
// Ctrl+U, Ctrl+F, F1) works from every list window inside the main window
// (a sub-window of the advanced view, where the sub-window's own keys
// compete with the menus'): a key reaches its command exactly once, and the
// toolkit never finds two claims on it ("Ambiguous shortcut overload").
// Over a modal window (a list shown as a window of its own in the simple
// view, and every other window of the program shown modally) the main
// window's commands wait: no key reaches one, F1 included; and Ctrl+W
// closes the modal window.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "shell/main_window/main_window.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/new_document_of_kind.h"

namespace {

// The toolkit's warnings while it lives.
class TToolkitWarnings {
  public:
    TToolkitWarnings() : FPrevious(qInstallMessageHandler(&Handle)) { Seen().clear(); }
    ~TToolkitWarnings() { qInstallMessageHandler(FPrevious); }
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }

  private:
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& text) {
        Seen().push_back(text.toStdString());
    }
    QtMessageHandler FPrevious;
};

class MenuShortcuts : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterAllWindows(TestSession(), TestSteadyClock());
        SetXDI(&xdi_);
    }
    void TearDown() override {
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    // The classes of the list windows the window manager shows.
    static std::vector<std::string> ListWindowClasses() {
        std::vector<std::string> lists;
        for (const std::string& name : RegisteredWindowClasses()) {
            const std::unique_ptr<QWidget> made =
                CreateRegisteredWindow(name, TestWindowServices());
            if (dynamic_cast<TManagedListWnd*>(made.get()) != nullptr)
                lists.push_back(name);
        }
        return lists;
    }

    TXDI xdi_;
};

// The main window's commands with keys, each counting what reaches it
// instead of running.
std::map<QAction*, int> CountCommandKeys(TFV192VRK12& main) {
    std::map<QAction*, int> reached;
    for (QAction* action : main.findChildren<QAction*>()) {
        if (action->shortcut().isEmpty() || !action->isEnabled())
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        reached[action] = 0;
    }
    for (auto& [action, count] : reached) {
        int* counter = &count;
        QObject::connect(action, &QAction::triggered, [counter] { ++*counter; });
    }
    return reached;
}

TEST_F(MenuShortcuts, EveryMenuKeyWorksFromEveryListWindowInTheAdvancedView) {
    const std::vector<std::string> lists = ListWindowClasses();
    ASSERT_GE(lists.size(), 5u);
    TFV192VRK12 main(TestWindowServices());
    std::map<QAction*, int> reached = CountCommandKeys(main);
    ASSERT_GE(reached.size(), 7u);
    const auto pressEveryKey = [&](const std::string& where) {
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                : QApplication::activeWindow();
        ASSERT_NE(focus, nullptr) << where;
        for (auto& [action, count] : reached) {
            const int before = count;
            const TToolkitWarnings warnings;
            QTest::keySequence(focus, action->shortcut());
            EXPECT_EQ(count, before + 1)
                << where << ": " << action->shortcut().toString().toStdString() << " ("
                << action->objectName().toStdString() << ") from "
                << focus->objectName().toStdString();
            for (const std::string& warning : TToolkitWarnings::Seen())
                EXPECT_EQ(warning.find("Ambiguous"), std::string::npos) << where << ": " << warning;
        }
    };
    xdi_.SetMode(1);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    pressEveryKey("the main window");
    for (const std::string& name : lists) {
        SCOPED_TRACE(name);
        xdi_.ShowForm(name, TestWindowServices());
        QMdiSubWindow* sub = main.findChild<QMdiArea*>("MdiArea")->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        sub->widget()->setFocus();
        pressEveryKey(name + " (advanced view)");
        sub->close();
        QApplication::processEvents();
    }
    main.hide();
}

// The simple view: each list is a modal window of its own over the main
// window, as its command opens it. The menu keys wait; Ctrl+W and Ctrl+F4
// close it.
TEST_F(MenuShortcuts, AListOfItsOwnOwnsItsKeysAndCtrlWClosesIt) {
    const std::vector<std::string> lists = ListWindowClasses();
    ASSERT_GE(lists.size(), 5u);
    TFV192VRK12 main(TestWindowServices());
    std::map<QAction*, int> reached = CountCommandKeys(main);
    xdi_.SetMode(0);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    for (const std::string& name : lists) {
        // Both of the platform's close keys, whatever key scheme the
        // platform's own keys follow.
        for (const char* close : {"Ctrl+W", "Ctrl+F4"}) {
            SCOPED_TRACE(name + ", " + close);
            bool ran = false;
            bool closed = false;
            WhenModalShows([&](QWidget* list) {
                ran = true;
                QApplication::setActiveWindow(list);
                ASSERT_TRUE(QTest::qWaitForWindowActive(list));
                for (auto& [action, count] : reached) {
                    if (action->shortcut() == QKeySequence("Ctrl+W"))
                        continue;
                    QWidget* focus = QApplication::focusWidget();
                    ASSERT_NE(focus, nullptr);
                    QTest::keySequence(focus, action->shortcut());
                    EXPECT_EQ(count, 0) << action->shortcut().toString().toStdString() << " ("
                                        << action->objectName().toStdString() << ") acted";
                    EXPECT_EQ(QApplication::activeModalWidget(), list)
                        << action->shortcut().toString().toStdString();
                }
                QTest::keySequence(QApplication::focusWidget(), QKeySequence(close));
                closed = !list->isVisible();
                if (!closed)
                    qobject_cast<QDialog*>(list)->reject();
            });
            xdi_.ShowForm(name, TestWindowServices());
            ASSERT_TRUE(ran) << name << " is no modal window";
            EXPECT_TRUE(closed) << close << " did not close " << name;
        }
    }
    for (const auto& [action, count] : reached)
        EXPECT_EQ(count, 0) << action->objectName().toStdString();
    main.hide();
}

// Every window of the program shown modally over the main window, as its
// command shows it (the document editors by the new-document commands):
// no key of the main window's commands acts (F1 included); Ctrl+W closes
// it, as its title bar's close button does.
TEST_F(MenuShortcuts, NoMainWindowKeyActsOverAModalWindowAndCtrlWClosesIt) {
    SwitchOffOpeningHints(settings_);
    TFV192VRK12 main(TestWindowServices());
    std::map<QAction*, int> reached = CountCommandKeys(main);
    ASSERT_GE(reached.size(), 7u);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    std::vector<std::string> faults;
    int walked = 0;
    const auto walk = [&](const std::string& name, QWidget* window) {
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window))
            return;
        ++walked;
        for (auto& [action, count] : reached) {
            const std::string key = action->shortcut().toString().toStdString();
            if (action->shortcut() == QKeySequence("Ctrl+W"))
                continue;
            QWidget* focus =
                QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window;
            const int before = count;
            QTest::keySequence(focus, action->shortcut());
            if (count != before)
                faults.push_back(name + ": " + key + " (" + action->objectName().toStdString() +
                                 ") acted");
            count = before;
            if (!window->isVisible() || QApplication::activeModalWidget() != window)
                faults.push_back(name + ": " + key + " took the window away");
        }
        QWidget* focus =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window;
        QTest::keySequence(focus, QKeySequence("Ctrl+W"));
        if (window->isVisible())
            faults.push_back(name + ": Ctrl+W did not close it");
        if (reached[main.findChild<QAction*>("ACurrencies")] != 0)
            faults.push_back(name + ": Ctrl+W opened the currencies");
        reached[main.findChild<QAction*>("ACurrencies")] = 0;
    };
    for (const auto& [name, make] : EveryWindow()) {
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
        if (window == nullptr)
            continue;
        auto* dialog = qobject_cast<QDialog*>(window.get());
        // A progress window stands over a running batch, which its own
        // button stops; shown without one it waits for nothing. The
        // start-up's questions come before there is a main window, and
        // close only by their answers.
        if (dialog == nullptr || !window->isWindow() ||
            (name.size() > 11 && name.compare(name.size() - 11, 11, "ProgressWnd") == 0) ||
            name == "TLegacyConversionPromptWnd" || name == "TRemittancesUpdateWnd")
            continue;
        SCOPED_TRACE(name);
        TOtherModalsCloser closer(window.get());
        WhenModalShows([&, name = name](QWidget* shown) {
            if (shown == dialog)
                walk(name, shown);
            else
                faults.push_back(name + ": another window came first");
            // Out of its run whatever it does on a close.
            if (dialog->isVisible())
                dialog->QDialog::done(QDialog::Rejected);
        });
        dialog->exec();
        CancelModalActions();
    }
    for (TDocumentKind kind : kAllDocumentKinds) {
        const std::string name = DocumentEditorClass(kind);
        WhenModalShows([&](QWidget* window) {
            TOtherModalsCloser closer(window);
            walk(name, window);
            if (window->isVisible())
                window->close();
        });
        NewDocumentOfKind(kind);
    }
    EXPECT_GT(walked, 40);
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
    main.hide();
}

}  // namespace
