/*
 * Turns a document's discount type and two percentages into radio buttons and number fields, and
 * back. Toggling a radio button runs UpdateControls, which works out what is enabled from the
 * checked buttons and FAllowedKinds. LoadFromDocument and StoreToDocument both work on FDocument,
 * so it must be set before either. OK only checks the enabled fields and closes; the document
 * changes in a separate StoreToDocument call. showEvent remembers the values that done needs to
 * detect changes, so load before showing.
 */
#include "editors/discount_wnd.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/number_fields.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_number_field.h"

TDiscountWnd::TDiscountWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("DiscountWnd");
    setWindowFlag(Qt::Tool);
    setModal(true);

    // Switching within a group toggles two buttons, so UpdateControls runs twice; it reads the
    // current state afresh, so the repeat does no harm.
    auto radio = [this](const char* name, QWidget* owner) {
        auto* button = new QRadioButton(owner);
        button->setObjectName(name);
        connect(button, &QRadioButton::toggled, this, [this] { UpdateControls(); });
        return button;
    };
    auto edit = [](const char* name, QWidget* owner) {
        auto* result = new QLineEdit(QStringLiteral("0"), owner);
        result->setObjectName(name);
        result->setMaximumWidth(70);
        return result;
    };

    RBCustomer = radio("RBCustomer", this);
    ECustomer = edit("ECustomer", this);
    RBProducts = radio("RBProducts", this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    RBIndividualProducts = radio("RBIndividualProducts", Panel1);
    RBProductsTotal = radio("RBProductsTotal", Panel1);
    EProductsTotal = edit("EProductsTotal", Panel1);
    RBNoDiscounts = radio("RBNoDiscounts", this);
    SetNumberField(ECustomer, kDiscountField);
    SetNumberField(EProductsTotal, kDiscountField);
    BOK = new QPushButton(this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton(this);
    BCancel->setObjectName("BCancel");

    // Two groups: the three top-level choices, and the two in the panel.
    auto* top = new QButtonGroup(this);
    // Separate groups let a panel button stay checked together with RBProducts; in one group,
    // checking either would release the other.
    for (QRadioButton* button : {RBCustomer, RBProducts, RBNoDiscounts})
        top->addButton(button);
    auto* inner = new QButtonGroup(this);
    for (QRadioButton* button : {RBIndividualProducts, RBProductsTotal})
        inner->addButton(button);
    // Checked only after every control exists: setChecked emits toggled, and UpdateControls then
    // uses both edits and the buttons.
    RBCustomer->setChecked(true);
    RBIndividualProducts->setChecked(true);

    auto* panel = new QGridLayout(Panel1);
    panel->setContentsMargins(20, 0, 0, 0);
    panel->addWidget(RBIndividualProducts, 0, 0, 1, 2);
    panel->addWidget(RBProductsTotal, 1, 0);
    panel->addWidget(EProductsTotal, 1, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(RBCustomer, 0, 0);
    grid->addWidget(ECustomer, 0, 1);
    grid->addWidget(RBProducts, 1, 0, 1, 2);
    grid->addWidget(Panel1, 2, 0, 1, 2);
    grid->addWidget(RBNoDiscounts, 3, 0, 1, 2);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(bevel);
    layout->addLayout(buttons);

    // Esc rejects through QDialog's own key handling.
    connect(BOK, &QPushButton::clicked, this, [this] {
        // A disabled field is not taken over and not checked.
        if ((!ECustomer->isEnabled() || TypedNumberAccepted(ECustomer)) &&
            (!EProductsTotal->isEnabled() || TypedNumberAccepted(EProductsTotal)))
            accept();
    });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    OnShellLoaded();
    // Called from the constructor, this virtual runs the version of this class, not an override in
    // a derived one.
    UpdateControls();
}

TDiscountWnd::~TDiscountWnd() = default;

void TDiscountWnd::OnShellLoaded() {
    setWindowTitle(Text("DiscountWnd"));
    RBCustomer->setText(Text("RBCustomer"));
    RBProducts->setText(Text("RBProducts"));
    RBIndividualProducts->setText(Text("RBIndividualProducts"));
    RBProductsTotal->setText(Text("RBProductsTotal"));
    RBNoDiscounts->setText(Text("RBNoDiscounts"));
    BOK->setText(Text("BOK"));
    BCancel->setText(Text("BCancel"));
}

// For example, with only dkAllItems allowed the set is 4: RBCustomer and RBIndividualProducts are
// disabled, ECustomer shows 0, and EProductsTotal opens only while RBProducts and RBProductsTotal
// are both checked. RBNoDiscounts is not touched, as it belongs to no kind.
void TDiscountWnd::UpdateControls() {
    const bool customer = Allowed(dkCustomer);
    const bool allItems = Allowed(dkAllItems);
    const bool perItem = Allowed(dkPerItem);
    RBCustomer->setEnabled(customer);
    ECustomer->setEnabled(customer && RBCustomer->isChecked());
    if (!customer)
        ShowFieldNumber(ECustomer, 0.0);
    RBProducts->setEnabled(perItem || allItems);
    RBIndividualProducts->setEnabled(RBProducts->isChecked() && perItem);
    RBProductsTotal->setEnabled(RBProducts->isChecked() && allItems);
    EProductsTotal->setEnabled(RBProducts->isChecked() && allItems && RBProductsTotal->isChecked());
    if (!allItems)
        ShowFieldNumber(EProductsTotal, 0.0);
}

// A percentage zeroed here does not come back when its kind is allowed again; only a new
// LoadFromDocument restores it. Set the kinds before loading.
void TDiscountWnd::SetAllowedKinds(TDiscountKinds kinds) {
    FAllowedKinds = kinds;
    UpdateControls();
}

void TDiscountWnd::LoadFromDocument() {
    if (FDocument == nullptr || FDocument->GetInvoiceData() == nullptr)
        return;
    const TBasicInvoiceData& data = *FDocument->GetInvoiceData();
    switch (data.DiscountType.GetValue()) {
        case 0:
            RBNoDiscounts->setChecked(true);
            break;
        case dkCustomer:
            RBCustomer->setChecked(true);
            break;
        // Types 2 and 3 each need two buttons, one from each group: the outer choice and its
        // variant in the panel.
        case dkAllItems:
            RBProducts->setChecked(true);
            RBProductsTotal->setChecked(true);
            break;
        case dkPerItem:
            RBProducts->setChecked(true);
            RBIndividualProducts->setChecked(true);
            break;
        default:
            break;
    }
    // The customer's percentage is kept on the recipient, the common one in the invoice data, so
    // the two fields load from different objects.
    const TCustomer* recipient = FDocument->GetRecipient();
    ShowFieldNumber(ECustomer, recipient != nullptr ? recipient->Discount.GetValue() : 0.0);
    ShowFieldNumber(EProductsTotal, data.Discount.GetValue());
    // Needed even though toggling already updates: a button that was already checked emits
    // nothing, and the percentages were filled in afterwards, so those of kinds not allowed must
    // be zeroed again.
    UpdateControls();
}

void TDiscountWnd::StoreToDocument() {
    if (FDocument == nullptr || FDocument->GetInvoiceData() == nullptr)
        return;
    TBasicInvoiceData& data = *FDocument->GetInvoiceData();
    // Both percentages first: a refused one changes nothing.
    const double customer = FieldNumber(ECustomer);
    const double total = FieldNumber(EProductsTotal);
    const bool products = RBProducts->isChecked();
    // Stays 0 for RBNoDiscounts, the value LoadFromDocument maps back to that button.
    uint32_t type = 0;
    if (RBCustomer->isChecked())
        type = dkCustomer;
    else if (products && RBIndividualProducts->isChecked())
        type = dkPerItem;
    else if (products && RBProductsTotal->isChecked())
        type = dkAllItems;
    data.DiscountType = type;
    // Only the percentage of the chosen kind is written. With RBProductsTotal chosen and 5 typed,
    // the type becomes 2 and data.Discount 5, while the recipient's discount keeps its old value.
    // Without a recipient, type 1 is stored alone.
    if (type == dkCustomer) {
        if (TCustomer* recipient = FDocument->GetRecipient())
            recipient->Discount = customer;
    } else if (type == dkAllItems) {
        data.Discount = total;
    }
}

void TDiscountWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FShown.Remember(this);
}

void TDiscountWnd::done(int result) {
    // Accepting, rejecting, Escape and the close box all arrive here, so one check covers them; on
    // false the base is not called and the window stays open.
    if (MayCloseWithoutSaving(*this, result, FShown, BOK))
        QDialog::done(result);
}
