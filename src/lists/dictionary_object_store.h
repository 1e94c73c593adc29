#pragma once

// How the customer and product windows store the object they edit in its
// dictionary: a new object is created and entered in the dictionary's
// directory, a stored one is saved with every value; another object of the
// directory that counts as the same makes the engine refuse, and the user
// decides whether the edited one replaces it. GUI thread only.

#include <cstdint>
#include <string>

class TBasicDataObject;
class TObjectBaseWnd;

// Creates (storedId 0; storedId then receives the new id) or saves (every
// field marked changed first) `object` with duplicates refused among the
// directory's objects. On that refusal asks `replacePrompt` (Yes/No, warning
// icon): Yes sends the request again, deleting every other object that counts
// as the same; No answers false. Any other refusal of the engine is shown in
// an error box and answers false. Nothing is thrown for a refused request;
// the object keeps its values either way.
bool StoreInDictionary(TBasicDataObject& object, uint32_t& storedId,
                       const std::u16string& replacePrompt);

// Whether an editor of a dictionary object may close with `result`: OK only
// when the object is writable and its save succeeds (Accept); any other
// result first tells the engine the edit was abandoned (Discard) and closes.
// An exception of either is shown in an error box; after one, OK keeps the
// window open with its values and any other result closes.
bool MayCloseEditor(TObjectBaseWnd& editor, int result);
