#pragma once

// What tells an editor that its document holds changes not yet saved, and
// the question it asks before such changes would be lost. An editor keeps
// the text of its document's values as last loaded or saved and compares it
// with the text of the values now (its controls copied in first); the
// payment documents an invoice lists are left out, as their own editors
// store them. GUI thread only.

#include <initializer_list>
#include <string>

class TBasicDataObject;

// The values of the object and of its parts and list elements (elements
// flagged deleted left out), in tree order, as one text that differs
// whenever a value, an element or the order of elements differs. The
// subtrees of `skipped` are left out. Never throws on a well-formed tree.
std::string DocumentValuesText(const TBasicDataObject& object,
                               std::initializer_list<const TBasicDataObject*> skipped = {});

// The question an editor asks before changes would be lost is the shell's
// (shell/toolkit/unsaved_changes.h: CloseResultAfterAsking), which every editing
// window asks.
