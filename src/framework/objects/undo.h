#pragma once

// Undo of edits of objects and object lists: an action records one step (an
// object's values changed, an object entered a list, an object left a list),
// a group bundles the steps of one user operation, and undoing a group
// replays its steps backwards.
//
// Groups live in a project object above the edited objects (GetProject of
// TBasicDataObject finds it). The program builds no project, so nothing is
// ever recorded and the objects' undo operations are never called; the
// facility is complete so that a project can be added without touching the
// objects.

#include <cstdint>
#include <memory>

#include "framework/core/common_container.h"
#include "framework/objects/basic_data_object.h"

enum TUndoKind : uint8_t {
    ukChange = 0,  // the owner's values changed; the action holds a snapshot of them before
    ukInsert = 1,  // undoing puts the held object back into the owner list at the index
    ukDelete = 2,  // undoing takes the held object out of the owner list
};

class TUndoAction {
  public:
    explicit TUndoAction(TUndoKind kind = ukChange) : Kind(kind) {}
    // Destroys the snapshot the action made for itself, nothing else.
    virtual ~TUndoAction();
    TUndoAction(const TUndoAction&) = delete;
    TUndoAction& operator=(const TUndoAction&) = delete;

    // Kind, object, owner and index; the copy does not own the other's
    // snapshot.
    virtual void CopyFrom(const TUndoAction& other);
    // For ukInsert: destroys the held object (it is out of every list and
    // only the action still reaches it), after taking it from its parent.
    // Other kinds: nothing.
    virtual void Release();

    // Makes `snapshot` the held object, owned and destroyed by the action.
    void TakeSnapshot(std::unique_ptr<TBasicDataObject> snapshot);

    TUndoKind Kind;
    TBasicDataObject* Object = nullptr;
    TBasicDataObject* Owner = nullptr;  // the changed object, or the list of the step
    int32_t Index = 0;                  // position in the owner list for ukInsert

  private:
    std::unique_ptr<TBasicDataObject> FSnapshot;
};

class TUndoGroup {
  public:
    explicit TUndoGroup(int32_t id = 0) : Id(id) {}
    virtual ~TUndoGroup() = default;
    TUndoGroup(const TUndoGroup&) = delete;
    TUndoGroup& operator=(const TUndoGroup&) = delete;

    // An action with no object or owner and index 0, not in the group.
    virtual std::unique_ptr<TUndoAction> NewAction();
    virtual int32_t GetCount() const;
    // No range test: 0 <= index < GetCount().
    virtual TUndoAction* GetAction(int32_t index) const;
    // Release on every action, first to last.
    virtual void ReleaseAll();
    // A new action appended to the group, for the caller to fill.
    virtual TUndoAction* AddAction();
    // Each action's owner runs UndoAction with it, last action first.
    virtual void Undo();
    // The group whose Undo reverses this group's Undo: the actions in reverse
    // order, insertions and removals swapped, each change holding a fresh
    // snapshot of its owner as it is now.
    virtual std::unique_ptr<TUndoGroup> MakeRedoGroup() const;

    int32_t Id;

  protected:
    CommonContainer<TUndoAction> Actions;  // owning
};

// The holder of the undo groups, found by the objects below it. Only the
// operations the objects call are fixed here; the program has no project.
class TDBAppProject : public TBasicDataObject {
  public:
    using TBasicDataObject::TBasicDataObject;

    virtual void BeginUndoGroup(int32_t groupId) = 0;
    // A new action of the open group; null when no group is open.
    virtual TUndoAction* NewUndoAction() = 0;
    // Closes the open group, keeping it as the last step to undo or, with
    // keep false, dropping it.
    virtual void EndUndoGroup(bool keep) = 0;
};
