// The payments window of a sales document: both pages with their rows and
// buttons, payments added, edited and deleted in the document only, the
// store-payments option and its question, payments made from vouchers and
// forms, vouchers made from payments, vouchers deleted from the database at
// once, a voucher for a never-stored invoice, the signs of the remaining
// amount, and the editor's payments-edited flag.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/invoice_payments_wnd.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/payment_wnd.h"
#include "editors/remittance_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "framework/core/text_utils.h"
#include "model/correction_invoice.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/rr_invoice.h"
#include "platform/translation/language_registry.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "test_invoice_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// Runs `action` on the next modal window of class T (polled every 10 ms,
// for at most ten seconds); message boxes are left to TBoxAnswers. The
// polling timer, which a test deletes when no such window may come.
template <typename T>
QTimer* WhenShown(std::function<void(T*)> action) {
    // The application is the parent, so the timer survives the return of this function and keeps
    // polling while a modal window runs its own event loop.
    auto* timer = new QTimer(qApp);
    // The lambda is not mutable and could not change an int captured by value, so the count is
    // held through a pointer.
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action = std::move(action)] {
        auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
        // A modal window of another class fails the cast and counts as one more try. On the 1000th
        // tick without a window (1000 x 10 ms) the code falls through, stops the timer and skips
        // the action.
        if ((window == nullptr || !window->isVisible()) && ++*tries < 1000)
            return;
        // Stopped before the action runs, because the action may open further modal windows whose
        // event loops would let the timer fire again. The deletion is deferred, since this lambda
        // belongs to a connection of the timer and is still running.
        timer->stop();
        timer->deleteLater();
        if (window != nullptr)
            action(window);
    });
    timer->start();
    return timer;
}

// Takes whole currency units, while Money values in these tests count ten-thousandths: a Money of
// 1000000 is shown as Amount(100).
QString Amount(double value) {
    return QString::fromStdString(FormatNumber(value, 2, true));
}

QString Day(TDateTime value) {
    return FormatShortDate(DateTimeToQDate(value));
}

QStringList RowTexts(const QTableWidget* list, int row) {
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts << (list->item(row, column) != nullptr ? list->item(row, column)->text() : "<none>");
    return texts;
}

void SelectRows(QTableWidget* list, std::initializer_list<int> rows) {
    // Each select() call below adds to the selection, so the old one is cleared first and exactly
    // the given rows end up selected. The Rows flag widens the index in column 0 to the whole row.
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Pairs a payments window with a test editor of the same document. Tests usually build an invoice
// in memory, store it and load it back, call Open, and then click real buttons. Dialogs opened by
// a click run inside that click, so their handlers have to be armed beforehand.
class InvoicePaymentsWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TTestInvoiceWnd>();
        window = std::make_unique<TInvoicePaymentsWnd>(TestWindowServices());
        // As the window registry does with the window it makes.
        GLS_UpdateMe(window.get());
    }
    void TearDown() override {
        // The window keeps a raw pointer to the editor, so it goes first; the base class is torn
        // down after both.
        window.reset();
        editor.reset();
        EditorTest::TearDown();
    }

    // A voucher of the kind with its own amount, attached to the invoice in
    // memory (stored with it).
    static TPaymentReceipt* AddVoucher(TBasicInvoice& invoice, TDocumentKind kind,
                                       const std::u16string& number, Money amount, TDateTime issued,
                                       const std::u16string& remarks) {
        // Any kind other than kDocKP makes a KW. The invoice keeps the voucher, and the returned
        // pointer is only for further changes by the caller.
        TPaymentReceipt* voucher = kind == kDocKP ? invoice.AddKP(kToday) : invoice.AddKW(kToday);
        TBasicDocumentData& data = *voucher->GetData();
        data.Number = number;
        data.IssueDate = issued;
        data.Remarks = remarks;
        data.Currency = 1u;
        // With this flag on, the amount would follow the invoice, as the remittance form in the
        // first test does, and the amount passed in would not count. Remitter and recipient do
        // come from the invoice.
        voucher->GetPaymentData()->AmountFromInvoice = false;
        voucher->GetPaymentData()->Amount = amount;
        voucher->GetPaymentData()->RemitterFromInvoice = true;
        voucher->GetPaymentData()->RecipientFromInvoice = true;
        return voucher;
    }
    static TPayment* AddPayment(TBasicInvoice& invoice, Money amount, const std::u16string& text) {
        TPayment* payment = invoice.GetPayments()->TypedAddNew();
        payment->IsNew = true;
        payment->Amount = amount;
        // The day before kToday, which the row checks expect in the date column.
        payment->Date = kToday - 1;
        payment->Remarks = text;
        return payment;
    }

    // The invoice stored as it stands and loaded back.
    std::unique_ptr<TRegularInvoice> StoreAndLoad(TRegularInvoice& invoice) {
        // The result is a separate object read from the database, so later changes to the invoice
        // passed in do not reach it. Tests go on with the loaded one, whose vouchers and payments
        // have ids.
        return LoadInvoice(
            invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt));
    }

    // The editor on the document (mode 2), then the payments window on both,
    // shown (not modally: the test drives it).
    void Open(TBasicInvoice& document) {
        // The document is passed by plain address to both the editor and the window, so it has to
        // live as long as either works with it. A document never stored has Id 0, which becomes
        // the StoredId of the editor.
        editor->GivenObject = &document;
        editor->StoredId = document.Id;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(document.GetData()->Number.GetValue()));
        window->Document = &document;
        window->Editor = editor.get();
        // Fills the lists from Document, so both pointers are set before it.
        window->LoadDocument();
        window->show();
        // Lets the show and layout events run, so sizes and visibility are final when a test reads
        // them.
        QApplication::processEvents();
    }

    // Asks the database, not the document in memory. A load that throws any std::exception counts
    // as not stored, so a test should also check the true case once before it relies on false.
    bool IsStored(uint32_t typeId, uint32_t id) {
        std::unique_ptr<TBasicDataObject> object = CreateDataObject(typeId, false);
        object->Id = id;
        try {
            object->LoadFrom(client->RequiredServer(), 0);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    // Saves a payment window that comes up, with the amount typed first
    // when given.
    void SavePaymentWindow(const QString& amount = QString()) {
        // Call it before the click that opens the payment window, because that click returns only
        // after the window has closed. What the window proposes is recorded before anything is
        // typed, so tests can check the proposal even when they replace it.
        WhenShown<TPaymentWnd>([this, amount](TPaymentWnd* payment) {
            shownAmount = payment->EAmount->text();
            shownDate = payment->DateFrame->GetDate();
            shownRemarks = payment->MRemarks->toPlainText();
            // Tests for null, not for empty: the default argument keeps the proposed amount, while
            // an empty but non-null string would be typed in.
            if (!amount.isNull())
                payment->EAmount->setText(amount);
            QTest::mouseClick(payment->BSave, Qt::LeftButton);
        });
    }

    std::unique_ptr<TTestInvoiceWnd> editor;
    std::unique_ptr<TInvoicePaymentsWnd> window;
    QString shownAmount;
    TDateTime shownDate = 0;
    QString shownRemarks;
};

TEST_F(InvoicePaymentsWnd, RowsButtonsAndAmountsWithScreenshotsOfBothPages) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/2026");
    AddVoucher(*invoice, kDocKP, u"KP/1/2026", 1000000, kToday - 4, u"");
    AddVoucher(*invoice, kDocKW, u"KW/1/2026", 300000, kToday - 2, u"");
    TRemittanceForm* form = invoice->AddRemittanceForm(kToday);
    // Only the date is set; the amount is left to follow the invoice, which is why its row shows
    // 369.00.
    form->GetData()->IssueDate = kToday - 1;
    AddPayment(*invoice, 1234000, u"zaliczka");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    ASSERT_TRUE(stored);
    Open(*stored);

    EXPECT_EQ(window->PageControl->currentIndex(), 0);
    EXPECT_EQ(window->windowTitle().toStdString(), "Payments");
    EXPECT_EQ(window->PageControl->tabText(1).toStdString(), "Payments");
    EXPECT_EQ(window->PaymentReceiptsList->horizontalHeaderItem(0)->text().toStdString(), "Seq no");
    EXPECT_EQ(window->BAddKP->text().toStdString(), "Inc. rec.");
    EXPECT_EQ(window->GBRemittanceForms->title().toStdString(), "Remittance forms:");
    ASSERT_EQ(window->PaymentReceiptsList->rowCount(), 2);
    EXPECT_EQ(RowTexts(window->PaymentReceiptsList, 0),
              (QStringList{"KP/1/2026", Day(kToday - 4), Amount(100), Amount(100)}));
    // The third column is the amount of the voucher and the fourth its signed balance: money paid
    // out on a KW of 30.00 counts as -30.00.
    EXPECT_EQ(RowTexts(window->PaymentReceiptsList, 1),
              (QStringList{"KW/1/2026", Day(kToday - 2), Amount(30), Amount(-30)}));
    // The form follows the invoice: 369.00 to be paid to the seller.
    ASSERT_EQ(window->RemittanceFormsList->rowCount(), 1);
    EXPECT_EQ(RowTexts(window->RemittanceFormsList, 0),
              (QStringList{Day(kToday - 1), Amount(369), Amount(369)}));
    ASSERT_EQ(window->PaymentsList->rowCount(), 1);
    EXPECT_EQ(RowTexts(window->PaymentsList, 0),
              (QStringList{Day(kToday - 1), Amount(123.4), "zaliczka"}));
    // The one figure: the payment of 123,40 and the KP of 100 record the
    // same money (the fuller counts), the KW took 30 back.
    EXPECT_EQ(window->LPaidAmount->text(), "Already paid: " + Amount(93.4) + " PLN");
    // 123.40 less the 30.00 of the KW is 93.40 paid, and 369.00 - 93.40 leaves 275.60. Adding the
    // KP on top would count its 100.00 twice.
    EXPECT_EQ(window->LRemainingAmount->text(), "Remaining amount: " + Amount(275.6) + " PLN");

    // Nothing selected: only the making buttons.
    EXPECT_TRUE(window->BAddKP->isEnabled());
    EXPECT_FALSE(window->BEditPaymentReceipt->isEnabled());
    EXPECT_FALSE(window->BDeletePaymentReceipt->isEnabled());
    EXPECT_FALSE(window->BCreatePaymentFromPaymentReceipt->isEnabled());
    EXPECT_FALSE(window->BEditPayment->isEnabled());
    EXPECT_TRUE(window->BFullPayment->isEnabled());
    // Editing works on a single voucher, so its button goes off with two rows selected, while
    // deleting and making a payment take several rows at once.
    SelectRows(window->PaymentReceiptsList, {0, 1});
    EXPECT_FALSE(window->BEditPaymentReceipt->isEnabled());
    EXPECT_TRUE(window->BDeletePaymentReceipt->isEnabled());
    EXPECT_TRUE(window->BCreatePaymentFromPaymentReceipt->isEnabled());
    SelectRows(window->PaymentReceiptsList, {1});
    EXPECT_TRUE(window->BEditPaymentReceipt->isEnabled());
    SelectRows(window->RemittanceFormsList, {0});
    EXPECT_TRUE(window->BEditRemittanceForm->isEnabled());
    SaveScreenshot(window.get(), "invoice_payments_wnd_documents");

    window->PageControl->setCurrentIndex(1);
    SelectRows(window->PaymentsList, {0});
    EXPECT_TRUE(window->BEditPayment->isEnabled());
    EXPECT_TRUE(window->BCreateKPFromPayment->isEnabled());
    SaveScreenshot(window.get(), "invoice_payments_wnd_payments");

    // Full payment settles the rest without a window; the button goes off.
    QTest::mouseClick(window->BFullPayment, Qt::LeftButton);
    ASSERT_EQ(window->PaymentsList->rowCount(), 2);
    // The new payment takes exactly what remained. Payments are then 123.40 + 275.60 = 399.00, and
    // less the 30.00 of the KW that is the full 369.00.
    EXPECT_EQ(window->PaymentsList->item(1, 1)->text(), Amount(275.6));
    EXPECT_EQ(window->LRemainingAmount->text(), "Remaining amount: " + Amount(0) + " PLN");
    EXPECT_FALSE(window->BFullPayment->isEnabled());
    EXPECT_TRUE(window->Changed);
}

TEST_F(InvoicePaymentsWnd, EveryButtonAndTheCheckBoxShowTheirWholeTextInBothLanguages) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/2026");
    AddPayment(*invoice, 1234000, u"zaliczka");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    ASSERT_TRUE(stored);
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        SCOPED_TRACE(language);
        // The language is loaded before it is activated, and both come before the window is built
        // and translated.
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        // A new window for each language, so no width is left over from the texts of the previous
        // round. The old one was hidden at the end of that round and is destroyed here.
        window = std::make_unique<TInvoicePaymentsWnd>(TestWindowServices());
        GLS_UpdateMe(window.get());
        Open(*stored);
        // Buttons on the page that is not current are not visible and are skipped below, so each
        // page is brought to the front and laid out in turn.
        for (const int page : {0, 1}) {
            window->PageControl->setCurrentIndex(page);
            QApplication::processEvents();
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (!button->isVisible())
                    continue;
                // The text, and the style's margin and frame on each side.
                const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin) +
                                   button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
                // The text needs its own width plus the margin and frame on both sides. With a
                // text of 80 pixels, a margin of 6 and a frame of 2, for example, the button must
                // be at least 80 + 2 x 8 = 96 wide.
                EXPECT_GE(button->width(),
                          button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin)
                    << button->objectName().toStdString() << " " << button->text().toStdString();
            }
        }
        const QCheckBox* store = window->CBStorePaymentInformation;
        // The size hint of a check box covers its indicator as well as its text, so it serves as
        // the limit without adding margins by hand.
        EXPECT_GE(store->width(), store->sizeHint().width()) << store->text().toStdString();
        if (language == translation::kLangPolish)
            SaveScreenshot(window.get(), "invoice_payments_wnd_payments_pl");
        window->hide();
    }
}

TEST_F(InvoicePaymentsWnd, AmountsInRowsAreRoundedHalfAwayFromZeroToTheGroszExactly) {
    // The user's separators; the digits are the point.
    const TNumberConventions& conventions = NumberConventions();
    // Puts the expected text together from whole digits and literal cents, so no floating point
    // takes part. Only the separators come from the number conventions in use.
    auto expected = [&](const char* sign, qlonglong whole, const char* cents) {
        return QString::fromStdString(
            sign + GroupThousands(std::to_string(whole), conventions.UserThousandSeparator()) +
            conventions.UserDecimalSeparator() + cents);
    };
    // Amounts are ten-thousandths: 12345 is 1.2345 and gives 1.23, while 12350 is exactly 1.235
    // and rounds up to 1.24. -49 is -0.0049 and becomes 0.00 without a minus sign, and -50 is the
    // first to reach -0.01. 1234567890120 is 123456789.0120, which also checks the grouping.
    const struct {
        Money amount;
        QString text;
    } cases[] = {
        {12345, expected("", 1, "23")},
        // 1.235 is no exact double: a detour through floating point says 1.23.
        {12350, expected("", 1, "24")},
        {-12350, expected("-", 1, "24")},
        {-49, expected("", 0, "00")},
        {-50, expected("-", 0, "01")},
        {1234567890120, expected("", 123456789, "01")},
    };
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/15/2026");
    for (const auto& c : cases)
        AddPayment(*invoice, c.amount, u"");
    // The invoice is opened without being stored, so the amounts come to the list straight from
    // memory.
    Open(*invoice);
    ASSERT_EQ(window->PaymentsList->rowCount(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].amount);
        EXPECT_EQ(window->PaymentsList->item(static_cast<int>(i), 1)->text(), cases[i].text);
    }
}

TEST_F(InvoicePaymentsWnd, AddEditAndDeletePaymentsChangeOnlyTheDocumentInMemory) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/2/2026");
    AddPayment(*invoice, 500000, u"pierwsza");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored);
    window->PageControl->setCurrentIndex(1);
    // Cleared after the invoice has been stored, so the counts at the end cover only what the
    // window did.
    seam_->Log.clear();

    // Add: the window offers the remaining amount.
    SavePaymentWindow(QString::fromStdString(FormatCurrencyValue(1000000, 2, true)));
    QTest::mouseClick(window->BAddPayment, Qt::LeftButton);
    // The proposal was recorded before 100.00 was typed over it: 369.00 due less the 50.00 already
    // paid is 319.00.
    EXPECT_EQ(shownAmount.toStdString(), FormatCurrencyValue(3690000 - 500000, 2, true));
    ASSERT_EQ(window->PaymentsList->rowCount(), 2);
    EXPECT_EQ(stored->GetPayments()->GetPaidAmount(), 1500000);
    // Either the new row is selected or nothing is; a selection left on the old row alone fails.
    EXPECT_TRUE(window->PaymentsList->item(1, 0)->isSelected() ||
                window->PaymentsList->selectedItems().isEmpty());

    // A cancelled add leaves nothing behind.
    WhenShown<TPaymentWnd>(
        [](TPaymentWnd* payment) { QTest::mouseClick(payment->BCancel, Qt::LeftButton); });
    QTest::mouseClick(window->BAddPayment, Qt::LeftButton);
    EXPECT_EQ(window->PaymentsList->rowCount(), 2);
    // Checked in the document as well as in the list, since a payment left behind by the cancelled
    // window would still count towards the paid amount.
    EXPECT_EQ(stored->GetPayments()->GetActiveCount(), 2);

    // Edit the stored one.
    SelectRows(window->PaymentsList, {0});
    SavePaymentWindow(QString::fromStdString(FormatCurrencyValue(600000, 2, true)));
    QTest::mouseClick(window->BEditPayment, Qt::LeftButton);
    EXPECT_EQ(window->PaymentsList->item(0, 1)->text(), Amount(60));
    // The first payment went from 50.00 to 60.00 and the added one is 100.00, so 160.00 is paid.
    EXPECT_EQ(window->LPaidAmount->text(), "Already paid: " + Amount(160) + " PLN");

    // Delete both after the question; No keeps them.
    SelectRows(window->PaymentsList, {0, 1});
    {
        // The answers are queued before the click, because the question is asked while the click
        // is still running. The block ends their use before the next set of answers is prepared.
        TBoxAnswers boxes({QMessageBox::No});
        QTest::mouseClick(window->BDeletePayment, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Delete selected payments?");
    }
    EXPECT_EQ(window->PaymentsList->rowCount(), 2);
    {
        TBoxAnswers boxes({QMessageBox::Yes});
        QTest::mouseClick(window->BDeletePayment, Qt::LeftButton);
    }
    EXPECT_EQ(window->PaymentsList->rowCount(), 0);
    EXPECT_EQ(stored->GetPayments()->GetActiveCount(), 0);
    // The new one is gone at once, the stored one waits for the save.
    EXPECT_EQ(stored->GetPayments()->GetCount(), 1);
    // Code that walks the payments has to skip such entries: GetCount() still includes the deleted
    // one, while GetActiveCount() does not.
    EXPECT_TRUE(stored->GetPayments()->TypedItem(0)->IsDeleted);
    EXPECT_TRUE(window->Changed);
    // Nothing of it reached the database.
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_EQ(seam_->Count(5), 0);
    EXPECT_EQ(seam_->Count(8), 0);
    // A fresh load still finds the original 50.00, although the payment was edited to 60.00 and
    // then deleted in the window.
    std::unique_ptr<TRegularInvoice> again = LoadInvoice(stored->Id);
    EXPECT_EQ(again->GetPayments()->GetPaidAmount(), 500000);
}

// The window's size hints must not follow its own width: the tabs took 0.3
// of it, so every showing (which sizes the window from its hints) made it
// wider and taller, past the OK button's falling off a 1000-pixel screen.
// With the tab bar's scroll arrows or without (styles differ), and with
// payments added.
TEST_F(InvoicePaymentsWnd, TheSizeHintsDoNotFollowTheWindowsWidthSoItNeverGrows) {
    for (int language : {translation::kLangPolish, translation::kLangEnglish}) {
        SCOPED_TRACE(language);
        translation::GUILanguages().FindByCode(language)->Load();
        // The window from SetUp is kept for both rounds and only translated again, so growth
        // carried over from the first round would show in the second.
        GLS_UpdateMe(window.get());
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/3/2026");
        AddPayment(*invoice, 100000, u"zaliczka przelewem na rachunek bankowy sprzedawcy");
        std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
        Open(*stored);
        window->PageControl->setCurrentIndex(1);
        // Two payments are added through the window itself, so the sizes are taken after its list
        // has been refilled in use: one stored and two new rows.
        for (int i = 0; i < 2; ++i) {
            SavePaymentWindow(QString::fromStdString(FormatCurrencyValue(100000, 2, true)));
            QTest::mouseClick(window->BAddPayment, Qt::LeftButton);
        }
        ASSERT_EQ(window->PaymentsList->rowCount(), 3);
        for (bool arrows : {true, false}) {
            SCOPED_TRACE(arrows);
            window->PageControl->tabBar()->setUsesScrollButtons(arrows);
            // The hints are read at a small size and again at 1100 x 900. If any part of them
            // depended on the current width, the two readings would differ.
            window->resize(560, 482);
            QApplication::processEvents();
            const QSize least = window->minimumSizeHint();
            const QSize hint = window->sizeHint();
            window->resize(1100, 900);
            // The resize has to reach the layout before the hints are read again, or the
            // comparison could see the old state.
            QApplication::processEvents();
            EXPECT_EQ(window->minimumSizeHint(), least);
            EXPECT_EQ(window->sizeHint(), hint);
            // The window at its hinted size has to fit 1280 pixels across and 1000 - 100 = 900
            // down.
            EXPECT_LE(hint.width(), 1280);
            EXPECT_LE(hint.height(), 1000 - 100);
        }
        window->resize(window->sizeHint());
        QApplication::processEvents();
        SaveScreenshot(window.get(), language == translation::kLangPolish
                                         ? "invoice_payments_wnd_added_pl"
                                         : "invoice_payments_wnd_added_en");
        window->hide();
        // The loaded invoice dies at the end of this round while the window lives on, so the
        // window must not keep its address.
        window->Document = nullptr;
    }
}

TEST_F(InvoicePaymentsWnd, WithTheOptionOffAPaymentFromVouchersSumsTheirBalancesAndSwitchesItOn) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/3/2026");
    // Set before storing, so the loaded invoice comes to the window with the option already off
    // although it has vouchers.
    invoice->GetInvoiceData()->PaymentInfoKept = false;
    AddVoucher(*invoice, kDocKP, u"KP/1/2026", 1000000, kToday - 5, u"gotówka");
    AddVoucher(*invoice, kDocKW, u"KW/1/2026", 300000, kToday - 1, u"");
    AddVoucher(*invoice, kDocKP, u"KP/2/2026", 1000000, kToday - 3, u"reszta");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored);

    EXPECT_FALSE(window->CBStorePaymentInformation->isChecked());
    // The casts give the initializer list one common element type, as the four controls are of
    // different classes.
    for (QWidget* control :
         {static_cast<QWidget*>(window->PaymentsList), static_cast<QWidget*>(window->BAddPayment),
          static_cast<QWidget*>(window->BFullPayment), static_cast<QWidget*>(window->LPaidAmount)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The documents page works.
    SelectRows(window->PaymentReceiptsList, {0, 1, 2});
    EXPECT_TRUE(window->BCreatePaymentFromPaymentReceipt->isEnabled());
    EXPECT_TRUE(window->BDeletePaymentReceipt->isEnabled());

    // No amount is given, so the proposed one is saved unchanged.
    SavePaymentWindow();
    QTest::mouseClick(window->BCreatePaymentFromPaymentReceipt, Qt::LeftButton);
    // The balances are 100.00 - 30.00 + 100.00 = 170.00. The date is the latest of the three, that
    // of the KW, although it stands in the middle row. Remarks are joined with a semicolon in row
    // order, and the empty one of the KW leaves no extra separator.
    EXPECT_EQ(shownAmount.toStdString(), FormatCurrencyValue(1700000, 2, true));
    EXPECT_EQ(shownDate, kToday - 1);
    EXPECT_EQ(shownRemarks.toStdString(), "gotówka;reszta");
    ASSERT_EQ(stored->GetPayments()->GetActiveCount(), 1);
    EXPECT_EQ(stored->GetPayments()->TypedItem(0)->Amount.GetValue(), 1700000);
    // Making a payment turns the option on by itself, as the payment would otherwise belong to a
    // disabled list.
    EXPECT_TRUE(window->CBStorePaymentInformation->isChecked());
    EXPECT_TRUE(window->BAddPayment->isEnabled());
    EXPECT_TRUE(window->PaymentsList->isEnabled());
    // The option reaches the document when the window closes.
    EXPECT_FALSE(stored->GetInvoiceData()->PaymentInfoKept.GetValue());
    QTest::mouseClick(window->BOK, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(stored->GetInvoiceData()->PaymentInfoKept.GetValue());
}

TEST_F(InvoicePaymentsWnd, APaymentFromRemittanceFormsTakesTheirBalancesAndTheDefaults) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/4/2026");
    for (Money amount : {2000000, 500000}) {
        TRemittanceForm* form = invoice->AddRemittanceForm(kToday);
        form->GetData()->IssueDate = kToday - 7;
        form->GetData()->Remarks = u"nie przenosi się";
        form->GetPaymentData()->AmountFromInvoice = false;
        form->GetPaymentData()->Amount = amount;
        // The smaller form is outgoing and so counts against the other: 200.00 - 50.00 = 150.00.
        form->GetRemittanceData()->TransactionType =
            amount == 500000 ? kTransactionOutgoing : kTransactionIncoming;
    }
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored);
    SelectRows(window->RemittanceFormsList, {0, 1});
    SavePaymentWindow();
    QTest::mouseClick(window->BCreatePaymentFromRemittanceForm, Qt::LeftButton);
    EXPECT_EQ(shownAmount.toStdString(), FormatCurrencyValue(1500000, 2, true));
    // Unlike a payment made from vouchers, this one is dated kToday and not kToday - 7 as the
    // forms are, and their remarks are not carried over.
    EXPECT_EQ(shownDate, kToday);
    EXPECT_TRUE(shownRemarks.isEmpty());
    EXPECT_EQ(stored->GetPayments()->GetPaidAmount(), 1500000);
}

TEST_F(InvoicePaymentsWnd, UncheckingTheOptionAsksOnlyWhenThereArePayments) {
    // The questions field is the number of message boxes expected. In the first case it is 0, so
    // the answer given there is never used.
    struct TCase {
        const char* name;
        bool withPayment;
        QMessageBox::StandardButton answer;
        size_t questions;
        bool checkedAfter;
        int paymentsAfter;
    };
    const TCase cases[] = {
        {"no payments", false, QMessageBox::Yes, 0, false, 0},
        {"payments, No", true, QMessageBox::No, 1, true, 1},
        {"payments, Yes", true, QMessageBox::Yes, 1, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/5/2026");
        if (c.withPayment)
            AddPayment(*invoice, 100000, u"");
        std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
        Open(*stored);
        window->PageControl->setCurrentIndex(1);
        {
            TBoxAnswers boxes({c.answer});
            QCheckBox* box = window->CBStorePaymentInformation;
            // A check box reacts only to clicks on its indicator or text, and the centre of a
            // stretched one may be past both. The click therefore goes 8 pixels from the left
            // edge, at half the height.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            // An ASSERT, so that texts[0] is not read when no question came.
            ASSERT_EQ(boxes.texts.size(), c.questions);
            if (c.questions != 0) {
                EXPECT_NE(boxes.texts[0].find("list of payments cleared"), std::string::npos);
            }
        }
        EXPECT_EQ(window->CBStorePaymentInformation->isChecked(), c.checkedAfter);
        EXPECT_EQ(stored->GetPayments()->GetActiveCount(), c.paymentsAfter);
        EXPECT_EQ(window->PaymentsList->rowCount(), c.paymentsAfter);
        // Switching the option off reaches the document at once, without OK being clicked,
        // together with the clearing of the payments. After No, the box, the document and the
        // payments are all as before.
        EXPECT_EQ(stored->GetInvoiceData()->PaymentInfoKept.GetValue(), c.checkedAfter);
        EXPECT_EQ(window->BAddPayment->isEnabled(), c.checkedAfter);
        window->hide();
    }
}

TEST_F(InvoicePaymentsWnd, AVoucherFromPaymentsOf50And20Is70AndNoLongerFollowsTheInvoice) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/6/2026");
    AddPayment(*invoice, 500000, u"");
    AddPayment(*invoice, 200000, u"");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored);
    window->PageControl->setCurrentIndex(1);
    SelectRows(window->PaymentsList, {0, 1});
    QString editorAmount;
    bool followsParent = true;
    // The handler reads what the voucher editor proposes before it types the number and clicks OK;
    // the values are compared once the click that opened the editor has returned.
    WhenShown<TPaymentReceiptWnd>([&](TPaymentReceiptWnd* voucher) {
        editorAmount = voucher->EAmount->text();
        followsParent = voucher->CBAmountFromParent->isChecked();
        voucher->SerialNoFrame->ESerialNo->setText("KP/7/2026");
        QTest::mouseClick(voucher->BOK, Qt::LeftButton);
    });
    {
        TBoxAnswers boxes;
        QTest::mouseClick(window->BCreateKPFromPayment, Qt::LeftButton);
    }
    // 50.00 + 20.00 = 70.00. The box for following the invoice has to be off, or the voucher would
    // take the amount of the invoice instead of this sum.
    EXPECT_EQ(editorAmount.toStdString(), FormatCurrencyValue(700000, 2, true));
    EXPECT_FALSE(followsParent);
    ASSERT_EQ(window->PaymentReceiptsList->rowCount(), 1);
    EXPECT_EQ(window->PaymentReceiptsList->item(0, 0)->text().toStdString(), "KP/7/2026");
    TPaymentReceipt* voucher = stored->GetFirstKP();
    ASSERT_NE(voucher, nullptr);
    // OK in the voucher editor stores the voucher at once, so it has an id although the invoice
    // editor has not been saved by the test.
    ASSERT_NE(voucher->Id, 0u);
    EXPECT_EQ(voucher->GetAmount(), 700000);
    // A change of the invoice does not move it.
    static_cast<TRegInvoiceRecord*>(stored->GetRecords()->GetItem(0))->GetQuantity()->Quantity =
        3.0;
    // The quantity changed above alters what the invoice comes to; the voucher holds an amount of
    // its own and stays at 70.00.
    EXPECT_EQ(voucher->GetAmount(), 700000);
    TPaymentReceipt loaded;
    loaded.Id = voucher->Id;
    // Read from the database into a separate object, to show that the amount, the cleared flag and
    // the link to the invoice were stored and are not just set in memory.
    loaded.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(loaded.GetAmount(), 700000);
    EXPECT_FALSE(loaded.GetPaymentData()->AmountFromInvoice.GetValue());
    EXPECT_EQ(loaded.ListOwner.GetValue(), stored->InvoiceDataLink.GetValue());
}

TEST_F(InvoicePaymentsWnd, EditingAVoucherSavesTheInvoiceFirstAndAFailedSaveOpensNoEditor) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/14/2026");
    AddVoucher(*invoice, kDocKP, u"KP/14/2026", 1000000, kToday, u"");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored);
    SelectRows(window->PaymentReceiptsList, {0});
    const uint32_t voucherId = stored->GetFirstKP()->Id;

    // OK in the voucher editor: the invoice was saved before it showed, the
    // voucher after; the row follows.
    seam_->Log.clear();
    // Starts at -1, so a voucher editor that never came up can be told from one that came up
    // before any save of the invoice, which would give 0.
    int invoiceSavesBeforeEditor = -1;
    WhenShown<TPaymentReceiptWnd>([&](TPaymentReceiptWnd* voucher) {
        // Counted while the voucher editor is open; after the click has returned, the order of the
        // saves could no longer be seen.
        invoiceSavesBeforeEditor = seam_->Count(5, ObjectType::kRegularInvoice);
        voucher->EAmount->setText(QString::fromStdString(FormatCurrencyValue(1250000, 2, true)));
        QTest::mouseClick(voucher->BOK, Qt::LeftButton);
    });
    {
        TBoxAnswers boxes;
        QTest::mouseClick(window->BEditPaymentReceipt, Qt::LeftButton);
    }
    EXPECT_EQ(invoiceSavesBeforeEditor, 1);
    EXPECT_EQ(window->PaymentReceiptsList->item(0, 2)->text(), Amount(125));
    TPaymentReceipt loaded;
    loaded.Id = voucherId;
    loaded.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(loaded.GetPaymentData()->Amount.GetValue(), 1250000);

    // Cancel: the voucher and its row are as they were.
    WhenShown<TPaymentReceiptWnd>([](TPaymentReceiptWnd* voucher) {
        // Two fields are changed before Cancel, so the checks below show that edits are dropped
        // and not merely that nothing was edited.
        voucher->EAmount->setText("1");
        voucher->CBPrintWithParent->click();
        QTest::mouseClick(voucher->BCancel, Qt::LeftButton);
    });
    QTest::mouseClick(window->BEditPaymentReceipt, Qt::LeftButton);
    EXPECT_EQ(stored->GetFirstKP()->GetAmount(), 1250000);
    EXPECT_EQ(window->PaymentReceiptsList->item(0, 2)->text(), Amount(125));

    // The invoice cannot be saved: no editor comes up.
    editor->validates = false;
    bool shown = false;
    QTimer* watch = WhenShown<TPaymentReceiptWnd>([&](TPaymentReceiptWnd* voucher) {
        shown = true;
        QTest::mouseClick(voucher->BCancel, Qt::LeftButton);
    });
    // The editor would run modally within the click, and the watch closes
    // it before the click returns.
    QTest::mouseClick(window->BEditPaymentReceipt, Qt::LeftButton);
    EXPECT_FALSE(shown);
    // The watch would go on polling for up to ten seconds and could catch a window of a later
    // test, writing to a local variable that no longer exists.
    delete watch;
}

TEST_F(InvoicePaymentsWnd, ACancelledVoucherEditorTakesTheNewVoucherOutAgain) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/7/2026");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored);
    seam_->Log.clear();
    WhenShown<TRemittanceWnd>(
        [](TRemittanceWnd* form) { QTest::mouseClick(form->BCancel, Qt::LeftButton); });
    QTest::mouseClick(window->BAddRemittanceForm, Qt::LeftButton);
    EXPECT_EQ(window->RemittanceFormsList->rowCount(), 0);
    // Checks the full count and not the active one: the cancelled form is taken out of the list,
    // not left there marked as deleted.
    EXPECT_EQ(stored->GetRemittanceForms()->GetCount(), 0);
    EXPECT_EQ(seam_->Count(4, ObjectType::kRemittanceForm), 0);
}

