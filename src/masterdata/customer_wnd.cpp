/*
 * Edits one customer on two tab pages, each a frame that works on the same TCustomer. SetMode must
 * come first: it takes the object from the base, loads it when it is a stored one and hands it to
 * both frames. SaveObject runs the other way, from checked edits into the object and then, in mode
 * 1, into the dictionary. When the dictionary already holds the same customer, SameBy and
 * ReplacePrompt supply the wording of the question and the field to return to.
 */
#include "masterdata/customer_wnd.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/objects/object_type_codes.h"
#include "masterdata/customer_contact_frame.h"
#include "masterdata/customer_frame.h"
#include "masterdata/dictionary_object_store.h"
#include "model/customer.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/document_editors.h"

TCustomerWnd::TCustomerWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectBaseWnd(parent), TServicesWindow(services) {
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
    // The frame stays in its initial party mode 1, so PESEL, account, identity document and
    // discount are all offered here. Its Customer is null until SetMode, and loading or storing
    // before that does nothing.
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
    // Both buttons end in the virtual done, so the decision whether the window may close is made
    // in one place.
    connect(BSave, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    SetSaveButton(BSave);
    connect(BCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // A customer is not picked from the dictionary inside its own editor.
    CustomerFrame->SetPickButtonsVisible(false);
    resize(414, 492);
}

namespace {

constexpr const char* kCustomerWndSection = "CUSTOMERWND";

}  // namespace

// Tells which value decided that two customers are the same; it compares no values itself and
// expects a pair already found to match. An identifier counts only when both sides have it: if the
// edited customer has a VAT ID and a PESEL but the stored one only a PESEL, the answer is Pesel.
// The order of the tests must stay that of TCustomer::IsSame, or the prompt would name the wrong
// reason.
TCustomerWnd::TSameBy TCustomerWnd::SameBy(const TCustomer& edited, const TCustomer& stored) {
    // The rule of TCustomer::IsSame: the VAT IDs when both have one, else
    // the PESELs when both have one, else the names.
    const auto has = [](const auto& text) { return !text.IsBlank(); };
    if (has(edited.VatId) && has(stored.VatId))
        return TSameBy::VatId;
    if (has(edited.Pesel) && has(stored.Pesel))
        return TSameBy::Pesel;
    return TSameBy::Name;
}

std::u16string TCustomerWnd::ReplacePrompt(
    const TCustomer& edited, const std::vector<std::unique_ptr<TBasicDataObject>>& stored) {
    // Each stored customer by its name and what made it the same.
    std::u16string names;
    // Objects that are not customers are left out. Two matches, by VAT ID and by name, give two
    // lines joined as "first; second", which then go into the one prompt.
    for (const auto& object : stored) {
        const auto* customer = dynamic_cast<const TCustomer*>(object.get());
        if (customer == nullptr)
            continue;
        std::u16string line;
        switch (SameBy(edited, *customer)) {
            case TSameBy::VatId:
                line = GLS_LngStrW(
                    kCustomerWndSection, "DuplicateSameVatId",
                    GLS_StrArgsW(customer->Name.GetValue(), customer->VatId.GetValue()), 2);
                break;
            case TSameBy::Pesel:
                line = GLS_LngStrW(
                    kCustomerWndSection, "DuplicateSamePesel",
                    GLS_StrArgsW(customer->Name.GetValue(), customer->Pesel.GetValue()), 2);
                break;
            case TSameBy::Name:
                line = GLS_LngStrW(kCustomerWndSection, "DuplicateSameName",
                                   customer->Name.GetValue());
                break;
        }
        if (!names.empty())
            names += u"; ";
        names += line;
    }
    return GLS_LngStrW(kCustomerWndSection, "DuplicateOverwritePrompt", names);
}

void TCustomerWnd::SetMode(int mode) {
    TObjectBaseWnd::SetMode(mode);
    // Read after the base's SetMode, so that Customer is the object of this mode. The base keeps
    // it; this window and its frames only point to it.
    Customer = dynamic_cast<TCustomer*>(CurrentObject);
    if (Customer == nullptr)
        return;
    // Loading comes before the frames copy the values into their edits. With StoredId 0, or in
    // another mode, nothing is read here and the frames show the object as the base left it.
    if (mode == 1 && StoredId != 0)
        Customer->LoadFrom(Services().Database.Server(), 0);
    CustomerFrame->Customer = Customer;
    CustomerContactFrame->Customer = Customer;
    CustomerFrame->LoadFromCustomer();
    CustomerContactFrame->LoadFromCustomer();
}

bool TCustomerWnd::SaveObject(bool) {
    if (Customer == nullptr)
        return false;
    // A failed check shows its field.
    PGC->setCurrentWidget(TSBasic);
    // Checked before anything is stored, so a refused value does not get into Customer.
    if (!CustomerFrame->Validate())
        return false;
    // Both frames write before the dictionary is asked, because the search for the same customer
    // and the save work on *Customer. If the save is then given up, Customer already holds the
    // typed values.
    CustomerFrame->StoreToCustomer();
    CustomerContactFrame->StoreToCustomer();
    // No leaves the cursor in the field whose value made the first of them
    // the same.
    const auto question = [this](const std::vector<std::unique_ptr<TBasicDataObject>>& stored) {
        // The name is the fallback, also for an empty list. Only the first match picks the field:
        // if it is the same by PESEL and a second one by VAT ID, the cursor goes to the PESEL,
        // though the prompt lists both.
        QWidget* field = CustomerFrame->EName;
        const auto* first =
            stored.empty() ? nullptr : dynamic_cast<const TCustomer*>(stored[0].get());
        if (first != nullptr && SameBy(*Customer, *first) == TSameBy::VatId)
            field = CustomerFrame->ENIP;
        else if (first != nullptr && SameBy(*Customer, *first) == TSameBy::Pesel)
            field = CustomerFrame->EPESEL;
        return TReplaceQuestion{ReplacePrompt(*Customer, stored), field};
    };
    // Outside mode 1 the values stop in the object, no database is touched and the result is true.
    if (Mode == 1 && !StoreInDictionary(Services().Database.Client(), *Customer, StoredId,
                                        Dbstorage::QueryKind::kCustomerPick, question))
        return false;
    return true;
}

void TCustomerWnd::showEvent(QShowEvent* event) {
    TObjectBaseWnd::showEvent(event);
    // A window shown again may still be on the contact page. The page is switched before the focus
    // is set because the name is on the basic page.
    PGC->setCurrentWidget(TSBasic);
    if (CustomerFrame->EName->isEnabled())
        CustomerFrame->EName->setFocus(Qt::ActiveWindowFocusReason);
}

void TCustomerWnd::done(int result) {
    // On a refusal the base's done is not reached, so the window stays open with what was typed.
    if (MayCloseEditor(*this, result))
        TObjectBaseWnd::done(result);
}
