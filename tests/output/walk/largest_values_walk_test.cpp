// A data file of documents at the largest values the program keeps (every
// kind, in złoty and in euro at the largest rates taken, with payments, a
// voucher that follows its invoice, corrections, an RR fund at the
// largest rate per unit, vouchers and remittance forms of the largest
// amount; largest_values.h), written and read back, and every list over
// it: the document register of each kind and the payment-document list of
// each kind, the VAT sales register; each with every row selected, its sums
// row checked against the exact sum of its cells, and its reports in every
// format with the amounts summary (printed, PDF, XHTML, spreadsheet, CSV);
// then every document's printout. Nothing throws, no message names an
// internal fault, every output is made. The sums of a few copies already
// pass what one amount holds; the same walk over 100,000 such documents is
// bench/largest_values_bench.cpp's (the sanitizer build stores a few
// thousand documents a minute).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database/run_database.h"
#include "document_list_test_support.h"
#include "editors/option_frames.h"
#include "framework/core/clock.h"
#include "framework/core/display_numbers.h"
#include "framework/core/file_system.h"
#include "framework/core/money_total.h"
#include "framework/objects/select_result.h"
#include "layout/cash_voucher_script.h"
#include "layout/invoice_script.h"
#include "layout/layout_registration.h"
#include "layout/remittance_form_script.h"
#include "lists/reports/csv_report_wnd.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/reports/list_report_dialogs.h"
#include "lists/reports/pdf_export_params_wnd.h"
#include "lists/reports/pdf_report_wnd.h"
#include "lists/reports/print_report_format_wnd.h"
#include "lists/select_result_frame.h"
#include "model/amount_text.h"
#include "output/new_sales_register_wnd.h"
#include "output/output_windows.h"
#include "output/sales_register_wnd.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "registers/documents_report_wnds.h"
#include "registers/invoices_list_wnd.h"
#include "registers/slips_list_wnd.h"
#include "shell/services/document_output.h"
#include "shell/services/error_reasons.h"
#include "shell/toolkit/file_opener.h"
#include "support/largest_values.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace largest_values_walk_test {
namespace {

using namespace largest_values;

// The program's own output, but what it would send to the printer or show
// in the preview is kept (there is no printer here): each is laid out in
// pages when the walk checks it.
class TKeptPrintout : public TDocumentOutput {
  public:
    explicit TKeptPrintout(std::shared_ptr<TDocumentOutput> real) : FReal(std::move(real)) {}
    bool PrintDocument(const TMarkupLines& markup, bool) override {
        Printed.push_back(markup);
        return true;
    }
    int PreviewDocument(const TMarkupLines& markup, bool, QWidget*) override {
        Printed.push_back(markup);
        return 0;
    }
    bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName,
                           TPDFParams& params, bool showProgress) override {
        return FReal->SaveDocumentToPDF(markup, fileName, params, showProgress);
    }
    void InitPDFParamsFromPrinter(TPDFParams& params) override {
        FReal->InitPDFParamsFromPrinter(params);
    }
    void SignPDF(const TPDFSignatureParams& params) override { FReal->SignPDF(params); }
    bool PrintPaymentDocument(const TBasicDataObject&, const TMySettings&,
                              Network::TRequestServer&) override {
        return true;
    }
    QPrinter* Printer() override { return FReal->Printer(); }
    const TPrinterPage& Sheet() const override { return FReal->Sheet(); }
    void InitTableScriptParams(TTableScriptParams& params) override {
        FReal->InitTableScriptParams(params);
    }
    bool MakeTableScript(TTableScriptParams& params) override {
        return FReal->MakeTableScript(params);
    }

    std::vector<TMarkupLines> Printed;

  private:
    std::shared_ptr<TDocumentOutput> FReal;
};

// A report dialog of the program, confirmed as a user confirms it: shown
// (its column boxes made, every column checked), the amounts summary
// ticked where it has one, the file named, OK.
template <class TDialog>
class TConfirmedReport : public TDialog {
  public:
    using TDialog::TDialog;
    int RunModal(QWidget*) override {
        this->show();
        if (auto* summary = this->template findChild<QCheckBox*>("CBSummary"))
            summary->setChecked(true);
        this->SetFileName(QString::fromStdString(File));
        this->PrintMode = 1;
        this->hide();
        return QDialog::Accepted;
    }
    std::string File;
};

