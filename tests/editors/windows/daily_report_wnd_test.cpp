// The daily report editor driven as a user drives it: the date of issue
// carrying the VAT date, the report type buttons, the seller window and when
// its data become the settings' default seller, the checks without a tax-id
// question, the product list, the hidden Payments button, and a whole new
// report from the new-document service to the stored record.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dictionary_recorder.h"
#include "editor_fixture.h"
#include "editors/daily_report_wnd.h"
#include "editors/editors_registration.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "masterdata/seller_frame.h"
#include "masterdata/seller_wnd.h"
#include "model/customer.h"
#include "model/daily_report.h"
#include "sale_document_builders.h"
#include "shell/services/sale_documents.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "support/window_services.h"
#include "tab_walk.h"
#include "windows/gui_test_support.h"

namespace {

using TRecordingReportWnd = TDictionaryRecorder<TDailyReportWnd>;

// The tests put a report into the editor, work its controls and check the report, the settings or
// the database afterwards. Open loads a report into the fixture's editor, ValidateObject carries
// the controls back into it, and BSave or BCancel ends the editing. The editor is wrapped in a
// recorder, so what it sends to the dictionaries can be read from the test. Modal windows and
// message boxes block the click that opens them, so their handlers and answers are set up
// beforehand. The last but one test leaves the fixture's editor aside and lets the new-document
// service open its own window.
class DailyReportWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TRecordingReportWnd>();
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, so it does not outlive what
        // EditorTest set up for it.
        editor.reset();
        EditorTest::TearDown();
    }

    // The editor works on the caller's report itself, not on a copy, which is why the tests read
    // results straight from their own object. The number is set last, so the field holds the
    // report's number whatever SetMode put there.
    void Open(TDailyReport& report) {
        editor->GivenObject = &report;
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(report.GetData()->Number.GetValue()));
    }

    // Clicks BIssuer; in the seller window the name is retyped, the
    // make-default box set and the window closed with OK or Cancel.
    void EditSeller(const QString& name, bool makeDefault, bool ok) {
        bool seen = false;
        WhenModalShows([&](QWidget* window) {
            auto* seller = dynamic_cast<TSellerWnd*>(window);
            if (seller == nullptr)
                return;
            seen = true;
            seller->SellerFrame->EName->setText(name);
            seller->CBMakeDefault->setChecked(makeDefault);
            QTest::mouseClick(ok ? seller->BOK : seller->BCancel, Qt::LeftButton);
        });
        QTest::mouseClick(editor->BIssuer, Qt::LeftButton);
        // The assertion fails when no seller window appeared. It leaves only this helper, so the
        // calling test still runs on to its own checks.
        ASSERT_TRUE(seen);
    }

    std::unique_ptr<TRecordingReportWnd> editor;
};

TEST_F(DailyReportWnd, TheIssueDateMovesTheVatDateLoadingDoesNot) {
    std::unique_ptr<TDailyReport> report = NewReport(u"ZS/1/2026");
    // Ten days apart from the date of issue, so a load that set off the carrying over would show
    // up as kToday here.
    report->GetInvoiceData()->VatDate = kToday - 10;
    Open(*report);
    ASSERT_TRUE(editor->ValidateObject(false));
    EXPECT_EQ(report->GetInvoiceData()->VatDate.GetValue(), kToday - 10);
    EXPECT_EQ(report->GetData()->IssueDate.GetValue(), kToday);

    // The fraction stands for part of a day. Both stored dates must come out as the whole day
    // kToday + 1.
    editor->IssueDateFrame->SetDate(kToday + 1 + 0.4);
    editor->IssueDateFrame->OnChange(*editor->IssueDateFrame);
    EXPECT_EQ(report->GetInvoiceData()->VatDate.GetValue(), kToday + 1);
    EXPECT_EQ(report->GetData()->IssueDate.GetValue(), kToday + 1);
}

TEST_F(DailyReportWnd, TheReportTypeChecksItsButtonAnOddOneNeitherAndIsSavedAsSummary) {
    const struct {
        uint32_t stored;
        bool detailed;
        bool summary;
        uint32_t written;
    } table[] = {
        {1, true, false, 1}, {2, false, true, 2}, {0, false, false, 2}, {7, false, false, 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.stored);
        std::unique_ptr<TDailyReport> report = NewReport(u"ZS/2/2026");
        report->GetReportData()->ReportType = row.stored;
        // One editor serves all the rows, so the row with 0 also proves that loading clears the
        // RBSummary left checked by the row before.
        Open(*report);
        EXPECT_EQ(editor->RBDetailed->isChecked(), row.detailed);
        EXPECT_EQ(editor->RBSummary->isChecked(), row.summary);
        ASSERT_TRUE(editor->ValidateObject(false));
        EXPECT_EQ(report->GetReportData()->ReportType.GetValue(), row.written);
    }
    // The buttons still exclude each other after a load that cleared both.
    editor->RBDetailed->click();
    editor->RBSummary->click();
    EXPECT_FALSE(editor->RBDetailed->isChecked());
}

