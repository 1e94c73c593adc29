/*
 * Edits regular and margin invoices in one window. SetMode binds the current object through
 * SetDocument, which sets Document and Family (1 regular, 2 margin); LoadControls then fills the
 * controls, and the event handlers write changes to the document before refreshing what depends on
 * them. ValidateObject stores all the controls and, when accepting, asks about gaps;
 * AutoSaveToDictionaries copies the purchaser and products to their lists. Family decides which
 * type box is shown and which cast reaches the item lines. The frames and the kept advanced window
 * hold pointers to the bound document, which Unbind clears.
 */
#include "editors/regular_invoice_wnd.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <optional>
#include <utility>

#include "database/run_database.h"
#include "editors/advanced_invoice_wnd.h"
#include "editors/date_frame_ex.h"
#include "editors/invoice_remarks_wnd.h"
#include "editors/issuer_frame.h"
#include "editors/margin_scheme_wnd.h"
#include "editors/payment_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "framework/objects/column_sets.h"
#include "masterdata/customer_frame.h"
#include "model/customer.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "model/sale_document.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/settings/kept_content.h"
#include "shell/settings/margin_scheme.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/named_controls.h"
#include "shell/toolkit/window_registry.h"

namespace {

// The place of a kind in the window's type box (the order of the box's
// texts); none for a kind this window does not edit.
std::optional<int> TypeIndexOf(TDocumentKind kind) {
    // Each kind is listed and there is no default, so a compiler that checks enum switches can
    // point out a newly added kind. The return after the switch serves values outside the enum.
    switch (kind) {
        case kDocVat:
            return 0;
        case kDocVatMp:
            return 1;
        case kDocProForma:
            return 2;
        case kDocInternal:
            return 3;
        case kDocMargin:
            return 4;
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocReceipt:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return std::nullopt;
    }
    return std::nullopt;
}

// A date without its time of day.
TDateTime DayOf(TDateTime date) {
    // Days are the whole part and the time is the fraction: 45000.75 becomes 45000.0.
    return std::floor(date);
}

}  // namespace

TRegularInvoiceWnd::TRegularInvoiceWnd(const TApplicationServices& services, QWidget* parent,
                                       std::shared_ptr<TItemGridEntries> gridEntries)
    : TInvoiceBaseWnd(services, parent) {
    setObjectName("RegularInvoiceWnd");
    setSizeGripEnabled(true);
    resize(1000, 700);
    TypeId = ObjectType::kRegularInvoice;

    auto* body = new QGridLayout(Body);
    body->setContentsMargins(8, 8, 8, 4);

    // The document's head: kind, number, dates, advanced, duplicate date.
    GBInvoice = MakeGroup(Body, "GBInvoice");
    auto* head = new QGridLayout(GBInvoice);
    LDocumentType = MakeLabel(GBInvoice, "LDocumentType");
    CBInvoiceType = new QComboBox(GBInvoice);
    CBInvoiceType->setObjectName("CBInvoiceType");
    // The items are added without text and OnShellLoaded names them by position. An item's index
    // is its scheme number less one, so scheme 1 sits at index 0 and index -1 means no scheme is
    // chosen.
    CBMargin = new QComboBox(GBInvoice);
    CBMargin->setObjectName("CBMargin");
    // The margin scheme the invoice is issued under, one of the act's four
    // in their numbers' order; the language file names them.
    for (int scheme = 1; scheme <= kLastMarginScheme; ++scheme)
        CBMargin->addItem(QString());
    LSerialNo = MakeLabel(GBInvoice, "LSerialNo");
    SerialNoFrame = new TSerialNoFrame(GBInvoice);
    LDateOfIssue = MakeLabel(GBInvoice, "LDateOfIssue");
    IssueDateFrame = new TTDateFrame(Services().Clock, GBInvoice);
    IssueDateFrame->setObjectName("IssueDateFrame");
    // A document is never without its date of issue.
    IssueDateFrame->SetNullDateRefused(true);
    LDateOfSale = MakeLabel(GBInvoice, "LDateOfSale");
    DateOfSaleFrame = new TDateFrameEx(Services().Clock, GBInvoice);
    DateOfSaleFrame->setObjectName("DateOfSaleFrame");
    BAdvanced = new QPushButton(GBInvoice);
    BAdvanced->setObjectName("BAdvanced");
    LDuplicate = MakeLabel(GBInvoice, "LDuplicate");
    DuplicateFrame = new TTDateFrame(Services().Clock, GBInvoice);
    DuplicateFrame->setObjectName("DuplicateFrame");
    auto* kindBox = new QHBoxLayout;
    kindBox->addWidget(CBInvoiceType);
    kindBox->addWidget(CBMargin);
    head->addWidget(LDocumentType, 0, 0);
    head->addLayout(kindBox, 0, 1);
    head->addWidget(LSerialNo, 1, 0);
    head->addWidget(SerialNoFrame, 1, 1);
    head->addWidget(LDateOfIssue, 2, 0);
    head->addWidget(IssueDateFrame, 2, 1);
    head->addWidget(LDateOfSale, 3, 0);
    head->addWidget(DateOfSaleFrame, 3, 1);
    head->addWidget(LDuplicate, 4, 0);
    head->addWidget(DuplicateFrame, 4, 1);
    head->addWidget(BAdvanced, 5, 1);
    // Row 6 is empty and takes the spare height, which keeps the rows above it together at the top
    // of the group.
    head->setRowStretch(6, 1);

    GBIssuer = MakeGroup(Body, "GBIssuer");
    auto* issuerBox = new QVBoxLayout(GBIssuer);
    IssuerFrame = new TIssuerFrame(GBIssuer);
    issuerBox->addWidget(IssuerFrame);

    GBRecipient = MakeGroup(Body, "GBRecipient");
    auto* recipientBox = new QVBoxLayout(GBRecipient);
    PurchaserFrame = new TCustomerFrame(GBRecipient);
    PurchaserFrame->setObjectName("PurchaserFrame");
    PurchaserFrame->SetPartyMode(0);
    CBUndefinedRecipient = new QCheckBox(GBRecipient);
    CBUndefinedRecipient->setObjectName("CBUndefinedRecipient");
    recipientBox->addWidget(PurchaserFrame);
    recipientBox->addWidget(CBUndefinedRecipient);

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

    GBItems = MakeGroup(Body, "GBItems");
    auto* itemsBox = new QVBoxLayout(GBItems);
    // The grid takes over gridEntries here, so the parameter must not be read further down.
    ProductsGridFrame = new TProductsGridFrame(Services().Settings, Services().Database.Server(),
                                               Services().Clock, GBItems, std::move(gridEntries));
    ProductsGridFrame->setMinimumHeight(160);
    CBDelayedOwnership = new QCheckBox(GBItems);
    CBDelayedOwnership->setObjectName("CBDelayedOwnership");
    itemsBox->addWidget(ProductsGridFrame, 1);
    itemsBox->addWidget(CBDelayedOwnership);

    // The head and the payment share the first column; the item grid takes
    // the whole width below, where its columns and totals have room.
    auto* firstColumn = new QVBoxLayout;
    firstColumn->addWidget(GBInvoice);
    firstColumn->addWidget(GBPayment);
    body->addLayout(firstColumn, 0, 0);
    body->addWidget(GBIssuer, 0, 1);
    body->addWidget(GBRecipient, 0, 2);
    body->addWidget(GBItems, 1, 0, 1, 3);
    // The three upper columns share the width equally, while spare height goes to row 1 alone, so
    // enlarging the window gives more room to the item lines.
    body->setColumnStretch(0, 1);
    body->setColumnStretch(1, 1);
    body->setColumnStretch(2, 1);
    body->setRowStretch(1, 1);

    // Labels beside their controls name them to screen readers.
    LDocumentType->setBuddy(CBInvoiceType);
    LAgreement->setBuddy(EAgreement);

    // Tab goes the way the window reads: the head, then the payment under
    // it, the seller, the purchaser, the items and the button bar.
    ChainTabOrder({GBInvoice, GBPayment, GBIssuer, GBRecipient, GBItems, ActionPanel});

    ItemGrid = ProductsGridFrame;

    connect(PaymentFrame, &TPaymentFrame::ModeChanged, this,
            [this] { RunShowingErrors([this] { PaymentChanged(); }); });
    connect(PaymentFrame, &TPaymentFrame::MaturityChanged, this,
            [this] { RunShowingErrors([this] { PaymentChanged(); }); });
    PurchaserFrame->OnCustomerPicked = [this](TCustomerFrame&) {
        RunShowingErrors([this] { PurchaserChanged(); });
    };
    SerialNoFrame->OnPick = [this](int kind, uint32_t id) { NumberPickedEvent(kind, id); };
    IssueDateFrame->OnChange = [this](TTDateFrame&) {
        RunShowingErrors([this] { IssueDateChanged(); });
    };
    // Qt emits activated only for a choice made by the user. Setting the index in LoadControls or
    // OnShellLoaded therefore does not run the handler, which would change the kind and propose
    // another number.
    connect(CBInvoiceType, &QComboBox::activated, this,
            [this] { RunShowingErrors([this] { CBInvoiceTypeSelect(); }); });
    connect(BAdvanced, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BAdvancedClick(); }); });
    // As with activated above, clicked is not emitted by setChecked, so loading a document does
    // not write the flag back to it.
    connect(CBUndefinedRecipient, &QCheckBox::clicked, this,
            [this] { RunShowingErrors([this] { CBUndefinedRecipientClick(); }); });
    // Runs after all the controls exist, since it sets their texts, and after the signals are
    // connected, which is harmless because filling the boxes triggers none of the handlers.
    OnShellLoaded();
}

