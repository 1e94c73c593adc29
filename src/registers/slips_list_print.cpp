// The payment-document list's printing: the documents of the chosen rows one
// after another on the GUI thread, each with its own layout script.

#include <QDialog>
#include <QString>
#include <memory>
#include <stdexcept>

#include "database/run_database.h"
#include "editors/print_payment_docs_wnd.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_list.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_result.h"
#include "layout/cash_voucher_script.h"
#include "layout/remittance_form_script.h"
#include "lists/select_result_frame.h"
#include "model/base_document.h"
#include "model/payment_document.h"
#include "model/sale_document.h"
#include "registers/document_batch_run.h"
#include "registers/document_list_fields.h"
#include "registers/document_list_parts.h"
#include "registers/slips_list_wnd.h"
#include "shell/services/application_services.h"
#include "shell/services/document_output.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/window_registry.h"

namespace {

// The markup of a cash voucher or remittance form with the print settings
// of the list, its currency read from `server` (the list's); empty for any
// other object, or when `sheet` is too small for the form.
TMarkupLines PaymentDocumentMarkup(const TPrinterPage& sheet, Network::TRequestServer& server,
                                   const TMySettings& settings, const TBasicDataObject& object,
                                   std::optional<bool> printOnForm) {
    // The object's dynamic type picks the script. An object of neither class leaves the markup
    // empty, which RunPrint records as a failed print, not as a skipped row.
    TMarkupLines markup;
    if (const auto* form = dynamic_cast<const TRemittanceForm*>(&object)) {
        TRemittanceFormScript script(sheet, server);
        script.Document = form;
        script.ApplySettings(settings);
        // Comes after ApplySettings so that an explicit choice holds whatever the settings gave.
        // Without a value, as in the quick print, the script keeps what it has.
        if (printOnForm)
            script.PrintOnForm = *printOnForm;
        script.Make(markup);
    } else if (const auto* voucher = dynamic_cast<const TPaymentReceipt*>(&object)) {
        TPaymentReceiptScript script(sheet, server);
        script.Document = voucher;
        script.ApplySettings(settings);
        script.Make(markup);
    }
    return markup;
}

}  // namespace

// Returns the document of a list row, or nullptr when the row's type is not a payment document,
// its id is 0 or no object can be created. The result points into `holder`, either to its own
// object or to an entry in a list of the parent kept there, so `holder` must outlive every use of
// the pointer.
const TBasicDataObject* TSlipsListWnd::LoadRowDocument(
    const TSelectRecord& record, std::unique_ptr<TBasicDataObject>& holder) const {
    const uint32_t type = UnsignedOfField(&record, kObjectTypeField);
    const uint32_t id = UnsignedOfField(&record, kPaymentDocumentIdField);
    if ((type != ObjectType::kPaymentReceipt && type != ObjectType::kRemittanceForm) || id == 0)
        return nullptr;
    // A document attached to a sale document takes its parties and amount
    // from it while it follows it: printed alone it would lack them.
    uint32_t parentType = 0;
    uint32_t parentId = 0;
    const uint32_t owner = UnsignedOfField(&record, kParentDocumentField);
    // The tests run from cheap to costly: a row without a parent link (0) makes no server request
    // and goes straight to the direct load further down. A failed request or a parent type of 0
    // ends there too.
    if (owner != 0 &&
        RequestParentDocument(Services().Database.Client(), owner, parentType, parentId) &&
        parentType != 0) {
        holder = CreateDataObject(parentType, false);
        // The cast gives null both for a parent that could not be created and for one that is not
        // an invoice, so either case falls through to the direct load.
        if (auto* parent = dynamic_cast<TBasicInvoice*>(holder.get())) {
            parent->Id = parentId;
            parent->LoadFrom(Services().Database.Server(), 1);
            TBasicObjectList* list =
                type == ObjectType::kPaymentReceipt
                    ? static_cast<TBasicObjectList*>(parent->GetPaymentReceipts())
                    : parent->GetRemittanceForms();
            if (list != nullptr) {
                if (const TBasicDataObject* document = list->FindById(id))
                    return document;
            }
        }
    }
    // Reached by documents that stand alone and whenever the way through the parent found nothing.
    // The assignment frees a parent loaded above, so no pointer into its lists may be kept past
    // this line.
    holder = CreateDataObject(type, false);
    if (holder == nullptr)
        return nullptr;
    holder->Id = id;
    holder->LoadFrom(Services().Database.Server(), 1);
    return holder.get();
}

// Both print actions end here. The method fills a batch description with pointers to this window's
// state and hands RunDocumentBatch a callback that handles one row. A document that cannot be
// printed still counts as kDone; its number in FFailed is what marks the failure.
void TSlipsListWnd::RunPrint(bool all, std::optional<bool> printOnForm) {
    TDocumentOutput* output = Services().Session.DocumentOutput();
    if (output == nullptr)
        throw std::runtime_error("Document output is not available.");
    TProgressWnd& progress = KeptWindow<TPrintDocsProgressWnd>("TPrintDocsProgressWnd");
    TDocumentBatchRun run;
    run.Window = this;
    // This is the flag that closeEvent and reject test, so the window refuses to close while the
    // run has it set.
    run.Busy = &Busy;
    run.Progress = &progress;
    run.Frame = SelectResultFrame;
    run.AllRows = all;
    run.Section = kSlipsListSection;
    run.Failed = &FFailed;
    RunDocumentBatch(run, [&](const TSelectRecord& record, bool&) {
        // Lives for one row only: `object` and `document` point into it, and the row's data is
        // freed when the callback returns.
        std::unique_ptr<TBasicDataObject> holder;
        const TBasicDataObject* object = LoadRowDocument(record, holder);
        // A null `object` casts to null, so rows that gave no document and objects of another
        // class both end in the skip below.
        const auto* document = dynamic_cast<const TPaymentDocument*>(object);
        if (document == nullptr || document->GetData() == nullptr)
            return TBatchRowResult::kSkipped;
        const std::u16string number = document->GetData()->Number.GetValue();
        progress.SetMessage(QString::fromStdU16String(number));
        if (document->CheckBlanks() != 0)
            return TBatchRowResult::kIncomplete;
        if (!IsPaymentDocKind(document->GetKind()))
            return TBatchRowResult::kSkipped;
        const TMarkupLines markup =
            PaymentDocumentMarkup(output->Sheet(), Services().Database.Server(),
                                  Services().Settings, *document, printOnForm);
        // No markup: the sheet is too small for the form (the quick print
        // does not check the paper first).
        if (markup.empty() || !output->PrintDocument(markup, false))
            FFailed.push_back(number);
        return TBatchRowResult::kDone;
    });
}

void TSlipsListWnd::PrintSelected() {
    if (SelectResultFrame->GetSelCount() == 0)
        return;
    // No form choice is passed, so the list's settings decide how a remittance is printed.
    RunPrint(false, std::nullopt);
}

void TSlipsListWnd::PrintWithOptions() {
    auto& options = KeptWindow<TPrintPaymentDocsWnd>("TPrintPaymentDocsWnd", Services());
    if (options.RunFor(*this) != QDialog::Accepted)
        return;
    // The dialog answers "selected only" while RunPrint asks for "all rows", hence the negation: a
    // ticked choice (true) gives all = false.
    RunPrint(!options.GetSelectedOnly(), options.GetPrintOnForm());
}
