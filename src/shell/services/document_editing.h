#pragma once

// What the services that make a document need of the windows: the editor of
// a document kind, shown modally, and the open document lists brought up to
// date after a change. The services take it as a parameter and include no
// window; the window layer answers it with the registered editors
// (shell/toolkit/document_editors.h), and a test of
// a service can answer it with no window at all.

#include <cstdint>
#include <string>

#include "model/document_kind.h"

class QWidget;
class TBasicDataObject;

// What an editor's modal run left behind.
struct TEditorRun {
    int ModalResult = 0;    // 1 (QDialog::Accepted) when it closed with OK
    uint32_t StoredId = 0;  // the editor's stored id afterwards; 0: nothing stored
};

class TDocumentEditing {
  public:
    virtual ~TDocumentEditing() = default;

    // Throws EWindowNotRegistered, naming the editor's class, when the kind
    // has no editor to show.
    virtual void RequireEditor(TDocumentKind kind) const = 0;
    // Shows the kind's editor modally over `parent`: with `storedId` 0 on
    // `document`, which stays the caller's, else on the stored object of
    // that id. Throws what the editor throws.
    virtual TEditorRun ShowEditor(TDocumentKind kind, TBasicDataObject* document, uint32_t storedId,
                                  QWidget* parent) const = 0;
    // Has the open list window of that class show the stored documents anew.
    virtual void RefreshOpenList(const std::string& className) const = 0;
};
