// The item grid's navigation page comes at the first entry of an item grid:
// once between all the editors the program opens in a run, and once for an
// editor built on its own (a test's), whatever was entered before it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/editors_registration.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "lists/grid/smart_list_view.h"
#include "platform/translation/language_registry.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_windows.h"
#include "shell/toolkit/typed_ahead_keys.h"
#include "shell/toolkit/window_registry.h"
#include "support/hint_pages_application.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// The window's item grid; null when it has none. (The grid class is no
// Q_OBJECT, so findChild cannot name it.)
TProductsGridFrame* GridOf(const QWidget* window) {
    for (QWidget* child : window->findChildren<QWidget*>())
        if (auto* grid = dynamic_cast<TProductsGridFrame*>(child))
            return grid;
    return nullptr;
}

class ItemGridFirstEntry : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SetMyApp(&hints_);
        ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load());
        RegisterShellWindows(TestSteadyClock());
        Settings().GridNavigationHint = true;
    }
    void TearDown() override {
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    static THTMLTipWnd* ShownTip() {
        auto* tip = dynamic_cast<THTMLTipWnd*>(FindKeptWindow("THTMLTipWnd"));
        return tip != nullptr && tip->isVisible() ? tip : nullptr;
    }

    // Shows `editor`, moves the cursor into its item grid and lets the user
    // pause: whether the navigation page came. A page that came is closed
    // and the hint left on, so that only the grid's memory decides the next
    // entry.
    static bool PageAtEntryOf(QWidget* editor) {
        TProductsGridFrame* grid = GridOf(editor);
        EXPECT_NE(grid, nullptr) << editor->metaObject()->className();
        if (grid == nullptr)
            return false;
        editor->show();
        QApplication::setActiveWindow(editor);
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        TDrivenTypingTime typingTime;
        QFocusEvent entered(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(grid->List, &entered);
        LetTypingTimePass(static_cast<int>(kTypingPauseMs));
        const bool came =
            WaitUntil([] { return ShownTip() != nullptr; }, static_cast<int>(kTypingPauseMs) + 400);
        if (THTMLTipWnd* tip = ShownTip())
            tip->close();
        Settings().GridNavigationHint = true;
        editor->hide();
        return came;
    }

    THintPagesApplication hints_{folder_.Folder().string()};
};

TEST_F(ItemGridFirstEntry, TheProgramsEditorsOfferThePageOnceBetweenThem) {
    RegisterEditorWindows();
    // Every editor with an item grid, as the program opens it.
    std::vector<std::string> withGrid;
    std::vector<std::string> offered;
    for (const std::string& className : RegisteredWindowClasses()) {
        QWidget* window = GetWindow(className, TestWindowServices());
        if (GridOf(window) == nullptr)
            continue;
        withGrid.push_back(className);
        if (PageAtEntryOf(window))
            offered.push_back(className);
    }
    // Regular, margin, receipt, daily report, RR and correction invoices.
    EXPECT_EQ(withGrid.size(), 6u);
    ASSERT_FALSE(withGrid.empty());
    EXPECT_EQ(offered, std::vector<std::string>{withGrid.front()});
}

TEST_F(ItemGridFirstEntry, AnEditorBuiltOnItsOwnOffersThePageAtItsFirstEntryOnly) {
    // Each editor built alone, one after another in one run: each offers the
    // page once, whatever the one before it did.
    for (int editorNo = 0; editorNo < 2; ++editorNo) {
        SCOPED_TRACE(editorNo);
        TRegularInvoiceWnd editor(TestWindowServices());
        EXPECT_TRUE(PageAtEntryOf(&editor));
        EXPECT_FALSE(PageAtEntryOf(&editor));
    }
}

}  // namespace
