/*
 * Keeps one record per list window class and decides, by view mode, whether that window runs as a
 * modal dialog or as an MDI sub-window. ShowForm finds or makes the record, runs the query and
 * brings the window up. The records in FForms are the shared state: menu items, captions,
 * refreshes and the mode switch all work through them. A record goes through Drop, whether its
 * window was closed, unregistered or destroyed by a mode switch. Destroy and DestroyWindow first
 * cut the window's signals to the manager, so that tearing down does not change FForms behind a
 * loop.
 */
#include "shell/toolkit/window_manager.h"
#include "platform/context/application_context.h"

#include <QAction>
#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"

namespace {

// The manager installed (SetXDI), and the context's own that serves while
// none is; its windows go with the application (see the constructor).
struct TManagers {
    TXDI* installed = nullptr;
    TXDI own;
};

TManagers& Managers() {
    return ApplicationContext().Part<TManagers>();
}

void ShowAndActivate(QWidget* window) {
    if (auto* form = dynamic_cast<TBaseForm*>(window)) {
        form->MakeActive();
        return;
    }
    window->showNormal();
    window->raise();
    window->activateWindow();
}

}  // namespace

TXDI::TXDI() {
    // List windows of mode 0 are top-level windows the manager owns; they must
    // go while the application still exists.
    QPointer<TXDI> self(this);
    // The callback can outlive this manager, hence the QPointer: a manager destroyed earlier turns
    // it into a no-op. Clearing FForms leaves the destructor nothing to destroy a second time.
    AtGuiShutdown([self] {
        if (self) {
            for (auto& record : self->FForms) {
                self->Destroy(*record);
            }
            self->FForms.clear();
        }
    });
}

TXDI::~TXDI() {
    for (auto& record : FForms) {
        Destroy(*record);
    }
}

void TXDI::SetMode(int mode) {
    // FMode starts at 0, so without FInitialized a first SetMode(0) would return here and no form
    // would be told.
    if (mode == FMode && FInitialized) {
        return;
    }
    FInitialized = true;
    for (TBaseForm* form : LiveForms()) {
        // Forms are destroyed during this walk, so a pointer may be stale by its turn. The check
        // is repeated after OnBeforeXDIChange, since that call may delete the form too.
        if (!IsLiveForm(form)) {
            continue;
        }
        form->OnBeforeXDIChange();
        if (!IsLiveForm(form)) {
            continue;
        }
        auto* list = dynamic_cast<TManagedListWnd*>(form);
        if (list == nullptr || !list->Managed()) {
            continue;
        }
        QWidget* window = form->Widget();
        // Read before Unregister, which in mode 1 already drops the record. A managed list this
        // manager has no record of is not destroyed here.
        const bool registered = FindForm(window) != nullptr;
        Unregister(window);
        // Needed in mode 0, where Unregister keeps the record; in mode 1 the record is gone by now
        // and this does nothing.
        Drop(window);
        if (registered) {
            DestroyWindow(window);
        }
    }
    // List windows that are no TBaseForm are not in the walk above.
    while (!FForms.empty()) {
        Destroy(*FForms.front());
        // Destroy has cleared the form pointer, so the record is found by its key. Removing it is
        // what ends the loop.
        Drop(FForms.front()->key);
    }
    // Set only after the walk, because Unregister above still has to act by the old mode.
    FMode = mode;
    ForEachLiveForm(&TBaseForm::OnXDIChanged);
}