// Every file report writes to one name per format in the data folder.
struct TReportFiles {
    std::string Html;
    std::string Xls;
    std::string Csv;
    std::string Pdf;
};

class LargestValuesWalk : public DocumentListTest {
  protected:
    void SetUp() override {
        DocumentListTest::SetUp();
        RegisterOutputWindows(TestSession());
        RegisterLayoutWindows(TestSession());
        output = std::make_shared<TKeptPrintout>(TestSession().SetDocumentOutput(nullptr));
        TestSession().SetDocumentOutput(output);
        SetFileOpener([](const QString&) { return true; });
        files = {DataFolder + "/walk.html", DataFolder + "/walk.xls", DataFolder + "/walk.csv",
                 DataFolder + "/walk.pdf"};
        const auto confirmed = [this](auto made, const std::string& file) {
            made->File = file;
            return made;
        };
        RegisterWindow("TPrintDocumentsReportWnd", [] {
            return std::make_unique<TConfirmedReport<TPrintDocumentsReportWnd>>();
        });
        RegisterWindow("TDocumentsHtmlReportWnd", [this, confirmed] {
            return confirmed(std::make_unique<TConfirmedReport<TDocumentsHtmlReportWnd>>(),
                             files.Html);
        });
        RegisterWindow("TDocumentsPdfReportWnd", [this, confirmed] {
            return confirmed(std::make_unique<TConfirmedReport<TDocumentsPdfReportWnd>>(
                                 GetWindowAs<TPrintReportFormatWnd>("TPrintReportFormatWnd"),
                                 GetWindowAs<TPdfExportParamsWnd>("TPdfExportParamsWnd")),
                             files.Pdf);
        });
        RegisterWindow("TPrintSalesReportWnd", [] {
            return std::make_unique<TConfirmedReport<TPrintSalesReportWnd>>(
                GetWindowAs<TPrintReportFormatWnd>("TPrintSalesReportFormatWnd"));
        });
        RegisterWindow("THtmlSalesReportWnd", [this, confirmed] {
            return confirmed(std::make_unique<TConfirmedReport<THtmlSalesReportWnd>>(), files.Html);
        });
        RegisterWindow("TPdfSalesReportWnd", [this, confirmed] {
            return confirmed(std::make_unique<TConfirmedReport<TPdfSalesReportWnd>>(
                                 GetWindowAs<TPrintReportFormatWnd>("TPrintSalesReportFormatWnd"),
                                 GetWindowAs<TPdfExportParamsWnd>("TPdfExportParamsWnd")),
                             files.Pdf);
        });
        RegisterWindow(kXlsReportWndClass, [this, confirmed] {
            return confirmed(std::make_unique<TConfirmedReport<TXlsReportWnd>>(), files.Xls);
        });
        RegisterWindow(kCsvReportWndClass, [this, confirmed] {
            return confirmed(std::make_unique<TConfirmedReport<TCsvReportWnd>>(), files.Csv);
        });
    }
    void TearDown() override {
        CloseWindows();
        DocumentListTest::TearDown();
    }

    // The documents, written into the data file and read back from it.
    void StoreAndReload(int copies) {
        StoreLargestDocuments(FindLargestValues(), copies, kDay);
        const std::string file = DataFolder + "/largest.dat";
        storage->SaveToFile(RealFileSystem(), file, false, Now());
        storage->LoadFromFile(RealFileSystem(), file);
        ReleaseCurrencyDictionary(TestDatabase().Server());
    }