TEST_F(DailyReportWnd, AnEditedSellerOfADiscardedReportLeavesTheSettingsAlone) {
    for (bool makeDefault : {false, true}) {
        SCOPED_TRACE(makeDefault);
        std::unique_ptr<TDailyReport> report = NewReport(u"ZS/3/2026");
        Open(*report);
        editor->show();
        EditSeller("Bar Mleczny Zenit", makeDefault, true);
        EXPECT_TRUE(editor->SellerEdited);
        // The seller's new name reaches the report as soon as the seller window closes with OK;
        // the settings are a separate step that a discarded report never gets to.
        EXPECT_EQ(Utf8(report->GetIssuer()->Name.GetValue()), "Bar Mleczny Zenit");
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BCancel, Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(settings_.Name, "Hurtownia Zenit");
        EXPECT_EQ(report->Id, 0u);
    }
}

TEST_F(DailyReportWnd, ASavedReportMakesItsSellerTheDefaultOnlyWhenThatWasTicked) {
    for (bool makeDefault : {false, true}) {
        SCOPED_TRACE(makeDefault);
        // Each pass starts from the same default seller, so neither depends on what the other
        // saved.
        settings_.Name = "Hurtownia Zenit";
        // Both passes really store their report, so each has its own number.
        std::unique_ptr<TDailyReport> report = NewReport(makeDefault ? u"ZS/4/2026" : u"ZS/5/2026");
        Open(*report);
        editor->show();
        EditSeller("Bar Mleczny Zenit", makeDefault, true);
        EXPECT_EQ(settings_.Name, "Hurtownia Zenit");  // not before the save
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_NE(report->Id, 0u);
        EXPECT_EQ(settings_.Name, makeDefault ? "Bar Mleczny Zenit" : "Hurtownia Zenit");
    }
}

TEST_F(DailyReportWnd, TheSellerWindowCancelledChangesNothing) {
    std::unique_ptr<TDailyReport> report = NewReport(u"ZS/6/2026");
    Open(*report);
    editor->show();
    // The make-default box is ticked on purpose: Cancel must drop it together with the new name.
    EditSeller("Inna nazwa", true, false);
    EXPECT_FALSE(editor->SellerEdited);
    EXPECT_EQ(Utf8(report->GetIssuer()->Name.GetValue()), "Hurtownia Zenit");
}

