/*
 * Edits a correction invoice: it lays out the groups, fills them from the document, writes them
 * back and questions the user about gaps before accepting. Document and Correction point to the
 * same object, one with its own type for this class and one for the shared base. LoadControls goes
 * from document to controls and ValidateObject goes the other way. Picking a corrected invoice
 * uses both, storing what was typed, refilling the document and loading it again. The grid holds a
 * pointer to the document's lines, so it must be detached before those lines are replaced.
 */
#include "editors/correction_invoice_wnd.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <utility>

#include "database/run_database.h"
#include "editors/correction_ref_frame.h"
#include "editors/invoice_remarks_wnd.h"
#include "editors/issuer_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "framework/objects/object_factory.h"
#include "masterdata/customer_frame.h"
#include "model/correction_invoice.h"
#include "model/customer.h"
#include "model/item_line.h"
#include "model/sale_document.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/named_controls.h"

// Passes true for issueDateFirst so that the date frame is made before the number frame, as in
// rows 0 and 1 of the head group.
TCrtInvoiceWnd::TCrtInvoiceWnd(const TApplicationServices& services, QWidget* parent,
                               std::shared_ptr<TItemGridEntries> gridEntries)
    : TCrtDocumentWnd(services, parent, true) {
    setObjectName("CrtInvoiceWnd");
    setSizeGripEnabled(true);
    // 832 x 710 at 120 pixels per inch, at least 840 x 675; widened for the
    // pairs of rows of the grid.
    setMinimumSize(672, 540);
    // At 96 pixels per inch the minimum is 840 * 0.8 = 672 by 675 * 0.8 = 540. The starting width
    // of 1000 goes well beyond 832 * 0.8, about 666.
    resize(1000, 720);
    TypeId = ObjectType::kCrtInvoice;

    GBInvoice = new QGroupBox(Body);
    GBInvoice->setObjectName("GBInvoice");
    auto* head = new QGridLayout(GBInvoice);
    // The base made these controls as children of Body; adding them to this layout makes GBInvoice
    // their parent.
    head->addWidget(LDateOfIssue, 0, 0);
    head->addWidget(IssueDateFrame, 0, 1);
    head->addWidget(LSerialNo, 1, 0);
    head->addWidget(SerialNoFrame, 1, 1);
    head->addWidget(LDuplicate, 2, 0);
    head->addWidget(DuplicateFrame, 2, 1);
    head->addWidget(BAdvanced, 3, 1);
    // The empty row 4 takes the spare height and keeps the controls together at the top.
    head->setRowStretch(4, 1);

    MakeIssuerFrame();
    GBSeller = MakeGroup(Body, "GBSeller", IssuerFrame);
    MakeCrtFrame();
    GBCorrected = MakeGroup(Body, "GBCorrected", CrtFrame);
    PurchaserFrame = new TCustomerFrame(Body);
    PurchaserFrame->setObjectName("PurchaserFrame");
    PurchaserFrame->SetPartyMode(0);
    GBPurchaser = MakeGroup(Body, "GBPurchaser", PurchaserFrame);
    ESettlement = new QLineEdit(Body);
    ESettlement->setObjectName("ESettlement");
    GBSettlement = MakeGroup(Body, "GBSettlement", ESettlement);
    // The grid entries are moved into the frame, so gridEntries must not be used after this.
    ProductsGridFrame = new TProductsGridFrame(Services().Settings, Services().Database.Server(),
                                               Services().Clock, Body, std::move(gridEntries));
    ProductsGridFrame->setMinimumHeight(180);
    GBItems = MakeGroup(Body, "GBItems", ProductsGridFrame);

    // Head and corrected invoice share the first column, seller and
    // purchaser the next two; the way of settling and the grid take the
    // whole width below.
    auto* firstColumn = new QVBoxLayout;
    firstColumn->addWidget(GBInvoice);
    firstColumn->addWidget(GBCorrected);
    auto* body = new QGridLayout(Body);
    body->setContentsMargins(8, 8, 8, 4);
    body->addLayout(firstColumn, 0, 0);
    body->addWidget(GBSeller, 0, 1);
    body->addWidget(GBPurchaser, 0, 2);
    body->addWidget(GBSettlement, 1, 0, 1, 3);
    body->addWidget(GBItems, 2, 0, 1, 3);
    for (int column = 0; column < 3; ++column)
        body->setColumnStretch(column, 1);
    // Extra window height goes to the item grid, while the rows above keep their own height.
    body->setRowStretch(2, 1);

    // Tab goes the way the window reads: the first column (head, then the
    // corrected invoice), the seller, the purchaser, the way of settling,
    // the items and the button bar.
    ChainTabOrder(
        {GBInvoice, GBCorrected, GBSeller, GBPurchaser, GBSettlement, GBItems, ActionPanel});

    // Gives the base class its access to the item grid.
    ItemGrid = ProductsGridFrame;
    PurchaserFrame->OnCustomerPicked = [this](TCustomerFrame&) {
        RunShowingErrors([this] { PurchaserChanged(); });
    };
    // Comes last because it sets texts on the groups and labels made above. Within a constructor
    // the call reaches this class's version, not an override in a class derived from it.
    OnShellLoaded();
}

