/*
 * Runs the query of a reused pick window, shows it modally and copies the kind and id of the first
 * selected row to the caller.
 */
#include "editors/document_pick.h"

#include <QDialog>

#include "framework/core/wait_cursor.h"
#include "framework/objects/select_result.h"
#include "lists/pick/invoices_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/services_window.h"

namespace {

constexpr uint32_t kKindField = 92;

}  // namespace

bool PickStoredDocument(const TDocumentTypes& kinds, TDateTime day, QWidget& owner,
                        TPickedDocument& picked) {
    // The window outlives this call, so both criteria are set again before RunQuery.
    auto* pick = KeptWindow<TInvoicesPickWnd>("TInvoicesPickWnd", ServicesOfWindow(owner));
    pick->DocumentKinds = kinds;
    pick->OpeningDay = day;
    {
        TWaitCursor wait;
        pick->RunQuery();
        pick->ShowQueryResult();
    }
    if (ExecOver(*pick, &owner) != QDialog::Accepted)
        return false;
    const TSelectRecord* row = pick->SelectResultFrame->GetSelectedRecord(0);
    if (row == nullptr)
        return false;
    // A row without this field still counts as picked, with kind 0.
    const TSelectField kindField = row->FieldByColumn(kKindField);
    picked.Kind = kindField ? static_cast<int>(kindField.GetAsUnsigned()) : 0;
    picked.Id = pick->SelectResultFrame->GetSelectedId(0);
    return true;
}
