#pragma once

// The editor windows of the document kinds, as the window registry knows
// them, and the one way the document services show them: each editor is a
// long-lived TObjectBaseWnd that borrows the document for one modal run.
//
// Kinds and their editors: 1, 2, 6, 8 "TRegularInvoiceWnd"; 3
// "TRRInvoiceWnd"; 4 "TCrtNoteWnd"; 5 "TCrtInvoiceWnd"; 7 "TReceiptWnd"; 9
// "TMarginInvoiceWnd"; 10 "TDailyReportWnd"; 11, 12 "TPaymentReceiptWnd";
// 13 "TRemittanceWnd". GUI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/network/query_request.h"
#include "model/document_kind.h"
#include "shell/services/application_services.h"
#include "shell/services/document_editing.h"

class QWidget;
class TBasicDataObject;

// The editor's class name of a kind; empty for a value that is no kind.
std::string DocumentEditorClass(TDocumentKind kind);
// Whether the kind has an editor registered (false for no kind).
bool IsDocumentEditorRegistered(TDocumentKind kind);

// Shows the kind's editor modally over `parent` (or where it stands when
// null). With `storedId` 0 the editor edits `document` (mode 2), which
// stays the caller's; otherwise it opens the stored object of that id (mode
// 1). The editor lets go of `document` before this returns. Throws
// EWindowNotRegistered when the kind has no editor, std::logic_error when
// the registered window is no object editor, and whatever the editor throws.
TEditorRun ShowDocumentEditor(TDocumentKind kind, TBasicDataObject* document, uint32_t storedId,
                              QWidget* parent);

// In the advanced view, has the open list window of that class (the
// document register "TInvoicesListWnd", the payment-document list
// "TSlipsListWnd") show the stored documents anew; nothing otherwise (the
// simple view runs a list's query whenever it opens).
void RefreshOpenDocumentList(const std::string& className);
// The same after a change of the given stored objects alone (changed, new
// or deleted): the open list re-reads their rows only where it can
// (TManagedListWnd::RefreshListRows), else itself whole. No objects: nothing
// to re-read.
void RefreshOpenDocumentRows(const std::string& className, const std::vector<TObjectKey>& objects);

// The count of saves changing other stored objects that the kind's editor
// keeps (TObjectBaseWnd::SavesChangingOthers); none when the kind has no
// editor or its editor does not count. Compared before and after a run, it
// tells whether the run changed the edited document alone.
std::optional<uint64_t> EditorSavesChangingOthers(TDocumentKind kind);

// Runs `makeDocument` (a new document of `kind` through its editor; it
// answers the stored id, 0 for none, and sets the kind the document ended
// with), then brings the open list of `className` up to date: the new
// document's row alone when the editor's save changed no other document
// (EditorSavesChangingOthers the same before and after), the whole list
// otherwise. Nothing when nothing was stored. What `makeDocument` throws
// passes out, the list untouched.
void RefreshAfterNewDocument(const std::string& className, int kind,
                             const std::function<uint32_t(int& madeKind)>& makeDocument);

// The services' way to the editors above: the registered editor windows and
// the open lists of this session. It holds nothing of its own.
const TDocumentEditing& WindowDocumentEditing();

// The services of the run for a window that no owner hands them to (the
// lists, editors and tools the window registry opens): the run's settings,
// storage, application object and file system, the program's clock and the
// editors above. The main window is handed its services by the start-up.
TApplicationServices WindowServices();
