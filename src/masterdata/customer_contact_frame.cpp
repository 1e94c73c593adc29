/*
 * Carries five contact values between a customer and the edits of one page. The frame works on the
 * object that Customer points to: LoadFromCustomer fills the edits from it, and StoreToCustomer is
 * what puts typed text back, so until then the object keeps its old values. Nothing here reaches
 * the database.
 */
#include "masterdata/customer_contact_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "model/customer.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/typed_value_field.h"
#include "ui_customer_contact_frame.h"

TCustomerContactFrame::TCustomerContactFrame(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::CustomerContactFrame>()) {
    // Creates the child widgets; the pointers copied below have nothing to point to before it.
    FUi->setupUi(this);
    EPhone = FUi->EPhone;
    EFax = FUi->EFax;
    EEmail = FUi->EEmail;
    // One address, the one documents are sent to.
    SetValueField(EEmail, TValueKind::Email);
    EWebsite = FUi->EWebsite;
    MRemarks = FUi->MRemarks;
    LContactNote = FUi->LContactNote;
}

// Defined here, where the Ui class is complete, because unique_ptr must be able to delete it.
TCustomerContactFrame::~TCustomerContactFrame() = default;

void TCustomerContactFrame::LoadFromCustomer() {
    if (Customer == nullptr)
        return;
    EPhone->setText(FromWide(Customer->Phone.GetValue()));
    EFax->setText(FromWide(Customer->Fax.GetValue()));
    EEmail->setText(FromWide(Customer->Email.GetValue()));
    EWebsite->setText(FromWide(Customer->Website.GetValue()));
    MRemarks->setPlainText(FromWide(Customer->Remarks.GetValue()));
}

void TCustomerContactFrame::StoreToCustomer() {
    if (Customer == nullptr)
        return;
    Customer->Phone = TrimmedWide(EPhone->text());
    Customer->Fax = TrimmedWide(EFax->text());
    Customer->Email = TrimmedWide(EEmail->text());
    Customer->Website = TrimmedWide(EWebsite->text());
    Customer->Remarks = TrimmedWide(MRemarks->toPlainText());
}
