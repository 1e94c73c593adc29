// A number the user typed stays when the date of issue (or the kind) is
// changed afterwards: the proposal of the numbering only fills a field that
// holds a proposal or nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "editor_fixture.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/objects/object_factory.h"
#include "model/payment_document.h"
#include "sale_document_builders.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class TypedNumber : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Settings().GridNavigationHint = false;
        // The numbering proposes the template's next number.
        settings_.SerialNoMode = 2;
    }

    // Types `text` over the field's text and presses Enter.
    static void Type(QLineEdit* field, const QString& text) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; });
    }

    // In the shown editor: the typed number survives two changes of the
    // date of issue; an emptied field gets the proposal again.
    static void ExpectTypedNumberKept(QWidget& editor, TSerialNoFrame& number, QLineEdit* date) {
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        TBoxAnswers boxes;
        Type(number.ESerialNo, "FV/77/12/2026");
        for (const char* day : {"13.12.2026", "2.1.2027"}) {
            SCOPED_TRACE(day);
            Type(date, day);
            EXPECT_EQ(number.ESerialNo->text().toStdString(), "FV/77/12/2026");
        }
        number.ESerialNo->setFocus(Qt::TabFocusReason);
        number.ESerialNo->selectAll();
        QTest::keyClick(number.ESerialNo, Qt::Key_Delete);
        Type(date, "14.12.2026");
        EXPECT_FALSE(number.ESerialNo->text().isEmpty());
        EXPECT_NE(number.ESerialNo->text().toStdString(), "FV/77/12/2026");
        EXPECT_EQ(boxes.texts, std::vector<std::string>());
    }
};

TEST_F(TypedNumber, VatInvoiceKeepsItOnADateAndAKindChange) {
    TRegularInvoiceWnd editor(TestWindowServices());
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    editor.GivenObject = invoice.get();
    editor.StoredId = 0;
    editor.SetMode(2);
    editor.show();
    ExpectTypedNumberKept(editor, *editor.SerialNoFrame, editor.IssueDateFrame->EDate);
    SaveScreenshot(&editor, "typed_number_kept");
    // A kind chosen afterwards keeps a typed number too.
    Type(editor.SerialNoFrame->ESerialNo, "FV/7/12/2026");
    const int other = editor.CBInvoiceType->currentIndex() == 0 ? 1 : 0;
    editor.CBInvoiceType->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor.CBInvoiceType,
                    other > editor.CBInvoiceType->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(editor.CBInvoiceType->currentIndex(), other);
    EXPECT_EQ(editor.SerialNoFrame->ESerialNo->text().toStdString(), "FV/7/12/2026");
}

TEST_F(TypedNumber, ReceiptKeepsIt) {
    TReceiptWnd editor(TestWindowServices());
    std::unique_ptr<TReceipt> receipt = NewReceipt(u"");
    editor.GivenObject = receipt.get();
    editor.StoredId = 0;
    editor.SetMode(2);
    editor.show();
    ExpectTypedNumberKept(editor, *editor.SerialNoFrame, editor.IssueDateFrame->EDate);
}

TEST_F(TypedNumber, CashVoucherKeepsIt) {
    TPaymentReceiptWnd editor(TestWindowServices());
    auto voucher = std::unique_ptr<TPaymentReceipt>(static_cast<TPaymentReceipt*>(
        CreateDataObject(ObjectType::kPaymentReceipt, false).release()));
    voucher->IsNew = true;
    TBasicDocumentData& data = *voucher->GetData();
    data.Kind = 11u;
    data.Currency = 1u;
    data.IssueDate = kToday;
    editor.GivenObject = voucher.get();
    editor.StoredId = 0;
    editor.SetMode(2);
    editor.show();
    ExpectTypedNumberKept(editor, *editor.SerialNoFrame, editor.IssueDateFrame->EDate);
}

}  // namespace