void TXDI::ShowForm(const std::string& className, const TApplicationServices& services) {
    TFormData* record = FindSlot(className);
    const bool created = record == nullptr;
    if (created) {
        // Held by the unique_ptr until the cast has succeeded, so the throw below destroys a
        // window of the wrong kind.
        std::unique_ptr<QWidget> made = CreateRegisteredWindow(className, services);
        auto* list = dynamic_cast<TManagedListWnd*>(made.get());
        if (list == nullptr) {
            throw std::runtime_error("The window " + className + " is no list window.");
        }
        QWidget* window = made.release();
        list->SetManaged(true);
        auto added = std::make_unique<TFormData>();
        added->className = className;
        added->form = window;
        added->list = list;
        added->key = window;
        FForms.push_back(std::move(added));
        // Stays valid when FForms grows, as the vector holds pointers to records and not the
        // records themselves.
        record = FForms.back().get();
        // The captured address is only compared with the keys, never dereferenced. The record's
        // QPointer is already null when destroyed is emitted, so it could not identify the window.
        connect(window, &QObject::destroyed, this, [this, window] { Drop(window); });
        if (FMode == 1 && FMdiArea) {
            QMdiSubWindow* sub = FMdiArea->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            LeaveCommandKeys(*sub);
            // The sub-window takes the window's own size (the one it was
            // given, else its size hint) plus its frame.
            QSize content =
                window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
            if (!content.isValid()) {
                content = window->size();
            }
            // A 600x400 content with margins of 4 left, right and bottom and 30 on top gives a
            // sub-window of 608x434.
            sub->resize(content.grownBy(sub->contentsMargins()));
        }
        // Inside the main window the commands' keys reach them from the list
        // as from anywhere in it; a list of its own (the simple view) waits
        // modally for its user, and the main window's commands wait with it.
        if (FMode == 1)
            for (const QPointer<QAction>& command : FCommands)
                if (command != nullptr)
                    window->addAction(command);
        list->ApplyViewMode();
        AddMenuItem(*record);
    }
    QWidget* window = record->form;
    TManagedListWnd* list = record->list;
    // A modal list is not run a second time inside its own run.
    if (FMode == 0 && !created && window->isVisible()) {
        ShowAndActivate(window);
        return;
    }
    // In mode 1 an open list skips this and keeps the rows it shows; in mode 0 each opening
    // queries again.
    if (created || FMode == 0) {
        if (!created) {
            GLS_UpdateMe(window);
        }
        if (record->menuItem) {
            record->menuItem->setText(list->GetCaption());
        }
        list->RunQuery();
        list->ShowQueryResult();
    }
    // Only for a new window, so that reopening keeps the size and place the user gave it.
    if (FMode == 1 && created) {
        FitIntoArea(window);
    }
    if (FMode != 0) {
        ShowAndActivate(window);
    } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // Blocks until the dialog closes. Neither the record nor the list is used afterwards, as
        // both may be gone by then.
        dialog->exec();
    } else {
        ShowAndActivate(window);
    }
}

void TXDI::LeaveCommandKeys(QMdiSubWindow& sub) const {
    QList<QKeySequence> taken;
    for (const QPointer<QAction>& command : FCommands)
        if (command != nullptr)
            taken.append(command->shortcuts());
    QMenu* menu = sub.systemMenu();
    if (menu == nullptr)
        return;
    for (QAction* own : menu->actions()) {
        QList<QKeySequence> keys = own->shortcuts();
        // With Ctrl+W taken by a command, an action holding Ctrl+W and Ctrl+F4 is left with
        // Ctrl+F4 alone. Actions that share no key are not touched.
        const auto kept =
            std::remove_if(keys.begin(), keys.end(),
                           [&taken](const QKeySequence& key) { return taken.contains(key); });
        if (kept != keys.end()) {
            keys.erase(kept, keys.end());
            own->setShortcuts(keys);
        }
    }
}

void TXDI::SetCommands(const QList<QAction*>& commands) {
    // Replaces the earlier commands for lists made later; lists already open keep the actions they
    // were given.
    FCommands.clear();
    for (QAction* command : commands)
        FCommands.append(command);
}

// Shrinks the sub-window to the area less a scroll bar's width, then centres it. In an 800x600
// area with an extent of 16, a 900x700 window becomes 784x584 at (8, 8). With a minimum height of
// 650 it stays 650 high, and its top is held at 0 instead of -25.
void TXDI::FitIntoArea(QWidget* window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub == nullptr || !FMdiArea) {
        return;
    }
    const QSize area = FMdiArea->viewport()->size();
    const int extent =
        FMdiArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FMdiArea);
    const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    int width = sub->width();
    int height = sub->height();
    if (height > area.height() - extent) {
        height = std::max(area.height() - extent, least.height());
    }
    if (width > area.width() - extent) {
        width = std::max(area.width() - extent, least.width());
    }
    sub->resize(width, height);
    const int top = std::max(0, (area.height() - sub->height()) / 2);
    const int left = std::max(0, (area.width() - sub->width()) / 2);
    sub->move(left, top);
}