void TCrtInvoiceWnd::OnShellLoaded() {
    TCrtDocumentWnd::OnShellLoaded();
    // Object names double as text keys here, so renaming a group or label also changes which text
    // is looked up. The temporary byte array lives until the statement ends, which keeps constData
    // valid during the call.
    for (QGroupBox* group : {GBInvoice, GBSeller, GBCorrected, GBPurchaser, GBSettlement, GBItems})
        group->setTitle(Text(group->objectName().toUtf8().constData()));
    for (QLabel* label : {LSerialNo, LDateOfIssue, LDuplicate})
        label->setText(Text(label->objectName().toUtf8().constData()));
    BAdvanced->setText(Text("BAdvanced"));
}

// --- Loading ---

bool TCrtInvoiceWnd::SetDocument(TBasicDataObject* object) {
    // An object of another type, or null, clears both pointers, so they are null together.
    Document = dynamic_cast<TCrtInvoice*>(object);
    Correction = Document;
    return Document != nullptr;
}

void TCrtInvoiceWnd::LoadControls(bool first) {
    if (Document == nullptr) {
        Unbind();
        ProductsGridFrame->SetObjectList(nullptr);
        return;
    }
    // Every load proposes the number anew (a new correction gets the
    // proposal for its date), except over a number the user typed into a
    // new correction: a pick must not wipe it.
    const bool askNumber = first || Document->Id != 0 || !NumberTyped;
    // After a pick in a new correction, first is false and Id is 0; if the user has typed a
    // number, askNumber is then false and the number stays. For a stored correction Id is not 0,
    // so the number is shown afresh.
    LoadHead(first, askNumber, *PurchaserFrame, Document->GetRecipient());
    const TCrtInvoiceData* correction = Document->GetCorrectionData();
    ESettlement->setText(correction != nullptr
                             ? QString::fromStdU16String(correction->Settlement.GetValue())
                             : QString());
    ProductsGridFrame->SetObjectList(Document->GetRecords());
    ProductsGridFrame->Rebuild();
    // The remarks window is kept between uses, so its phrases are loaded once per showing and not
    // again after a pick.
    if (first)
        KeptWindow<TInvoiceRemarksWnd>("TInvoiceRemarksWnd", Services())->LoadPhrases();
    UpdateVisibility();
}

void TCrtInvoiceWnd::Unbind() {
    TCrtDocumentWnd::Unbind();
    Document = nullptr;
    // Customer was set by LoadHead to the document's recipient, so it must go together with the
    // document.
    PurchaserFrame->Customer = nullptr;
}

// --- Events ---

void TCrtInvoiceWnd::IssueDateChanged() {
    if (Document == nullptr)
        return;
    // The VAT date follows the date of issue. It is set before the base call so that the document
    // already has both dates when a new number is proposed.
    Document->GetInvoiceData()->VatDate = std::floor(IssueDateFrame->GetDate());
    TCrtDocumentWnd::IssueDateChanged();
}

void TCrtInvoiceWnd::PurchaserChanged() {
    ProductsGridFrame->RefreshDiscounts();
}

// Tells whether replacing the lines could lose work. No live line gives false, a single line
// counts only if the grid was touched, and two or more always count.
bool TCrtInvoiceWnd::HasWorkedLines() const {
    const TCrtInvoiceRecordsList* lines = Document != nullptr ? Document->GetRecords() : nullptr;
    if (lines == nullptr)
        return false;
    const int32_t live = lines->GetActiveCount();
    if (live == 0)
        return false;
    return live > 1 || !ProductsGridFrame->IsUntouched();
}

