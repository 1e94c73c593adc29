// Every way a payment, a cash voucher or a remittance form of an invoice gets
// an amount the program derives: a new one proposes what remains (never the
// whole amount again, never more than one holds), one beyond what remains is
// asked about naming the amounts with going back the default, "Full payment"
// never adds one of the other sign, and an amount one cannot hold is refused
// naming it and the limit: in the payments window, the payment window, the
// voucher and form editors (attached, and opened alone), the automatic
// objects of a first save, and the replace question naming what goes with a
// replaced invoice.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/invoice_payments_wnd.h"
#include "editors/payment_questions.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/payment_wnd.h"
#include "editors/remittance_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/display_numbers.h"
#include "model/currency.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_document.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "test_invoice_wnd.h"
#include "windows/gui_test_support.h"

namespace payment_amount_bounds_test {

constexpr Money kUnit = 10000;
constexpr Money kLargest = 999999999999900;

// Answers the message boxes that come up, in turn: a question of buttons
// named by what they do by "BAct" or "BKeep" from the queue ("BKeep" when it
// is empty: the default), any other box by its default button; notes the
// texts and, for the named questions, which button was the default.
class TChoiceAnswers {
  public:
    explicit TChoiceAnswers(std::deque<std::string> answers = {}) : FAnswers(std::move(answers)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    std::vector<std::string> Texts;
    std::vector<std::string> Defaults;

  private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        Texts.push_back(box->text().toStdString());
        QAbstractButton* fallback =
            box->defaultButton() != nullptr ? box->defaultButton() : box->escapeButton();
        Defaults.push_back(fallback != nullptr ? fallback->objectName().toStdString() : "");
        std::string name = "BKeep";
        if (!FAnswers.empty()) {
            name = FAnswers.front();
            FAnswers.pop_front();
        }
        auto* named = box->findChild<QAbstractButton*>(QString::fromStdString(name));
        // The question of a closing editor with changes: they are discarded.
        QAbstractButton* discard = box->button(QMessageBox::Discard);
        QAbstractButton* button = named != nullptr     ? named
                                  : discard != nullptr ? discard
                                                       : fallback;
        if (button == nullptr && !box->buttons().isEmpty())
            button = box->buttons().front();
        QTimer::singleShot(0, button, [button] { button->click(); });
    }
    std::deque<std::string> FAnswers;
    QTimer FTimer;
};

// Runs `action` on the next shown modal window of class T.
template <typename T>
void WhenShownModal(std::function<void(T*)> action) {
    WhenModalShows([action = std::move(action)](QWidget* window) {
        if (auto* typed = dynamic_cast<T*>(window))
            action(typed);
    });
}

QString Shown(Money amount) {
    return QString::fromStdString(FormatCurrencyValue(amount, 2, true));
}
std::string WithSign(Money amount) {
    return PaymentAmountText(TestDatabase().Server(), amount, 1).toStdString();
}

class PaymentAmountBounds : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TTestInvoiceWnd>();
        window = std::make_unique<TInvoicePaymentsWnd>(TestWindowServices());
        GLS_UpdateMe(window.get());
    }
    void TearDown() override {
        window.reset();
        editor.reset();
        EditorTest::TearDown();
    }

    static TPayment* AddPayment(TBasicInvoice& invoice, Money amount) {
        TPayment* payment = invoice.GetPayments()->TypedAddNew();
        payment->IsNew = true;
        payment->Amount = amount;
        payment->Date = kToday - 1;
        return payment;
    }
    static TPaymentDocument* AddSlip(TBasicInvoice& invoice, TDocumentKind kind,
                                     const std::u16string& number, Money amount) {
        TPaymentDocument* slip = nullptr;
        if (kind == kDocKP)
            slip = invoice.AddKP(kToday);
        else if (kind == kDocKW)
            slip = invoice.AddKW(kToday);
        else
            slip = invoice.AddRemittanceForm(kToday);
        TBasicDocumentData& data = *slip->GetData();
        data.Number = number;
        data.IssueDate = kToday;
        data.Currency = 1u;
        slip->GetPaymentData()->AmountFromInvoice = false;
        slip->GetPaymentData()->Amount = amount;
        slip->GetPaymentData()->RemitterFromInvoice = true;
        slip->GetPaymentData()->RecipientFromInvoice = true;
        return slip;
    }
    // A VAT invoice of 1000 x 99 999 999 999.00 net at 23 %: 122 999 999 998
    // 770.00 due, more than one payment holds.
    std::unique_ptr<TRegularInvoice> NewLargeInvoice(const std::u16string& number) {
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(number);
        auto* line = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetItem(0));
        line->GetProduct()->NetPrice = 99999999999 * kUnit;
        line->GetProduct()->ComputeOtherPrice();
        line->GetQuantity()->Quantity = 1000.0;
        auto* other = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetItem(1));
        other->GetProduct()->NetPrice = 0;
        other->GetProduct()->ComputeOtherPrice();
        return invoice;
    }
    std::unique_ptr<TRegularInvoice> StoreAndLoad(TRegularInvoice& invoice) {
        return LoadInvoice(
            invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt));
    }
    void Open(TBasicInvoice& document, int page) {
        editor->GivenObject = &document;
        editor->StoredId = document.Id;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(document.GetData()->Number.GetValue()));
        window->Document = &document;
        window->Editor = editor.get();
        window->LoadDocument();
        window->show();
        window->PageControl->setCurrentIndex(page);
        QApplication::processEvents();
    }
    static void Select(QTableWidget* list, std::initializer_list<int> rows) {
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<TTestInvoiceWnd> editor;
    std::unique_ptr<TInvoicePaymentsWnd> window;
};

