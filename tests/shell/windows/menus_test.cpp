/*
 * Compares pixel grabs of a menu taken before, during and after a painter object exists on it,
 * then checks that the edit menu is one shared, empty, parentless object.
 */
#include "shell/toolkit/menus.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

TEST(Menus, APainterChangesNothing) {
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu("Faktury");
    menu->addAction("Nowa");
    menu->addSeparator();
    menu->addAction("Zamknij");
    // This grab is the reference for both later comparisons, so it has to be taken before the
    // painter is built.
    const QImage before = menu->grab().toImage();
    const QList<QAction*> actions = menu->actions();
    {
        auto* painter = new TPaintMenu(menu, &window);
        EXPECT_EQ(painter->Menu(), nullptr);
        EXPECT_EQ(painter->parent(), &window);
        EXPECT_EQ(menu->actions(), actions);
        EXPECT_EQ(menu->grab().toImage(), before);
        delete painter;
    }
    // Grabbed again after the delete, because the destructor must leave the look alone too.
    EXPECT_EQ(menu->grab().toImage(), before);
}

TEST(Menus, TheEditMenuIsOneEmptyMenuAttachedToNothing) {
    QMenu* menu = GetEditMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetEditMenu(), menu);
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_EQ(menu->parent(), nullptr);
    // Edit fields keep Qt's own context menu.
    QLineEdit edit;
    EXPECT_EQ(edit.contextMenuPolicy(), Qt::DefaultContextMenu);
}

}  // namespace