void TCrtInvoiceWnd::CorrectedInvoicePicked(int kind, uint32_t id) {
    if (Document == nullptr)
        return;
    // Loading comes before the question and before any change, so a failed load leaves both the
    // document and the controls alone.
    std::unique_ptr<TBasicInvoice> invoice = LoadPickedInvoice(kind, id);
    if (invoice == nullptr)
        return;
    // The second button, No, is the default, and any answer but Yes keeps the present lines.
    if (HasWorkedLines() &&
        MsgBox(Text("ReplaceLinesPrompt"), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    // A trial fill into a scratch correction first: whatever the invoice's
    // lines throw then leaves the edited correction as it was.
    {
        std::unique_ptr<TBasicDataObject> scratch =
            CreateDataObject(ObjectType::kCrtInvoice, false);
        auto* trial = dynamic_cast<TCrtInvoice*>(scratch.get());
        if (trial == nullptr)
            return;
        // Uses the same source and flag as the real fill below, so an error in the invoice's lines
        // shows up here. The scratch correction is freed at the end of the block.
        invoice->FillCorrectionInvoice(*trial, false);
    }
    // What the user typed outside the lines stays where the pick brings
    // nothing; the grid lets go of the lines the fill replaces.
    ValidateObject(false);
    ProductsGridFrame->SetObjectList(nullptr);
    invoice->FillCorrectionInvoice(*Document, false);
    // Follows the fill so that it completes the issuer the correction holds afterwards.
    if (TCustomer* issuer = Document->GetIssuer())
        CompleteSellerTaxIds(Services().Settings, *issuer);
    // Attaches the grid to the refilled lines again. Passing false keeps the print options and a
    // number typed into a new correction.
    LoadControls(false);
}

// --- Validation and saving ---

QString TCrtInvoiceWnd::MissingLineItems() const {
    const TCrtInvoiceRecordsList* list = Document != nullptr ? Document->GetRecords() : nullptr;
    if (list == nullptr)
        return {};
    // A missing state or product counts as a missing unit.
    auto lacksUnit = [](const TCrtSubrecord* state) {
        const TProduct* product = state != nullptr ? state->GetProduct() : nullptr;
        return product == nullptr || product->Unit.IsBlank();
    };
    QStringList lines;
    int number = 0;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const TCrtInvoiceRecord* line = list->GetRecordIncludingDeleted(i);
        if (line == nullptr || line->IsDeleted)
            continue;
        ++number;
        QStringList items;
        if (line->Name.IsBlank())
            items << Text("MissingLineName");
        if (line->LacksReason())
            items << Text("MissingLineReason");
        if (lacksUnit(line->GetBefore()) || lacksUnit(line->GetAfter()))
            items << Text("MissingLineUnit");
        // A second line without name and unit gives one entry with the number 2 and both item
        // texts, separated by a comma.
        if (!items.isEmpty())
            lines << Text("MissingInLine").arg(number).arg(items.join(", "));
    }
    return lines.join("; ");
}

// Finds the cell for the first gap that MissingLineItems reports. Both methods test name, reason
// and unit in the same way, so a change to one must be made in the other, or the message and the
// marked cell will disagree.
TFieldPlace TCrtInvoiceWnd::MissingLinePlace() const {
    const TCrtInvoiceRecordsList* list = Document != nullptr ? Document->GetRecords() : nullptr;
    if (list == nullptr)
        return {};
    auto lacksUnit = [](const TCrtSubrecord* state) {
        const TProduct* product = state != nullptr ? state->GetProduct() : nullptr;
        return product == nullptr || product->Unit.IsBlank();
    };
    // Each line has two rows: its name over its state before, the reason
    // over its state after.
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const TCrtInvoiceRecord* line = list->GetRecordIncludingDeleted(i);
        if (line == nullptr || line->IsDeleted)
            continue;
        const TProductsGridFrame& grid = *ProductsGridFrame;
        if (line->Name.IsBlank())
            return grid.CellPlace(line, grid.ColName);
        if (line->LacksReason())
            return grid.CellPlace(line, grid.ColName, 1);
        // The units are tested one by one here, since the state before and the state after sit in
        // different rows.
        if (lacksUnit(line->GetBefore()))
            return grid.CellPlace(line, grid.ColUnit);
        if (lacksUnit(line->GetAfter()))
            return grid.CellPlace(line, grid.ColUnit, 1);
    }
    return {};
}

TFieldPlace TCrtInvoiceWnd::ChangedRatePlace() const {
    const TCrtInvoiceRecordsList* list = Document != nullptr ? Document->GetRecords() : nullptr;
    if (list == nullptr)
        return {};
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        const TCrtInvoiceRecord* line = list->GetRecordIncludingDeleted(i);
        // The 1 selects the line's second row, which shows the state after the correction.
        if (line != nullptr && !line->IsDeleted && line->IsTaxRateChanged())
            return ProductsGridFrame->CellPlace(line, ProductsGridFrame->ColRate, 1);
    }
    return {};
}

TFieldPlace TCrtInvoiceWnd::PartyPlace(bool supplier, uint32_t items) {
    // Only the purchaser is handled here; the supplier's place comes from the base class.
    if (!supplier && PurchaserFrame != nullptr)
        return TFieldPlace(PurchaserFrame->FieldLacking(items));
    return TCrtDocumentWnd::PartyPlace(supplier, items);
}