    // Every sum cell of the selected rows: the exact sum of the column's
    // cells over them, "?" where one of them is empty (an amount the list
    // could not compute, which is no 0), or "-" where the list gives none
    // (rows of several currencies). At least one cell holds a sum past what
    // one amount holds when `pastOneAmount`.
    void ExpectExactSums(TSelectResultFrame& frame, const std::string& where, bool pastOneAmount,
                         uint32_t currencyField = 0) {
        frame.SelectAll();
        // Where the currency differs from row to row, the rows in złoty.
        if (currencyField != 0) {
            frame.ClearSelection();
            WideString buffer;
            for (int row = 0; row < frame.GetRowCount(); ++row) {
                const TSelectField currency = frame.GetRecord(row)->FieldByColumn(currencyField);
                if (currency && currency.Value(buffer) == u"PLN")
                    frame.AddSelectedIndex(row);
            }
            ASSERT_GT(frame.GetSelCount(), 0) << where;
        }
        const TSelectResult* result = frame.Query->Result.get();
        ASSERT_NE(result, nullptr) << where;
        bool past = false;
        for (const auto& cell : frame.SumCells) {
            const std::string shown = cell->Panel->text().trimmed().toStdString();
            if (shown == "-")
                continue;
            TMoneyTotal expected;
            bool unknown = false;
            WideString buffer;
            for (int row = 0; row < frame.GetRowCount(); ++row) {
                if (!frame.IsIndexSelected(row))
                    continue;
                const TSelectField field = frame.GetRecord(row)->FieldByColumn(cell->FieldId);
                TMoneyTotal amount;
                if (field && !field.Value(buffer).empty()) {
                    ASSERT_TRUE(ParseCanonicalMoneyTotal(textconv::Utf16ToUtf8(field.Value(buffer)),
                                                         amount))
                        << where;
                } else if (field) {
                    unknown = true;
                }
                expected += amount;
            }
            EXPECT_EQ(shown, unknown ? std::string("?") : FormatMoneyTotal(expected, 2, true))
                << where << ", column " << cell->FieldId;
            past = past || (!unknown && !expected.FitsMoney());
        }
        if (pastOneAmount) {
            EXPECT_TRUE(past) << where;
        }
    }

    // Every report of the list, the files written afresh and read as what
    // they are; the printed and PDF reports laid out in pages.
    void ExpectEveryReport(TObjectListBaseWnd& list, const std::string& where) {
        for (const std::string& file : {files.Html, files.Xls, files.Csv, files.Pdf})
            std::filesystem::remove(file);
        const size_t printed = output->Printed.size();
        for (QAction* action : {list.APrint, list.AHtml, list.AXls, list.ACsv, list.APdf}) {
            ASSERT_NE(action, nullptr) << where;
            action->trigger();
        }
        ASSERT_EQ(output->Printed.size(), printed + 1) << where << ": nothing printed";
        ExpectLaidOut(output->Printed.back(), where + ", printed report");
        for (const std::string& file : {files.Html, files.Xls, files.Csv, files.Pdf}) {
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_GT(text.size(), 50u) << where << ": " << file;
        }
    }

