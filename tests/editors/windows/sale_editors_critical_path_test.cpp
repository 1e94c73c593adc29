// The path that must never lose or half-store a document, through each of
// the receipt, daily report and RR invoice editors: another stored document
// of the kind bears the number, the user agrees to replace it, and the store
// refuses the insert. Nothing may change: the window stays open with the
// error shown, the other document and the data file are as they were, no
// deletion is asked for, and the automatic payment objects are taken out of
// the edited document again. Once the store answers, the same window saves.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/daily_report_wnd.h"
#include "editors/receipt_wnd.h"
#include "editors/rr_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "sale_document_builders.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/document_editors.h"
#include "support/test_database.h"
#include "support/window_services.h"

namespace {

class SaleEditorsCriticalPath : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        settings_.CashAutoPaid = true;
        settings_.TransferAutoPaid = true;
        settings_.PaidInCashAutoPaid = true;
    }

    // `make` builds a document of the editor's kind with the number.
    template <typename TWnd, typename TDocument>
    void Run(const std::function<std::unique_ptr<TDocument>(const std::u16string&)>& make,
             const std::u16string& number) {
        std::unique_ptr<TDocument> other = make(number);
        const uint32_t otherId =
            other->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
        ASSERT_TRUE(SaveData(TestWindowServices(), true));
        const std::string fileBefore = DataFileBytes();
        ASSERT_FALSE(fileBefore.empty());
        const Money otherGross = other->GetGrossValue();

        TWnd editor(TestWindowServices());
        std::unique_ptr<TDocument> document = make(number);
        const int remittances = Live(document->GetRemittanceForms());
        const int payments = Live(document->GetPayments());
        const int receipts = Live(document->GetPaymentReceipts());
        editor.GivenObject = document.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.SerialNoFrame->ESerialNo->setText(QString::fromStdU16String(number));
        editor.show();
        seam_->Log.clear();
        seam_->FailCreate = true;
        {
            TBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
            QTest::mouseClick(editor.BSave, Qt::LeftButton);
            ASSERT_EQ(boxes.texts.size(), 2u);
            EXPECT_NE(boxes.texts[0].find(Utf8(number)), std::string::npos) << boxes.texts[0];
            EXPECT_EQ(boxes.texts[1], "The store refused the document.");
        }
        EXPECT_EQ(seam_->Service(15).size(), 1u);
        EXPECT_GE(seam_->Count(4), 1);
        EXPECT_TRUE(seam_->Service(6).empty());
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.StoredId, 0u);
        EXPECT_EQ(document->Id, 0u);
        EXPECT_EQ(Live(document->GetRemittanceForms()), remittances);
        EXPECT_EQ(Live(document->GetPayments()), payments);
        EXPECT_EQ(Live(document->GetPaymentReceipts()), receipts);

        std::unique_ptr<TDocument> still = MakeDocument<TDocument>(other->TypeId);
        still->Id = otherId;
        still->LoadFrom(client->RequiredServer(), 0);
        EXPECT_EQ(still->GetData()->Number.GetValue(), number);
        EXPECT_EQ(still->GetGrossValue(), otherGross);
        EXPECT_EQ(DataFileBytes(), fileBefore);

        seam_->FailCreate = false;
        {
            TBoxAnswers boxes({QMessageBox::Yes});
            QTest::mouseClick(editor.BSave, Qt::LeftButton);
        }
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_NE(editor.StoredId, 0u);
        // The replaced document is gone, after the new one was stored.
        ASSERT_EQ(seam_->Service(6).size(), 1u);
        EXPECT_EQ(seam_->Service(6)[0]->GetInteger("referentialdocumentid"),
                  static_cast<int>(editor.StoredId));
    }
};

TEST_F(SaleEditorsCriticalPath, Receipt) {
    Run<TReceiptWnd, TReceipt>(NewReceipt, u"PA/7/2026");
}

TEST_F(SaleEditorsCriticalPath, DailyReport) {
    Run<TDailyReportWnd, TDailyReport>(NewReport, u"ZS/7/2026");
}

TEST_F(SaleEditorsCriticalPath, RRInvoice) {
    Run<TRRInvoiceWnd, TRRInvoice>(NewRRInvoice, u"RR/7/2026");
}

}  // namespace
