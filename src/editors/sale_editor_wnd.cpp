/*
 * Builds the controls that several sales editors share and moves values between them and the bound
 * document. SetMode binds the object through the subclass's SetDocument, then the subclass's
 * LoadControls fills the fields; the Store methods write them back. Document is the shared state:
 * the handlers for the date and for "Advanced..." do nothing while it is null, and Unbind clears
 * it together with the pointers that the frames hold into it. The party controls exist only after
 * AddPartyGroups, so code that can run without them tests their pointers first. Frame and button
 * events pass through RunShowingErrors, so a std::exception from a handler ends in an error box.
 */
#include "editors/sale_editor_wnd.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <utility>

#include "database/run_database.h"
#include "editors/issuer_frame.h"
#include "editors/payment_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "framework/objects/column_sets.h"
#include "framework/objects/object_list.h"
#include "masterdata/customer_frame.h"
#include "model/customer.h"
#include "model/item_line.h"
#include "model/payment_terms.h"
#include "model/receipt.h"
#include "model/sale_document.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/named_controls.h"

namespace {

// The product snapshot of an item line of any kind but a correction; null
// for anything else.
TProduct* SaleLineProduct(TBasicDataObject* line) {
    // A line that matches neither base yields null, and SaveProductsToDictionary skips it.
    if (auto* vat = dynamic_cast<TRegInvoiceRecordBase*>(line))
        return vat->GetProduct();
    if (auto* gross = dynamic_cast<TGrossPricedRecord*>(line))
        return gross->GetProduct();
    return nullptr;
}

}  // namespace

TDateTime TSaleEditorWnd::DayOf(TDateTime date) {
    // The day is the whole part of the value and the time its fraction, so 45000.75 becomes
    // 45000.0.
    return std::floor(date);
}

// Creates the head controls without placing them in HeadLayout; the rows are left to the subclass.
// The party pointers stay null here, which is how the other methods tell that AddPartyGroups has
// not run.
TSaleEditorWnd::TSaleEditorWnd(const TApplicationServices& services, const char* section,
                               const char* headName, uint32_t typeId, QWidget* parent,
                               std::shared_ptr<TItemGridEntries> gridEntries)
    : TInvoiceBaseWnd(services, parent), FSection(section) {
    setSizeGripEnabled(true);
    resize(1000, 700);
    TypeId = typeId;

    GBHead = MakeGroup(Body, headName);
    HeadLayout = new QGridLayout(GBHead);
    LSerialNo = MakeLabel(GBHead, "LSerialNo");
    SerialNoFrame = new TSerialNoFrame(GBHead);
    LDateOfIssue = MakeLabel(GBHead, "LDateOfIssue");
    IssueDateFrame = new TTDateFrame(Services().Clock, GBHead);
    IssueDateFrame->setObjectName("IssueDateFrame");
    // A document is never without its date of issue.
    IssueDateFrame->SetNullDateRefused(true);
    BAdvanced = new QPushButton(GBHead);
    BAdvanced->setObjectName("BAdvanced");

    GBItems = MakeGroup(Body, "GBItems");
    auto* itemsBox = new QVBoxLayout(GBItems);
    // The shared entries are moved on to the grid, so `gridEntries` is empty after this statement.
    ProductsGridFrame = new TProductsGridFrame(Services().Settings, Services().Database.Server(),
                                               Services().Clock, GBItems, std::move(gridEntries));
    ProductsGridFrame->setMinimumHeight(160);
    // Stretch 1 gives the grid the spare height of the group; the box that AddPartyGroups puts
    // below it keeps its own height.
    itemsBox->addWidget(ProductsGridFrame, 1);
    // ItemGrid is inherited; from here on it and ProductsGridFrame point at the same object.
    ItemGrid = ProductsGridFrame;

    // The handlers below are called through the object at the time of the event, so a subclass's
    // override of NumberPickedEvent or IssueDateChanged is the one that runs.
    SerialNoFrame->OnPick = [this](int kind, uint32_t id) {
        RunShowingErrors([&] { NumberPickedEvent(kind, id); });
    };
    IssueDateFrame->OnChange = [this](TTDateFrame&) {
        RunShowingErrors([this] { IssueDateChanged(); });
    };
    connect(BAdvanced, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BAdvancedClick(); }); });
}

