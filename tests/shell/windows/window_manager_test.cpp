/*
 * Drives the window manager through its two view modes and checks when it makes, reuses,
 * translates, queries, places and destroys list windows. The fixture registers window classes by
 * name and builds a main window with an MDI area and a View menu; a test sets the mode and then
 * opens windows by class name. The test windows write the calls they get into a journal, which the
 * tests compare with what they expect. In mode 1 a list lives in a sub-window and has a menu item.
 * In mode 0 it is a modal top-level window, and ShowForm returns only after it closes, so the code
 * that closes it is set up beforehand.
 */
#include "shell/toolkit/window_manager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/context/application_context.h"
#include "platform/translation/shells.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// What the list windows of a test did, by window name.
struct TCounts {
    int made = 0;
    int queries = 0;
    int results = 0;
    int viewModes = 0;
};
// What the windows of a test did: a part of the test's context, so each
// test starts with none.
struct TJournal {
    std::map<std::string, TCounts> counts;
    std::vector<std::string> hooks;
};
// Counts are looked up with operator[], so a window name not seen yet reads as all zeros.
TJournal& Journal() {
    return ApplicationContext().Part<TJournal>();
}

// A small list window, as the list window base will be: a dialog that tells
// the manager when it closes.
class TTestListWnd : public QDialog, public TBaseForm, public TManagedListWnd {
  public:
    // QDialog is the first base, so it is already built when TBaseForm receives this. The body
    // uses FName because name has been moved from. The object name is what the language text uses
    // as the key of the caption, and the label starts as "design" so that a missing translation
    // would show.
    explicit TTestListWnd(std::string name) : TBaseForm(this), FName(std::move(name)) {
        setObjectName(QString::fromStdString(FName));
        auto* label = new QLabel("design", this);
        label->setObjectName("LTitle");
        resize(300, 200);
        ++Journal().counts[FName].made;
    }
    ~TTestListWnd() override = default;

    void ApplyViewMode() override { ++Journal().counts[FName].viewModes; }
    QString GetCaption() const override { return windowTitle(); }
    void RunQuery() override { ++Journal().counts[FName].queries; }
    void ShowQueryResult() override { ++Journal().counts[FName].results; }
    void RefreshList() override {}
    void OnBeforeXDIChange() override { Journal().hooks.push_back(FName + " before"); }
    void OnXDIChanged() override { Journal().hooks.push_back(FName + " after"); }
    QString Title() const { return findChild<QLabel*>("LTitle")->text(); }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // In the advanced view this takes the window out of the register at once. In the simple
        // view the manager still finds the window after it closes and shows the same one next
        // time.
        GetXDI()->Unregister(this);
        QDialog::closeEvent(event);
    }

  private:
    std::string FName;
};

// A window that only notes the view hooks.
class THookWnd : public QWidget, public TBaseForm {
  public:
    // Being a live TBaseForm is enough to get the hooks: the test never hands this window to the
    // manager.
    THookWnd() : TBaseForm(this) {}
    void OnBeforeXDIChange() override { Journal().hooks.push_back("main before"); }
    void OnXDIChanged() override { Journal().hooks.push_back("main after"); }
};

// Each list has a section named after it in capitals. The key equal to the window's object name
// gives its caption, and a key such as LTitle gives the text of the child with that name.
constexpr const char* kLanguage =
    "[HEAD]\r\nSymbol=PL\r\nName=Polski\r\n\r\n"
    "[LISTA]\r\nListA=Faktury\r\nLTitle=Zapisane faktury\r\n\r\n"
    "[LISTB]\r\nListB=Klienci\r\n\r\n[LISTC]\r\nListC=Towary\r\n";

class WindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(GLS_LoadShellMem(kLanguage));
        for (const char* name : {"ListA", "ListB", "ListC"}) {
            // Registered with a leading T, so "ListA" is opened as "TListA" but counted in the
            // journal as "ListA". The lambda may keep the pointer after the loop because it points
            // to a string literal.
            RegisterWindow(std::string("T") + name,
                           [name] { return std::make_unique<TTestListWnd>(name); });
        }
        // A dialog that is not a managed list, for the test of refused windows.
        RegisterWindow("TPlainWnd", [] { return std::make_unique<QDialog>(); });

        main = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        // The main window owns the area from here on, so the fixture keeps a plain pointer to it.
        main->setCentralWidget(area);
        viewMenu = main->menuBar()->addMenu("View");
        viewMenu->addAction("Simple view");
        viewMenu->addAction("Advanced view");
        main->resize(1000, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

        manager = std::make_unique<TXDI>();
        SetXDI(manager.get());
        manager->SetViewMenu(viewMenu);
        manager->SetMdiArea(area);
    }

    // Null both when the class has no window in the register and when its window is not a
    // TTestListWnd.
    TTestListWnd* Window(const std::string& className) {
        return dynamic_cast<TTestListWnd*>(manager->FindManagedWindow(className));
    }
    // Leaves out the two fixed actions added in SetUp, so it counts the items of open lists.
    int ViewItems() const { return static_cast<int>(viewMenu->actions().size()) - 2; }

    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    QMenu* viewMenu = nullptr;
    // Declared last, so it is destroyed first, while the main window, area and menu still exist.
    std::unique_ptr<TXDI> manager;
};

TEST_F(WindowManager, AdvancedViewMakesAListOnceAndRunsItsQueryOnce) {
    manager->SetMode(1);
    manager->ShowForm("TListA", TestWindowServices());
    TTestListWnd* list = Window("TListA");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Managed());
    auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), area);
    EXPECT_TRUE(sub->isVisible());
    // Translated, with its View menu item captioned.
    EXPECT_EQ(list->windowTitle(), "Faktury");
    EXPECT_EQ(list->Title(), "Zapisane faktury");
    ASSERT_EQ(ViewItems(), 1);
    EXPECT_EQ(viewMenu->actions().back()->text(), "Faktury");

    // A second opening of a list already shown adds nothing: every count stays at 1 and the menu
    // keeps one item.
    manager->ShowForm("TListA", TestWindowServices());
    EXPECT_EQ(Window("TListA"), list);
    EXPECT_EQ(Journal().counts["ListA"].made, 1);
    EXPECT_EQ(Journal().counts["ListA"].viewModes, 1);
    EXPECT_EQ(Journal().counts["ListA"].queries, 1);
    EXPECT_EQ(Journal().counts["ListA"].results, 1);
    EXPECT_EQ(ViewItems(), 1);

    // The caption follows the window; the menu item brings it up.
    manager->SetCaption(list, "Faktury 2024");
    EXPECT_EQ(viewMenu->actions().back()->text(), "Faktury 2024");
    manager->ShowForm("TListB", TestWindowServices());
    EXPECT_EQ(area->activeSubWindow()->widget(), Window("TListB"));
    // Indexes 0 and 1 are the fixed actions, so 2 is the item of ListA, the first list opened.
    viewMenu->actions()[2]->trigger();
    EXPECT_EQ(area->activeSubWindow(), sub);

    // Each open list runs its query again: one run from opening and one from here make 2.
    manager->Refresh();
    EXPECT_EQ(Journal().counts["ListA"].queries, 2);
    EXPECT_EQ(Journal().counts["ListB"].queries, 2);
}