// 369.00 with 300.00 paid: "Payment" proposes 69.00; 100.00 typed asks,
// naming the amounts, and going back (the default) leaves the cursor in the
// amount; 69.00 then settles it. On the paid invoice a new payment proposes
// 0.00, one of 10.00 is taken only after the question, and "Full payment"
// is off: it never adds a payment of the other sign.
// Two databases side by side: a question names the currency of the one it
// is handed, never the run's.
TEST_F(PaymentAmountBounds, AQuestionNamesTheCurrencyOfTheDatabaseItIsHanded) {
    Dbstorage::TRunDatabase other;
    other.Storage().LoadDefaultCurrencies();
    TCurrency only;
    only.IsoCode = u"XTS";
    only.Sign = u"T";
    const uint32_t id = only.CreateWithChildren(other.Client(), std::nullopt, std::nullopt);
    const Money amount = 1000 * kMoneyPerUnit;
    EXPECT_TRUE(PaymentAmountText(other.Server(), amount, id).endsWith(" T"));
    EXPECT_FALSE(PaymentAmountText(TestDatabase().Server(), amount, id).endsWith(" T"));
}

TEST_F(PaymentAmountBounds, APaymentProposesWhatRemainsAndOneBeyondItAsksFirst) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/2026");
    AddPayment(*invoice, 300 * kUnit);
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored, 1);

    QString proposed;
    bool cursorInAmountAfterBack = false;
    {
        TChoiceAnswers answers({"BKeep"});
        WhenShownModal<TPaymentWnd>([&](TPaymentWnd* payment) {
            proposed = payment->EAmount->text();
            payment->EAmount->setText(Shown(100 * kUnit));
            QTest::mouseClick(payment->BSave, Qt::LeftButton);
            cursorInAmountAfterBack =
                payment->isVisible() && payment->focusWidget() == payment->EAmount;
            payment->EAmount->setText(Shown(69 * kUnit));
            QTest::mouseClick(payment->BSave, Qt::LeftButton);
        });
        QTest::mouseClick(window->BAddPayment, Qt::LeftButton);
        EXPECT_EQ(proposed, Shown(69 * kUnit));
        EXPECT_TRUE(cursorInAmountAfterBack);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_EQ(answers.Defaults[0], "BKeep");
        for (const std::string& amount : {WithSign(100 * kUnit), WithSign(400 * kUnit),
                                          WithSign(369 * kUnit), WithSign(69 * kUnit)})
            EXPECT_NE(answers.Texts[0].find(amount), std::string::npos)
                << answers.Texts[0] << amount;
        ASSERT_EQ(stored->GetPayments()->GetActiveCount(), 2);
        EXPECT_EQ(stored->GetPayments()->GetRemainingAmount(), 0);
    }
    EXPECT_FALSE(window->BFullPayment->isEnabled());

    TChoiceAnswers record({"BAct"});
    WhenShownModal<TPaymentWnd>([&](TPaymentWnd* payment) {
        proposed = payment->EAmount->text();
        payment->EAmount->setText(Shown(10 * kUnit));
        QTest::mouseClick(payment->BSave, Qt::LeftButton);
    });
    QTest::mouseClick(window->BAddPayment, Qt::LeftButton);
    EXPECT_EQ(proposed, Shown(0));
    EXPECT_EQ(record.Texts.size(), 1u);
    EXPECT_EQ(stored->GetPayments()->GetActiveCount(), 3);
    EXPECT_EQ(window->LRemainingAmount->text().toStdString(),
              "Remaining amount: " + WithSign(-10 * kUnit));
    // Overpaid: nothing to settle, and a click that comes anyway adds nothing.
    EXPECT_FALSE(window->BFullPayment->isEnabled());
    window->BFullPaymentClick();
    EXPECT_EQ(stored->GetPayments()->GetActiveCount(), 3);
    SaveScreenshot(window.get(), "payments_overpaid_en");
}

