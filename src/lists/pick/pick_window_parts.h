#pragma once

// What the three pick windows (customers, products, documents) share: a top
// panel for their filters, the result list, and a bottom panel with Pick
// (the list base's pick action) and Cancel; the list in navy, a row
// activation picking instead of opening. Whenever the list is shown or
// narrowed its first row is selected, so that Enter picks at once; Down,
// Up, Page Down and Page Up in a search box move the selected row, and
// Enter there picks it. GUI thread only.

class QAction;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TObjectListBaseWnd;
class TSelectResultFrame;

struct TPickWindowParts {
    QWidget* TopPanel = nullptr;          // "Panel1"
    QHBoxLayout* TopLayout = nullptr;     // the filters go here, left to right
    TSelectResultFrame* Frame = nullptr;  // "SelectResultFrame"
    QPushButton* BPick = nullptr;
    QPushButton* BCancel = nullptr;
};

// Builds the parts into `window` (a resizable tool window), makes its APick
// action (enabling BPick with it), hands the base the frame and binds its
// actions. Call once, from the window's constructor.
TPickWindowParts BuildPickWindowParts(TObjectListBaseWnd& window);

// Makes `box` (a search box of the window) steer the list: Down, Up, Page
// Down and Page Up move the selected row, Enter picks it. Call once per box.
void SteerPickListFrom(TObjectListBaseWnd& window, QLineEdit* box);
