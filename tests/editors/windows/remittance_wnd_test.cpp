// The remittance form editor: the direction swap of both parties with their
// accounts, the seller's accounts on the seller's side, the purpose and
// payment-mode rules of the blank checks, no number check against the
// database, and a load that swaps nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <string>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/remittance_wnd.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/objects/object_factory.h"
#include "lists/pick/customers_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/customer_product_registration.h"
#include "model/payment_document.h"
#include "shell/toolkit/command_end.h"
#include "shell/toolkit/window_translation.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class RemittanceWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        settings_.Accounts = {"11 1111 1111", "33 3333 3333"};
        editor = std::make_unique<TRemittanceWnd>(TestWindowServices());
        // The texts as the program puts them in by the controls' names.
        GLS_UpdateMe(editor.get());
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
        FillForm(*form);
        return form;
    }
    static void FillForm(TRemittanceForm& form) {
        form.GetData()->Kind = 13u;
        form.GetData()->Currency = 1u;
        TPaymentDocumentData& payment = *form.GetPaymentData();
        payment.RemitterFromInvoice = false;
        payment.RecipientFromInvoice = false;
        payment.AmountFromInvoice = false;
        payment.Remitter = u"Sklep Pod Lipą, Rynek 1, Kraków";
        payment.Recipient = u"Hurtownia Zenit, ul. Długa 5, Warszawa";
        payment.Amount = 1000000;
        TRemittanceFormData& data = *form.GetRemittanceData();
        data.TransactionType = kTransactionIncoming;
        data.Purpose = kPurposeCustomer;
        data.PaymentMode = kPaymentModeTransfer;
        data.RemitterAccount = u"22 2222 2222";
        data.RecipientAccount = u"11 1111 1111";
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
    ASSERT_EQ(editor->CBRecipient->count(), 1);
    EXPECT_EQ(editor->CBRecipient->itemText(0).toStdString(),
              "Hurtownia Zenit, ul. Długa 5, 00-001 Warszawa");
    EXPECT_TRUE(editor->SBRemitter->isEnabled());
    EXPECT_FALSE(editor->SBRecipient->isEnabled());
    EXPECT_TRUE(editor->RBPostal->isEnabled());
}

// Both accounts show a 26-digit account in groups with its country whole.
TEST_F(RemittanceWnd, BothAccountsShowA26DigitAccountWhole) {
    const QString account = "PL61 1090 1014 0000 0712 1981 2874";
    std::unique_ptr<TRemittanceForm> form = NewForm();
    form->GetRemittanceData()->RemitterAccount = account.toStdU16String();
    form->GetRemittanceData()->RecipientAccount = account.toStdU16String();
    Open(*form);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    for (QComboBox* box : {editor->CBRemittersAccount, editor->CBRecipientsAccount}) {
        ASSERT_NE(box->lineEdit(), nullptr);
        box->setCurrentText(account);
        const QLineEdit& edit = *box->lineEdit();
        EXPECT_GE(edit.width() - 4, edit.fontMetrics().horizontalAdvance(account))
            << box->objectName().toStdString();
    }
}

TEST_F(RemittanceWnd, WithoutSellerDataTheSellersSideOffersNoName) {
    settings_.Name.clear();
    settings_.Address.clear();
    std::unique_ptr<TRemittanceForm> form = NewForm();
    Open(*form);
    EXPECT_EQ(editor->CBRecipient->count(), 0);
    EXPECT_EQ(Text(editor->CBRecipient), "Hurtownia Zenit, ul. Długa 5, Warszawa");
}