// Editing a payment counts it with its new amount only.
TEST_F(PaymentAmountBounds, AnEditedPaymentBeyondWhatRemainsAsksToo) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/2/2026");
    AddPayment(*invoice, 300 * kUnit);
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored, 1);
    Select(window->PaymentsList, {0});
    TChoiceAnswers answers({"BKeep"});
    WhenShownModal<TPaymentWnd>([&](TPaymentWnd* payment) {
        payment->EAmount->setText(Shown(370 * kUnit));
        QTest::mouseClick(payment->BSave, Qt::LeftButton);
        payment->EAmount->setText(Shown(369 * kUnit));
        QTest::mouseClick(payment->BSave, Qt::LeftButton);
    });
    QTest::mouseClick(window->BEditPayment, Qt::LeftButton);
    EXPECT_EQ(answers.Texts.size(), 1u);
    EXPECT_EQ(stored->GetPayments()->TypedItem(0)->Amount.GetValue(), 369 * kUnit);
}

// 122 999 999 998 770.00 due: a new payment proposes what one holds, "Full
// payment" refuses naming both amounts and adds nothing, and payments or
// vouchers made from selected items one cannot hold are refused before any
// window opens.
TEST_F(PaymentAmountBounds, WhatOnePaymentCannotHoldIsNeverProposedOrTaken) {
    std::unique_ptr<TRegularInvoice> invoice = NewLargeInvoice(u"FV/3/2026");
    AddSlip(*invoice, kDocKP, u"KP/1/2026", kLargest);
    AddSlip(*invoice, kDocKP, u"KP/2/2026", kLargest);
    AddPayment(*invoice, kLargest);
    AddPayment(*invoice, kLargest);
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored, 1);
    const Money due = AmountToTheGrosz(stored->GetGrossValue()) - 2 * kLargest;

    QString proposed;
    WhenShownModal<TPaymentWnd>([&](TPaymentWnd* payment) {
        proposed = payment->EAmount->text();
        QTest::mouseClick(payment->BCancel, Qt::LeftButton);
    });
    QTest::mouseClick(window->BAddPayment, Qt::LeftButton);
    EXPECT_EQ(proposed, Shown(kLargest));

    {
        TChoiceAnswers answers;
        EXPECT_TRUE(window->BFullPayment->isEnabled());
        QTest::mouseClick(window->BFullPayment, Qt::LeftButton);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_NE(answers.Texts[0].find(WithSign(due)), std::string::npos) << answers.Texts[0];
        EXPECT_NE(answers.Texts[0].find(WithSign(kLargest)), std::string::npos);
        EXPECT_EQ(stored->GetPayments()->GetActiveCount(), 2);
    }
    {
        TChoiceAnswers answers;
        bool voucherEditor = false;
        WhenShownModal<TPaymentReceiptWnd>([&](TPaymentReceiptWnd* voucher) {
            voucherEditor = true;
            voucher->reject();
        });
        Select(window->PaymentsList, {0, 1});
        QTest::mouseClick(window->BCreateKPFromPayment, Qt::LeftButton);
        EXPECT_FALSE(voucherEditor);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_NE(answers.Texts[0].find(WithSign(2 * kLargest)), std::string::npos)
            << answers.Texts[0];
        EXPECT_EQ(Live(stored->GetPaymentReceipts()), 2);
        CancelModalActions();
    }
    {
        TChoiceAnswers answers;
        window->PageControl->setCurrentIndex(0);
        Select(window->PaymentReceiptsList, {0, 1});
        QTest::mouseClick(window->BCreatePaymentFromPaymentReceipt, Qt::LeftButton);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_NE(answers.Texts[0].find(WithSign(2 * kLargest)), std::string::npos)
            << answers.Texts[0];
        EXPECT_EQ(stored->GetPayments()->GetActiveCount(), 2);
    }
}

