/*
 * Carries the steps that correction editors share: it builds the head controls, moves data between
 * the correction and the controls, and lets go of the document. SetMode passes the current object
 * to the subclass's SetDocument, loads a stored one from the database and then runs LoadControls.
 * LoadHead binds and fills the shared frames, and StoreHead writes them back, so a store relies on
 * an earlier load. Correction is null while nothing is edited. The subclass must make the issuer
 * and reference frames before any load, store or Unbind, which use them directly.
 */
#include "editors/correction_document_wnd.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "database/run_database.h"
#include "editors/advanced_invoice_wnd.h"
#include "editors/correction_ref_frame.h"
#include "editors/issuer_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "framework/objects/column_sets.h"
#include "framework/objects/object_factory.h"
#include "masterdata/customer_frame.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/sale_document.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/named_controls.h"

namespace {

TTDateFrame* MakeDateFrame(const TClock& clock, QWidget* parent, const char* name) {
    auto* frame = new TTDateFrame(clock, parent);
    frame->setObjectName(name);
    return frame;
}

}  // namespace

TCrtDocumentWnd::TCrtDocumentWnd(const TApplicationServices& services, QWidget* parent,
                                 bool issueDateFirst)
    : TInvoiceBaseWnd(services, parent) {
    // Tab follows the order in which the controls are made.
    LSerialNo = MakeLabel(Body, "LSerialNo");
    LDateOfIssue = MakeLabel(Body, "LDateOfIssue");
    // Labels take no focus, so only the order of these two frames matters to Tab.
    if (issueDateFirst) {
        IssueDateFrame = MakeDateFrame(Services().Clock, Body, "IssueDateFrame");
        SerialNoFrame = new TSerialNoFrame(Body);
    } else {
        SerialNoFrame = new TSerialNoFrame(Body);
        IssueDateFrame = MakeDateFrame(Services().Clock, Body, "IssueDateFrame");
    }
    LDuplicate = MakeLabel(Body, "LDuplicate");
    DuplicateFrame = MakeDateFrame(Services().Clock, Body, "DuplicateFrame");
    BAdvanced = new QPushButton(Body);
    BAdvanced->setObjectName("BAdvanced");
    LSerialNo->setBuddy(SerialNoFrame);
    LDateOfIssue->setBuddy(IssueDateFrame);
    LDuplicate->setBuddy(DuplicateFrame);

    // The callbacks call virtual methods when the event comes, so a subclass's override answers
    // even though the binding is made in this constructor.
    SerialNoFrame->OnPick = [this](int kind, uint32_t id) {
        RunShowingErrors([&] { NumberPickedEvent(kind, id); });
    };
    IssueDateFrame->OnChange = [this](TTDateFrame&) {
        RunShowingErrors([this] { IssueDateChanged(); });
    };
    // QLineEdit sends textEdited for the user's edits but not for setText, so a number filled in
    // by the program does not count as typed.
    connect(SerialNoFrame->ESerialNo, &QLineEdit::textEdited, this, [this] { NumberTyped = true; });
    connect(BAdvanced, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BAdvancedClick(); }); });
}

void TCrtDocumentWnd::MakeIssuerFrame() {
    IssuerFrame = new TIssuerFrame(Body);
}

void TCrtDocumentWnd::MakeCrtFrame() {
    CrtFrame = new TCrtFrame(Services().Clock, Body);
    CrtFrame->OnInvoicePicked = [this](TCrtFrame&, int kind, uint32_t id) {
        RunShowingErrors([&] { CorrectedInvoicePicked(kind, id); });
    };
}

TBasicInvoice* TCrtDocumentWnd::GetDocument() const {
    return Correction;
}

void TCrtDocumentWnd::SetMode(int mode) {
    TInvoiceBaseWnd::SetMode(mode);
    // Follows the base call because CurrentObject and StoredId are read after the base has taken
    // the mode.
    SetDocument(CurrentObject);
    if (Correction == nullptr)
        return;
    if (mode == 1 && StoredId != 0) {
        // LoadFrom is given no id, so the object must carry it before the call.
        Correction->Id = StoredId;
        Correction->LoadFrom(Services().Database.Server(), 0);
    }
    LoadControls(true);
}

void TCrtDocumentWnd::UpdateView(bool full) {
    LoadControls(full);
}