TEST_F(RemittanceWnd, SwitchingToOutgoingSwapsPartiesAndAccountsAndSelectsForCustomer) {
    std::unique_ptr<TRemittanceForm> form = NewForm();
    form->GetRemittanceData()->Purpose = kPurposePostOffice;
    Open(*form);
    ASSERT_TRUE(editor->RBPostal->isChecked());
    editor->show();
    EXPECT_EQ(editor->focusWidget(), editor->CBRecipient);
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
    // Tab goes down the window as it reads (the pick button of the payee,
    // the remitter's is off; the purpose buttons disabled while outgoing;
    // of the two direction buttons the chosen one, the arrows move between
    // them), then the buttons, and round to the first control again.
    QApplication::setActiveWindow(editor.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    const std::vector<std::string> expected{"CBRecipient",
                                            "SBRecipient",
                                            "CBRecipientsAccount",
                                            "EAmount",
                                            "SBChange",
                                            "CBPaymentMode",
                                            "CBRemittersAccount",
                                            "CBRemitter",
                                            "EAgreement",
                                            "CBPrintOnForm",
                                            "RBOutgoing",
                                            "BPrinter",
                                            "BPreview",
                                            "BPrint",
                                            "BPDF",
                                            "BOK",
                                            "BCancel",
                                            "CBRecipient"};
    editor->CBRecipient->setFocus(Qt::TabFocusReason);
    std::vector<std::string> chain{QApplication::focusWidget()->objectName().toStdString()};
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chain.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(chain, expected);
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

// What the slip cannot hold is refused where it is typed: under each name
// and the title the room left on the slip, red once the text is too long;
// saving, printing and the preview refuse such a text, and an account of
// more than 26 digits, with the cursor in the field; a text cut down to
// what fits is saved.
TEST_F(RemittanceWnd, WhatTheSlipCannotHoldIsRefusedWhereItIsTyped) {
    std::unique_ptr<TRemittanceForm> form = NewForm();
    Open(*form);
    editor->show();
    EXPECT_TRUE(editor->LAgreementRoom->text().isEmpty());
    editor->EAgreement->setFocus();
    QTest::keyClicks(editor->EAgreement, "Payment for FV 12/2026");
    EXPECT_TRUE(editor->LAgreementRoom->text().startsWith("On the slip: room for about "))
        << editor->LAgreementRoom->text().toStdString();
    EXPECT_TRUE(editor->LRecipientRoom->text().startsWith("On the slip: room for about "));
    // A title of 255 bytes of wide capitals.
    QString title;
    while (title.toUtf8().size() < 245)
        title += QString::fromUtf8("WMWMWMWMŁW ");
    while (title.toUtf8().size() > 255)
        title.chop(1);
    editor->EAgreement->setText(title);
    EXPECT_TRUE(editor->LAgreementRoom->text().startsWith("Does not fit the slip: about "))
        << editor->LAgreementRoom->text().toStdString();
    SaveScreenshot(editor.get(), "remittance_wnd_title_too_long");
    const auto refused = [&](const std::function<void()>& output, QWidget* field,
                             const std::string& start) {
        TBoxAnswers boxes;
        seam_->Log.clear();
        output();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].substr(0, start.size()), start) << boxes.texts[0];
        QWidget* focus = editor->focusWidget();
        EXPECT_TRUE(focus == field || field->isAncestorOf(focus));
        EXPECT_EQ(seam_->Count(4), 0);
    };
    refused([&] { editor->SaveObject(true); }, editor->EAgreement,
            "The text of \"Payment title\" does not fit its rows on the slip");
    refused([&] { editor->Print(false, false); }, editor->EAgreement, "The text of");
    refused([&] { editor->Preview(false, false); }, editor->EAgreement, "The text of");
    EXPECT_EQ(editor->EAgreement->text(), title);

    editor->EAgreement->setText("Zapłata za FV 12/2026");
    editor->CBRecipientsAccount->setEditText("PL 61 1090 1014 0000 0712 1981 2874 99");
    refused([&] { editor->SaveObject(true); }, editor->CBRecipientsAccount,
            "The account number \"PL 61 1090 1014 0000 0712 1981 2874 99\" has 28 digits");
    editor->CBRecipientsAccount->setEditText("PL 61 1090 1014 0000 0712 1981 2874");
    // A cash deposit of the largest amount: its words fill more than their
    // row; a transfer of it writes no words.
    editor->EAmount->setText("99999999999.99");
    editor->CBPaymentMode->setCurrentIndex(1);
    editor->UpdateControls();
    refused([&] { editor->SaveObject(true); }, editor->EAmount,
            "The amount 99999999999.99 in words does not fit");
    editor->CBPaymentMode->setCurrentIndex(0);
    editor->UpdateControls();
    TBoxAnswers boxes;
    EXPECT_TRUE(editor->SaveObject(true));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(RemittanceWnd, AFormIsNeverCheckedAgainstTheNumbersInTheDatabase) {
    std::unique_ptr<TRemittanceForm> form = NewForm();
    Open(*form);
    editor->show();
    seam_->Log.clear();
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BOK, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(seam_->Service(15).empty());
    EXPECT_NE(editor->StoredId, 0u);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(RemittanceWnd, AnAttachedFormWritesTheCustomersAccountIntoTheParentAndACancelPutsItBack) {
    // The invoice's recipient (the customer) pays its issuer (the seller).
    struct Case {
        const char* name;
        uint32_t direction;
        uint32_t purpose;
        uint32_t mode;
        const char* payerAccount;  // the parent's payer's account after the edit
    } cases[] = {
        {"incoming transfer for the customer", kTransactionIncoming, kPurposeCustomer,
         kPaymentModeTransfer, "99 9999 9999"},
        {"incoming cash deposit", kTransactionIncoming, kPurposeCustomer, kPaymentModeCash,
         "22 2222 2222"},
        {"incoming postal form", kTransactionIncoming, kPurposePostOffice, kPaymentModeTransfer,
         "22 2222 2222"},
        // Against the invoice's direction the parent's payee is the seller:
        // the customer's account never replaces the seller's.
        {"outgoing transfer", kTransactionOutgoing, kPurposeCustomer, kPaymentModeTransfer,
         "22 2222 2222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/4/2026");
        TRemittanceForm* form = invoice->AddRemittanceForm(kToday);
        FillForm(*form);
        form->GetRemittanceData()->TransactionType = c.direction;
        form->GetRemittanceData()->Purpose = c.purpose;
        form->GetRemittanceData()->PaymentMode = c.mode;
        Open(*form);
        EXPECT_FALSE(editor->RBIncoming->isEnabled());
        EXPECT_FALSE(editor->RBOutgoing->isEnabled());
        editor->show();
        // Attached: the parties are the parent's; the focus goes to the
        // first field left to change.
        QWidget* first = c.direction == kTransactionIncoming
                             ? static_cast<QWidget*>(editor->EAmount)
                             : static_cast<QWidget*>(editor->CBRecipientsAccount);
        EXPECT_EQ(editor->focusWidget(), first);
        editor->CBRemittersAccount->setEditText(" 99 9999 9999 ");
        editor->CBRecipientsAccount->setEditText("88 8888 8888");
        ASSERT_TRUE(editor->ValidateObject(false));
        EXPECT_EQ(Utf8(invoice->GetPayer()->BankAccount.GetValue()), c.payerAccount);
        EXPECT_EQ(Utf8(invoice->GetPayee()->BankAccount.GetValue()), "11 1111 1111");
        EXPECT_EQ(form->GetRemittanceData()->RemitterAccount.GetValue(), u"99 9999 9999");

        QTest::mouseClick(editor->BCancel, Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(invoice->GetPayer()->BankAccount.GetValue(), u"22 2222 2222");
        EXPECT_EQ(invoice->GetPayee()->BankAccount.GetValue(), u"11 1111 1111");
        EXPECT_EQ(form->GetRemittanceData()->RemitterAccount.GetValue(), u"22 2222 2222");
        EXPECT_EQ(form->GetRemittanceData()->RecipientAccount.GetValue(), u"11 1111 1111");
    }
}

TEST_F(RemittanceWnd, AFormFollowingItsParentShowsTheParentsPartiesAndTheirAccounts) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/5/2026");
    TRemittanceForm* form = invoice->AddRemittanceForm(kToday);
    FillForm(*form);
    form->GetPaymentData()->RemitterFromInvoice = true;
    form->GetPaymentData()->RecipientFromInvoice = true;
    form->GetPaymentData()->AmountFromInvoice = true;
    Open(*form);
    EXPECT_TRUE(editor->RBIncoming->isChecked());
    EXPECT_EQ(Text(editor->CBRemitter), "Sklep Pod Lipą, Rynek 1, Kraków");
    EXPECT_EQ(Text(editor->CBRemittersAccount), "22 2222 2222");
    EXPECT_EQ(Text(editor->CBRecipient), "Hurtownia Zenit, ul. Długa 5, Warszawa");
    EXPECT_EQ(Text(editor->CBRecipientsAccount), "11 1111 1111");
    EXPECT_EQ(editor->EAmount->text().toStdString(), "369.00");
    EXPECT_FALSE(editor->EAmount->isEnabled());
    // Incoming and attached: the payer's side is the customer's.
    EXPECT_TRUE(editor->CBRemittersAccount->isEnabled());
    EXPECT_FALSE(editor->CBRecipientsAccount->isEnabled());
    EXPECT_FALSE(editor->CBRemitter->isEnabled());
    EXPECT_FALSE(editor->SBRemitter->isEnabled());
}

TEST_F(RemittanceWnd, APickedCustomerBringsItsAccountToTheCustomersSideOnly) {
    TCustomer stored;
    stored.Name = u"Beta";
    stored.Address = u"ul. Krótka 2";
    stored.BankAccount = u"44 4444 4444";
    const uint32_t beta =
        stored.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::optional<int32_t>(0));
    RegisterCustomerProductWindows();
    auto* pick = GetWindowAs<TCustomersPickWnd>("TCustomersPickWnd", TestWindowServices());
    ASSERT_NE(pick, nullptr);
    int shown = 0;
    auto pickBeta = [&](QWidget* modal) {
        ++shown;
        ASSERT_EQ(modal, pick);
        pick->SelectResultFrame->SelectId(beta);
        pick->SelectResultFrame->SelectionChanged();
        pick->BPick->click();
    };

    std::unique_ptr<TRemittanceForm> form = NewForm();
    form->GetRemittanceData()->TransactionType = kTransactionOutgoing;
    Open(*form);
    editor->show();
    editor->SBRemitterClick();
    EXPECT_EQ(shown, 0);
    WhenModalShows(pickBeta);
    QTest::mouseClick(editor->SBRecipient, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Text(editor->CBRecipient), "Beta, ul. Krótka 2");
    EXPECT_EQ(Text(editor->CBRecipientsAccount), "44 4444 4444");
    EXPECT_EQ(Text(editor->CBRemittersAccount), "22 2222 2222");

    // Incoming: the payer's side.
    editor->RBIncoming->click();
    editor->CBRemitter->setEditText("");
    editor->SBRecipientClick();
    EXPECT_EQ(shown, 1);
    WhenModalShows(pickBeta);
    QTest::mouseClick(editor->SBRemitter, Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Text(editor->CBRemitter), "Beta, ul. Krótka 2");
    EXPECT_EQ(Text(editor->CBRemittersAccount), "44 4444 4444");
    editor->hide();
    DestroyKeptWindows();
}

// Answers each message box in turn by a name from the queue: "BAct" or
// "BKeep" of a question of named buttons, "Yes", "No" or "OK" of a standard
// one; the box's default when the queue is empty. Notes every text.
class TNamedBoxAnswers {
  public:
    explicit TNamedBoxAnswers(std::deque<std::string> answers) : FAnswers(std::move(answers)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    std::vector<std::string> Texts;

  private:
    void Answer() {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        Texts.push_back(box->text().toStdString());
        std::string name;
        if (!FAnswers.empty()) {
            name = FAnswers.front();
            FAnswers.pop_front();
        }
        QAbstractButton* button = box->findChild<QAbstractButton*>(QString::fromStdString(name));
        if (name == "Yes")
            button = box->button(QMessageBox::Yes);
        else if (name == "No")
            button = box->button(QMessageBox::No);
        else if (name == "OK")
            button = box->button(QMessageBox::Ok);
        if (button == nullptr)
            button = box->defaultButton();
        if (button != nullptr)
            button->click();
        else
            box->accept();
    }
    std::deque<std::string> FAnswers;
    QTimer FTimer;
};

// Every account field of a form attached to a stored invoice, typed, saved,
// the data file written and loaded again, and the form opened as the list
// opens it: what it shows is what was typed, or the save was refused or
// turned back with the text kept in the field and nothing stored. While a
// side follows the invoice its account is the invoice party's, so the save
// writes it there, after asking, naming the invoice and both accounts.
TEST_F(RemittanceWnd, EveryAccountTypedOnAnAttachedFormReadsBackFromTheFileOrIsRefusedWhereTyped) {
    struct Case {
        const char* name;
        uint32_t direction;
        bool follows;
        bool payerSide;  // the payer's account typed, else the payee's
        std::deque<std::string> answers;
        bool saved;
        const char* readBack;     // the field after the file is loaded again
        const char* parentPayer;  // the invoice's stored payer account then
        int boxes;
    } cases[] = {
        {"payer's account, following, the invoice changed",
         kTransactionIncoming,
         true,
         true,
         {"Yes", "BAct"},
         true,
         "12345",
         "12345",
         2},
        {"payer's account, following, back to the account",
         kTransactionIncoming,
         true,
         true,
         {"Yes", "BKeep"},
         false,
         "22 2222 2222",
         "22 2222 2222",
         2},
        {"payer's account, the form's own, the invoice changed",
         kTransactionIncoming,
         false,
         true,
         {"Yes", "BAct"},
         true,
         "12345",
         "12345",
         2},
        // Outgoing against the invoice's direction: the payee the form follows
        // is the seller, whose account the save never writes.
        {"payee's account, following the seller",
         kTransactionOutgoing,
         true,
         false,
         {"Yes", "OK"},
         false,
         "11 1111 1111",
         "22 2222 2222",
         2},
        {"payee's account, the form's own",
         kTransactionOutgoing,
         false,
         false,
         {"Yes"},
         true,
         "12345",
         "22 2222 2222",
         1},
    };
    const std::string dataFile = MyApp()->GetDataDirectory() + MyApp()->GetDataFileName();
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string invoiceNumber =
            u"FV/" + std::u16string(1, static_cast<char16_t>(u'A' + number++)) + u"/2026";
        std::unique_ptr<TRegularInvoice> invoice = LoadInvoice(StoreInvoice(invoiceNumber));
        ASSERT_TRUE(invoice);
        TRemittanceForm* form = invoice->AddRemittanceForm(kToday);
        FillForm(*form);
        form->GetRemittanceData()->TransactionType = c.direction;
        form->GetPaymentData()->RemitterFromInvoice = c.follows;
        form->GetPaymentData()->RecipientFromInvoice = c.follows;
        Open(*form);
        editor->show();
        QComboBox* field = c.payerSide ? editor->CBRemittersAccount : editor->CBRecipientsAccount;
        ASSERT_TRUE(field->isEnabled());
        field->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), "12345");
        std::vector<std::string> texts;
        {
            TNamedBoxAnswers answers(c.answers);
            QTest::mouseClick(editor->BOK, Qt::LeftButton);
            // The save's command ends: the data file is written.
            EndOfCommand();
            texts = answers.Texts;
        }
        EXPECT_EQ(static_cast<int>(texts.size()), c.boxes);
        EXPECT_EQ(editor->isVisible(), !c.saved);
        if (!c.saved) {
            // Turned back: the text stays, selected, the cursor in it.
            EXPECT_EQ(Text(field), "12345");
            EXPECT_TRUE(editor->focusWidget() == field ||
                        editor->focusWidget() == field->lineEdit());
            EXPECT_EQ(field->lineEdit()->selectedText(), "12345");
        } else if (c.boxes == 2) {
            // The question names the field, the invoice and both accounts.
            for (const char* part : {"Payer's bank account", "FV/", "22 2222 2222", "12345"})
                EXPECT_NE(texts[1].find(part), std::string::npos) << texts[1] << " / " << part;
        }
        editor->hide();
        const uint32_t formId = form->Id;
        const uint32_t invoiceId = invoice->Id;

        // What the file holds, as a restart reads it.
        storage->LoadFromFile(RealFileSystem(), dataFile);
        std::unique_ptr<TRegularInvoice> reread = LoadInvoice(invoiceId);
        ASSERT_TRUE(reread);
        EXPECT_EQ(Utf8(reread->GetPayer()->BankAccount.GetValue()), c.parentPayer);
        EXPECT_EQ(Utf8(reread->GetPayee()->BankAccount.GetValue()), "11 1111 1111");
        if (!c.saved) {
            EXPECT_EQ(formId, 0u);
            continue;
        }
        ASSERT_NE(formId, 0u);
        TRemittanceWnd reader(TestWindowServices());
        GLS_UpdateMe(&reader);
        // Opened as the list opens it: the form loaded alone, its invoice
        // loaded with it.
        reader.StoredId = formId;
        reader.SetMode(1);
        ASSERT_NE(reader.Document, nullptr);
        ASSERT_NE(reader.Document->GetParentInvoice(), nullptr);
        EXPECT_EQ(Text(c.payerSide ? reader.CBRemittersAccount : reader.CBRecipientsAccount),
                  c.readBack);
        reader.SetMode(2);
    }
}

}  // namespace
