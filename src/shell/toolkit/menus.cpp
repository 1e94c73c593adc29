#include "shell/toolkit/menus.h"

#include <QMenu>
#include <QPointer>

#include "platform/context/application_context.h"
#include "shell/toolkit/gui_application.h"

TPaintMenu::TPaintMenu(QWidget* /*menu*/, QObject* owner) : QObject(owner) {}

QMenu* GetEditMenu() {
    // One menu for the run, gone with the application or with the context,
    // whichever goes first.
    struct TPart {
        QPointer<QMenu> menu{};
        ~TPart() { delete menu.data(); }
    };
    QPointer<QMenu>& menu = ApplicationContext().Part<TPart>().menu;
    if (menu.isNull()) {
        menu = new QMenu;
        menu->setObjectName("EditMenu");
        AtGuiShutdown([held = menu] { delete held.data(); });
    }
    return menu.data();
}
