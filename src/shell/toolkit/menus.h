#pragma once

// Menus keep the look of the Qt style. TPaintMenu is the painter a window
// attaches to each of its menus; on this platform it changes nothing (the
// style draws the menus), so windows attach it as they do everywhere and
// nothing else follows. GetEditMenu answers the one shared edit menu, which
// is empty and attached to nothing: edit fields keep Qt's own context menu,
// which speaks the GUI language through Qt's translation (see
// shell_application.h). GUI thread only.

#include <QObject>

class QMenu;
class QWidget;

class TPaintMenu : public QObject {
  public:
    // `menu` is a QMenu or a QMenuBar; `owner` (the window) owns the painter.
    TPaintMenu(QWidget* menu, QObject* owner);
    // The painted menu: none, since the style paints every menu.
    QWidget* Menu() const { return nullptr; }
};

// The shared edit menu: made on first use, empty, never attached to a
// control; destroyed when the application ends.
QMenu* GetEditMenu();
