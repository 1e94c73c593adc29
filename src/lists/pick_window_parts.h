#pragma once

// What the three pick windows (customers, products, documents) share: a top
// panel for their filters, the result list, and a bottom panel with Pick
// (the list base's pick action) and Cancel; the list in navy, a row
// activation picking instead of opening. GUI thread only.

class QAction;
class QHBoxLayout;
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