// --- Texts ---

void TRegularInvoiceWnd::OnShellLoaded() {
    TInvoiceBaseWnd::OnShellLoaded();
    // Clearing the box loses the selection, so the index is saved and put back, and reloading the
    // texts leaves the chosen kind as it was. On the first run the box is empty, the index is -1
    // and entry 0 is selected.
    const int index = CBInvoiceType->currentIndex();
    CBInvoiceType->clear();
    // The texts must come in the order of TypeIndexOf, from kDocVat at 0 to kDocMargin at 4,
    // because the kind is later read from the index alone. A trailing semicolon adds no entry.
    CBInvoiceType->addItems(Text("CBInvoiceType").split(';', Qt::SkipEmptyParts));
    CBInvoiceType->setCurrentIndex(index < 0 ? 0 : index);
    // Empty parts are kept here so that each text stays at its scheme's position. If the list is
    // shorter than the box, value() gives an empty string for the rest instead of reading past the
    // end.
    const QStringList schemes = Text("CBMargin").split(';');
    for (int scheme = 0; scheme < CBMargin->count(); ++scheme)
        CBMargin->setItemText(scheme, schemes.value(scheme));
    // The loop casts each widget to QGroupBox without a check, so nothing but group boxes may be
    // added to this list.
    for (auto [widget, key] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{GBInvoice, "GBInvoice"},
                                                                 {GBIssuer, "GBIssuer"},
                                                                 {GBRecipient, "GBRecipient"},
                                                                 {GBPayment, "GBPayment"},
                                                                 {GBItems, "GBItems"}})
        static_cast<QGroupBox*>(widget)->setTitle(Text(key));
    LDocumentType->setText(Text("LDocumentType"));
    LSerialNo->setText(Text("LSerialNo"));
    LDateOfIssue->setText(Text("LDateOfIssue"));
    LDateOfSale->setText(Text("LDateOfSale"));
    LDuplicate->setText(Text("LDuplicate"));
    BAdvanced->setText(Text("BAdvanced"));
    CBUndefinedRecipient->setText(Text("CBUndefinedRecipient"));
    LAgreement->setText(Text("LAgreement"));
    CBDelayedOwnership->setText(Text("CBDelayedOwnership"));
    // The fields sit in frames apart from their labels: each gets its
    // label's text as its name for screen readers.
    for (auto [field, label] :
         std::initializer_list<std::pair<QWidget*, QLabel*>>{{CBInvoiceType, LDocumentType},
                                                             {CBMargin, LDocumentType},
                                                             {SerialNoFrame->ESerialNo, LSerialNo},
                                                             {IssueDateFrame->EDate, LDateOfIssue},
                                                             {DateOfSaleFrame->EDate, LDateOfSale},
                                                             {DuplicateFrame->EDate, LDuplicate},
                                                             {EAgreement, LAgreement}})
        field->setAccessibleName(AccessibleNameOfLabel(label->text()));
    IssueDateFrame->SetFieldName(AccessibleNameOfLabel(LDateOfIssue->text()));
    DateOfSaleFrame->SetFieldName(AccessibleNameOfLabel(LDateOfSale->text()));
    DuplicateFrame->SetFieldName(AccessibleNameOfLabel(LDuplicate->text()));
}

