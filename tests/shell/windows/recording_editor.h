#pragma once

// A document editor for the tests of the document services: a real
// TObjectBaseWnd whose modal run does not wait for a user. It notes what it
// was given (mode, stored id, parent), lets the test look at the object it
// edits while it is alive, and then either stores the object through
// CreateWithChildren (mode 2) and closes with OK, or closes with Cancel.

#include <QDialog>
#include <functional>
#include <optional>

#include "database/run_database.h"
#include "framework/network/database_error.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/services_window.h"
#include "support/test_database.h"
#include "support/window_services.h"

class TRecordingEditor : public TObjectBaseWnd, public TServicesWindow {
  public:
    explicit TRecordingEditor(uint32_t typeId) : TServicesWindow(TestWindowServices()) {
        TypeId = typeId;
    }

    void SetMode(int mode) override {
        TObjectBaseWnd::SetMode(mode);
        if (mode == 1 && StoredId != 0)
            CurrentObject->LoadFrom(Services().Database.Server(), 1);
    }

    int exec() override {
        ++runs;
        lastMode = Mode;
        lastStoredId = StoredId;
        lastParent = parentWidget();
        lastGiven = GivenObject;
        if (inspect)
            inspect(*CurrentObject);
        if (failRun)
            throw Network::EDatabaseError("The store refused the document.");
        if (!save)
            return QDialog::Rejected;
        if (CurrentObject->Id == 0)
            StoredId = CurrentObject->CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                                         std::nullopt);
        return QDialog::Accepted;
    }

    std::optional<uint64_t> SavesChangingOthers() const override { return savesChangingOthers; }

    std::function<void(TBasicDataObject&)> inspect;
    // What SavesChangingOthers answers; the test may change it in inspect.
    std::optional<uint64_t> savesChangingOthers;
    bool save = false;
    bool failRun = false;
    int runs = 0;
    int lastMode = 0;
    uint32_t lastStoredId = 0;
    QWidget* lastParent = nullptr;
    TBasicDataObject* lastGiven = nullptr;
};

// The editor classes of the document kinds and the object types they edit.
inline constexpr std::pair<const char*, uint32_t> kDocumentEditors[] = {
    {"TRegularInvoiceWnd", 15}, {"TRRInvoiceWnd", 32},      {"TCrtNoteWnd", 31},
    {"TCrtInvoiceWnd", 45},     {"TReceiptWnd", 19},        {"TMarginInvoiceWnd", 22},
    {"TDailyReportWnd", 25},    {"TPaymentReceiptWnd", 39}, {"TRemittanceWnd", 38}};
