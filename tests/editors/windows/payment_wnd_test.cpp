// The payment editor and the small object editor base under it: the values
// in and out of the controls, Enter in the amount as OK, Escape, the
// read-only caption, and the base's own save in the modes that store (a
// refused request is shown and keeps the window open).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "editor_fixture.h"
#include "editors/payment_wnd.h"
#include "framework/core/display_numbers.h"
#include "model/payment.h"
#include "shell/toolkit/date_frame.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Tests drive one TPaymentWnd through its public controls and then look at three things: the
// window's visibility and result, the TPayment handed to it, and the requests logged by the
// inherited seam_. The mode passed to Open decides who stores: in mode 2 OK only writes the edits
// into the given payment, in mode 3 the window inserts it itself, and in mode 1 it works on the
// payment stored under StoredId. Each test gets a fresh window, but the loops inside a test reuse
// the same one.
class PaymentWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        window = std::make_unique<TPaymentWnd>(TestWindowServices());
    }
    void TearDown() override {
        // The window was made after the base set up, so it goes before the base tears down what it
        // may still use.
        window.reset();
        EditorTest::TearDown();
    }

    // Money counts ten-thousandths, so an amount of 123400 is 12.34. The date lies three days
    // before kToday, which lets a test tell an edited date from the original.
    static std::unique_ptr<TPayment> NewPayment(Money amount) {
        auto payment = std::make_unique<TPayment>();
        payment->Date = kToday - 3;
        payment->Amount = amount;
        payment->Remarks = u"zaliczka";
        return payment;
    }

    // The window gets a plain pointer, so the payment must outlive its use there; the caller keeps
    // ownership. The object and id are set before SetMode, and the events are processed so that
    // focus and selection have settled before a test checks them.
    void Open(TPayment& payment, int mode, uint32_t storedId = 0) {
        window->GivenObject = &payment;
        window->StoredId = storedId;
        window->SetMode(mode);
        window->show();
        QApplication::processEvents();
    }

    std::unique_ptr<TPaymentWnd> window;
};

TEST_F(PaymentWnd, ShowsThePaymentAndEnterInTheAmountStoresTheEditsIntoItOnly) {
    std::unique_ptr<TPayment> payment = NewPayment(123400);
    Open(*payment, 2);
    EXPECT_EQ(window->windowTitle().toStdString(), "Payment");
    EXPECT_EQ(window->DateFrame->GetDate(), kToday - 3);
    EXPECT_EQ(window->EAmount->text().toStdString(), FormatCurrencyValue(123400, 2, true));
    EXPECT_EQ(window->MRemarks->toPlainText().toStdString(), "zaliczka");
    EXPECT_TRUE(window->EAmount->hasFocus());
    // With the whole amount selected, the first typed key replaces it.
    EXPECT_EQ(window->EAmount->selectedText(), window->EAmount->text());

    window->DateFrame->SetDate(kToday);
    window->MRemarks->setPlainText("przelew");
    window->EAmount->setText(QString::fromStdString(FormatCurrencyValue(505000, 2, true)));
    // Drops whatever opening the window logged, so the final check covers the save alone.
    seam_->Log.clear();
    QTest::keyClick(window->EAmount, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(payment->Amount.GetValue(), 505000);
    EXPECT_EQ(payment->Date.GetValue(), kToday);
    EXPECT_EQ(Utf8(payment->Remarks.GetValue()), "przelew");
    // A given payment is the caller's to store.
    EXPECT_TRUE(seam_->Log.empty());
}

TEST_F(PaymentWnd, CancelAndEscapeLeaveThePaymentAsItWas) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        std::unique_ptr<TPayment> payment = NewPayment(100000);
        Open(*payment, 2);
        // If this edit leaked through, the amount would read 70000 instead of 100000.
        window->EAmount->setText("7");
        if (escape)
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(window->BCancel, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(payment->Amount.GetValue(), 100000);
    }
}