// --- Kinds ---

TDocumentKind TRegularInvoiceWnd::KindFromTypeIndex(int index) {
    // Searches through TypeIndexOf, so both directions rest on one table. An empty optional never
    // equals an int, so kinds the box lacks are passed over, and an index such as -1 or 5 falls
    // through to kDocVat.
    for (const TDocumentKind kind : kAllDocumentKinds)
        if (TypeIndexOf(kind) == index)
            return kind;
    return kDocVat;
}

int TRegularInvoiceWnd::TypeIndexFromKind(TDocumentKind kind) {
    // A kind the box lacks gives 0, the place of kDocVat. Converting there and back is therefore
    // lossless only for the five listed kinds: kDocReceipt gives 0, which reads back as kDocVat.
    return TypeIndexOf(kind).value_or(0);
}

// --- Loading ---

TBasicInvoice* TRegularInvoiceWnd::GetDocument() const {
    return Document;
}

bool TRegularInvoiceWnd::SetDocument(TBasicDataObject* object) {
    // Both fields are reset first, so an object of neither type leaves the window unbound rather
    // than still holding the previous invoice. The number in Family later selects the static_cast
    // used on Document, so the two must be set together.
    Document = nullptr;
    Family = 0;
    if (auto* regular = dynamic_cast<TRegularInvoice*>(object)) {
        Document = regular;
        Family = 1;
    } else if (auto* margin = dynamic_cast<TMarginInvoice*>(object)) {
        Document = margin;
        Family = 2;
    }
    return Document != nullptr;
}

void TRegularInvoiceWnd::SetMode(int mode) {
    TInvoiceBaseWnd::SetMode(mode);
    SetDocument(CurrentObject);
    if (Document == nullptr)
        return;
    // LoadFrom receives no id as an argument, so the id is put into the object before the call.
    // Without a StoredId, or in another mode, the object is shown as it was handed over.
    if (mode == 1 && StoredId != 0) {
        Document->Id = StoredId;
        Document->LoadFrom(Services().Database.Server(), 0);
    }
    LoadControls(true);
}

void TRegularInvoiceWnd::UpdateView(bool full) {
    // A full refresh counts as a first load: it records KindAtLoad anew, resets the copy options
    // and reloads the remark phrases.
    LoadControls(full);
}

void TRegularInvoiceWnd::LoadControls(bool first) {
    // With nothing bound, the frames' pointers are cleared too, so that none of them goes on
    // showing or storing parts of an earlier document.
    if (Document == nullptr) {
        IssuerFrame->Document = nullptr;
        PurchaserFrame->Customer = nullptr;
        PaymentFrame->PaymentTerms = nullptr;
        ProductsGridFrame->SetObjectList(nullptr);
        return;
    }
    TBasicDocumentData& data = *Document->GetData();
    if (Document->Id == 0 || first)
        UpdateCaption();
    // Recorded on a first load only. A partial refresh must not move it, since CBInvoiceTypeSelect
    // compares against it to see whether the user has returned to the kind the document came with.
    if (first)
        KindAtLoad = data.Kind.GetValue();
    if (Family == 1)
        CBInvoiceType->setCurrentIndex(TypeIndexFromKind(Document->GetKind()));
    else
        LoadMarginScheme();

    SerialNoFrame->SetSearchVisible(data.Duplicate.GetValue());
    SerialNoFrame->ShowNumber(*Document, 0, 0.0);

    IssueDateFrame->SetDate(data.IssueDate.GetValue());
    TSaleDocumentData* sale = Document->GetSaleData();
    DateOfSaleFrame->SetDate(sale->SaleDate.GetValue());
    DateOfSaleFrame->SetContinuous(sale->ContinuousSale.GetValue());
    DuplicateFrame->SetDate(data.DuplicateDate.GetValue());

    // This window is shared with other editors, so it is pointed at the current document on every
    // load, while the copy options are reset only on the first.
    TAdvancedInvoiceWnd* advanced = KeptAdvancedInvoiceWnd(Services());
    advanced->FDocument = Document;
    if (first)
        advanced->ResetCopyOptions(Services().Settings);

    IssuerFrame->Document = Document;
    IssuerFrame->Load();

    PurchaserFrame->Customer = Document->GetPurchaser();
    PurchaserFrame->LoadFromCustomer();
    CBUndefinedRecipient->setChecked(data.UndefinedRecipient.GetValue());

    PaymentFrame->PaymentTerms = Document->GetPaymentTerms();
    PaymentFrame->Load();

    EAgreement->setText(QString::fromStdU16String(data.Agreement.GetValue()));
    CBDelayedOwnership->setChecked(sale->DelayedOwnershipTransfer.GetValue());

    // The two classes have their own GetRecords, so the cast must match the type SetDocument
    // found. Rebuild follows once the new list is set.
    if (Family == 1)
        ProductsGridFrame->SetObjectList(static_cast<TRegularInvoice*>(Document)->GetRecords());
    else
        ProductsGridFrame->SetObjectList(static_cast<TMarginInvoice*>(Document)->GetRecords());
    ProductsGridFrame->Rebuild();

    if (first)
        KeptWindow<TInvoiceRemarksWnd>("TInvoiceRemarksWnd", Services())->LoadPhrases();
    // Has to follow PaymentFrame->Load, because the visibility of the delayed-ownership box
    // depends on the payment mode read from that frame and not from the document.
    UpdateVisibility();
}

