#include "shell/menus.h"

#include <QMenu>
#include <QPointer>

#include "shell/gui_application.h"

TPaintMenu::TPaintMenu(QWidget* /*menu*/, QObject* owner) : QObject(owner) {}

QMenu* GetEditMenu() {
    static QPointer<QMenu> menu;
    if (menu.isNull()) {
        menu = new QMenu;
        menu->setObjectName("EditMenu");
        AtGuiShutdown([] { delete menu.data(); });
    }
    return menu.data();
}
