#pragma once

// The small button pictures of the editors' frames and windows, drawn here
// so they stay sharp at any size.

#include <QIcon>

enum class TEditorIcon {
    Calendar,    // opens the calendar window
    Continuous,  // continuous sale: a month-long span
    Hint,        // opens an explanation
    Close,       // closes a borderless window
};

// The picture of a button; scales to the size it is drawn at.
QIcon EditorIcon(TEditorIcon kind);