void TRegularInvoiceWnd::UpdateVisibility() {
    // Set before the check for a document, so with Family 0 both boxes are hidden.
    CBMargin->setVisible(Family == 2);
    CBInvoiceType->setVisible(Family == 1);
    // The label names the box shown: the kind, or the margin scheme.
    LDocumentType->setBuddy(Family == 2 ? CBMargin : CBInvoiceType);
    if (Document == nullptr)
        return;
    const TBasicDocumentData& data = *Document->GetData();
    const bool duplicate = data.Duplicate.GetValue();
    DuplicateFrame->setVisible(duplicate);
    LDuplicate->setVisible(duplicate);
    const TDocumentKind kind = Document->GetKind();
    const int paymentMode = PaymentFrame->GetPaymentMode();
    // Hiding the box does not untick it: ValidateObject still stores its state whatever the
    // payment mode.
    CBDelayedOwnership->setVisible((paymentMode == 0 || paymentMode == 1) && kind != kDocInternal);
    CBUndefinedRecipient->setVisible(kind == kDocInternal);
    // Both conditions are needed because the flag outlives a change of kind. If the user ticks it
    // on an internal invoice and then picks kDocVat, the flag stays true but the purchaser can be
    // edited again.
    PurchaserFrame->SetEnabled(!(kind == kDocInternal && data.UndefinedRecipient.GetValue()));
}

// --- Events ---

void TRegularInvoiceWnd::PaymentChanged() {
    // The changed terms go into the document first, then the delayed-ownership box is shown or
    // hidden for the new payment mode.
    PaymentFrame->Store();
    UpdateVisibility();
}

void TRegularInvoiceWnd::PurchaserChanged() {
    // A discount may be tied to the customer, so picking another purchaser means the lines'
    // discounts have to be worked out again.
    ProductsGridFrame->RefreshDiscounts();
}

void TRegularInvoiceWnd::NumberPickedEvent(int kind, uint32_t id) {
    NumberPicked(kind, id);
}

void TRegularInvoiceWnd::IssueDateChanged() {
    if (Document == nullptr)
        return;
    // The VAT date follows every change of the issue date, replacing what it held; the date of
    // sale is left alone. The new date must be in the document before ProposeAgain is given that
    // document to propose a number for.
    const TDateTime date = DayOf(IssueDateFrame->GetDate());
    Document->GetInvoiceData()->VatDate = date;
    Document->GetData()->IssueDate = date;
    SerialNoFrame->ProposeAgain(*Document, 0);
}

void TRegularInvoiceWnd::CBInvoiceTypeSelect() {
    if (Document == nullptr)
        return;
    TBasicDocumentData& data = *Document->GetData();
    // Read before the kind is overwritten, because ProposeAgain needs the kind being left. For an
    // invoice loaded as internal, picking kDocVat passes the internal kind; picking internal again
    // matches KindAtLoad and passes 0.
    const uint32_t oldKind = data.Kind.GetValue();
    const TDocumentKind kind =
        Family == 2 ? kDocMargin : KindFromTypeIndex(CBInvoiceType->currentIndex());
    data.Kind = StoredKind(kind);
    SerialNoFrame->ProposeAgain(*Document,
                                StoredKind(kind) == KindAtLoad ? 0 : static_cast<int>(oldKind));
    UpdateVisibility();
    // Only an unsaved invoice gets a new caption when its kind changes.
    if (Document->Id == 0)
        UpdateCaption();
}

