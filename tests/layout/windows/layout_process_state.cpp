// The layout's part of the process state a window test puts back
// (process_state.h), for every binary that links the layout: the hooks that
// the layout's registration and the invoice editors install for the whole
// process, which a fresh process has empty.

#include "layout/designer_wnd.h"
#include "layout/layout_registration.h"
#include "windows/process_state.h"

namespace {

void ResetLayoutHooks() {
    SetDesignerExampleHandler(nullptr);
    SetPaymentDocumentScript(nullptr);
}

[[maybe_unused]] const bool kAdded = (AddToProcessStateReset(&ResetLayoutHooks), true);

}  // namespace
