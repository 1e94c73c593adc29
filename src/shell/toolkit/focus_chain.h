#pragma once

// The keyboard order of a window built from frames: Tab must visit the
// controls the way a reader goes through the window, group by group. Qt's
// own chain follows the order the widgets were made in, and stops on frames
// that only hand the focus on; a window that chains its areas here moves by
// them instead (its focusNextPrevChild calls MoveAlongTabChain). GUI thread
// only.

#include <QString>
#include <vector>

class QWidget;

// The controls inside `area` (itself included) that Tab stops at, in the
// order the window's focus chain holds them: those that take the focus by
// Tab, pass it to no proxy and hold no such control of their own that they
// do not keep hidden, unless marked as a stop of their own. Hidden and
// disabled ones are listed too.
std::vector<QWidget*> TabStopsOf(QWidget* area);

// Marks `control`, which holds controls of its own, as a control in itself
// too (a block of the layout designer, which the arrow keys move, with its
// buttons inside): Tab stops at it and then at them.
void MarkAsStopOfItsOwn(QWidget* control);
// Whether `control` is so marked.
bool IsStopOfItsOwn(const QWidget* control);

// Records the areas, in reading order, as the Tab order of their window
// (the window of the first area; null areas are skipped); a later call
// replaces it.
void ChainTabOrder(const std::vector<QWidget*>& areas);

// The stops of the window's recorded areas, one area after another.
std::vector<QWidget*> TabChainOf(QWidget* window);

// Moves the focus from the control that has it (or holds the focused
// widget) to the next (`next`) or previous shown, enabled stop of the
// window's recorded areas, round the end. False, and nothing moved, when
// the window recorded none or the focus is on no stop of it.
bool MoveAlongTabChain(QWidget* window, bool next);

// A label's text as a control's accessible name: the mnemonic marks and a
// trailing colon dropped ("&Numer:" -> "Numer").
QString AccessibleNameOfLabel(const QString& labelText);

// A frame that holds a field and buttons for it (a date field, a number
// field): a label naming the frame or its field names them all.
class TFieldFrame {
  public:
    virtual ~TFieldFrame() = default;
    // Names the field for screen readers after what it holds (its label's
    // text without the colon) and its buttons after what they do with it.
    virtual void SetFieldName(const QString& name) = 0;
};

// Names the fields of `window` for screen readers after their labels: each
// label with a buddy names that buddy (a TFieldFrame's field and buttons,
// when the buddy is the frame or a widget right inside it; else the buddy
// itself) by AccessibleNameOfLabel of its text. A combo box or a field
// inside a frame is not found through its label by the accessibility bridge
// on its own. The window's translation calls it after it set the texts
// (GLS_UpdateMe), so the names are always in the interface's language.
void NameFieldsAfterTheirLabels(QWidget* window);
