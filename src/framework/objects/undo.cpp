/*
 * Records edits as actions and plays them back in reverse. RecordChange asks the project above an
 * object for an action and stores a snapshot of the object's current values in it. Undo then hands
 * each action to its owner's UndoAction, which copies the snapshot back for a change. A redo group
 * has to be made before Undo runs, because its snapshots are taken from the owners as they stand
 * at that moment.
 */
#include "framework/objects/undo.h"

#include "framework/objects/object_factory.h"

// --- TUndoAction ---

TUndoAction::~TUndoAction() = default;

void TUndoAction::CopyFrom(const TUndoAction& other) {
    Kind = other.Kind;
    Object = other.Object;
    Owner = other.Owner;
    Index = other.Index;
}

void TUndoAction::Release() {
    if (Kind != ukInsert || Object == nullptr)
        return;
    TBasicDataObject* object = Object;
    // Cleared before anything is destroyed, so a second Release finds null and returns.
    Object = nullptr;
    // A held snapshot belongs to FSnapshot, so it goes through the smart pointer; a plain delete
    // would leave the destructor to destroy it again.
    if (object == FSnapshot.get()) {
        FSnapshot.reset();
        return;
    }
    // A removed list element is still a child of its list, which would
    // destroy it a second time.
    object->SetParent(nullptr);
    delete object;
}

void TUndoAction::TakeSnapshot(std::unique_ptr<TBasicDataObject> snapshot) {
    FSnapshot = std::move(snapshot);
    Object = FSnapshot.get();
}

// --- TUndoGroup ---

std::unique_ptr<TUndoAction> TUndoGroup::NewAction() {
    return std::make_unique<TUndoAction>();
}

int32_t TUndoGroup::GetCount() const {
    return Actions.Count();
}

TUndoAction* TUndoGroup::GetAction(int32_t index) const {
    return Actions.Items[static_cast<size_t>(index)];
}

void TUndoGroup::ReleaseAll() {
    for (TUndoAction* action : Actions.Items)
        action->Release();
}

TUndoAction* TUndoGroup::AddAction() {
    TUndoAction* action = NewAction().release();
    Actions.Add(action);
    return action;
}

void TUndoGroup::Undo() {
    // Each index holds only for the list as it was at that step. If A and then B are removed at
    // index 0 from A, B, C, putting back B first and then A restores the order; going forwards
    // would give B, A, C.
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        TUndoAction* action = GetAction(i);
        if (action->Owner != nullptr)
            action->Owner->UndoAction(action);
    }
}

std::unique_ptr<TUndoGroup> TUndoGroup::MakeRedoGroup() const {
    auto redo = std::make_unique<TUndoGroup>(Id);
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        const TUndoAction* action = GetAction(i);
        TUndoAction* inverse = redo->AddAction();
        inverse->CopyFrom(*action);
        switch (action->Kind) {
            case ukChange:
                // CopyFrom brought over a pointer to the other action's snapshot, which this
                // action does not own.
                inverse->Object = nullptr;
                if (action->Owner != nullptr) {
                    inverse->TakeSnapshot(action->Owner->Clone());
                    action->Owner->SaveToAction(inverse);
                }
                break;
            case ukInsert:
                inverse->Kind = ukDelete;
                break;
            case ukDelete:
                inverse->Kind = ukInsert;
                break;
        }
    }
    return redo;
}

// --- The undo operations of TBasicDataObject ---

TDBAppProject* TBasicDataObject::GetProject() const {
    for (TBasicDataObject* p = GetParent(); p != nullptr; p = p->GetParent()) {
        if (auto* project = dynamic_cast<TDBAppProject*>(p))
            return project;
    }
    return nullptr;
}

TUndoAction* TBasicDataObject::NewUndoAction() const {
    TDBAppProject* project = GetProject();
    return project != nullptr ? project->NewUndoAction() : nullptr;
}

// Insertions and removals are ignored here; only an override can carry them out.
void TBasicDataObject::UndoAction(TUndoAction* action) {
    if (action != nullptr && action->Kind == ukChange)
        RestoreFromAction(action);
}

void TBasicDataObject::SaveToAction(TUndoAction* action) {
    if (action != nullptr && action->Object != nullptr)
        action->Object->CopyValues(*this, false, true);
}

void TBasicDataObject::RestoreFromAction(TUndoAction* action) {
    if (action != nullptr && action->Object != nullptr)
        CopyValues(*action->Object, false, true);
}

void TBasicDataObject::RecordChange() {
    TUndoAction* action = NewUndoAction();
    if (action == nullptr)
        return;
    action->Kind = ukChange;
    action->Owner = this;
    // The snapshot must be in place first, since SaveToAction does nothing while Object is null.
    action->TakeSnapshot(CreateDataObject(TypeId, true));
    SaveToAction(action);
}

void TBasicDataObject::RecordChangeGroup(int32_t groupId) {
    TDBAppProject* project = GetProject();
    if (project == nullptr)
        return;
    project->BeginUndoGroup(groupId);
    try {
        RecordChange();
    } catch (...) {
        project->EndUndoGroup(false);
        throw;
    }
    project->EndUndoGroup(true);
}