    static void ExpectLaidOut(const TMarkupLines& markup, const std::string& where) {
        std::string joined;
        for (const std::string& line : markup)
            joined += line + "\r\n";
        const pagemarkup::TLayoutResult layout =
            pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(joined));
        EXPECT_FALSE(layout.pages.empty()) << where;
    }

    // No message shown names an internal fault: the arithmetic's words or
    // an exception's.
    void ExpectNoInternalText(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find("overflow"), std::string::npos) << text;
            EXPECT_EQ(text.find("out of range"), std::string::npos) << text;
            EXPECT_EQ(text.find("invalid operation"), std::string::npos) << text;
        }
    }

    // Walks every list, report, register and printout; the message boxes'
    // texts.
    std::vector<std::string> Walk(bool pastOneAmount) {
        std::vector<std::string> texts;
        TMessageBoxWatch shellBoxes([](QMessageBox* box) { box->accept(); });
        // The document register, every kind and all kinds together.
        for (const int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
            SCOPED_TRACE("register of kind " + std::to_string(kind));
            Settings().Type = kind;
            auto list = std::make_unique<TInvoicesListWnd>(TestWindowServices());
            ShowOnAllDates(*list);
            if (list->SelectResultFrame->GetRowCount() == 0) {
                ADD_FAILURE() << "no documents of kind " << kind;
                continue;
            }
            // All kinds and the VAT invoices and corrections hold euro too:
            // their rows in złoty are summed; a note has no amounts.
            const bool mixed = kind == 0 || kind == 1 || kind == 5;
            ExpectExactSums(*list->SelectResultFrame, "kind " + std::to_string(kind),
                            pastOneAmount && kind != 4, mixed ? kInvoiceCurrencyField : 0);
            ExpectEveryReport(*list, "kind " + std::to_string(kind));
        }
        // The payment documents, every kind and all together.
        for (const int kind : {0, 11, 12, 13}) {
            SCOPED_TRACE("payment documents of kind " + std::to_string(kind));
            auto list = std::make_unique<TSlipsListWnd>(TestWindowServices());
            list->DocumentTypeFrame->SetValue(kind);
            ShowOnAllDates(*list);
            if (list->SelectResultFrame->GetRowCount() == 0) {
                ADD_FAILURE() << "no payment documents of kind " << kind;
                continue;
            }
            // A voucher that follows an invoice carries the invoice's amount:
            // two of them pass what one amount holds; the amounts typed (at
            // most 99 999 999 999,99) take 92 234 documents to do that.
            ExpectExactSums(*list->SelectResultFrame, "slips " + std::to_string(kind),
                            pastOneAmount && (kind == 0 || kind == 11), kSlipCurrencyField);
            ExpectEveryReport(*list, "slips " + std::to_string(kind));
        }
        // The VAT sales register of the documents' month.
        {
            SCOPED_TRACE("sales register");
            auto* dialog =
                GetWindowAs<TNewSalesRegisterWnd>("TNewSalesRegisterWnd", TestWindowServices());
            dialog->RBMonth->setChecked(true);
            dialog->CBMonth->setCurrentIndex(2);
            dialog->UDYearM->setValue(2026);
            std::unique_ptr<QWidget> made =
                CreateRegisteredWindow("TSalesRegisterWnd", TestWindowServices());
            auto* window = dynamic_cast<TSalesRegisterWnd*>(made.get());
            window->show();
            window->Refresh();
            EXPECT_GT(window->SelectResultFrame->GetRowCount(), 0);
            ExpectExactSums(*window->SelectResultFrame, "sales register", pastOneAmount);
            ExpectEveryReport(*window, "sales register");
        }
        // Every document's printout.
        for (const int32_t type :
             {ObjectType::kRegularInvoice, ObjectType::kRRInvoice, ObjectType::kCrtNote,
              ObjectType::kCrtInvoice, ObjectType::kReceipt, ObjectType::kMarginInvoice,
              ObjectType::kDailyReport, ObjectType::kPaymentReceipt, ObjectType::kRemittanceForm}) {
            const Dbstorage::TGlobalContainer* store = storage->GetStore(type);
            if (store == nullptr) {
                ADD_FAILURE() << "no store of type " << type;
                continue;
            }
            for (int32_t i = 0; i < store->Count(); ++i) {
                std::unique_ptr<TBasicDataObject> document = CreateDataObject(type, false);
                document->Id = store->IdAt(i);
                storage->LoadTree(*document);
                const std::string where =
                    "printout of type " + std::to_string(type) + " #" + std::to_string(i);
                // What an editor or the register's batch printing does with
                // a failure: the message the program shows for it.
                TMarkupLines markup;
                try {
                    if (auto* invoice = dynamic_cast<TBasicInvoice*>(document.get())) {
                        TInvoiceScript script(output->Sheet(), TestDatabase().Server());
                        script.Document = invoice;
                        script.ApplySettings(Settings());
                        script.Make(markup);
                    } else if (auto* voucher = dynamic_cast<TPaymentReceipt*>(document.get())) {
                        TPaymentReceiptScript script(output->Sheet(), TestDatabase().Server());
                        script.Document = voucher;
                        script.ApplySettings(Settings());
                        script.Make(markup);
                    } else if (auto* form = dynamic_cast<TRemittanceForm*>(document.get())) {
                        TRemittanceFormScript script(output->Sheet(), TestDatabase().Server());
                        script.Document = form;
                        script.ApplySettings(Settings());
                        script.Make(markup);
                    }
                } catch (const std::exception& error) {
                    refusedPrintouts.push_back(ReasonOfError(error));
                    continue;
                }
                ExpectLaidOut(markup, where);
            }
        }
        texts = boxes.shown;
        texts.insert(texts.end(), shellBoxes.Texts.begin(), shellBoxes.Texts.end());
        ExpectNoInternalText(texts);
        ExpectNoInternalText(refusedPrintouts);
        return texts;
    }

    // The messages of the printouts refused, as the program shows them.
    std::vector<std::string> refusedPrintouts;

    static constexpr TDateTime kDay = 46100.0;  // 2026-03-19
    // The currency columns of the two document lists.
    static constexpr uint32_t kInvoiceCurrencyField = 326;
    static constexpr uint32_t kSlipCurrencyField = 786;
    std::shared_ptr<TKeptPrintout> output;
    TReportFiles files;
};