void TRegularInvoiceWnd::LoadMarginScheme() {
    // The scheme the invoice keeps; one saved before it kept its own prints
    // the settings', which the box then shows. -1: none chosen anywhere.
    const int scheme = PrintedMarginScheme(*Document, Services().Settings.MarginScheme);
    // A number without a scheme key becomes 0, which gives index -1 below and leaves the box
    // empty; scheme 2 gives index 1. The field remembers what was loaded, so StoreMarginScheme can
    // tell a user's choice from a value merely shown.
    LoadedMarginScheme = MarginSchemeKey(scheme).empty() ? 0 : scheme;
    CBMargin->setCurrentIndex(LoadedMarginScheme - 1);
}

void TRegularInvoiceWnd::StoreMarginScheme() {
    auto* margin = dynamic_cast<TMarginInvoice*>(Document);
    TMarginInvoiceData* data = margin != nullptr ? margin->GetMarginData() : nullptr;
    // An empty box has index -1, so shown is 0 and nothing is stored. Take a saved invoice that
    // holds 0 while the settings say 3: the box shows 3, equal to LoadedMarginScheme, and the
    // invoice keeps its 0. If the user picks 2 the values differ and 2 is written.
    const int shown = CBMargin->currentIndex() + 1;
    if (data == nullptr || shown <= 0)
        return;
    // A new invoice keeps the scheme shown; one saved before it kept its
    // scheme keeps on printing the settings' until the user picks one.
    if (Document->Id == 0 || data->MarginScheme.GetValue() != 0 || shown != LoadedMarginScheme)
        data->MarginScheme = static_cast<uint32_t>(shown);
}