TEST_F(WindowManager, SimpleViewReusesTheWindowTranslatesItAgainAndRunsItsQueryAgain) {
    manager->SetMode(0);
    QWidget* shown = nullptr;
    // Must come before ShowForm, which blocks while the modal list is open.
    WhenModalShows([&shown](QWidget* modal) {
        shown = modal;
        modal->close();
    });
    manager->ShowForm("TListA", TestWindowServices());
    TTestListWnd* list = Window("TListA");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shown, list);
    EXPECT_TRUE(list->isWindow());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(ViewItems(), 0);

    // A text changed meanwhile is shown on the next opening.
    list->findChild<QLabel*>("LTitle")->setText("changed");
    WhenModalShows([&shown](QWidget* modal) {
        shown = modal;
        modal->close();
    });
    manager->ShowForm("TListA", TestWindowServices());
    EXPECT_EQ(shown, list);
    EXPECT_EQ(Window("TListA"), list);
    EXPECT_EQ(list->Title(), "Zapisane faktury");
    EXPECT_EQ(Journal().counts["ListA"].made, 1);
    EXPECT_EQ(Journal().counts["ListA"].queries, 2);
    EXPECT_EQ(Journal().counts["ListA"].results, 2);

    // In the simple view a refresh runs no query for the closed list, so the count stays at the 2
    // from its two openings.
    manager->Refresh();
    EXPECT_EQ(Journal().counts["ListA"].queries, 2);
}

TEST_F(WindowManager, SwitchingToTheSimpleViewDestroysTheListsAndFreesTheirSlots) {
    manager->SetMode(1);
    std::vector<QPointer<QWidget>> windows;
    for (const char* name : {"TListA", "TListB", "TListC"}) {
        manager->ShowForm(name, TestWindowServices());
        windows.emplace_back(dynamic_cast<QWidget*>(manager->FindManagedWindow(name)));
    }
    ASSERT_EQ(ViewItems(), 3);
    ASSERT_EQ(area->subWindowList().size(), 3);

    // The pointers are checked right after this call with no events processed, so the lists must
    // be destroyed within it, not later.
    manager->SetMode(0);
    for (const auto& window : windows) {
        EXPECT_TRUE(window.isNull());
    }
    EXPECT_EQ(ViewItems(), 0);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(manager->Windows().empty());
    for (const char* name : {"TListA", "TListB", "TListC"}) {
        EXPECT_EQ(manager->FindManagedWindow(name), nullptr) << name;
    }

    // Opened again: a new window, modal and top-level.
    QWidget* shown = nullptr;
    bool modal = false;
    WhenModalShows([&](QWidget* window) {
        shown = window;
        modal = window->isModal();
        window->close();
    });
    manager->ShowForm("TListB", TestWindowServices());
    // One window was made in the advanced view and another now, since the switch destroyed the
    // first.
    EXPECT_EQ(Journal().counts["ListB"].made, 2);
    EXPECT_EQ(shown, dynamic_cast<QWidget*>(manager->FindManagedWindow("TListB")));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(shown->isWindow());
}

TEST_F(WindowManager, AWindowLargerThanTheAreaIsFittedIntoIt) {
    manager->SetMode(1);
    main->resize(500, 400);
    // Lets the resize reach the area, so that the viewport measured next has its new size.
    QApplication::processEvents();
    const QSize viewport = area->viewport()->size();
    const int extent = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);

    // Shrinkable: the area less the scroll-bar extent, centred.
    RegisterWindow("TBigWnd", [] {
        auto window = std::make_unique<TTestListWnd>("BigWnd");
        window->resize(1200, 900);
        return window;
    });
    manager->ShowForm("TBigWnd", TestWindowServices());
    auto* sub = qobject_cast<QMdiSubWindow*>(
        dynamic_cast<QWidget*>(manager->FindManagedWindow("TBigWnd"))->parentWidget());
    EXPECT_EQ(sub->size(), QSize(viewport.width() - extent, viewport.height() - extent));
    // Half of the extent is left free on each side. With an extent of 16 the window is 16 smaller
    // than the viewport both ways and sits at 8, 8.
    EXPECT_EQ(sub->pos(), QPoint(extent / 2, extent / 2));

    // Not shrinkable below its minimum: placed at 0, 0.
    RegisterWindow("THugeWnd", [] {
        auto window = std::make_unique<TTestListWnd>("HugeWnd");
        window->setMinimumSize(1200, 900);
        return window;
    });
    manager->ShowForm("THugeWnd", TestWindowServices());
    sub = qobject_cast<QMdiSubWindow*>(
        dynamic_cast<QWidget*>(manager->FindManagedWindow("THugeWnd"))->parentWidget());
    EXPECT_GT(sub->width(), viewport.width());
    EXPECT_EQ(sub->pos(), QPoint(0, 0));

    // A small one keeps its size and is centred.
    manager->ShowForm("TListC", TestWindowServices());
    sub = qobject_cast<QMdiSubWindow*>(Window("TListC")->parentWidget());
    EXPECT_LT(sub->width(), viewport.width());
    // Integer division, as in the manager's result: a viewport 480 wide and a sub-window 301 wide
    // give 179 / 2 = 89.
    EXPECT_EQ(sub->pos(), QPoint((viewport.width() - sub->width()) / 2,
                                 (viewport.height() - sub->height()) / 2));
}