// Always stores the controls first. With accepting false it stops there, which lets a pick save
// typed values without questions. With accepting true, a missing own number is refused outright,
// then come the questions about blanks, the VAT id and changed tax rates, and the first one that
// returns false ends the check.
bool TCrtInvoiceWnd::ValidateObject(bool accepting) {
    if (Document == nullptr)
        return false;
    StoreHead(*PurchaserFrame);
    if (TCrtInvoiceData* correction = Document->GetCorrectionData())
        correction->Settlement = ESettlement->text().trimmed().toStdU16String();
    // A failed row store ends the call in both modes, before any blanks are looked for.
    if (!ProductsGridFrame->StoreRows(accepting))
        return false;
    if (!accepting)
        return true;

    // Runs after the store, so the bits describe what is now in the controls.
    const uint32_t blanks = Document->CheckBlanks();
    if ((blanks & kBlankOwnNumber) != 0) {
        ErrorAboutField(Text("ErrorNoSerialNo"), NumberPlace());
        return false;
    }
    // The party checks name the items the party lacks.
    const struct {
        // The bit in blanks that makes this row's question apply.
        uint32_t bit;
        const char* prompt;
        const char* warning;
        // True when PartyBlanksText builds the texts and PartyPlace finds the field.
        bool party;
        // The items the party lacks; 0 in the rows that concern no party.
        uint32_t items;
    } checks[] = {
        {kBlankCorrectedNumber, "NoCorrectedSerialNoPrompt", "NoCorrectedSerialNoWarn", false, 0},
        {kBlankPurchaser, "PurchaserBlanksPrompt", "PurchaserBlanksWarn", true,
         Document->MissingPurchaserItems()},
        {kBlankSupplier, "SellerBlanksPrompt", "SellerBlanksWarn", true,
         Document->MissingSupplierItems()},
        {kBlankCorrectionLines, "ProductsBlanksPrompt", "ProductsBlanksWarn", false, 0},
    };
    // Table order is question order: with the purchaser and lines bits both set, the purchaser
    // comes first, and a false result there means the lines are not asked about.
    for (const auto& check : checks) {
        // The lines' check names each incomplete line and what it lacks.
        const bool lines = check.bit == kBlankCorrectionLines;
        // Both texts are built for each row reached, whether or not its bit is set;
        // ConfirmOrRefuse gets the bit as its condition.
        const QString prompt = check.party
                                   ? PartyBlanksText(kTextSection, check.prompt, check.items)
                               : lines ? Text(check.prompt).replace("%s", MissingLineItems())
                                       : Text(check.prompt);
        const QString warning = check.party
                                    ? PartyBlanksText(kTextSection, check.warning, check.items)
                                : lines ? Text(check.warning).replace("%s", MissingLineItems())
                                        : Text(check.warning);
        // The row that is neither a party nor the lines is the corrected number, so its place is
        // the number field of the reference frame.
        const TFieldPlace place = check.party ? PartyPlace(check.bit == kBlankSupplier, check.items)
                                  : lines     ? MissingLinePlace()
                                              : TFieldPlace(CrtFrame->ESerialNo);
        if (!ConfirmOrRefuse((blanks & check.bit) != 0, prompt, warning, place))
            return false;
    }
    // The VAT id is checked only when Territoriality is 0.
    if (Document->GetInvoiceData()->Territoriality.GetValue() == 0) {
        const TCustomer* purchaser = Document->GetRecipient();
        const QString vatId = purchaser != nullptr
                                  ? QString::fromStdU16String(purchaser->VatId.GetValue()).trimmed()
                                  : QString();
        if (!ConfirmVatId(vatId, Text("InvalidNIPPrompt"), PurchaserFrame->ENIP))
            return false;
    }
    // Changed rates are questioned only when the correction is not a duplicate. ChangedRatePlace
    // runs last in the condition, so it searches only when a change is known to exist.
    const TCrtInvoiceRecordsList* lines = Document->GetRecords();
    if (lines != nullptr && lines->HasChangedTaxRates() &&
        !Document->GetData()->Duplicate.GetValue() &&
        !ConfirmDoubtful(Text("DifferentRatesWarn"), ChangedRatePlace()))
        return false;
    return true;
}

void TCrtInvoiceWnd::AutoSaveToDictionaries() {
    if (Document == nullptr)
        return;
    // Column 437 is added only when the discount type is kDiscountCustomer. The other five columns
    // are the same in both calls and must be kept alike.
    if (Document->GetInvoiceData()->DiscountType.GetValue() == kDiscountCustomer)
        SavePartyToDictionary(Document->GetRecipient(), {422u, 423u, 424u, 427u, 429u, 437u});
    else
        SavePartyToDictionary(Document->GetRecipient(), {422u, 423u, 424u, 427u, 429u});
}

void TCrtInvoiceWnd::ApplyCalculationMode(TCalcMode mode) {
    // Without a document or lines the mode is dropped, not remembered for a later load.
    if (Document != nullptr && Document->GetRecords() != nullptr)
        Document->GetRecords()->SetCalcBasis(BasisOfCalcMode(mode));
}
