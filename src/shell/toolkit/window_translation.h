#pragma once

// Sets the texts of windows from the active GUI language. A window's texts
// stand in the section named after its objectName in upper case (which may
// "$include" the sections of its frames and base); each key is a control's
// objectName, and the key equal to the window's own name is its caption.
//
// What a key sets: a label's or button's text, a group box's or menu's
// title, an action's text, a tab page's tab text, and a combo box's item
// texts from a ";" list (item by item, keeping each item's attached data and
// the current item; an item that holds kListItemRole is named by the list's
// item of that index instead, or keeps its text for -1). A control whose
// key the language lacks keeps its text.
// Windows inside the window (dialogs parented to it) are left to their own
// translation.

#include <Qt>

class QWidget;

// The item data role through which a combo box's item says which item of
// its key's ";" list names it: a list whose items stand for records, not
// positions (one left out, one the user named). -1 keeps the text its
// owner gave it.
inline constexpr int kListItemRole = Qt::UserRole + 7;

void GLS_UpdateMe(QWidget* window);
// GLS_UpdateMe for every window of the application that has an objectName,
// also the windows shown inside MDI sub-windows.
void GLS_UpdateAll();