TEST_F(WindowManager, ClosingASubWindowUnregistersIt) {
    manager->SetMode(1);
    manager->ShowForm("TListA", TestWindowServices());
    manager->ShowForm("TListB", TestWindowServices());
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(Window("TListA")->parentWidget());
    ASSERT_EQ(ViewItems(), 2);

    // Closing the sub-window closes the list inside it, whose closeEvent unregisters it; that is
    // why the register and the menu are already up to date on the next lines.
    sub->close();
    EXPECT_EQ(manager->FindManagedWindow("TListA"), nullptr);
    EXPECT_EQ(ViewItems(), 1);
    EXPECT_EQ(viewMenu->actions().back()->text(), "Klienci");
    // The sub-window itself is deleted by a deferred event, which is delivered here by hand
    // because no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());

    // Opening it again makes a new one.
    manager->ShowForm("TListA", TestWindowServices());
    EXPECT_EQ(Journal().counts["ListA"].made, 2);
    EXPECT_EQ(ViewItems(), 2);
}

TEST_F(WindowManager, AListWindowDestroyedWithoutClosingLeavesTheRegister) {
    manager->SetMode(1);
    manager->ShowForm("TListA", TestWindowServices());
    // Deleting the sub-window deletes the list with it and no closeEvent runs, so the list has to
    // leave the register through its destruction alone.
    delete Window("TListA")->parentWidget();
    EXPECT_EQ(manager->FindManagedWindow("TListA"), nullptr);
    EXPECT_TRUE(manager->Windows().empty());
    EXPECT_EQ(ViewItems(), 0);
}

TEST_F(WindowManager, SetModeCallsBothViewHooksOnEveryLiveForm) {
    THookWnd mainForm;
    manager->SetMode(0);  // the first call runs in full, even for mode 0
    EXPECT_EQ(Journal().hooks, (std::vector<std::string>{"main before", "main after"}));
    EXPECT_TRUE(manager->IsInitialized());

    Journal().hooks.clear();
    // Setting the mode already in force calls no hook.
    manager->SetMode(0);
    EXPECT_TRUE(Journal().hooks.empty());

    manager->SetMode(1);
    manager->ShowForm("TListA", TestWindowServices());
    Journal().hooks.clear();
    manager->SetMode(0);
    // The list is told before it is destroyed; only the main window after.
    EXPECT_EQ(Journal().hooks,
              (std::vector<std::string>{"main before", "ListA before", "main after"}));
    EXPECT_EQ(manager->GetMode(), 0);
}

TEST_F(WindowManager, ModeSetsOfTheFilters) {
    EXPECT_TRUE(TXDI::HeaderFiltersIn(1));
    EXPECT_FALSE(TXDI::HeaderFiltersIn(0));
    EXPECT_TRUE(TXDI::SidePanelIn(0));
    EXPECT_FALSE(TXDI::SidePanelIn(1));
}

TEST_F(WindowManager, AWindowThatIsNoListIsRefused) {
    // Two different refusals: this class is registered but makes no list, while the next name is
    // not registered at all. Neither may leave an entry behind.
    EXPECT_THROW(manager->ShowForm("TPlainWnd", TestWindowServices()), std::runtime_error);
    EXPECT_THROW(manager->ShowForm("TNobodysWnd", TestWindowServices()), EWindowNotRegistered);
    EXPECT_TRUE(manager->Windows().empty());
}

}  // namespace
