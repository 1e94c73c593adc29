// Every key of the main window's menus (Ctrl+L, Ctrl+K, Ctrl+P, Ctrl+W,
// Ctrl+U, Ctrl+F, F1) works from every list window the window manager
// opens, in both views: as a sub-window of the advanced view, where the
// sub-window's own keys compete with the menus', and as a window of its own
// in the simple view. A key reaches its command exactly once, and the
// toolkit never finds two claims on it ("Ambiguous shortcut overload").

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "shell/main_window/main_window.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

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

TEST_F(MenuShortcuts, EveryMenuKeyWorksFromEveryListWindowInBothViews) {
    const std::vector<std::string> lists = ListWindowClasses();
    ASSERT_GE(lists.size(), 5u);
    TFV192VRK12 main(TestWindowServices());
    // The commands that have keys, each counting what reaches it instead of
    // opening its window.
    std::map<QAction*, int> reached;
    for (QAction* action : main.findChildren<QAction*>()) {
        if (action->shortcut().isEmpty() || !action->isEnabled())
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, [&reached, action] { ++reached[action]; });
        reached[action] = 0;
    }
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
    for (const int mode : {1, 0}) {
        xdi_.SetMode(mode);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        pressEveryKey("the main window");
        for (const std::string& name : lists) {
            const std::string where = name + (mode == 1 ? " (advanced view)" : " (simple view)");
            SCOPED_TRACE(where);
            if (mode == 1) {
                xdi_.ShowForm(name, TestWindowServices());
                QMdiSubWindow* sub = main.findChild<QMdiArea*>("MdiArea")->activeSubWindow();
                ASSERT_NE(sub, nullptr);
                QApplication::setActiveWindow(&main);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
                sub->widget()->setFocus();
                pressEveryKey(where);
                sub->close();
                QApplication::processEvents();
                continue;
            }
            bool ran = false;
            WhenModalShows([&](QWidget* list) {
                ran = true;
                QApplication::setActiveWindow(list);
                if (QTest::qWaitForWindowActive(list))
                    pressEveryKey(where);
                else
                    ADD_FAILURE() << where << " did not become active";
                qobject_cast<QDialog*>(list)->reject();
            });
            xdi_.ShowForm(name, TestWindowServices());
            if (ran)
                continue;
            // A list that is no dialog shows as a window of its own.
            auto* list = dynamic_cast<QWidget*>(xdi_.FindManagedWindow(name));
            ASSERT_NE(list, nullptr);
            QApplication::setActiveWindow(list);
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            pressEveryKey(where);
            list->close();
        }
        main.hide();
    }
}

}  // namespace
