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
// null), made with `services` when it is not made yet. With `storedId` 0
// the editor edits `document` (mode 2), which stays the caller's; otherwise
// it opens the stored object of that id (mode 1). The editor lets go of
// `document` before this returns. Throws EWindowNotRegistered when the kind
// has no editor, std::logic_error when the registered window is no object
// editor, and whatever the editor throws.
TEditorRun ShowDocumentEditor(const TApplicationServices& services, TDocumentKind kind,
                              TBasicDataObject* document, uint32_t storedId, QWidget* parent);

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
// tells whether the run changed the edited document alone. An editor not
// made yet is made with `services`.
std::optional<uint64_t> EditorSavesChangingOthers(const TApplicationServices& services,
                                                  TDocumentKind kind);

// Runs `makeDocument` (a new document of `kind` through its editor; it
// answers the stored id, 0 for none, and sets the kind the document ended
// with), then brings the open list of `className` up to date: the new
// document's row alone when the editor's save changed no other document
// (EditorSavesChangingOthers the same before and after), the whole list
// otherwise. Nothing when nothing was stored. What `makeDocument` throws
// passes out, the list untouched. `services`: those the editor is made with.
void RefreshAfterNewDocument(const TApplicationServices& services, const std::string& className,
                             int kind, const std::function<uint32_t(int& madeKind)>& makeDocument);

// The services' way to the editors above: the registered editor windows and
// the open lists of this session. An editor it shows is made with the
// services it belongs to (whose Editing it is), so that what the editor
// saves or opens goes where those services say.
class TWindowDocumentEditing final : public TDocumentEditing {
  public:
    // `services` (never null) may be made after this object, as they refer
    // to each other; they must outlive it.
    explicit TWindowDocumentEditing(const TApplicationServices* services) : FServices(*services) {}
    TWindowDocumentEditing(const TWindowDocumentEditing&) = delete;
    TWindowDocumentEditing& operator=(const TWindowDocumentEditing&) = delete;

    void RequireEditor(TDocumentKind kind) const override;
    TEditorRun ShowEditor(TDocumentKind kind, TBasicDataObject* document, uint32_t storedId,
                          QWidget* parent) const override;
    void RefreshOpenList(const std::string& className) const override;

  private:
    const TApplicationServices& FServices;
};

// The services of a run whose editors are the window registry's, made
// together from the run's pieces: their Editing shows the editors with these
// very services. The program's start-up makes one and hands Services() to
// the main window, which hands them on to every window it opens. It refers
// to the pieces and owns none: they outlive it.
class TWindowServices {
  public:
    TWindowServices(TMySettings& settings, Dbstorage::TDBStorage& storage,
                    TMyApplication& application, const TClock& clock, TFileSystem& files,
                    Dbstorage::TRunDatabase& database, TRunSession& session);
    TWindowServices(const TWindowServices&) = delete;
    TWindowServices& operator=(const TWindowServices&) = delete;

    const TApplicationServices& Services() const { return FServices; }

  private:
    TWindowDocumentEditing FEditing;
    TApplicationServices FServices;
};