TEST_F(DailyReportWnd, TheChecksAreNumberSellerLinesWithoutATaxIdQuestion) {
    std::unique_ptr<TDailyReport> report = NewReport(u"ZS/7/2026");
    report->GetIssuer()->Address = u"";
    report->GetIssuer()->VatId = u"1234567890";  // not a valid one
    static_cast<TDailyRecord*>(report->GetRecords()->GetActiveItem(1))->GetProduct()->Name = u"";
    Open(*report);
    {
        TBoxAnswers boxes;
        EXPECT_TRUE(editor->ValidateObject(true));
        // The default answers let the check go on, so both questions appear, in this order. The
        // wrong tax id adds no third one.
        EXPECT_EQ(boxes.texts,
                  (std::vector<std::string>{
                      "Seller's data lack: address. Continue anyway?",
                      "Required data are missing in the list of products: line 2: name. "
                      "Continue anyway?"}));
    }
    {
        // No to the seller question ends the check at once, so the question about the products is
        // not reached and one text is recorded.
        TBoxAnswers boxes({QMessageBox::No});
        EXPECT_FALSE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    // With output requested the missing address is no longer a question but a refusal: the text
    // loses "Continue anyway?" and the check fails whatever the answer.
    editor->OutputRequested = true;
    {
        TBoxAnswers boxes;
        EXPECT_FALSE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Seller's data lack: address."}));
    }
    ExpectMissingNumberRefused(*editor);
}

TEST_F(DailyReportWnd, OnlyTheNamedProductsGoToTheirList) {
    for (uint32_t discountType : {0u, 3u}) {
        SCOPED_TRACE(discountType);
        std::unique_ptr<TDailyReport> report = NewReport(u"ZS/8/2026");
        report->GetInvoiceData()->DiscountType = discountType;
        // The second line loses its name, which leaves one product to be recorded.
        static_cast<TDailyRecord*>(report->GetRecords()->GetActiveItem(1))->GetProduct()->Name =
            u"";
        Open(*report);
        // The recorder keeps its entries between passes; without clearing, the second pass would
        // count the first one's product too.
        editor->saved.clear();
        editor->AutoSaveToDictionaries();
        EXPECT_TRUE(editor->Of(ObjectType::kCustomer).empty());
        const auto products = editor->Of(ObjectType::kProduct);
        ASSERT_EQ(products.size(), 1u);
        for (uint32_t column : {462u, 463u, 464u, 466u, 467u, 468u, 469u, 470u})
            EXPECT_TRUE(products[0].columns.Contains(column)) << column;
        // Column 465 goes along only when the document's discount type is 3; the other eight are
        // sent in both passes.
        EXPECT_EQ(products[0].columns.Contains(465), discountType == 3);
    }
}

TEST_F(DailyReportWnd, ThePaymentsButtonIsNeverShown) {
    std::unique_ptr<TDailyReport> report = NewReport(u"ZS/9/2026");
    Open(*report);
    // A child of a hidden window is never visible in Qt, so without showing the editor the checks
    // below would pass for any button.
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    EXPECT_FALSE(editor->BExtras->isVisible());
    // Loading the controls again in a window already shown must not bring the button back.
    editor->LoadControls(false);
    EXPECT_FALSE(editor->BExtras->isVisible());
    EXPECT_FALSE(editor->DuplicateFrame->isVisible());
}

TEST_F(DailyReportWnd, ANetCalculationModeReachesTheLines) {
    std::unique_ptr<TDailyReport> report = NewReport(u"ZS/10/2026");
    Open(*report);
    // The mode is chosen once for the document, but the basis is kept in every line's product, so
    // each active line is checked.
    editor->ApplyCalculationMode(kCalcNet);
    for (int32_t i = 0; i < report->GetRecords()->GetActiveCount(); ++i)
        EXPECT_EQ(static_cast<TDailyRecord*>(report->GetRecords()->GetActiveItem(i))
                      ->GetProduct()
                      ->CalcBy.GetValue(),
                  kBasisNet);
}

TEST_F(DailyReportWnd, ANewReportFromTheServiceIsWrittenSavedAndReadBack) {
    // The service creates the window itself, so the editors have to be registered before
    // NewSaleDocument is called.
    RegisterEditorWindows();
    // Set inside the handler while the window is open; after the service returns it is only
    // compared with null, not followed.
    TDailyReportWnd* shown = nullptr;
    WhenModalShows([&](QWidget* window) {
        shown = dynamic_cast<TDailyReportWnd*>(window);
        if (shown == nullptr)
            return;
        shown->SerialNoFrame->ESerialNo->setText("ZS/77/2026");
        shown->DateOfSaleFrame->SetDate(kToday - 1);
        shown->RBSummary->click();
        auto* report = static_cast<TDailyReport*>(shown->GetDocument());
        auto* line = static_cast<TDailyRecord*>(report->GetRecords()->GetActiveItem(0));
        line->GetProduct()->Name = u"Obiad dnia";
        line->GetProduct()->Unit = u"szt.";
        line->GetProduct()->TaxRate = 8.0;
        line->GetProduct()->CalcBy = 2u;
        // Money is kept in ten-thousandths: 24.50 is 245000, and 12 of them make the 2940000
        // expected at the end.
        line->GetProduct()->GrossPrice = 245000;  // 24.50
        // Derives the other price from the one just given, so the tax rate, the basis and the
        // gross price have to be set before it.
        line->GetProduct()->ComputeOtherPrice();
        line->GetQuantity()->Quantity = 12.0;
        // The line was filled in the model directly, so the grid is rebuilt to match it before the
        // save.
        shown->ProductsGridFrame->Rebuild();
        SaveScreenshot(shown, "daily_report_wnd_new");
        TBoxAnswers boxes;
        QTest::mouseClick(shown->BSave, Qt::LeftButton);
    });
    int kind = 10;
    const uint32_t id =
        NewSaleDocument(TestWindowServices(), kind, false, nullptr, nullptr, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(id, 0u);
    // A fresh object is loaded by the returned id, so the checks below read what the database
    // holds and not what the window had in memory.
    auto stored = std::unique_ptr<TDailyReport>(
        static_cast<TDailyReport*>(CreateDataObject(ObjectType::kDailyReport, false).release()));
    stored->Id = id;
    stored->LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(Utf8(stored->GetData()->Number.GetValue()), "ZS/77/2026");
    EXPECT_EQ(stored->GetReportType(), 2u);
    EXPECT_EQ(stored->GetDateOfSale(), kToday - 1);
    ASSERT_EQ(stored->GetRecords()->GetActiveCount(), 1);
    // 12 x 24.50 gross at 8 %: 294.00 gross.
    EXPECT_EQ(stored->GetGrossValue(), 2940000);
}

// Tab alone goes through the whole window the way it reads, area by area,
// reaches every control once and keeps the focus where it can be seen.
TEST_F(DailyReportWnd, TabGoesThroughEveryControlOnceInReadingOrder) {
    Settings().GridNavigationHint = false;
    std::unique_ptr<TDailyReport> document = NewReport(u"ZS/11/2026");
    Open(*document);
    // The walk starts in the number field and expects the three named areas in this order.
    ExpectReadingOrder(editor.get(), editor->SerialNoFrame->ESerialNo,
                       {"GBParameters", "GBItems", "ActionPanel"});
}

}  // namespace