TEST_F(LargestValuesWalk, EveryListReportRegisterAndPrintoutOverTheLargestValuesKept) {
    StoreAndReload(2);
    const std::vector<std::string> texts = Walk(true);
    EXPECT_TRUE(refusedPrintouts.empty()) << refusedPrintouts.front();
    // What the walk was told: that each file report was written, nothing
    // else.
    for (const std::string& text : texts)
        EXPECT_EQ(text, "Report has been successfully exported.") << text;
}

// The same data file with documents an earlier version kept past the
// largest amount: an invoice in euro at a rate of 100 000, an RR invoice
// whose fund per unit takes its contribution past it, an invoice whose line
// alone is past it. The walk still makes every list, report, register and
// printout; what cannot be computed is left out and said so, in the words
// of the program.
TEST_F(LargestValuesWalk, DocumentsAnEarlierVersionKeptPastTheLimitStopNothing) {
    StoreLargestDocuments(FindLargestValues(), 1, kDay);
    TRegularInvoice euro;
    Head(euro, u"STARE-EUR/1", kDay);
    euro.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
    TBasicDocumentData& data = *euro.GetData();
    data.Currency = Euro();
    data.Recalculate = true;
    data.RecalcCurrency = kPln;
    data.ExchangeRate = 100000.0;
    AddLargestLine<TRegInvoiceRecord>(*euro.GetRecords(), 23, false).GetQuantity()->Quantity = 1000;
    euro.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    TRRInvoice rr;
    Head(rr, u"STARE-RR/1", kDay);
    AddLargestLine<TRRInvoiceRecord>(*rr.GetRecords(), 7, false).GetQuantity()->Quantity =
        999999999;
    rr.GetRecords()->GetRecord(0)->GetProduct()->NetPrice = kMoneyPerUnit;
    rr.GetRRData()->CompensateFund = true;
    rr.GetRRData()->FundMethod = kFundPerUnit;
    rr.GetRRData()->FundPerUnitRate = kLargestPrice;
    rr.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    TRegularInvoice line;
    Head(line, u"STARE-FV/1", kDay);
    AddLargestLine<TRegInvoiceRecord>(*line.GetRecords(), 23, false).GetQuantity()->Quantity =
        999999999.9999;
    line.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    const std::string file = DataFolder + "/largest.dat";
    storage->SaveToFile(RealFileSystem(), file, false, Now());
    storage->LoadFromFile(RealFileSystem(), file);

    const std::vector<std::string> texts = Walk(false);
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    // The register names the document whose złoty it cannot compute; the
    // printouts go without the conversion and the fund after a warning;
    // the invoice whose own line is past the limit cannot be printed, and
    // says so by the limit.
    EXPECT_NE(all.find("The register shows them without amounts: STARE-EUR/1"), std::string::npos)
        << all;
    EXPECT_NE(all.find("The amounts of the document STARE-EUR/1 in PLN"), std::string::npos) << all;
    EXPECT_NE(all.find("The promotion fund contribution of the invoice STARE-RR/1"),
              std::string::npos)
        << all;
    EXPECT_EQ(refusedPrintouts,
              std::vector<std::string>{"An amount cannot be computed: it would exceed the largest "
                                       "amount the program keeps, " +
                                       LargestKeptAmountText() + "."});
}

}  // namespace
}  // namespace largest_values_walk_test
