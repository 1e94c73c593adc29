#pragma once

// How the customer and product windows store the object they edit in its
// dictionary: a new object is created and entered in the dictionary's
// directory, a stored one is saved with every value; another object of the
// directory that counts as the same makes the engine refuse, and the user
// decides whether the edited one replaces it. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/toolkit/field_questions.h"

class TBasicDataObject;
class TObjectBaseWnd;

namespace Network {
class TDatabaseClient;
class TRequestServer;
}  // namespace Network

// The question that names the stored objects a save would replace, and the
// field of the edited object whose value made them the same: No puts the
// cursor there, so that what the user types next tells them apart.
struct TReplaceQuestion {
    std::u16string Text;
    TFieldPlace Field;
};
// The question for the stored objects (each of them loaded).
using TReplacePrompt =
    std::function<TReplaceQuestion(const std::vector<std::unique_ptr<TBasicDataObject>>& stored)>;

// Through `client`, creates (storedId 0; storedId then receives the new
// id) or saves (every field marked changed first) `object` with duplicates
// refused among the directory's objects. On that refusal finds the stored
// objects that count as the same (through the dictionary's list query
// `queryKind`, whose first column is the id, on the client's server) and
// asks `replacePrompt` of them (Yes/No, warning icon, No the default): Yes
// sends the request again, deleting every other object that counts as the
// same; No puts the cursor in the question's field and answers false. Any
// other refusal of the engine is shown in an error box and answers false.
// Nothing is thrown for a refused request; the object keeps its values
// either way.
bool StoreInDictionary(Network::TDatabaseClient& client, TBasicDataObject& object,
                       uint32_t& storedId, int32_t queryKind, const TReplacePrompt& replacePrompt);

// The stored objects of `object`'s dictionary on `server`, listed by
// `queryKind` (first column the id), that count as the same as it
// (IsSame), itself left out, each loaded from `server`. Throws what the
// requests throw.
std::vector<std::unique_ptr<TBasicDataObject>> StoredSameObjects(Network::TRequestServer& server,
                                                                 const TBasicDataObject& object,
                                                                 int32_t queryKind);

// Whether an editor of a dictionary object may close with `result`: OK only
// when the object is writable and its save succeeds (Accept); any other
// result of a window whose controls changed since it was shown asks first
// (MayCloseWithoutSaving: Save presses the save button, Cancel keeps the
// window), then tells the engine the edit was abandoned (Discard) and
// closes.
// An exception of either is shown in an error box; after one, OK keeps the
// window open with its values and any other result closes.
bool MayCloseEditor(TObjectBaseWnd& editor, int result);