TEST_F(PaymentWnd, AnEmptyAmountIsZeroAndAnUnreadableOneIsRefused) {
    {
        std::unique_ptr<TPayment> payment = NewPayment(100000);
        Open(*payment, 2);
        window->EAmount->setText("");
        QTest::mouseClick(window->BSave, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(payment->Amount.GetValue(), 0);
    }
    // Either decimal mark reads; what the rule cannot read is refused with
    // a box and the window stays open with the payment unchanged.
    const std::pair<const char*, Money> read[] = {{"249.99", 2499900}, {"1 249,99", 12499900}};
    // Both texts scale by 10000: 249.99 becomes 2499900, and in "1 249,99" the space only groups
    // thousands, giving 12499900.
    for (const auto& [typed, amount] : read) {
        SCOPED_TRACE(typed);
        std::unique_ptr<TPayment> payment = NewPayment(100000);
        Open(*payment, 2);
        window->EAmount->setText(typed);
        QTest::mouseClick(window->BSave, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(payment->Amount.GetValue(), amount);
    }
    for (const char* typed : {"abc", "1.234,5.6", "12 34"}) {
        SCOPED_TRACE(typed);
        std::unique_ptr<TPayment> payment = NewPayment(100000);
        Open(*payment, 2);
        window->EAmount->setText(typed);
        std::string shown;
        // Set up before the click, so the handler is ready whenever the box appears. The text is
        // copied before accept closes the box, and a non-empty copy also tells the wait below that
        // the box was answered.
        WhenModalShows([&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text().toStdString();
            box->accept();
        });
        QTest::mouseClick(window->BSave, Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&shown] { return !shown.empty(); }));
        EXPECT_NE(shown.find(std::string("\"") + typed + "\""), std::string::npos) << shown;
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(payment->Amount.GetValue(), 100000);
        EXPECT_EQ(window->EAmount->text().toStdString(), typed);
        // The refusal left the window open, and this pass's payment is about to be destroyed, so
        // the window is hidden before the next Open gives it another.
        window->hide();
    }
}

TEST_F(PaymentWnd, ModeThreeInsertsAndThenUpdatesTheObjectWithAllItsColumns) {
    std::unique_ptr<TPayment> payment = NewPayment(250000);
    Open(*payment, 3);
    QTest::mouseClick(window->BSave, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // Open started with id 0, so a nonzero value here can only come from the insert.
    ASSERT_NE(window->StoredId, 0u);
    EXPECT_EQ(seam_->Count(4, ObjectType::kPayment), 1);

    // Mode 1 loads the stored payment under its id and saves it back.
    window->StoredId = payment->Id;
    window->SetMode(1);
    window->show();
    EXPECT_EQ(window->EAmount->text().toStdString(), FormatCurrencyValue(250000, 2, true));
    window->EAmount->setText(QString::fromStdString(FormatCurrencyValue(260000, 2, true)));
    // Without this the earlier insert would still be in the log when the update is counted.
    seam_->Log.clear();
    QTest::mouseClick(window->BSave, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(seam_->Count(5, ObjectType::kPayment), 1);
    // A fresh object loaded from the server shows what was really stored, not what the edited
    // payment holds in memory. The remarks were not touched in mode 1, so finding them intact
    // shows that the update kept the other columns.
    TPayment stored;
    stored.Id = payment->Id;
    stored.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(stored.Amount.GetValue(), 260000);
    EXPECT_EQ(Utf8(stored.Remarks.GetValue()), "zaliczka");
}

TEST_F(PaymentWnd, ARefusedInsertIsShownAndKeepsTheWindowOpen) {
    std::unique_ptr<TPayment> payment = NewPayment(250000);
    Open(*payment, 3);
    // The refusal stays switched on until it is reset below.
    seam_->FailCreate = true;
    {
        TBoxAnswers boxes;
        QTest::mouseClick(window->BSave, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "The store refused the document.");
    }
    EXPECT_TRUE(window->isVisible());
    // The id must stay 0 after the failure, as nothing was stored; the second click then saves
    // from the same open window, without the payment being given again.
    EXPECT_EQ(window->StoredId, 0u);
    seam_->FailCreate = false;
    QTest::mouseClick(window->BSave, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(window->StoredId, 0u);
}

}  // namespace