// 369.00 with a KP of 300.00: a new KP proposes 69.00 of its own (not the
// whole 369.00 again); 100.00 asks naming the amounts and going back stores
// nothing; a KW, the first of its kind, still follows the invoice.
TEST_F(PaymentAmountBounds, ANewVoucherProposesWhatTheOthersLeaveAndOneBeyondAsks) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/4/2026");
    AddSlip(*invoice, kDocKP, u"KP/1/2026", 300 * kUnit);
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored, 0);

    QString proposed;
    bool follows = true;
    bool stayedOpen = false;
    {
        TChoiceAnswers answers({"BKeep"});
        WhenShownModal<TPaymentReceiptWnd>([&](TPaymentReceiptWnd* voucher) {
            proposed = voucher->EAmount->text();
            follows = voucher->CBAmountFromParent->isChecked();
            voucher->SerialNoFrame->ESerialNo->setText("KP/2/2026");
            voucher->EAmount->setText(Shown(100 * kUnit));
            QTest::mouseClick(voucher->BOK, Qt::LeftButton);
            stayedOpen = voucher->isVisible() && voucher->focusWidget() == voucher->EAmount;
            voucher->EAmount->setText(Shown(69 * kUnit));
            QTest::mouseClick(voucher->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(window->BAddKP, Qt::LeftButton);
        EXPECT_EQ(proposed, Shown(69 * kUnit));
        EXPECT_FALSE(follows);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_EQ(answers.Defaults[0], "BKeep");
        for (const std::string& amount : {WithSign(100 * kUnit), WithSign(400 * kUnit),
                                          WithSign(369 * kUnit), WithSign(69 * kUnit)})
            EXPECT_NE(answers.Texts[0].find(amount), std::string::npos)
                << answers.Texts[0] << amount;
        std::unique_ptr<TRegularInvoice> loaded = LoadInvoice(stored->Id);
        ASSERT_EQ(Live(loaded->GetPaymentReceipts()), 2);
        EXPECT_EQ(loaded->GetPaymentReceipts()->TypedItem(1)->GetAmount(), 69 * kUnit);
    }

    // Paid in full by the two KPs: a KW has nothing overpaid to refund, and
    // is asked about by the invoice's number; its default makes none.
    {
        TChoiceAnswers answers;
        QTest::mouseClick(window->BAddKW, Qt::LeftButton);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_EQ(answers.Defaults[0], "BKeep");
        EXPECT_NE(answers.Texts[0].find("FV/4/2026"), std::string::npos) << answers.Texts[0];
        EXPECT_NE(answers.Texts[0].find(WithSign(369 * kUnit)), std::string::npos)
            << answers.Texts[0];
    }
    EXPECT_EQ(Live(stored->GetPaymentReceipts()), 2);
}

// The voucher opened on its own (from the list of payment documents) counts
// the other vouchers of its invoice from the stored invoice.
TEST_F(PaymentAmountBounds, AVoucherOpenedAloneCountsTheOthersOfItsInvoice) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/5/2026");
    AddSlip(*invoice, kDocKP, u"KP/1/2026", 300 * kUnit);
    TPaymentDocument* second = AddSlip(*invoice, kDocKP, u"KP/2/2026", 60 * kUnit);
    invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    const uint32_t secondId = second->Id;
    TPaymentReceiptWnd voucher(TestWindowServices());
    GLS_UpdateMe(&voucher);
    voucher.StoredId = secondId;
    voucher.SetMode(1);
    ASSERT_NE(voucher.LoadedParent, nullptr);
    voucher.show();
    voucher.EAmount->setText(Shown(70 * kUnit));
    {
        TChoiceAnswers answers({"BKeep"});
        QTest::mouseClick(voucher.BOK, Qt::LeftButton);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_NE(answers.Texts[0].find(WithSign(370 * kUnit)), std::string::npos)
            << answers.Texts[0];
    }
    EXPECT_TRUE(voucher.isVisible());
    TPaymentReceipt reloaded;
    reloaded.Id = secondId;
    reloaded.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(reloaded.GetAmount(), 60 * kUnit);
    voucher.EAmount->setText(Shown(69 * kUnit));
    {
        TChoiceAnswers none;
        QTest::mouseClick(voucher.BOK, Qt::LeftButton);
        EXPECT_TRUE(none.Texts.empty()) << none.Texts.front();
    }
    reloaded.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(reloaded.GetAmount(), 69 * kUnit);
}

// "From parent invoice" on an invoice of 122 999 999 998 770.00: refused
// naming both amounts, with the cursor on the box; the same for a form.
TEST_F(PaymentAmountBounds, AnAmountFromTheParentThatOneCannotHoldIsRefusedOnSave) {
    std::unique_ptr<TRegularInvoice> invoice = NewLargeInvoice(u"FV/6/2026");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    const Money due = AmountToTheGrosz(stored->GetGrossValue());
    Open(*stored, 0);
    for (const bool form : {false, true}) {
        SCOPED_TRACE(form ? "remittance form" : "cash voucher");
        QString proposed;
        bool refusedOnTheBox = false;
        TChoiceAnswers answers;
        const auto run = [&](TBasePaymentDocWnd* document) {
            proposed = document->AmountEdit->text();
            document->AmountFromParentBox->click();
            if (auto* voucher = dynamic_cast<TPaymentReceiptWnd*>(document))
                voucher->SerialNoFrame->ESerialNo->setText("KP/9/2026");
            QTest::mouseClick(document->BOK, Qt::LeftButton);
            refusedOnTheBox =
                document->isVisible() && document->focusWidget() == document->AmountFromParentBox;
            document->reject();
        };
        if (form)
            WhenShownModal<TRemittanceWnd>(run);
        else
            WhenShownModal<TPaymentReceiptWnd>(run);
        QTest::mouseClick(form ? window->BAddRemittanceForm : window->BAddKP, Qt::LeftButton);
        EXPECT_EQ(proposed, Shown(kLargest));
        EXPECT_TRUE(refusedOnTheBox);
        ASSERT_GE(answers.Texts.size(), 1u);
        EXPECT_NE(answers.Texts[0].find(WithSign(due)), std::string::npos) << answers.Texts[0];
        EXPECT_NE(answers.Texts[0].find(WithSign(kLargest)), std::string::npos);
        std::unique_ptr<TRegularInvoice> loaded = LoadInvoice(stored->Id);
        EXPECT_EQ(Live(loaded->GetPaymentReceipts()), 0);
        EXPECT_EQ(Live(loaded->GetRemittanceForms()), 0);
    }
}

// A first save of such an invoice stores it without the automatic payment,
// voucher and form, and says why for each.
TEST_F(PaymentAmountBounds, TheAutomaticObjectsOneCannotHoldAreNotMadeAndTheUserIsTold) {
    settings_.PaidInCashAutoPaid = true;
    settings_.CashAutoPaid = true;
    settings_.TransferAutoPaid = true;
    std::unique_ptr<TRegularInvoice> invoice = NewLargeInvoice(u"FV/7/2026");
    editor->GivenObject = invoice.get();
    editor->StoredId = 0;
    editor->SetMode(2);
    editor->SerialNoFrame->ESerialNo->setText("FV/7/2026");
    TChoiceAnswers answers;
    ASSERT_TRUE(editor->SaveObject(true));
    std::unique_ptr<TRegularInvoice> loaded = LoadInvoice(editor->StoredId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPayments()->GetActiveCount(), 0);
    EXPECT_EQ(Live(loaded->GetPaymentReceipts()), 0);
    EXPECT_EQ(Live(loaded->GetRemittanceForms()), 0);
    // The form, the payment and the voucher, in the order they are made.
    ASSERT_EQ(answers.Texts.size(), 3u);
    for (const std::string& text : answers.Texts)
        EXPECT_NE(text.find(WithSign(kLargest)), std::string::npos) << text;
    EXPECT_NE(answers.Texts[1].find("No full payment"), std::string::npos) << answers.Texts[1];
}

// The question before a save replaces an invoice names what goes with it:
// its vouchers and forms, and its payments; No is its default.
TEST_F(PaymentAmountBounds, TheReplaceQuestionNamesTheVouchersAndPaymentsDeletedWithTheDocument) {
    std::unique_ptr<TRegularInvoice> other = NewInvoice(u"FV/2147483648");
    for (int n = 1; n <= 8; ++n)
        AddSlip(*other, kDocKP, u"KP/" + std::u16string(1, static_cast<char16_t>(u'0' + n)),
                10 * kUnit);
    AddPayment(*other, 100 * kUnit);
    AddPayment(*other, 23 * kUnit);
    const uint32_t otherId =
        other->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/2147483648");
    editor->GivenObject = invoice.get();
    editor->StoredId = 0;
    editor->SetMode(2);
    editor->SerialNoFrame->ESerialNo->setText("FV/2147483648");
    editor->show();
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        if (box->defaultButton() != nullptr)
            defaultButton = box->standardButton(box->defaultButton());
        SaveScreenshot(box, "replace_question_with_dependents_en");
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(editor->BSave, Qt::LeftButton);
    EXPECT_EQ(defaultButton, QMessageBox::No);
    for (const char* part :
         {"FV/2147483648", "8 payment document(s)", "KP/1", "KP/8", "2 payment(s) of", "123"})
        EXPECT_TRUE(text.contains(part)) << text.toStdString() << " / " << part;
    std::unique_ptr<TRegularInvoice> kept = LoadInvoice(otherId);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Live(kept->GetPaymentReceipts()), 8);
    editor->hide();
}

}  // namespace payment_amount_bounds_test

