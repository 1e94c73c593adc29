#pragma once

// Sets the texts of windows from the active GUI language. A window's texts
// stand in the section named after its objectName in upper case (which may
// "$include" the sections of its frames and base); each key is a control's
// objectName, and the key equal to the window's own name is its caption.
//
// What a key sets: a label's or button's text, a group box's or menu's
// title, an action's text, a tab page's tab text, and a combo box's item
// texts from a ";" list (item by item, keeping each item's attached data and
// the current item). A control whose key the language lacks keeps its text.
// Windows inside the window (dialogs parented to it) are left to their own
// translation.

class QWidget;

void GLS_UpdateMe(QWidget* window);
// GLS_UpdateMe for every window of the application that has an objectName,
// also the windows shown inside MDI sub-windows.
void GLS_UpdateAll();