bool TRegularInvoiceWnd::EnsureMarginScheme() {
    if (CBMargin->currentIndex() >= 0)
        return true;
    // Reached only when the box is empty. A result of 0 or less means no scheme was picked; the
    // focus then goes to the box and the save stops.
    const int scheme = AskMarginScheme(Services(), this);
    if (scheme <= 0) {
        CBMargin->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The box is set first because StoreMarginScheme reads the scheme from it. The store is
    // repeated here since the one in ValidateObject ran while the box was still empty. With scheme
    // 2, the index is 1, shown is 2 and LoadedMarginScheme is 0, so the value is written.
    CBMargin->setCurrentIndex(scheme - 1);
    StoreMarginScheme();
    return true;
}

void TRegularInvoiceWnd::BAdvancedClick() {
    if (Document != nullptr)
        ShowAdvanced(*Document);
}

void TRegularInvoiceWnd::CBUndefinedRecipientClick() {
    if (Document == nullptr)
        return;
    // The flag is written first because UpdateVisibility reads it from the document, not from the
    // check box.
    Document->GetData()->UndefinedRecipient = CBUndefinedRecipient->isChecked();
    UpdateVisibility();
}

// --- Validation and saving ---

TFieldPlace TRegularInvoiceWnd::PartyPlace(bool supplier, uint32_t items) {
    // The purchaser's missing items lead to the matching field in this window's own frame; the
    // seller's are left to the base class.
    if (!supplier && PurchaserFrame != nullptr)
        return TFieldPlace(PurchaserFrame->FieldLacking(items));
    return TInvoiceBaseWnd::PartyPlace(supplier, items);
}

bool TRegularInvoiceWnd::ValidateObject(bool accepting) {
    if (Document == nullptr)
        return false;
    // Everything is copied into the document first, because the checks below read the document and
    // not the controls. A refusal further down does not undo the copy, so the document keeps the
    // edited values.
    TBasicDocumentData& data = *Document->GetData();
    if (Family == 1)
        data.Kind = StoredKind(KindFromTypeIndex(CBInvoiceType->currentIndex()));
    else
        StoreMarginScheme();
    data.Number = SerialNoFrame->GetText().toStdU16String();
    data.IssueDate = DayOf(IssueDateFrame->GetDate());
    TSaleDocumentData* sale = Document->GetSaleData();
    sale->SaleDate = DayOf(DateOfSaleFrame->Date);
    sale->ContinuousSale = DateOfSaleFrame->Continuous;
    data.DuplicateDate = DayOf(DuplicateFrame->GetDate());
    IssuerFrame->Store();
    PurchaserFrame->StoreToCustomer();
    data.UndefinedRecipient = CBUndefinedRecipient->isChecked();
    PaymentFrame->Store();
    data.Agreement = EAgreement->text().trimmed().toStdU16String();
    sale->DelayedOwnershipTransfer = CBDelayedOwnership->isChecked();
    // Rows that cannot be stored end the call with false even when the caller is not accepting.
    if (!ProductsGridFrame->StoreRows(accepting))
        return false;
    if (!accepting)
        return true;

    const uint32_t blanks = Document->CheckBlanks();
    // A missing number is refused outright, whereas the gaps in the purchaser, the seller and the
    // lines go through ConfirmOrRefuse, which can let the save continue.
    if ((blanks & kBlankOwnNumber) != 0) {
        ErrorAboutField(QString::fromStdU16String(GLS_LngStrW(kTextSection, "ErrorNoSerialNo")),
                        NumberPlace());
        return false;
    }
    // The same set of missing items fills the message and picks the field to go to, so the two
    // agree.
    const uint32_t purchaserItems = Document->MissingPurchaserItems();
    if (!ConfirmOrRefuse((blanks & kBlankPurchaser) != 0,
                         PartyBlanksText(kTextSection, "PurchaserBlanksPrompt", purchaserItems),
                         PartyBlanksText(kTextSection, "PurchaserBlanksWarn", purchaserItems),
                         PartyPlace(false, purchaserItems)))
        return false;
    const uint32_t sellerItems = Document->MissingSupplierItems();
    if (!ConfirmOrRefuse((blanks & kBlankSupplier) != 0,
                         PartyBlanksText(kTextSection, "SellerBlanksPrompt", sellerItems),
                         PartyBlanksText(kTextSection, "SellerBlanksWarn", sellerItems),
                         PartyPlace(true, sellerItems)))
        return false;
    if (!ConfirmOrRefuse((blanks & kBlankLines) != 0,
                         Text("ProductsBlanksPrompt").replace("%s", IncompleteLinesText()),
                         Text("ProductsBlanksWarn").replace("%s", IncompleteLinesText()),
                         IncompleteLinePlace()))
        return false;
    // The flag alone is not enough, as it may still be set from a time when the invoice was
    // internal. The tax id is skipped for an internal invoice with no recipient, and for any
    // invoice whose Territoriality is not 0.
    const bool noRecipient =
        Document->GetKind() == kDocInternal && data.UndefinedRecipient.GetValue();
    if (!noRecipient && Document->GetInvoiceData()->Territoriality.GetValue() == 0) {
        const TCustomer* purchaser = Document->GetPurchaser();
        const QString vatId = purchaser == nullptr
                                  ? QString()
                                  : QString::fromStdU16String(purchaser->VatId.GetValue());
        if (!ConfirmVatId(vatId.trimmed(), Text("InvalidNIPPrompt"), PurchaserFrame->ENIP))
            return false;
    }
    // Every margin invoice names its margin scheme: asked for when the box
    // shows none, before the invoice is saved.
    if (Family == 2 && !EnsureMarginScheme())
        return false;
    return true;
}

void TRegularInvoiceWnd::AutoSaveToDictionaries() {
    if (Document == nullptr)
        return;
    // One try block covers both parts, so an exception while saving the purchaser also skips the
    // products, and one from a product ends the loop with the earlier products already handled.
    try {
        const TBasicDocumentData& data = *Document->GetData();
        const uint32_t discountType = Document->GetInvoiceData()->DiscountType.GetValue();
        const TMySettings& settings = Services().Settings;
        TCustomer* purchaser = Document->GetPurchaser();
        const bool noRecipient =
            Document->GetKind() == kDocInternal && data.UndefinedRecipient.GetValue();
        // The purchaser is saved only if the setting allows it, it has a name and an address, and
        // the invoice is not an internal one without a recipient, where any purchaser data is left
        // over.
        if (settings.CustomersAutoSave && purchaser != nullptr && purchaser->HasNameAndAddress() &&
            !noRecipient) {
            TSmartColsRange columns;
            for (uint32_t column : {422u, 423u, 424u, 427u, 429u})
                columns.Include(column);
            if (discountType == kDiscountCustomer)
                columns.Include(437);
            // The columns must be set before SaveToDictionary is called. Column 437 is among them
            // only when the discount belongs to the customer, just as 465 is added below only when
            // it belongs to the product.
            purchaser->SetChangedColumns(columns);
            SaveToDictionary(*purchaser);
        }
        if (!settings.ProductsAutoSave)
            return;
        TBasicObjectList* lines = Family == 1
                                      ? static_cast<TBasicObjectList*>(
                                            static_cast<TRegularInvoice*>(Document)->GetRecords())
                                      : static_cast<TBasicObjectList*>(
                                            static_cast<TMarginInvoice*>(Document)->GetRecords());
        if (lines == nullptr)
            return;
        for (int32_t i = 0; i < lines->GetActiveCount(); ++i) {
            TBasicDataObject* line = lines->GetActiveItem(i);
            TProduct* product = nullptr;
            // The two invoice types have line classes with separate GetProduct methods. A line of
            // neither class leaves product null and is skipped, as is a product without a name.
            if (auto* regular = dynamic_cast<TRegInvoiceRecordBase*>(line))
                product = regular->GetProduct();
            else if (auto* margin = dynamic_cast<TGrossPricedRecord*>(line))
                product = margin->GetProduct();
            if (product == nullptr || !product->HasName())
                continue;
            TSmartColsRange columns;
            for (uint32_t column : {462u, 463u, 464u, 466u, 467u, 468u, 469u, 470u})
                columns.Include(column);
            if (discountType == kDiscountProduct)
                columns.Include(465);
            product->SetChangedColumns(columns);
            SaveToDictionary(*product);
        }
    } catch (const std::exception&) {
        // A party or product that did not reach its list never fails the
        // document.
    }
}

void TRegularInvoiceWnd::ApplyCalculationMode(TCalcMode mode) {
    // Margin invoices have no calculation basis to set here, so for them the call does nothing.
    if (Family == 1)
        static_cast<TRegularInvoice*>(Document)->GetRecords()->SetCalcBasis(BasisOfCalcMode(mode));
}

int TRegularInvoiceWnd::GetCopyHeaders() {
    // The copy settings are read from the kept window, where LoadControls reset them and the user
    // may have changed them; the invoice does not carry them.
    return KeptAdvancedInvoiceWnd(Services())->GetCopyVariant();
}

int TRegularInvoiceWnd::GetCopyCount() {
    return KeptAdvancedInvoiceWnd(Services())->GetCopyCount();
}

// --- Closing ---

void TRegularInvoiceWnd::Unbind() {
    // Clears the document's pointer from each place LoadControls put it, so that none is followed
    // after the document is gone. The advanced window matters most, since it stays alive for other
    // editors.
    Document = nullptr;
    IssuerFrame->Document = nullptr;
    PurchaserFrame->Customer = nullptr;
    PaymentFrame->PaymentTerms = nullptr;
    KeptAdvancedInvoiceWnd(Services())->FDocument = nullptr;
}

// --- Margin invoices ---

TMarginInvoiceWnd::TMarginInvoiceWnd(const TApplicationServices& services, QWidget* parent,
                                     std::shared_ptr<TItemGridEntries> gridEntries)
    : TRegularInvoiceWnd(services, parent, std::move(gridEntries)) {
    // The base constructor has already set the regular type, so this assignment must come after
    // it. The margin behaviour itself follows Family, which SetDocument derives from the bound
    // object.
    TypeId = ObjectType::kMarginInvoice;
}

void RegisterInvoiceEditors(const std::shared_ptr<TItemGridEntries>& gridEntries) {
    // The factories capture the shared pointer by value, so the entries live as long as the
    // registration and are shared by the windows it creates. Each window is made without a parent
    // and handed over as a unique_ptr, so the receiver owns it.
    RegisterServicesWindow(
        "TRegularInvoiceWnd", [gridEntries](const TApplicationServices& services) {
            return std::make_unique<TRegularInvoiceWnd>(services, nullptr, gridEntries);
        });
    RegisterServicesWindow(
        "TMarginInvoiceWnd", [gridEntries](const TApplicationServices& services) {
            return std::make_unique<TMarginInvoiceWnd>(services, nullptr, gridEntries);
        });
}

QWidget* TRegularInvoiceWnd::IssueDateField() const {
    return IssueDateFrame;
}