namespace payment_amount_bounds_test {

// A payment of 0 pays nothing: refused naming it, the window open with the
// text in the field. One below 0 takes back what was paid: asked about by
// name, going back to the amount the default, and recorded only after the
// user says so. Where the document is one the company pays (its payments
// are refunds, below 0), a payment below 0 is no question and one above 0
// is.
TEST_F(PaymentAmountBounds, APaymentOfZeroIsRefusedAndOneOfTheOtherSignAskedAbout) {
    // Paid in full: a payment below 0 goes beyond nothing, and was taken
    // without a word.
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/7/2026");
    AddPayment(*invoice, 369 * kUnit);
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored, 1);
    {
        // The refusals have OK alone; then back to the amount, then record.
        TChoiceAnswers answers({"OK", "OK", "OK", "BKeep", "BAct"});
        std::vector<QString> keptAfterRefusal;
        bool cursorInAmount = false;
        WhenShownModal<TPaymentWnd>([&](TPaymentWnd* payment) {
            for (const char* zero : {"0", "0,00", ""}) {
                payment->EAmount->setText(zero);
                QTest::mouseClick(payment->BSave, Qt::LeftButton);
                if (payment->isVisible())
                    keptAfterRefusal.push_back(payment->EAmount->text());
            }
            payment->EAmount->setText("-5");
            QTest::mouseClick(payment->BSave, Qt::LeftButton);
            cursorInAmount = payment->isVisible() && payment->focusWidget() == payment->EAmount &&
                             payment->EAmount->text() == "-5";
            QTest::mouseClick(payment->BSave, Qt::LeftButton);
        });
        QTest::mouseClick(window->BAddPayment, Qt::LeftButton);
        EXPECT_EQ(keptAfterRefusal, (std::vector<QString>{"0", "0,00", ""}));
        EXPECT_TRUE(cursorInAmount);
        // Three refusals naming 0,00, then the question twice: on a paid
        // invoice a payment below 0 is a refund of what was not overpaid,
        // asked naming the refund and what would be due again.
        ASSERT_EQ(answers.Texts.size(), 5u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(answers.Texts[i].find(WithSign(0)), std::string::npos) << answers.Texts[i];
        EXPECT_NE(answers.Texts[3].find(WithSign(5 * kUnit)), std::string::npos)
            << answers.Texts[3];
        EXPECT_NE(answers.Texts[3].find(WithSign(0)), std::string::npos) << answers.Texts[3];
        EXPECT_EQ(answers.Texts[3], answers.Texts[4]);
        EXPECT_EQ(answers.Defaults[3], "BKeep");
        ASSERT_EQ(stored->GetPayments()->GetActiveCount(), 2);
        EXPECT_EQ(stored->GetPayments()->TypedItem(1)->Amount.GetValue(), -5 * kUnit);
    }

    // A document the company pays (settling below 0): its payments are
    // refunds, below 0 without a question; one above 0 is asked about.
    QLineEdit field;
    TChoiceAnswers answers({"BKeep"});
    EXPECT_TRUE(PaymentSignAccepted(TestDatabase().Server(), -5 * kUnit, -369 * kUnit, 1,
                                    TPaymentItem::Payment, &field));
    EXPECT_TRUE(answers.Texts.empty());
    EXPECT_FALSE(PaymentSignAccepted(TestDatabase().Server(), 5 * kUnit, -369 * kUnit, 1,
                                     TPaymentItem::Payment, &field));
    ASSERT_EQ(answers.Texts.size(), 1u);
    EXPECT_NE(answers.Texts[0].find(WithSign(5 * kUnit)), std::string::npos) << answers.Texts[0];
}

// Every question about a payment typed in the payment window names the
// amount as typed, its minus sign with it: -5 on an unpaid invoice goes
// beyond what it settles the other way, -0,01 and -5 on a paid one refund
// what was never overpaid, 5 and 400 pay past what is due.
TEST_F(PaymentAmountBounds, EveryPaymentQuestionNamesTheAmountWithTheSignTyped) {
    struct Case {
        const char* typed;
        Money amount;
        Money paidBefore;
        const char* sentence;  // the words just before the amount
    } cases[] = {
        {"-5", -5 * kUnit, 0, "With the payment of "},
        {"-0,01", -100, 0, "With the payment of "},
        {"-5", -5 * kUnit, 369 * kUnit, "A payment of "},
        {"-0,01", -100, 369 * kUnit, "A payment of "},
        {"5", 5 * kUnit, 369 * kUnit, "With the payment of "},
        {"400", 400 * kUnit, 0, "With the payment of "},
    };
    int number = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " after " + WithSign(c.paidBefore));
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(
            u"FV/" + std::u16string(1, static_cast<char16_t>(u'A' + number++)) + u"/2026");
        if (c.paidBefore != 0)
            AddPayment(*invoice, c.paidBefore);
        std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
        Open(*stored, 1);
        TChoiceAnswers answers({"BKeep"});
        QString keptText;
        WhenShownModal<TPaymentWnd>([&](TPaymentWnd* payment) {
            payment->EAmount->setText(c.typed);
            QTest::mouseClick(payment->BSave, Qt::LeftButton);
            keptText = payment->isVisible() ? payment->EAmount->text() : QString();
            payment->reject();
        });
        QTest::mouseClick(window->BAddPayment, Qt::LeftButton);
        EXPECT_EQ(keptText, QString(c.typed));
        ASSERT_FALSE(answers.Texts.empty());
        const std::string named = c.sentence + WithSign(c.amount);
        EXPECT_NE(answers.Texts[0].find(named), std::string::npos)
            << answers.Texts[0] << "\n  wanted: " << named;
        EXPECT_EQ(answers.Defaults[0], "BKeep");
        window->hide();
    }
}

}  // namespace payment_amount_bounds_test
