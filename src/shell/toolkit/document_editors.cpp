/*
 * Finds the editor window for a document kind, lends it a document for one modal run and brings
 * open lists up to date afterwards. A kind becomes a class name, the registry turns the name into
 * a window, and ShowDocumentEditor sets that window up, runs it and reads back the stored id.
 * Since the same window serves run after run, nothing of one caller may stay in it.
 * RefreshAfterNewDocument compares a counter of the editor before and after a run to choose
 * between re-reading one row and the whole list. The two classes at the end offer this through the
 * services interface.
 */
#include "shell/toolkit/document_editors.h"

#include <stdexcept>

#include "database/store_catalogue.h"

#include "model/document_kind.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"

std::string DocumentEditorClass(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
        case kDocVatMp:
        case kDocProForma:
        case kDocInternal:
            return "TRegularInvoiceWnd";
        case kDocVatRR:
            return "TRRInvoiceWnd";
        case kDocCorrectionNote:
            return "TCrtNoteWnd";
        case kDocCorrectionInvoice:
            return "TCrtInvoiceWnd";
        case kDocReceipt:
            return "TReceiptWnd";
        case kDocMargin:
            return "TMarginInvoiceWnd";
        case kDocDailyReport:
            return "TDailyReportWnd";
        case kDocKP:
        case kDocKW:
            return "TPaymentReceiptWnd";
        case kDocRemittance:
            return "TRemittanceWnd";
    }
    // Reached by a value outside the cases, such as a number cast to the enum; callers test for
    // the empty name before they ask the registry.
    return {};
}

bool IsDocumentEditorRegistered(TDocumentKind kind) {
    const std::string className = DocumentEditorClass(kind);
    return !className.empty() && IsWindowRegistered(className);
}

TEditorRun ShowDocumentEditor(const TApplicationServices& services, TDocumentKind kind,
                              TBasicDataObject* document, uint32_t storedId, QWidget* parent) {
    const std::string className = DocumentEditorClass(kind);
    if (className.empty())
        throw EWindowNotRegistered("document kind " + std::to_string(StoredKind(kind)));
    auto* editor = dynamic_cast<TObjectBaseWnd*>(GetWindow(className, services));
    if (editor == nullptr)
        throw std::logic_error(className + " is no object editor");

    // The editor is kept for the whole run; it must not hold on to a
    // document that dies when the caller returns.
    struct TRelease {
        TObjectBaseWnd* editor;
        // Runs on every way out, also when SetMode or ShowModalOver throws. CurrentObject survives
        // only when it is the object the editor itself holds in NewObject.
        ~TRelease() {
            editor->GivenObject = nullptr;
            if (editor->CurrentObject != editor->NewObject.get())
                editor->CurrentObject = nullptr;
        }
    } release{editor};

    editor->StoredId = storedId;
    if (storedId != 0) {
        // A stored id takes precedence: a document passed along with it is ignored.
        editor->GivenObject = nullptr;
        editor->SetMode(1);
    } else {
        editor->GivenObject = document;
        editor->SetMode(2);
    }
    TEditorRun run;
    run.ModalResult = editor->ShowModalOver(parent);
    // Read after the run, so that an id the editor sets during it reaches the caller.
    run.StoredId = editor->StoredId;
    return run;
}

void RefreshOpenDocumentList(const std::string& className) {
    if (GetXDI()->GetMode() != 1)
        return;
    if (TManagedListWnd* list = GetXDI()->FindManagedWindow(className))
        list->RefreshList();
}

void RefreshOpenDocumentRows(const std::string& className, const std::vector<TObjectKey>& objects) {
    if (GetXDI()->GetMode() != 1 || objects.empty())
        return;
    if (TManagedListWnd* list = GetXDI()->FindManagedWindow(className))
        list->RefreshListRows(objects);
}

std::optional<uint64_t> EditorSavesChangingOthers(const TApplicationServices& services,
                                                  TDocumentKind kind) {
    // Tested first so that a kind without an editor gives no count, where GetWindow would be asked
    // for a class nobody registered.
    if (!IsDocumentEditorRegistered(kind))
        return std::nullopt;
    const auto* editor =
        dynamic_cast<TObjectBaseWnd*>(GetWindow(DocumentEditorClass(kind), services));
    return editor != nullptr ? editor->SavesChangingOthers() : std::nullopt;
}

void RefreshAfterNewDocument(const TApplicationServices& services, const std::string& className,
                             int kind, const std::function<uint32_t(int& madeKind)>& makeDocument) {
    // Both counts are taken from the editor of the requested kind, even if the document ends as
    // another kind; only the row's type follows madeKind.
    const std::optional<uint64_t> othersBefore =
        EditorSavesChangingOthers(services, static_cast<TDocumentKind>(kind));
    int madeKind = kind;
    const uint32_t id = makeDocument(madeKind);
    if (id == 0)
        return;
    const std::optional<uint64_t> othersAfter =
        EditorSavesChangingOthers(services, static_cast<TDocumentKind>(kind));
    const uint32_t type = DocumentKindToTypeId(static_cast<TDocumentKind>(madeKind));
    // Counts 4 and 4 with id 17 re-read row 17 alone; 4 and 5 re-read the list. othersBefore is
    // tested by itself because two missing counts would also compare equal.
    if (type != 0 && othersBefore && othersAfter == othersBefore)
        RefreshOpenDocumentRows(className, {{static_cast<int32_t>(type), id}});
    else
        RefreshOpenDocumentList(className);
}

// Asks the registry only; no window is made.
void TWindowDocumentEditing::RequireEditor(TDocumentKind kind) const {
    if (!IsDocumentEditorRegistered(kind))
        throw EWindowNotRegistered(DocumentEditorClass(kind));
}

TEditorRun TWindowDocumentEditing::ShowEditor(TDocumentKind kind, TBasicDataObject* document,
                                              uint32_t storedId, QWidget* parent) const {
    return ShowDocumentEditor(FServices, kind, document, storedId, parent);
}

void TWindowDocumentEditing::RefreshOpenList(const std::string& className) const {
    RefreshOpenDocumentList(className);
}

// FEditing is constructed first, from the address of an FServices that does not exist yet. This
// works because its constructor only binds a reference; reading a service there would be
// undefined. FServices then takes FEditing, which closes the circle. The members must keep their
// order of declaration.
TWindowServices::TWindowServices(TMySettings& settings, Dbstorage::TDBStorage& storage,
                                 TMyApplication& application, const TClock& clock,
                                 TFileSystem& files, Dbstorage::TRunDatabase& database,
                                 TRunSession& session)
    : FEditing(&FServices), FServices{settings, storage,  application, clock,
                                      files,    FEditing, database,    session} {}