// Call it once, from the subclass, after this class's constructor has run: it creates new groups
// on every call and needs GBItems and its layout to be there.
void TSaleEditorWnd::AddPartyGroups() {
    GBIssuer = MakeGroup(Body, "GBIssuer");
    auto* issuerBox = new QVBoxLayout(GBIssuer);
    IssuerFrame = new TIssuerFrame(GBIssuer);
    issuerBox->addWidget(IssuerFrame);

    GBRecipient = MakeGroup(Body, "GBRecipient");
    auto* recipientBox = new QVBoxLayout(GBRecipient);
    PurchaserFrame = new TCustomerFrame(GBRecipient);
    PurchaserFrame->setObjectName("PurchaserFrame");
    PurchaserFrame->SetPartyMode(0);
    recipientBox->addWidget(PurchaserFrame);

    GBPayment = MakeGroup(Body, "GBPayment");
    auto* paymentBox = new QVBoxLayout(GBPayment);
    PaymentFrame = new TPaymentFrame(GBPayment);
    PaymentFrame->setObjectName("PaymentFrame");
    LAgreement = MakeLabel(GBPayment, "LAgreement");
    EAgreement = new QLineEdit(GBPayment);
    EAgreement->setObjectName("EAgreement");
    paymentBox->addWidget(PaymentFrame);
    auto* agreementRow = new QHBoxLayout;
    agreementRow->addWidget(LAgreement);
    agreementRow->addWidget(EAgreement, 1);
    paymentBox->addLayout(agreementRow);

    // The box belongs to the items group, not to the payment group, and is appended to the layout
    // made in the constructor, which puts it under the grid.
    CBDelayedOwnership = new QCheckBox(GBItems);
    CBDelayedOwnership->setObjectName("CBDelayedOwnership");
    GBItems->layout()->addWidget(CBDelayedOwnership);

    // Mode and maturity share one handler because PaymentChanged stores the whole frame, whichever
    // of the two has changed.
    connect(PaymentFrame, &TPaymentFrame::ModeChanged, this,
            [this] { RunShowingErrors([this] { PaymentChanged(); }); });
    connect(PaymentFrame, &TPaymentFrame::MaturityChanged, this,
            [this] { RunShowingErrors([this] { PaymentChanged(); }); });
    PurchaserFrame->OnCustomerPicked = [this](TCustomerFrame&) {
        RunShowingErrors([this] { PurchaserChanged(); });
    };
}

// --- Texts ---

QString TSaleEditorWnd::Text(const char* key) const {
    return QString::fromStdU16String(GLS_LngStrW(FSection, key));
}

void TSaleEditorWnd::OnShellLoaded() {
    TInvoiceBaseWnd::OnShellLoaded();
    // The head group and the date label are looked up by their object names, so a subclass that
    // names them differently gets its own wording from its section. The other keys are fixed.
    GBHead->setTitle(Text(GBHead->objectName().toUtf8().constData()));
    GBItems->setTitle(Text("GBItems"));
    LSerialNo->setText(Text("LSerialNo"));
    LDateOfIssue->setText(Text(LDateOfIssue->objectName().toUtf8().constData()));
    BAdvanced->setText(Text("BAdvanced"));
    // GBIssuer stands for all the party controls here, since AddPartyGroups creates them together.
    if (GBIssuer != nullptr) {
        GBPayment->setTitle(Text("GBPayment"));
        LAgreement->setText(Text("LAgreement"));
        CBDelayedOwnership->setText(Text("CBDelayedOwnership"));
    }
    // The fields sit in frames apart from their labels: each is named for
    // screen readers after its label.
    SerialNoFrame->ESerialNo->setAccessibleName(AccessibleNameOfLabel(LSerialNo->text()));
    IssueDateFrame->SetFieldName(AccessibleNameOfLabel(LDateOfIssue->text()));
    // EAgreement and LAgreement are made together, so one test covers both.
    if (EAgreement != nullptr)
        EAgreement->setAccessibleName(AccessibleNameOfLabel(LAgreement->text()));
}

