/*
 * Builds the editor's controls by hand, then lets the base drive it through overridden hooks.
 * SetMode ends in a full UpdateView, which pushes the current document into the frames, the grid
 * and the kept advanced settings window. ValidateObject carries the typed values back the other
 * way. The public counters and switches let a test see which hooks ran and force a refusal or a
 * failure.
 */
#pragma once

// A minimal sales-document editor on TInvoiceBaseWnd for the tests of the
// editor base: a VAT invoice (object type 15) with the number frame, the
// issuer frame, the item grid and an "Advanced..." button. It copies the
// number field into the document when it validates, saves the recipient
// into the customers list after a store, and counts what the base asks of
// it. The real invoice editors take its place in their own tests.

#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "database/run_database.h"
#include "editors/advanced_invoice_wnd.h"
#include "editors/invoice_base_wnd.h"
#include "editors/issuer_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "model/regular_invoice.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/dialog_support.h"
#include "support/window_services.h"

class TTestInvoiceWnd : public TInvoiceBaseWnd {
  public:
    // The frames and the grid are stored in inherited pointers. Body is their Qt parent and
    // deletes them, so the class has no destructor.
    TTestInvoiceWnd() : TInvoiceBaseWnd(TestWindowServices()) {
        setObjectName("TestInvoiceWnd");
        TypeId = 15;
        auto* layout = new QVBoxLayout(Body);
        SerialNoFrame = new TSerialNoFrame(Body);
        layout->addWidget(SerialNoFrame);
        IssuerFrame = new TIssuerFrame(Body);
        layout->addWidget(IssuerFrame);
        ItemGrid = new TProductsGridFrame(Services().Settings, Services().Database.Server(),
                                          Services().Clock, Body);
        ItemGrid->setMinimumHeight(160);
        layout->addWidget(ItemGrid, 1);
        BAdvanced = new QPushButton("Advanced...", Body);
        BAdvanced->setObjectName("BAdvanced");
        layout->addWidget(BAdvanced);
        // A click does nothing while no document is bound.
        connect(BAdvanced, &QPushButton::clicked, this, [this] {
            RunShowingErrors([this] {
                if (GetDocument() != nullptr)
                    ShowAdvanced(*GetDocument());
            });
        });
        SerialNoFrame->OnPick = [this](int kind, uint32_t id) { NumberPicked(kind, id); };
    }

    void SetMode(int mode) override {
        TInvoiceBaseWnd::SetMode(mode);
        // The base has to set the mode first. In mode 1 with a stored id, the object is then read
        // from the database again, before the view is filled from it.
        if (mode == 1 && StoredId != 0)
            CurrentObject->LoadFrom(Services().Database.Server(), 0);
        UpdateView(true);
    }

    // Without a document the issuer frame is still loaded with null and the call still counts in
    // views, but the grid, number and caption stay as they were.
    void UpdateView(bool full) override {
        ++views;
        TBasicInvoice* document = GetDocument();
        IssuerFrame->Document = document;
        IssuerFrame->Load();
        if (document == nullptr)
            return;
        // Only a full update resets the copy options, so a partial one keeps what the user chose
        // there.
        if (full) {
            auto* advanced = KeptAdvancedInvoiceWnd(Services());
            advanced->FDocument = document;
            advanced->ResetCopyOptions(Services().Settings);
        }
        // The cast is unchecked: the document must be a TRegularInvoice.
        ItemGrid->SetObjectList(static_cast<TRegularInvoice*>(document)->GetRecords());
        ItemGrid->Rebuild();
        SerialNoFrame->SetSearchVisible(document->GetData()->Duplicate.GetValue());
        SerialNoFrame->ShowNumber(*document, 0, 0.0);
        UpdateCaption();
    }

    // Needs a bound document. The values are written before the result is returned, so the
    // document changes even when validates is false.
    bool ValidateObject(bool accepting) override {
        ++validations;
        TBasicInvoice* document = GetDocument();
        IssuerFrame->Store();
        ItemGrid->StoreRows(accepting);
        document->GetData()->Number = SerialNoFrame->GetText().toStdU16String();
        return validates;
    }

    void AutoSaveToDictionaries() override {
        // Counted before the throw, so a failed save counts too.
        ++dictionarySaves;
        if (failDictionary)
            throw std::runtime_error("The customers list refused the copy.");
        SaveToDictionary(*GetDocument()->GetRecipient());
    }

    int GetCopyHeaders() override { return KeptAdvancedInvoiceWnd(Services())->GetCopyVariant(); }
    int GetCopyCount() override { return KeptAdvancedInvoiceWnd(Services())->GetCopyCount(); }

    // Only records the mode; the document's items are not recalculated here.
    void ApplyCalculationMode(TCalcMode mode) override { appliedModes.push_back(mode); }

    // Keeps the issuer frame from holding a document the editor has let go; the next UpdateView
    // sets it again.
    void Unbind() override { IssuerFrame->Document = nullptr; }

    QPushButton* BAdvanced = nullptr;
    bool validates = true;
    bool failDictionary = false;
    int validations = 0;
    int views = 0;
    int dictionarySaves = 0;
    std::vector<TCalcMode> appliedModes;
};
