// The remittance form editor: the direction swap of both parties with their
// accounts, the seller's accounts on the seller's side, the purpose and
// payment-mode rules of the blank checks, no number check against the
// database, and a load that swaps nothing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "editor_fixture.h"
#include "editors/remittance_wnd.h"
#include "framework/objects/object_factory.h"
#include "model/payment_document.h"
#include "windows/gui_test_support.h"

namespace {

class RemittanceWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        settings_.Accounts = {"11 1111 1111", "33 3333 3333"};
        editor = std::make_unique<TRemittanceWnd>();
    }
    void TearDown() override {
        editor.reset();
        EditorTest::TearDown();
    }

    // A new incoming transfer for a customer: the customer pays the seller.
    static std::unique_ptr<TRemittanceForm> NewForm() {
        auto form = std::unique_ptr<TRemittanceForm>(static_cast<TRemittanceForm*>(
            CreateDataObject(ObjectType::kRemittanceForm, false).release()));
        form->IsNew = true;
        form->GetData()->Kind = 13u;
        form->GetData()->Currency = 1u;
        TPaymentDocumentData& payment = *form->GetPaymentData();
        payment.RemitterFromInvoice = false;
        payment.RecipientFromInvoice = false;
        payment.AmountFromInvoice = false;
        payment.Remitter = u"Sklep Pod Lipą, Rynek 1, Kraków";
        payment.Recipient = u"Hurtownia Zenit, ul. Długa 5, Warszawa";
        payment.Amount = 1000000;
        TRemittanceFormData& data = *form->GetRemittanceData();
        data.TransactionType = kTransactionIncoming;
        data.Purpose = kPurposeCustomer;
        data.PaymentMode = kPaymentModeTransfer;
        data.RemitterAccount = u"22 2222 2222";
        data.RecipientAccount = u"11 1111 1111";
        return form;
    }

    void Open(TRemittanceForm& form) {
        editor->GivenObject = &form;
        editor->StoredId = 0;
        editor->SetMode(2);
    }

    std::unique_ptr<TRemittanceWnd> editor;
};

std::string Text(const QComboBox* combo) {
    return combo->currentText().toStdString();
}

TEST_F(RemittanceWnd, LoadingSwapsNothingAndOffersTheSellersAccountsOnItsSide) {
    std::unique_ptr<TRemittanceForm> form = NewForm();
    Open(*form);
    EXPECT_TRUE(editor->RBIncoming->isChecked());
    EXPECT_TRUE(editor->RBForCustomer->isChecked());
    EXPECT_EQ(Text(editor->CBRemitter), "Sklep Pod Lipą, Rynek 1, Kraków");
    EXPECT_EQ(Text(editor->CBRemittersAccount), "22 2222 2222");
    EXPECT_EQ(Text(editor->CBRecipient), "Hurtownia Zenit, ul. Długa 5, Warszawa");
    EXPECT_EQ(Text(editor->CBRecipientsAccount), "11 1111 1111");
    // Incoming: the seller is the payee.
    EXPECT_EQ(editor->CBRecipientsAccount->count(), 2);
    EXPECT_EQ(editor->CBRemittersAccount->count(), 0);
    EXPECT_TRUE(editor->SBRemitter->isEnabled());
    EXPECT_FALSE(editor->SBRecipient->isEnabled());
    EXPECT_TRUE(editor->RBPostal->isEnabled());
}

TEST_F(RemittanceWnd, SwitchingToOutgoingSwapsPartiesAndAccountsAndSelectsForCustomer) {
    std::unique_ptr<TRemittanceForm> form = NewForm();
    form->GetRemittanceData()->Purpose = kPurposePostOffice;
    Open(*form);
    ASSERT_TRUE(editor->RBPostal->isChecked());
    editor->show();
    QTest::mouseClick(editor->RBOutgoing, Qt::LeftButton);
    ASSERT_TRUE(editor->RBOutgoing->isChecked());
    EXPECT_TRUE(editor->RBForCustomer->isChecked());
    EXPECT_FALSE(editor->RBPostal->isEnabled());
    EXPECT_FALSE(editor->RBForCustomer->isEnabled());
    EXPECT_EQ(Text(editor->CBRemitter), "Hurtownia Zenit, ul. Długa 5, Warszawa");
    EXPECT_EQ(Text(editor->CBRemittersAccount), "11 1111 1111");
    EXPECT_EQ(Text(editor->CBRecipient), "Sklep Pod Lipą, Rynek 1, Kraków");
    EXPECT_EQ(Text(editor->CBRecipientsAccount), "22 2222 2222");
    EXPECT_EQ(editor->CBRemittersAccount->count(), 2);
    EXPECT_EQ(editor->CBRecipientsAccount->count(), 0);
    EXPECT_FALSE(editor->SBRemitter->isEnabled());
    EXPECT_TRUE(editor->SBRecipient->isEnabled());
    ASSERT_TRUE(editor->ValidateObject(false));
    EXPECT_EQ(form->GetTransactionType(), kTransactionOutgoing);
    EXPECT_EQ(form->GetPurpose(), kPurposeCustomer);
    SaveScreenshot(editor.get(), "remittance_wnd");
    editor->hide();
}

TEST_F(RemittanceWnd, PostalAndCashFormsAskOnlyForWhatTheyNeed) {
    struct Case {
        const char* name;
        bool postal;
        bool cash;
        bool blankPayer;
        bool blankPayerAccount;
        const char* question;  // null: no question
    } cases[] = {
        {"postal, blank payer", true, false, true, true, nullptr},
        {"cash for customer, blank payer's account", false, true, false, true, nullptr},
        {"transfer for customer, blank payer's account", false, false, false, true,
         "Payer's bank account has not been entered. Continue anyway?"},
        {"transfer for customer, blank payer", false, false, true, false,
         "Payer's name/address has not been entered. Continue anyway?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TRemittanceForm> form = NewForm();
        Open(*form);
        if (c.postal)
            editor->RBPostal->setChecked(true);
        editor->CBPaymentMode->setCurrentIndex(c.cash ? 1 : 0);
        editor->UpdateControls();
        if (c.blankPayer)
            editor->CBRemitter->setEditText("");
        if (c.blankPayerAccount)
            editor->CBRemittersAccount->setEditText(" ");
        EXPECT_EQ(editor->CBRemittersAccount->isEnabled(), !c.postal && !c.cash);
        TBoxAnswers boxes({QMessageBox::No});
        EXPECT_EQ(editor->ValidateObject(true), c.question == nullptr);
        if (c.question == nullptr) {
            EXPECT_TRUE(boxes.texts.empty());
        } else {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], c.question);
        }
    }
}

TEST_F(RemittanceWnd, AFormIsNeverCheckedAgainstTheNumbersInTheDatabase) {
    std::unique_ptr<TRemittanceForm> form = NewForm();
    Open(*form);
    editor->show();
    seam_->Log.clear();
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BOK, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(seam_->Service(5).empty());
    EXPECT_NE(editor->StoredId, 0u);
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace
