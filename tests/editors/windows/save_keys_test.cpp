// Every editor saves from the keyboard: Ctrl+S and Ctrl+Enter press its save
// button from wherever the focus is, after the field being typed in has
// taken its text, and the button's tooltip names the keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/daily_report_wnd.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/rr_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/objects/object_factory.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/payment_document.h"
#include "sale_document_builders.h"
#include "shell/settings/my_settings.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

struct TSaveKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

constexpr TSaveKey kSaveKeys[] = {
    {"Ctrl+S", Qt::Key_S, Qt::ControlModifier},
    {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier},
    {"Ctrl+Enter on the keypad", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
};

class SaveKeys : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Settings().GridNavigationHint = false;
    }

    // Opens `editor` on its given document (mode 2), types `number` into
    // the number field without leaving it and presses the key on the
    // focused control: the editor saved and closed with the typed number.
    template <typename TWnd>
    void ExpectSavedByKey(TWnd& editor, QPushButton* save, const TSaveKey& key,
                          const std::u16string& number,
                          const std::function<std::u16string(uint32_t)>& storedNumber) {
        SCOPED_TRACE(key.name);
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.show();
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        EXPECT_NE(save->toolTip().indexOf("Ctrl+S"), -1) << save->toolTip().toStdString();
        EXPECT_NE(save->toolTip().indexOf("Ctrl+Enter"), -1) << save->toolTip().toStdString();
        QLineEdit* field = editor.SerialNoFrame->ESerialNo;
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdU16String(number));
        {
            TBoxAnswers boxes;
            QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
            WaitUntil([&] { return !editor.isVisible(); });
        }
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        ASSERT_NE(editor.StoredId, 0u);
        EXPECT_EQ(Utf8(storedNumber(editor.StoredId)), Utf8(number));
    }

    template <typename TDocument>
    static std::function<std::u16string(uint32_t)> NumberOf(TObjectTypeCode type) {
        return [type](uint32_t id) {
            std::unique_ptr<TDocument> stored = MakeDocument<TDocument>(type);
            stored->Id = id;
            stored->LoadFrom(TestDatabase().Server(), 0);
            return stored->GetData()->Number.GetValue();
        };
    }
};

TEST_F(SaveKeys, VatInvoice) {
    int n = 0;
    for (const TSaveKey& key : kSaveKeys) {
        TRegularInvoiceWnd editor(TestWindowServices());
        const std::u16string number = u"FV/" + std::u16string(1, u'1' + n++) + u"/2026";
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/99/2026");
        editor.GivenObject = invoice.get();
        ExpectSavedByKey(editor, editor.BSave, key, number,
                         NumberOf<TRegularInvoice>(invoice->TypeId));
    }
}

TEST_F(SaveKeys, ReceiptRrInvoiceAndDailyReport) {
    {
        TReceiptWnd editor(TestWindowServices());
        std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/99/2026");
        editor.GivenObject = receipt.get();
        ExpectSavedByKey(editor, editor.BSave, kSaveKeys[0], u"PA/1/2026",
                         NumberOf<TReceipt>(receipt->TypeId));
    }
    {
        TRRInvoiceWnd editor(TestWindowServices());
        std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/99/2026");
        editor.GivenObject = invoice.get();
        ExpectSavedByKey(editor, editor.BSave, kSaveKeys[1], u"RR/1/2026",
                         NumberOf<TRRInvoice>(invoice->TypeId));
    }
    {
        TDailyReportWnd editor(TestWindowServices());
        std::unique_ptr<TDailyReport> report = NewReport(u"ZS/99/2026");
        editor.GivenObject = report.get();
        ExpectSavedByKey(editor, editor.BSave, kSaveKeys[0], u"ZS/1/2026",
                         NumberOf<TDailyReport>(report->TypeId));
    }
}

TEST_F(SaveKeys, CashVoucher) {
    TPaymentReceiptWnd editor(TestWindowServices());
    auto voucher = std::unique_ptr<TPaymentReceipt>(static_cast<TPaymentReceipt*>(
        CreateDataObject(ObjectType::kPaymentReceipt, false).release()));
    voucher->IsNew = true;
    TBasicDocumentData& data = *voucher->GetData();
    data.Kind = 11u;
    data.Number = u"KP/99/2026";
    data.Currency = 1u;
    data.IssueDate = kToday;
    TPaymentDocumentData& payment = *voucher->GetPaymentData();
    payment.RemitterFromInvoice = false;
    payment.RecipientFromInvoice = false;
    payment.AmountFromInvoice = false;
    payment.Remitter = u"Sklep Pod Lipą, Rynek 1, Kraków";
    payment.Recipient = u"Hurtownia Zenit, ul. Długa 5, Warszawa";
    payment.Amount = 1234500;
    editor.GivenObject = voucher.get();
    ExpectSavedByKey(editor, editor.BOK, kSaveKeys[0], u"KP/1/2026", [](uint32_t id) {
        TPaymentReceipt stored;
        stored.Id = id;
        stored.LoadFrom(TestDatabase().Server(), 0);
        return stored.GetData()->Number.GetValue();
    });
}

// A save that is refused leaves the window open with the focus back where
// the user was typing.
TEST_F(SaveKeys, ARefusedSaveKeepsTheWindowAndTheFocus) {
    TRegularInvoiceWnd editor(TestWindowServices());
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/99/2026");
    editor.GivenObject = invoice.get();
    editor.StoredId = 0;
    editor.SetMode(2);
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QLineEdit* field = editor.SerialNoFrame->ESerialNo;
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    {
        TBoxAnswers boxes;
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        WaitUntil([&] { return !boxes.texts.empty(); });
        EXPECT_EQ(boxes.texts, std::vector<std::string>{
                                   "You cannot save a document without a sequential number."});
    }
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.StoredId, 0u);
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(editor.focusWidget(), field);
    SaveScreenshot(&editor, "save_keys_refused");
}

// After a question about a field is answered No, the cursor is in that
// field, wherever the save was pressed from: what the user types next
// corrects it.
TEST_F(SaveKeys, AfterNoToAQuestionAboutAFieldTheCursorIsInThatField) {
    StoreInvoice(u"FV/5/12/2026");
    const struct {
        const char* what;
        std::function<void(TRegularInvoice&, TRegularInvoiceWnd&)> spoil;
        std::function<QWidget*(TRegularInvoiceWnd&)> field;
    } table[] = {
        {"the number another invoice bears",
         [](TRegularInvoice&, TRegularInvoiceWnd& editor) {
             editor.SerialNoFrame->ESerialNo->setText("FV/5/12/2026");
         },
         [](TRegularInvoiceWnd& editor) { return editor.SerialNoFrame->ESerialNo; }},
        {"a purchaser's VAT ID that seems wrong",
         [](TRegularInvoice& invoice, TRegularInvoiceWnd& editor) {
             invoice.GetRecipient()->VatId = u"1234567890";
             editor.PurchaserFrame->ENIP->setText("1234567890");
         },
         [](TRegularInvoiceWnd& editor) { return editor.PurchaserFrame->ENIP; }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        TRegularInvoiceWnd editor(TestWindowServices());
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/6/12/2026");
        editor.GivenObject = invoice.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        row.spoil(*invoice, editor);
        editor.show();
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.ProductsGridFrame->List->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(editor.ProductsGridFrame->isAncestorOf(QApplication::focusWidget()));
        {
            TBoxAnswers boxes({QMessageBox::No});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            WaitUntil([&] { return !boxes.texts.empty(); });
            EXPECT_EQ(boxes.texts.size(), 1u);
        }
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.StoredId, 0u);
        EXPECT_EQ(editor.focusWidget(), row.field(editor));
        // Selected: what is typed next replaces the doubtful value.
        if (auto* box = qobject_cast<QLineEdit*>(row.field(editor))) {
            EXPECT_EQ(box->selectedText(), box->text());
        }
    }
}

}  // namespace