bool TSaleEditorWnd::ConfirmBlanks(uint32_t blanks,
                                   std::initializer_list<TBlankQuestion> questions) {
    // The number is checked before any question is asked: without it the answers to the others
    // would not matter.
    if ((blanks & kBlankOwnNumber) != 0) {
        ErrorAboutField(Text("ErrorNoSerialNo"), NumberPlace());
        return false;
    }
    // Questions are put in the order of the list, and the first refusal ends the loop, so the
    // caller's order decides what the user sees first.
    for (const TBlankQuestion& question : questions) {
        // The party questions name the items the party lacks.
        const uint32_t items = Document == nullptr               ? 0u
                               : question.bit == kBlankSupplier  ? Document->MissingSupplierItems()
                               : question.bit == kBlankPurchaser ? Document->MissingPurchaserItems()
                                                                 : 0u;
        // `items` is 0 for a question about anything but a party, and also when no document is
        // bound.
        const bool party = question.bit == kBlankSupplier || question.bit == kBlankPurchaser;
        // The lines' question names each incomplete line and what it lacks.
        const auto text = [&](const char* key) {
            return party                         ? PartyBlanksText(FSection, key, items)
                   : question.bit == kBlankLines ? Text(key).replace("%s", IncompleteLinesText())
                                                 : Text(key);
        };
        // The place, like the texts passed below, is worked out before the question's bit is
        // tested. PartyPlace and IncompleteLinePlace are therefore also called when nothing is
        // missing, and must cope with that.
        const TFieldPlace place = party ? PartyPlace(question.bit == kBlankSupplier, items)
                                  : question.bit == kBlankLines ? IncompleteLinePlace()
                                                                : TFieldPlace();
        // The condition is this question's bit alone: with only kBlankPurchaser set in `blanks`, a
        // kBlankLines entry passes false here.
        if (!ConfirmOrRefuse((blanks & question.bit) != 0, text(question.prompt),
                             text(question.warning), place))
            return false;
    }
    return true;
}

TFieldPlace TSaleEditorWnd::PartyPlace(bool supplier, uint32_t items) {
    // The customer frame answers for the purchaser only if it exists; an editor without party
    // groups falls back on the base, as does the supplier.
    if (!supplier && PurchaserFrame != nullptr)
        return TFieldPlace(PurchaserFrame->FieldLacking(items));
    return TInvoiceBaseWnd::PartyPlace(supplier, items);
}

// --- Loading ---

TBasicInvoice* TSaleEditorWnd::GetDocument() const {
    return Document;
}

void TSaleEditorWnd::SetMode(int mode) {
    TInvoiceBaseWnd::SetMode(mode);
    // A true result must leave Document set, because the code below dereferences it. On false,
    // Unbind drops the pointers of a document edited earlier, so that no frame keeps writing into
    // it.
    if (!SetDocument(CurrentObject)) {
        Unbind();
        return;
    }
    // The id is set before LoadFrom so that the document knows which record it is to load. For
    // example, mode 1 with StoredId 7 gives the document Id 7 and loads it; with StoredId 0 the
    // object is shown as it came.
    if (mode == 1 && StoredId != 0) {
        Document->Id = StoredId;
        Document->LoadFrom(Services().Database.Server(), 0);
    }
    LoadControls(true);
}

void TSaleEditorWnd::UpdateView(bool full) {
    LoadControls(full);
}

void TSaleEditorWnd::LoadHeadControls() {
    const TBasicDocumentData& data = *Document->GetData();
    UpdateCaption();
    // The search button is offered only for a duplicate, where an existing document has to be
    // picked.
    SerialNoFrame->SetSearchVisible(data.Duplicate.GetValue());
    // A previous kind of 0 means there is no change of kind to compare, and ShowNumber ignores its
    // last argument. It takes the date from the document, not from the date frame, which is filled
    // only afterwards.
    SerialNoFrame->ShowNumber(*Document, 0, 0.0);
    IssueDateFrame->SetDate(data.IssueDate.GetValue());
}

void TSaleEditorWnd::StoreHeadControls() {
    TBasicDocumentData& data = *Document->GetData();
    // GetText trims, so " 12/A " is stored as "12/A".
    data.Number = SerialNoFrame->GetText().toStdU16String();
    data.IssueDate = DayOf(IssueDateFrame->GetDate());
}

// The frames receive pointers to the document's own parts, not values, so the document must
// outlive their use or Unbind must be called first. The agreement and the check box have no frame
// and are copied here directly.
void TSaleEditorWnd::LoadPartyControls(TSaleDocument& document) {
    IssuerFrame->Document = &document;
    IssuerFrame->Load();
    PurchaserFrame->Customer = document.GetRecipient();
    PurchaserFrame->LoadFromCustomer();
    PaymentFrame->PaymentTerms = document.GetPaymentTerms();
    PaymentFrame->Load();
    EAgreement->setText(QString::fromStdU16String(document.GetData()->Agreement.GetValue()));
    CBDelayedOwnership->setChecked(document.GetSaleData()->DelayedOwnershipTransfer.GetValue());
}