void TCrtDocumentWnd::LoadHead(bool first, bool askNumber, TCustomerFrame& partyFrame,
                               TCustomer* party) {
    const TBasicDocumentData& data = *Correction->GetData();
    UpdateCaption();
    SerialNoFrame->SetSearchVisible(data.Duplicate.GetValue());
    // When askNumber is false, both the text in the field and NumberTyped stay, so later reloads
    // still know that the number is the user's.
    if (askNumber) {
        SerialNoFrame->ShowNumber(*Correction, 0, 0.0);
        NumberTyped = false;
    }
    IssueDateFrame->SetDate(data.IssueDate.GetValue());
    DuplicateFrame->SetDate(data.DuplicateDate.GetValue());

    // The Advanced dialog is a kept window, not one made for this editor, so each load points it
    // at the current correction.
    TAdvancedInvoiceWnd* advanced = KeptAdvancedInvoiceWnd(Services());
    advanced->FDocument = Correction;
    if (first)
        advanced->ResetCopyOptions(Services().Settings);

    // Each frame gets its document or customer before its load call, which takes no argument.
    IssuerFrame->Document = Correction;
    IssuerFrame->Load();
    CrtFrame->Document = Correction;
    CrtFrame->LoadFromDocument();
    partyFrame.Customer = party;
    partyFrame.LoadFromCustomer();
}

void TCrtDocumentWnd::StoreHead(TCustomerFrame& partyFrame) {
    TBasicDocumentData& data = *Correction->GetData();
    data.Number = SerialNoFrame->GetText().toStdU16String();
    // Only the whole part of a date is stored: 45000.75 becomes 45000.
    data.IssueDate = std::floor(IssueDateFrame->GetDate());
    data.DuplicateDate = std::floor(DuplicateFrame->GetDate());
    IssuerFrame->Store();
    partyFrame.StoreToCustomer();
    CrtFrame->StoreToDocument();
}

void TCrtDocumentWnd::SavePartyToDictionary(TCustomer* party,
                                            std::initializer_list<uint32_t> columns) {
    try {
        if (!Services().Settings.CustomersAutoSave || party == nullptr ||
            !party->HasNameAndAddress())
            return;
        // Only the listed columns are marked as changed before the party is saved.
        TSmartColsRange chosen;
        for (uint32_t column : columns)
            chosen.Include(column);
        party->SetChangedColumns(chosen);
        SaveToDictionary(*party);
    } catch (const std::exception&) {
        // A party that did not reach the list never fails the document.
    }
}

std::unique_ptr<TBasicInvoice> TCrtDocumentWnd::LoadPickedInvoice(int kind, uint32_t id) const {
    std::unique_ptr<TBasicDataObject> object =
        CreateDataObject(DocumentKindToTypeId(static_cast<TDocumentKind>(kind)), false);
    // The type is tested while the first pointer still owns the object, so one that is no invoice
    // is freed on return.
    auto* invoice = dynamic_cast<TBasicInvoice*>(object.get());
    if (invoice == nullptr)
        return nullptr;
    object.release();
    // Ownership moves to the typed pointer before loading, so the invoice is freed if LoadFrom
    // throws.
    std::unique_ptr<TBasicInvoice> loaded(invoice);
    loaded->Id = id;
    loaded->LoadFrom(Services().Database.Server(), 0);
    return loaded;
}

void TCrtDocumentWnd::UpdateVisibility() {
    const bool duplicate = Correction != nullptr && Correction->GetData()->Duplicate.GetValue();
    DuplicateFrame->setVisible(duplicate);
    LDuplicate->setVisible(duplicate);
}

void TCrtDocumentWnd::NumberPickedEvent(int kind, uint32_t id) {
    NumberPicked(kind, id);
}

void TCrtDocumentWnd::IssueDateChanged() {
    if (Correction == nullptr)
        return;
    // The date goes into the correction first because ProposeAgain receives the document, not the
    // date.
    Correction->GetData()->IssueDate = std::floor(IssueDateFrame->GetDate());
    SerialNoFrame->ProposeAgain(*Correction, 0);
}

void TCrtDocumentWnd::BAdvancedClick() {
    if (Correction != nullptr)
        ShowAdvanced(*Correction);
}

int TCrtDocumentWnd::GetCopyHeaders() {
    // The copy choices come from the kept Advanced dialog. LoadHead resets them only at a first
    // load, so they survive a reload after a pick.
    return KeptAdvancedInvoiceWnd(Services())->GetCopyVariant();
}

int TCrtDocumentWnd::GetCopyCount() {
    return KeptAdvancedInvoiceWnd(Services())->GetCopyCount();
}

// --- Closing ---

void TCrtDocumentWnd::Unbind() {
    // Clears each pointer that LoadHead set to the correction. The Advanced dialog is included
    // because it is kept apart from this window and would otherwise go on pointing at a released
    // document.
    Correction = nullptr;
    IssuerFrame->Document = nullptr;
    CrtFrame->Document = nullptr;
    KeptAdvancedInvoiceWnd(Services())->FDocument = nullptr;
}

QWidget* TCrtDocumentWnd::IssueDateField() const {
    return IssueDateFrame;
}
