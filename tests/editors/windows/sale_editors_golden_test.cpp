// A receipt, a daily report and an RR invoice written through their editors,
// saved, read back from the store, and printed: the markup equals the
// reviewed printout of that kind under tests/layout/golden, which the
// layout tests also render and compare as pages.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/daily_report_wnd.h"
#include "editors/editors_registration.h"
#include "editors/option_frames.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/rr_dialogs.h"
#include "editors/rr_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/canonical_text.h"
#include "framework/core/number_conventions.h"
#include "layout/invoice_script.h"
#include "model/daily_report.h"
#include "model/money_arithmetic.h"
#include "model/receipt.h"
#include "model/rr_invoice.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "sale_document_builders.h"
#include "shell/settings/kept_content.h"
#include "shell/toolkit/date_frame.h"
#include "support/test_database.h"
#include "support/test_paths.h"
#include "support/window_services.h"
#include "ui_funds_wnd.h"
#include "ui_rr_advanced_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// Number forms of the active language with a decimal comma in the user
// locale, as the printouts of the golden files were made.
class TLanguageNumbers : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }
};

// One line as the golden documents have it: rate, net and gross unit
// prices, price base, quantity, name, unit.
struct TLine {
    double rate;
    Money net;
    Money gross;
    uint32_t basis;
    double quantity;
    const char16_t* name;
    const char16_t* unit;
};

template <typename TRecord>
TRecord& AddLine(TBasicObjectList& list, const TLine& input) {
    auto* line = static_cast<TRecord*>(list.AddNew());
    line->IsNew = true;
    TProduct& product = *line->GetProduct();
    product.Name = input.name;
    product.Unit = input.unit;
    product.TaxRate = input.rate;
    product.NetPrice = input.net;
    product.GrossPrice = input.gross;
    product.CalcBy = input.basis;
    product.PriceDecimals = 2;
    line->GetQuantity()->Quantity = input.quantity;
    return *line;
}

class SaleEditorsGolden : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        LoadPolishDocumentLanguage();
        SetNumberConventions(&numbers_);
        // The printouts were made with the program's defaults and Kraków as
        // the place of issue; no payment objects come with a save.
        golden_.Place = "Kraków";
        SetSettings(&golden_);
        // The zloty with its sign and names, as the currencies dictionary
        // holds it.
        auto zloty = MakeDocument<TCurrency>(ObjectType::kCurrency);
        zloty->Id = 1;
        zloty->LoadFrom(client->RequiredServer(), 0);
        zloty->Sign = u"zł";
        zloty->NamePl = u"złoty";
        zloty->NamePlPlural24 = u"złote";
        zloty->NamePlPlural59 = u"złotych";
        zloty->NameEn = u"zloty";
        TSmartColsRange all;
        all.Include(0);
        zloty->SetChangedColumns(all);
        zloty->SaveWithChildren(TestDatabase().Client(), true, std::nullopt);
    }

    // The head every golden document has: the kind's number typed, Polish,
    // the zloty, issued on the fixture's day.
    template <typename TDocument>
    std::unique_ptr<TDocument> NewDocument(TObjectTypeCode type) {
        auto document = MakeDocument<TDocument>(type);
        document->GetData()->Language = static_cast<uint32_t>(translation::kLangPolish);
        document->GetData()->Currency = 1u;
        // What a new document keeps of the settings: the place of issue
        // among it, which the stored document then prints.
        KeepSettingsContent(*document, Settings());
        return document;
    }

    // Opens the editor on the document, types the date of issue, lets
    // `edit` do the rest, types the number (which a new date proposes
    // anew), saves with Yes to every question; the
    // stored document read back.
    template <typename TWnd, typename TDocument>
    std::unique_ptr<TDocument> WriteAndSave(TDocument& document, const QString& number,
                                            const std::function<void(TWnd&)>& edit) {
        TWnd editor(TestWindowServices());
        editor.GivenObject = &document;
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.show();
        editor.IssueDateFrame->SetDate(kToday);
        editor.IssueDateFrame->OnChange(*editor.IssueDateFrame);
        edit(editor);
        editor.SerialNoFrame->ESerialNo->setText(number);
        {
            TBoxAnswers boxes;
            QTest::mouseClick(editor.BSave, Qt::LeftButton);
        }
        EXPECT_FALSE(editor.isVisible());
        auto stored = MakeDocument<TDocument>(document.TypeId);
        stored->Id = editor.StoredId;
        stored->LoadFrom(client->RequiredServer(), 0);
        return stored;
    }

    static std::string GoldenText(const std::string& name) {
        const std::filesystem::path path =
            std::filesystem::path(ZELMORA_SOURCE_DIR) / "tests/layout/golden" / name;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream golden;
        golden << in.rdbuf();
        return golden.str();
    }

    // The date the golden printout shows after `label` (dd-mm-yyyy): the
    // layout tests that made the file defaulted the date of sale to their
    // own fixed today, not the day of this fixture, so the editor is given
    // the date the file shows.
    static TDateTime GoldenDate(const std::string& name, const std::string& label) {
        const std::string text = GoldenText(name);
        const size_t at = text.find(label);
        if (at == std::string::npos || at + label.size() + 10 > text.size())
            return 0;
        const std::string date = text.substr(at + label.size(), 10);
        return ISOTextToDate(date.substr(6, 4) + "-" + date.substr(3, 2) + "-" + date.substr(0, 2));
    }

    // The printout's markup against the golden file of the layout tests,
    // written with the currencies of the test's database.
    static void ExpectGoldenMarkup(TBasicInvoice& document, const std::string& name) {
        TInvoiceScript script(A4Sheet(), TestDatabase().Server());
        script.Document = &document;
        script.PrintMode = 1;
        script.ApplySettings(Settings());
        TMarkupLines lines;
        script.Make(lines);
        std::string markup;
        for (const std::string& line : lines)
            markup += line + "\r\n";
        const std::string golden = GoldenText(name);
        ASSERT_FALSE(golden.empty()) << name;
        EXPECT_EQ(markup, golden) << name;
    }

    TMySettings golden_;
    TLanguageNumbers numbers_;
};