// Needs LoadPartyControls to have run for the same document: the three frames write through the
// pointers given to them there, and only the last two statements use the parameter.
void TSaleEditorWnd::StorePartyControls(TSaleDocument& document) {
    IssuerFrame->Store();
    PurchaserFrame->StoreToCustomer();
    PaymentFrame->Store();
    document.GetData()->Agreement = EAgreement->text().trimmed().toStdU16String();
    document.GetSaleData()->DelayedOwnershipTransfer = CBDelayedOwnership->isChecked();
}

void TSaleEditorWnd::UpdateDelayedOwnership() {
    const int mode = PaymentFrame->GetPaymentMode();
    // Hiding the box does not change its check mark, so StorePartyControls writes the mark in the
    // other modes too.
    CBDelayedOwnership->setVisible(mode == 0 || mode == 1);
}

void TSaleEditorWnd::Unbind() {
    Document = nullptr;
    // The grid is made in the constructor and needs no test; the party frames below are null in an
    // editor that never called AddPartyGroups.
    ProductsGridFrame->SetObjectList(nullptr);
    if (IssuerFrame != nullptr)
        IssuerFrame->Document = nullptr;
    if (PurchaserFrame != nullptr)
        PurchaserFrame->Customer = nullptr;
    if (PaymentFrame != nullptr)
        PaymentFrame->PaymentTerms = nullptr;
}

// --- Events ---

void TSaleEditorWnd::IssueDateChanged() {
    if (Document == nullptr)
        return;
    // The document's date must be written first, because the proposal is made from the date in the
    // document, not from the frame.
    Document->GetData()->IssueDate = DayOf(IssueDateFrame->GetDate());
    SerialNoFrame->ProposeAgain(*Document, 0);
}

void TSaleEditorWnd::PaymentChanged() {
    if (PaymentFrame == nullptr)
        return;
    // The terms are stored before UpdateVisibility runs, because it goes by what the document
    // holds and would otherwise judge by the old ones.
    PaymentFrame->Store();
    UpdateVisibility();
}

void TSaleEditorWnd::PurchaserChanged() {
    ProductsGridFrame->RefreshDiscounts();
}

void TSaleEditorWnd::NumberPickedEvent(int kind, uint32_t id) {
    NumberPicked(kind, id);
}

void TSaleEditorWnd::BAdvancedClick() {
    if (Document != nullptr)
        ShowAdvanced(*Document);
}

// --- Dictionaries ---

void TSaleEditorWnd::SaveCustomerToDictionary(TCustomer* customer, const TSmartColsRange& columns) {
    // The null test has to come before HasNameAndAddress, which is called through the pointer.
    if (!Services().Settings.CustomersAutoSave || customer == nullptr ||
        !customer->HasNameAndAddress())
        return;
    // The columns are marked on the customer itself, because SaveToDictionary is given nothing but
    // the object.
    customer->SetChangedColumns(columns);
    SaveToDictionary(*customer);
}

void TSaleEditorWnd::SaveProductsToDictionary(const TBasicObjectList* lines,
                                              std::initializer_list<uint32_t> columns) {
    if (!Services().Settings.ProductsAutoSave || lines == nullptr || Document == nullptr)
        return;
    const TBasicInvoiceData* invoiceData = Document->GetInvoiceData();
    // GetInvoiceData may give null; the document then counts as one without product discounts.
    const bool productDiscount =
        invoiceData != nullptr && invoiceData->DiscountType.GetValue() == kDiscountProduct;
    // Works line by line without looking for repeats, so a product that stands on two lines is
    // handed over twice.
    for (int32_t i = 0; i < lines->GetActiveCount(); ++i) {
        TProduct* product = SaleLineProduct(lines->GetActiveItem(i));
        if (product == nullptr || !product->HasName())
            continue;
        TSmartColsRange set;
        for (uint32_t column : columns)
            set.Include(column);
        // Column 465 is added only when the document's discount type is kDiscountProduct. Given
        // columns 10 and 11, the set is then 10, 11 and 465; otherwise it stays 10 and 11.
        if (productDiscount)
            set.Include(465);
        product->SetChangedColumns(set);
        // If this throws, the loop ends: the products of earlier lines have already been handed
        // over, and those of later lines are not tried.
        SaveToDictionary(*product);
    }
}

QWidget* TSaleEditorWnd::IssueDateField() const {
    return IssueDateFrame;
}