TEST_F(InvoicePaymentsWnd,
       ADeletedVoucherLeavesTheDatabaseAndTheDataFileEvenWhenTheInvoiceIsDiscarded) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/8/2026");
    AddVoucher(*invoice, kDocKP, u"KP/8/2026", 1000000, kToday, u"");
    AddVoucher(*invoice, kDocKW, u"KW/8/2026", 100000, kToday, u"");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    // The ids are noted now because the KP object leaves the invoice on deletion, and the database
    // is asked about it afterwards.
    const uint32_t kpId = stored->GetFirstKP()->Id;
    const uint32_t kwId = stored->GetFirstKW()->Id;
    // Shows that IsStored finds the voucher to begin with, so the later false results mean a
    // deletion and not a lookup that never works.
    ASSERT_TRUE(IsStored(ObjectType::kPaymentReceipt, kpId));
    // Writes the data file with both vouchers in it, as the starting point for the comparison
    // after the deletion.
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    const std::string fileBefore = DataFileBytes();
    Open(*stored);
    editor->show();

    SelectRows(window->PaymentReceiptsList, {0});
    {
        TBoxAnswers boxes({QMessageBox::No});
        QTest::mouseClick(window->BDeletePaymentReceipt, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("cannot be undone"), std::string::npos);
    }
    EXPECT_TRUE(IsStored(ObjectType::kPaymentReceipt, kpId));
    {
        TBoxAnswers boxes({QMessageBox::Yes});
        QTest::mouseClick(window->BDeletePaymentReceipt, Qt::LeftButton);
    }
    // The voucher is gone from the database while the invoice is still open and unsaved; the other
    // voucher shows that only the selected one was taken.
    EXPECT_FALSE(IsStored(ObjectType::kPaymentReceipt, kpId));
    EXPECT_TRUE(IsStored(ObjectType::kPaymentReceipt, kwId));
    ASSERT_EQ(window->PaymentReceiptsList->rowCount(), 1);
    EXPECT_EQ(window->PaymentReceiptsList->item(0, 0)->text().toStdString(), "KW/8/2026");
    // The full count drops to 1, in contrast to a stored payment, which stays in its list marked
    // as deleted until the invoice is saved.
    EXPECT_EQ(stored->GetPaymentReceipts()->GetCount(), 1);
    EXPECT_NE(DataFileBytes(), fileBefore);

    // The invoice is discarded: the deletion stands, in the file too.
    QTest::mouseClick(window->BOK, Qt::LeftButton);
    // The payments window is closed first and the editor after it. Cancelling the editor drops
    // unsaved changes of the invoice, but the voucher was deleted outside them.
    QTest::mouseClick(editor->BCancel, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(IsStored(ObjectType::kPaymentReceipt, kpId));
    EXPECT_EQ(LoadInvoice(stored->Id)->GetPaymentReceipts()->GetActiveCount(), 1);
    // Looks for the number in the raw bytes of the file. Finding the KW number in the next check
    // shows that numbers can be found there in this form, so the missing KP number means
    // something.
    EXPECT_EQ(DataFileBytes().find("KP/8/2026"), std::string::npos);
    EXPECT_NE(DataFileBytes().find("KW/8/2026"), std::string::npos);
}

// The invoice in memory was loaded with the voucher that is then deleted behind its back in the
// database, so its own save must not try to write or delete that voucher again.
TEST_F(InvoicePaymentsWnd, TheInvoiceSavedAfterADeletionStillSaves) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/9/2026");
    AddVoucher(*invoice, kDocKP, u"KP/9/2026", 1000000, kToday, u"");
    std::unique_ptr<TRegularInvoice> stored = StoreAndLoad(*invoice);
    Open(*stored);
    editor->show();
    SelectRows(window->PaymentReceiptsList, {0});
    {
        TBoxAnswers boxes({QMessageBox::Yes});
        QTest::mouseClick(window->BDeletePaymentReceipt, Qt::LeftButton);
    }
    QTest::mouseClick(window->BOK, Qt::LeftButton);
    {
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
        // The text after << is evaluated only when the check fails, and then there is at least one
        // box, so front() is not called on an empty list.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }
    EXPECT_FALSE(editor->isVisible());
    // A fresh load shows that the save did not bring the deleted voucher back.
    EXPECT_EQ(LoadInvoice(stored->Id)->GetPaymentReceipts()->GetActiveCount(), 0);
}

TEST_F(InvoicePaymentsWnd, AVoucherForANeverStoredInvoiceStoresTheInvoiceFirstOnlyAfterYes) {
    // With both automatic documents off, the single row expected at the end can only be the KW
    // made by the button.
    settings_.RemittanceAutoCreate = false;
    settings_.PaymentReceiptAutoCreate = false;
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/10/2026");
    // Opened without being stored, so both the invoice Id and the StoredId of the editor start at
    // 0.
    Open(*invoice);
    editor->show();
    seam_->Log.clear();
    {
        TBoxAnswers boxes({QMessageBox::No});
        QTest::mouseClick(window->BAddKW, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("must be saved to database beforehand"), std::string::npos);
    }
    // After No, nothing may have changed: no id, no store call in the log, and no voucher in the
    // document or in the list.
    EXPECT_EQ(invoice->Id, 0u);
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_EQ(invoice->GetPaymentReceipts()->GetCount(), 0);
    EXPECT_EQ(window->PaymentReceiptsList->rowCount(), 0);

    // The stored invoice is paid in full at its save: a KW refunds nothing
    // of it, which is asked, and proposes 0, which moves no money, so an
    // amount is typed.
    uint32_t idWhenEditorShown = 0;
    WhenShown<TPaymentReceiptWnd>([&](TPaymentReceiptWnd* voucher) {
        // Read while the voucher editor is open. A value other than 0 proves that the invoice was
        // stored before the editor came up, since the voucher has to refer to a stored invoice.
        idWhenEditorShown = invoice->Id;
        voucher->SerialNoFrame->ESerialNo->setText("KW/10/2026");
        voucher->EAmount->setText("1");
        QTest::mouseClick(voucher->BOK, Qt::LeftButton);
    });
    {
        TBoxAnswers boxes({QMessageBox::Yes});
        QTest::mouseClick(window->BAddKW, Qt::LeftButton);
        // The question about saving comes first and the one about the KW second. Further boxes are
        // allowed, but index 1 must exist before it is read.
        ASSERT_GE(boxes.texts.size(), 2u);
        EXPECT_NE(boxes.texts[1].find("is not overpaid"), std::string::npos) << boxes.texts[1];
    }
    EXPECT_NE(idWhenEditorShown, 0u);
    // The editor has to learn the new id as well as the document does.
    EXPECT_NE(editor->StoredId, 0u);
    EXPECT_TRUE(editor->Printed);
    ASSERT_EQ(window->PaymentReceiptsList->rowCount(), 1);
    TPaymentReceipt* voucher = invoice->GetFirstKW();
    ASSERT_NE(voucher, nullptr);
    ASSERT_NE(voucher->Id, 0u);
    std::unique_ptr<TRegularInvoice> loaded = LoadInvoice(invoice->Id);
    ASSERT_NE(loaded->GetFirstKW(), nullptr);
    // The ids are compared to show that the voucher in memory and the stored one are the same
    // record.
    EXPECT_EQ(loaded->GetFirstKW()->Id, voucher->Id);
    EXPECT_EQ(Utf8(loaded->GetFirstKW()->GetData()->Number.GetValue()), "KW/10/2026");
}

