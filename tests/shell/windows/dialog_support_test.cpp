/*
 * Checks how dialogs and menus are shown over a control, and that the shared dialogs can be
 * fetched from the window registry by class name. The dialog test has to arm WhenModalShows before
 * ExecOver, since ExecOver comes back only after the dialog is closed. The registry test sets
 * English texts before it registers the windows, and the titles it expects are English.
 */
#include "shell/toolkit/dialog_support.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "database/app_server_fixture.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/progress_wnd.h"
#include "windows/gui_test_support.h"

namespace {

TEST(DialogSupport, ExecOverRunsAsAChildOfTheOwnersWindowAndGivesTheParentBack) {
    QWidget owner;
    auto* button = new QPushButton("x", &owner);
    QDialog dialog;
    QWidget* parentWhileShown = nullptr;
    bool modal = false;
    WhenModalShows([&](QWidget* shown) {
        parentWhileShown = shown->parentWidget();
        modal = shown->isModal();
        // Accepting from inside the callback ends the modal run; without it ExecOver would not
        // return.
        qobject_cast<QDialog*>(shown)->accept();
    });
    EXPECT_EQ(ExecOver(dialog, button), QDialog::Accepted);
    EXPECT_EQ(parentWhileShown, &owner);
    EXPECT_TRUE(modal);
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_TRUE(dialog.isWindow());
}

TEST(DialogSupport, TheSharedDialogsAreRegisteredAndTranslated) {
    UseEnglishGuiTexts();
    RegisterDialogWindows();
    EXPECT_EQ(GetWindow("TCalendarWnd")->windowTitle(), "Select date");
    EXPECT_NE(GetWindowAs<TCalendarWnd>("TCalendarWnd"), nullptr);
    EXPECT_EQ(GetWindow("TValueWnd")->objectName(), "ValueWnd");
    EXPECT_EQ(GetWindow("TSaveFileWnd")->windowTitle(), "Save file...");
    EXPECT_EQ(GetWindow("TSendEmailProgressWnd")->windowTitle(), "Sending e-mail");
    EXPECT_EQ(GetWindow("TSaveDocsProgressWnd")->windowTitle(), "Saving documents");
    EXPECT_EQ(GetWindow("TPrintDocsProgressWnd")->windowTitle(), "Printing documents");
    EXPECT_EQ(CalendarWnd(), GetWindow("TCalendarWnd"));
}

TEST(DialogSupport, AMenuPopsUpAtTheControlsTopLeftCorner) {
    TObjectBaseWnd editor;
    auto* button = new QPushButton("Drukuj", &editor);
    button->move(40, 25);
    editor.resize(300, 200);
    editor.show();
    QMenu menu;
    menu.addAction("Podgląd");
    editor.PopupAtControl(button, &menu);
    EXPECT_TRUE(menu.isVisible());
    // The button's own point (0, 0) is mapped to the screen, so its offset of 40, 25 inside the
    // editor counts.
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 0)));
    menu.hide();
}

}  // namespace