void TXDI::Refresh() {
    if (FMode != 1) {
        return;
    }
    // Walked by index with the size read each time, so a list opened during a query cannot
    // invalidate the loop. An exception from a query ends the walk, and the later lists keep their
    // old rows.
    for (size_t i = 0; i < FForms.size(); ++i) {
        TFormData& record = *FForms[i];
        if (record.form && record.list->Managed()) {
            record.list->RunQuery();
            record.list->ShowQueryResult();
        }
    }
}

void TXDI::SetCaption(QWidget* window, const QString& caption) {
    if (TFormData* record = FindForm(window); record != nullptr && record->menuItem) {
        record->menuItem->setText(caption);
    }
}

void TXDI::Unregister(QWidget* window) {
    TFormData* record = FindForm(window);
    if (record == nullptr) {
        return;
    }
    // Deleting the action also takes it out of the View menu; deleting null, as in mode 0, is
    // harmless.
    delete record->menuItem.data();
    record->menuItem.clear();
    if (FMode == 1) {
        Drop(window);
    }
}

TXDI::TFormData* TXDI::FindForm(const QWidget* window) {
    for (auto& record : FForms) {
        if (record->key == window) {
            return record.get();
        }
    }
    return nullptr;
}

TManagedListWnd* TXDI::FindManagedWindow(const std::string& className) {
    TFormData* record = FindSlot(className);
    // A record can outlast its window, so a null form answers null rather than a dangling list
    // pointer.
    return record != nullptr && record->form ? record->list : nullptr;
}

std::vector<QWidget*> TXDI::Windows() const {
    std::vector<QWidget*> windows;
    for (const auto& record : FForms) {
        if (record->form) {
            windows.push_back(record->form);
        }
    }
    return windows;
}

void TXDI::AddMenuItem(TFormData& record) {
    if (!FViewMenu || FMode != 1) {
        record.menuItem.clear();
        return;
    }
    QAction* item = FViewMenu->addAction(record.list->GetCaption());
    // The action captured is also the sender, so the connection ends with it and the handler never
    // sees a deleted item.
    connect(item, &QAction::triggered, this, [this, item] { ViewMenuItemClick(item); });
    record.menuItem = item;
}

void TXDI::ViewMenuItemClick(QAction* item) {
    for (auto& record : FForms) {
        if (record->menuItem == item && record->form) {
            ShowAndActivate(record->form);
            return;
        }
    }
}

TXDI::TFormData* TXDI::FindSlot(const std::string& className) {
    for (auto& record : FForms) {
        if (record->className == className) {
            return record.get();
        }
    }
    return nullptr;
}

// Forgets the record of a window (its menu item goes with it); the window
// itself is left alone.
void TXDI::Drop(const QWidget* window) {
    auto found = std::find_if(FForms.begin(), FForms.end(),
                              [window](const auto& record) { return record->key == window; });
    if (found == FForms.end()) {
        return;
    }
    // Taken out of FForms before its menu item is deleted, so the vector is already consistent
    // while the item's deletion runs.
    std::unique_ptr<TFormData> record = std::move(*found);
    FForms.erase(found);
    delete record->menuItem.data();
}

// Destroys a record's window (with its MDI sub-window); the record stays
// until Drop.
void TXDI::Destroy(TFormData& record) {
    QWidget* window = record.form;
    // Cleared before the deletion, so that Windows and FindManagedWindow no longer offer a window
    // that is being destroyed.
    record.form.clear();
    if (window != nullptr) {
        DestroyWindow(window);
    }
}

void TXDI::DestroyWindow(QWidget* window) {
    // Otherwise the destroyed signal would call Drop and erase from FForms while the destructor or
    // the shutdown callback iterates over it.
    window->disconnect(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        // The sub-window is the list's parent and deletes it too; deleting the list alone would
        // leave an empty frame in the area.
        delete sub;
    } else {
        delete window;
    }
}

TXDI* GetXDI() {
    return Managers().installed != nullptr ? Managers().installed : &Managers().own;
}

TXDI* SetXDI(TXDI* manager) {
    // This may be the context's own manager; passing it back to SetXDI later gives the same
    // answers as passing null.
    TXDI* previous = GetXDI();
    Managers().installed = manager;
    return previous;
}
