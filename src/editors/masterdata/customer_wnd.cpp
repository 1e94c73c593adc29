/*
 * Edits one customer on two tabs, each filled by its own frame. SetMode takes the current object,
 * gives it to both frames and has them show it; SaveObject goes the other way, from the fields
 * through a check into the object and then to storage. Both frames share the one customer, so
 * neither holds a separate copy to be merged. Both buttons close through done, where the closing
 * can still be refused.
 */
#include "editors/masterdata/customer_wnd.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editors/masterdata/customer_contact_frame.h"
#include "editors/masterdata/customer_frame.h"
#include "framework/objects/object_type_codes.h"
#include "lists/dictionary_object_store.h"
#include "model/customer.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"

TCustomerWnd::TCustomerWnd(QWidget* parent) : TObjectBaseWnd(parent) {
    setObjectName("CustomerWnd");
    setWindowTitle("Customer");
    TypeId = ObjectType::kCustomer;
    auto* layout = new QVBoxLayout(this);
    PGC = new QTabWidget(this);
    PGC->setObjectName("PGC");
    TSBasic = new QWidget(PGC);
    TSBasic->setObjectName("TSBasic");
    TBContact = new QWidget(PGC);
    TBContact->setObjectName("TBContact");
    PGC->addTab(TSBasic, "Basic");
    PGC->addTab(TBContact, "Contact");
    CustomerFrame = new TCustomerFrame(TSBasic);
    CustomerFrame->setObjectName("CustomerFrame");
    (new QVBoxLayout(TSBasic))->addWidget(CustomerFrame);
    CustomerContactFrame = new TCustomerContactFrame(TBContact);
    CustomerContactFrame->setObjectName("CustomerContactFrame");
    (new QVBoxLayout(TBContact))->addWidget(CustomerContactFrame);
    layout->addWidget(PGC, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BSave = new QPushButton("Zapisz", this);
    BSave->setObjectName("BSave");
    BSave->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    connect(BSave, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    SetSaveButton(BSave);
    connect(BCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // A customer is not picked from the dictionary inside its own editor.
    CustomerFrame->SetPickButtonsVisible(false);
    resize(414, 492);
}

// The base runs first, and CurrentObject is read after it. When that object is not a customer,
// Customer becomes null, the frames are not touched, and SaveObject will answer false.
void TCustomerWnd::SetMode(int mode) {
    TObjectBaseWnd::SetMode(mode);
    Customer = dynamic_cast<TCustomer*>(CurrentObject);
    if (Customer == nullptr)
        return;
    // This load stands before the frames read the customer, so that the fields show what it
    // brought in.
    if (mode == 1 && StoredId != 0)
        Customer->Load(0);
    // The pointers go in before the two load calls, which work on them.
    CustomerFrame->Customer = Customer;
    CustomerContactFrame->Customer = Customer;
    CustomerFrame->LoadFromCustomer();
    CustomerContactFrame->LoadFromCustomer();
}

// The check comes before either frame writes, so a failed one leaves the customer as it was. Only
// mode 1 goes through StoreInDictionary; when that answers false, SaveData is not reached.
bool TCustomerWnd::SaveObject(bool) {
    if (Customer == nullptr)
        return false;
    // A failed check shows its field.
    PGC->setCurrentWidget(TSBasic);
    if (!CustomerFrame->Validate())
        return false;
    CustomerFrame->StoreToCustomer();
    CustomerContactFrame->StoreToCustomer();
    if (Mode == 1 && !StoreInDictionary(*Customer, StoredId,
                                        GLS_LngStrW("CUSTOMERWND", "DuplicateOverwritePrompt")))
        return false;
    // The customer stands in memory even when the file cannot be written;
    // SaveData says so.
    SaveData(false);
    return true;
}

// Each showing starts on the first tab, whichever was open last. The tab is switched before the
// focus is set because a field on a hidden page cannot take it; a disabled name field is passed
// over.
void TCustomerWnd::showEvent(QShowEvent* event) {
    TObjectBaseWnd::showEvent(event);
    PGC->setCurrentWidget(TSBasic);
    if (CustomerFrame->EName->isEnabled())
        CustomerFrame->EName->setFocus(Qt::ActiveWindowFocusReason);
}

// When MayCloseEditor answers false the base is not called, so the window stays open with its
// fields as they are.
void TCustomerWnd::done(int result) {
    if (MayCloseEditor(*this, result))
        TObjectBaseWnd::done(result);
}