TEST_F(InvoicePaymentsWnd, FullPaymentKeepsTheSignOfTheAmountDue) {
    // A correction that brings the invoice to zero: 369.00 back to the buyer.
    std::unique_ptr<TRegularInvoice> original = NewInvoice(u"FV/11/2026");
    // The factory returns a pointer to the base class. release() hands the object over to a
    // pointer of the real type, which then owns it.
    auto correction = std::unique_ptr<TCrtInvoice>(
        static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
    original->FillCorrectionInvoice(*correction, true);
    correction->GetData()->Currency = 1u;
    correction->GetInvoiceData()->PaymentInfoKept = true;
    // An RR invoice made out by the purchaser: the seller of the document pays.
    auto rr = std::unique_ptr<TRRInvoice>(
        static_cast<TRRInvoice*>(CreateDataObject(ObjectType::kRRInvoice, false).release()));
    rr->GetData()->PrintedBy = static_cast<uint32_t>(kPrintedByPurchaser);
    rr->GetData()->Currency = 1u;
    rr->GetInvoiceData()->PaymentInfoKept = true;
    auto* line = static_cast<TRRInvoiceRecord*>(rr->GetRecords()->AddNew());
    line->IsNew = true;
    line->GetProduct()->Name = u"Jabłka";
    line->GetProduct()->TaxRate = 7.0;
    line->GetProduct()->CalcBy = 1u;
    line->GetProduct()->NetPrice = 1000000;
    // Called after the tax rate, CalcBy and the net price are set, as the other price is worked
    // out from them. 100.00 net at 7 percent, quantity 1, comes to 107.00, and the purchaser as
    // issuer makes it -107.00 in the table below.
    line->GetProduct()->ComputeOtherPrice();
    line->GetQuantity()->Quantity = 1.0;

    const struct {
        const char* name;
        TBasicInvoice* document;
        Money due;
    } cases[] = {{"correction", correction.get(), -3690000}, {"RR", rr.get(), -1070000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the starting amount with its sign, so that a failure in building the documents is
        // not taken for one of the window.
        ASSERT_EQ(c.document->GetPayments()->GetRemainingAmount(), c.due);
        // Done without Open: the editor is not given the document, as a full payment changes only
        // the document in memory.
        window->Document = c.document;
        window->Editor = editor.get();
        window->LoadDocument();
        window->show();
        EXPECT_EQ(window->LRemainingAmount->text(),
                  "Remaining amount: " + Amount(static_cast<double>(c.due) / 10000) + " PLN");
        QTest::mouseClick(window->BFullPayment, Qt::LeftButton);
        ASSERT_EQ(window->PaymentsList->rowCount(), 1);
        EXPECT_EQ(window->PaymentsList->item(0, 1)->text(),
                  Amount(static_cast<double>(c.due) / 10000));
        // The payment must carry the minus sign too. For the correction, -369.00 paid leaves 0,
        // while a payment of +369.00 would leave -738.00.
        EXPECT_EQ(c.document->GetPayments()->TypedItem(0)->Amount.GetValue(), c.due);
        EXPECT_EQ(c.document->GetPayments()->GetRemainingAmount(), 0);
        // The button goes off because nothing remains, not because the amount is negative: it
        // worked on the negative amount just before.
        EXPECT_FALSE(window->BFullPayment->isEnabled());
        window->hide();
        window->Document = nullptr;
    }
}

TEST_F(InvoicePaymentsWnd, APaymentAddedInTheWindowMeansNoAutomaticFullPaymentOnTheFirstSave) {
    settings_.RemittanceAutoCreate = false;
    settings_.PaymentReceiptAutoCreate = false;
    // The round without the window comes first and shows that the automatic payment does happen
    // when nothing was entered by hand.
    for (bool useWindow : {false, true}) {
        SCOPED_TRACE(useWindow ? "payment added in the window" : "window not used");
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/12/2026");
        editor->GivenObject = invoice.get();
        // The editor is shared by both rounds and still holds the id stored in the first one; 0
        // makes it treat the next invoice as new.
        editor->StoredId = 0;
        editor->SetMode(2);
        // Both rounds store an invoice in the same database, so each gets a number of its own.
        editor->SerialNoFrame->ESerialNo->setText(useWindow ? "FV/12/2026" : "FV/13/2026");
        editor->show();
        if (useWindow) {
            // Two handlers are nested: the outer one waits for the payments window opened by the
            // click on BExtras, and inside it the one for the payment window is armed just before
            // BAddPayment is clicked.
            WhenShown<TInvoicePaymentsWnd>([this](TInvoicePaymentsWnd* payments) {
                payments->PageControl->setCurrentIndex(1);
                SavePaymentWindow(QString::fromStdString(FormatCurrencyValue(1000000, 2, true)));
                QTest::mouseClick(payments->BAddPayment, Qt::LeftButton);
                QTest::mouseClick(payments->BOK, Qt::LeftButton);
            });
            QTest::mouseClick(editor->BExtras, Qt::LeftButton);
            EXPECT_TRUE(editor->PaymentsEdited);
            // The editor uses the window kept by the registry, not the one made in SetUp, so it is
            // looked up by its class name.
            auto* payments =
                dynamic_cast<TInvoicePaymentsWnd*>(FindKeptWindow("TInvoicePaymentsWnd"));
            ASSERT_NE(payments, nullptr);
            // The kept window outlives the invoice of this round, so it has to let go of the
            // document when it closes.
            EXPECT_EQ(payments->Document, nullptr);
        }
        {
            TBoxAnswers boxes;
            QTest::mouseClick(editor->BSave, Qt::LeftButton);
        }
        ASSERT_FALSE(editor->isVisible());
        std::unique_ptr<TRegularInvoice> stored = LoadInvoice(editor->StoredId);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->GetPayments()->GetActiveCount(), 1);
        // With no payment entered, the first save records the full 369.00. The 100.00 added in the
        // window stays the only payment, and the save does not top it up to the full amount.
        EXPECT_EQ(stored->GetPayments()->GetPaidAmount(), useWindow ? 1000000 : 3690000);
    }
}

}  // namespace
