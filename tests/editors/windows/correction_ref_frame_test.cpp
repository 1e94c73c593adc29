// The correction reference frame: what it shows and stores of the corrected
// invoice, and the search that offers VAT and VAT MP invoices only.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/correction_ref_frame.h"
#include "editors/date_frame_ex.h"
#include "lists/pick/invoices_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "model/correction_invoice.h"
#include "model/document_kind.h"
#include "shell/toolkit/date_frame.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// The tests load a correction's reference to the invoice it corrects into the frame, change it
// through the frame's controls and check what reaches the document. LoadFromDocument fills the
// controls and StoreToDocument writes them back, so edits go between the two calls. The search
// tests put invoices into the test database and arm WhenModalShows before the search starts,
// because the pick window is modal. A choice comes back only through OnInvoicePicked, which the
// fixture collects in picks.
class CrtFrame : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        correction.reset(
            static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
        TCrtDocumentData& data = *correction->GetCorrectedData();
        data.Number = u"FV/7/2026";
        data.IssueDate = kToday - 10;
        data.SaleDate = kToday - 12;
        // The frame gets a plain pointer and the fixture keeps ownership. The correction is
        // declared before the frame, so it is destroyed after it.
        frame.Document = correction.get();
        frame.OnInvoicePicked = [this](TCrtFrame& sender, int kind, uint32_t id) {
            EXPECT_EQ(&sender, &frame);
            picks.push_back({kind, id});
        };
    }

    // Takes the kind as the raw stored number and returns the new record's id, which a test can
    // compare with the picked one.
    uint32_t StoreKind(const std::u16string& number, uint32_t kind) {
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(number);
        invoice->GetData()->Kind = kind;
        return invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    std::unique_ptr<TCrtInvoice> correction;
    // Alone in a window of the test's services, which its pick window is
    // made with.
    TTestServicesWindow window;
    // Must stay below window: members are built in order and this initialiser uses it. Destruction
    // runs in reverse, so the frame leaves its Qt parent before the parent would delete it as a
    // child.
    TCrtFrame frame{window.Services().Clock, &window};
    std::vector<std::pair<int, uint32_t>> picks;
};

TEST_F(CrtFrame, ANumberTypedWithBlanksIsStoredWithoutThem) {
    frame.LoadFromDocument();
    EXPECT_EQ(frame.ESerialNo->text(), "FV/7/2026");
    frame.ESerialNo->setText("  FV/8/2026 \t");
    frame.StoreToDocument();
    EXPECT_EQ(Utf8(correction->GetCorrectedData()->Number.GetValue()), "FV/8/2026");
    EXPECT_EQ(correction->GetCorrectedData()->IssueDate.GetValue(), kToday - 10);
    EXPECT_EQ(correction->GetCorrectedData()->SaleDate.GetValue(), kToday - 12);
}

TEST_F(CrtFrame, AContinuousSaleShowsTheMonthAndTheFlagIsStoredFromTheFrame) {
    correction->GetCorrectedData()->ContinuousSale = true;
    frame.LoadFromDocument();
    EXPECT_TRUE(frame.DateOfSaleFrame->Continuous);
    EXPECT_EQ(frame.DateOfSaleFrame->EDate->text(), DateToStrEx(kToday - 12, true));
    EXPECT_EQ(frame.DateOfSaleFrame->EDate->text().right(4), "2026");

    frame.DateOfSaleFrame->SetContinuous(false);
    frame.StoreToDocument();
    EXPECT_FALSE(correction->GetCorrectedData()->ContinuousSale.GetValue());
    // The field showed the month only, yet the exact day has to survive the change of the flag.
    EXPECT_EQ(correction->GetCorrectedData()->SaleDate.GetValue(), kToday - 12);
    frame.DateOfSaleFrame->SetContinuous(true);
    frame.StoreToDocument();
    EXPECT_TRUE(correction->GetCorrectedData()->ContinuousSale.GetValue());
}

TEST_F(CrtFrame, CancelInThePickWindowChangesNothing) {
    StoreKind(u"FV/1/2026", 1);
    frame.LoadFromDocument();
    window.show();
    bool shown = false;
    WhenModalShows([&](QWidget* modal) {
        auto* pick = dynamic_cast<TInvoicesPickWnd*>(modal);
        ASSERT_NE(pick, nullptr);
        shown = true;
        // A row is selected first, so Cancel is tried while there is something that could be
        // reported.
        pick->SelectResultFrame->SelectIndex(0);
        pick->BCancel->click();
    });
    QTest::mouseClick(frame.SBSearch, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(frame.ESerialNo->text(), "FV/7/2026");
    EXPECT_EQ(Utf8(correction->GetCorrectedData()->Number.GetValue()), "FV/7/2026");
}

TEST_F(CrtFrame, OnlyVatAndVatMpInvoicesAreOfferedAndThePickReportsKindAndId) {
    StoreKind(u"FV/1/2026", 1);
    const uint32_t vatMp = StoreKind(u"FVMP/1/2026", 2);
    StoreKind(u"PRO/1/2026", 6);
    StoreKind(u"FW/1/2026", 8);
    window.show();
    // No real row count is -1, so the check for 2 also fails if the handler never gets as far as
    // counting.
    int rows = -1;
    WhenModalShows([&](QWidget* modal) {
        auto* pick = dynamic_cast<TInvoicesPickWnd*>(modal);
        ASSERT_NE(pick, nullptr);
        for (const TDocumentKind kind : kAllDocumentKinds)
            EXPECT_EQ(pick->DocumentKinds.Contains(StoredKind(kind)),
                      kind == kDocVat || kind == kDocVatMp)
                << testing::PrintToString(kind);
        rows = pick->SelectResultFrame->GetRowCount();
        pick->SelectResultFrame->SelectId(vatMp);
        pick->SelectResultFrame->SelectionChanged();
        pick->BPick->click();
    });
    QTest::mouseClick(frame.SBSearch, Qt::LeftButton);
    // Four invoices were stored; kinds 1 and 2 pass the filter, 6 and 8 do not.
    EXPECT_EQ(rows, 2);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].first, 2);
    EXPECT_EQ(picks[0].second, vatMp);
    // The frame itself leaves the reference to the editor.
    EXPECT_EQ(Utf8(correction->GetCorrectedData()->Number.GetValue()), "FV/7/2026");
}

TEST_F(CrtFrame, WithoutAnOwnerTheSearchOpensNothing) {
    frame.OnInvoicePicked = nullptr;
    window.show();
    bool shown = false;
    WhenModalShows([&](QWidget* modal) {
        shown = true;
        // If a window did open, rejecting it lets the test fail instead of hanging in the modal
        // loop.
        static_cast<QDialog*>(modal)->reject();
    });
    frame.SBSearchClick();
    EXPECT_FALSE(shown);
}

}  // namespace