TEST_F(SaleEditorsGolden, AReceiptWithAPerItemDiscount) {
    auto receipt = NewDocument<TReceipt>(ObjectType::kReceipt);
    receipt->GetInvoiceData()->DiscountType = kDiscountProduct;
    AddLine<TReceiptRecord>(*receipt->GetRecords(),
                            {23, 0, 499900, kBasisGross, 3.0, u"Kubek <ceramiczny>", u"szt."})
        .SetDiscount(0.1);
    AddLine<TReceiptRecord>(*receipt->GetRecords(),
                            {5, 0, 123456, kBasisGross, 2.5, u"Kawa & herbata", u"kg"})
        .GetProduct()
        ->PriceDecimals = 4;
    std::unique_ptr<TReceipt> stored = WriteAndSave<TReceiptWnd, TReceipt>(
        *receipt, "R 7/2026", [](TReceiptWnd& editor) { editor.ProductsGridFrame->Rebuild(); });
    ASSERT_NE(stored->Id, 0u);
    ExpectGoldenMarkup(*stored, "receipt_pl.markup");
}

TEST_F(SaleEditorsGolden, ADailyReportDetailedAndSummary) {
    for (const auto& [summary, name] :
         {std::pair{false, "daily_detailed.markup"}, std::pair{true, "daily_summary.markup"}}) {
        SCOPED_TRACE(name);
        auto report = NewDocument<TDailyReport>(ObjectType::kDailyReport);
        AddLine<TDailyRecord>(*report->GetRecords(),
                              {23, 813000, 1000000, kBasisGross, 4.0, u"Obiad dnia", u"szt."});
        AddLine<TDailyRecord>(*report->GetRecords(),
                              {8, 92600, 100000, kBasisGross, 15.0, u"Kawa", u"szt."});
        std::unique_ptr<TDailyReport> stored = WriteAndSave<TDailyReportWnd, TDailyReport>(
            *report, "ZS 2026-03-02", [summary = summary, name = name](TDailyReportWnd& editor) {
                const TDateTime sale = GoldenDate(name, "Data sprzedaży: ");
                ASSERT_NE(sale, 0);
                editor.DateOfSaleFrame->SetDate(sale);
                (summary ? editor.RBSummary : editor.RBDetailed)->click();
            });
        ASSERT_NE(stored->Id, 0u);
        EXPECT_EQ(stored->GetReportType(), summary ? 2u : 1u);
        ExpectGoldenMarkup(*stored, name);
    }
}

TEST_F(SaleEditorsGolden, AnRRInvoiceMadeOutByThePurchaserWithTheFundDeducted) {
    RegisterEditorWindows();
    auto invoice = NewDocument<TRRInvoice>(ObjectType::kRRInvoice);
    AddLine<TRRInvoiceRecord>(*invoice->GetRecords(),
                              {7, 18500, 19800, kBasisNet, 1250.0, u"Mleko surowe", u"l"});
    AddLine<TRRInvoiceRecord>(*invoice->GetRecords(),
                              {7, 9500, 10200, kBasisNet, 800.0, u"Ziemniaki jadalne", u"kg"});
    std::unique_ptr<TRRInvoice> stored =
        WriteAndSave<TRRInvoiceWnd, TRRInvoice>(*invoice, "RR 4/2026", [](TRRInvoiceWnd& editor) {
            const TDateTime purchase = GoldenDate("rr_pl.markup", "Data nabycia: ");
            ASSERT_NE(purchase, 0);
            editor.DateOfTransactionFrame->SetDate(purchase);
            // Made out by the purchaser, net calculation, in the RR dialog.
            WhenModalShows([](QWidget* window) {
                if (auto* dialog = dynamic_cast<TRRAdvancedWnd*>(window)) {
                    dialog->FUi->PrintedByFrame->SetValue(kPrintedByPurchaser);
                    dialog->FUi->InvoiceModeFrame->SetValue(1);
                    QTest::mouseClick(dialog->FUi->BOK, Qt::LeftButton);
                }
            });
            QTest::mouseClick(editor.BAdvanced, Qt::LeftButton);
            // The milk fund's deduction from the net value, in the fund
            // dialog of the grid.
            WhenModalShows([](QWidget* window) {
                if (auto* funds = dynamic_cast<TFundsWnd*>(window)) {
                    funds->FUi->CBCompensate->setChecked(true);
                    funds->FUi->RBNetValue->setChecked(true);
                    QTest::mouseClick(funds->FUi->BOK, Qt::LeftButton);
                }
            });
            QTest::mouseClick(editor.ProductsGridFrame->BFunds, Qt::LeftButton);
        });
    ASSERT_NE(stored->Id, 0u);
    EXPECT_TRUE(stored->GetCompensateFund());
    ExpectGoldenMarkup(*stored, "rr_pl.markup");
}

}  // namespace
