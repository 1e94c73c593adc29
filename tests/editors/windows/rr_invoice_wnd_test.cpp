// The RR invoice editor driven as a user drives it: who makes the invoice
// out switched in the RR dialog (captions and the customer frame's mode at
// once, party data untouched), the identity questions by that switch and on
// every validation, the columns that recognise the counterparty in the
// customer list, the calculation mode from the dialog, the promotion fund
// from the grid's fund dialog on the printout, the payments window's hooks,
// and a whole new RR invoice from the new-document service to the stored
// record.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include "dictionary_recorder.h"
#include "editor_fixture.h"
#include "editors/editors_registration.h"
#include "editors/issuer_frame.h"
#include "editors/option_frames.h"
#include "editors/products_grid_frame.h"
#include "editors/rr_dialogs.h"
#include "editors/rr_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "masterdata/customer_frame.h"
#include "model/customer.h"
#include "model/rr_invoice.h"
#include "platform/translation/language_registry.h"
#include "sale_document_builders.h"
#include "shell/services/document_output.h"
#include "shell/services/sale_documents.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "support/window_services.h"
#include "tab_walk.h"
#include "ui_funds_wnd.h"
#include "ui_rr_advanced_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// Notes the calculation modes handed to the lines.
class TRecordingRRWnd : public TDictionaryRecorder<TRRInvoiceWnd> {
  public:
    // The mode is noted before it is passed on, so appliedModes keeps the order of the calls while
    // the window still behaves as it does in use.
    void ApplyCalculationMode(TCalcMode mode) override {
        appliedModes.push_back(mode);
        TRRInvoiceWnd::ApplyCalculationMode(mode);
    }
    std::vector<TCalcMode> appliedModes;
};

// Each test gets its own editor but builds the invoice itself. Open hands the editor only a
// pointer, so the invoice has to stay alive for as long as the editor works on it.
class RRInvoiceWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TRecordingRRWnd>();
    }
    void TearDown() override {
        // The editor goes first, while everything EditorTest has set up is still there. The base
        // must not be torn down under a living window.
        editor.reset();
        EditorTest::TearDown();
    }

    // Opens the invoice as one that has no stored record yet, with StoredId 0. The object is
    // assigned before SetMode is called, and the number is typed in last, so that the field holds
    // the invoice's own number whatever SetMode has put there.
    void Open(TRRInvoice& invoice) {
        editor->GivenObject = &invoice;
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(invoice.GetData()->Number.GetValue()));
    }

    // "Advanced..." with who makes it out and the calculation mode chosen
    // in the RR dialog, closed with OK.
    void ChooseInRRDialog(int printedBy, int calcMode) {
        // The click on the button returns only after the dialog has closed, so the answers are
        // prepared first. If no RR dialog comes up, seen stays false and the ASSERT fails. It ends
        // only this helper, so the calling test still goes on to its own checks.
        bool seen = false;
        WhenModalShows([&](QWidget* window) {
            auto* dialog = dynamic_cast<TRRAdvancedWnd*>(window);
            if (dialog == nullptr)
                return;
            seen = true;
            dialog->FUi->PrintedByFrame->SetValue(printedBy);
            dialog->FUi->InvoiceModeFrame->SetValue(calcMode);
            QTest::mouseClick(dialog->FUi->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(editor->BAdvanced, Qt::LeftButton);
        ASSERT_TRUE(seen);
    }

    std::unique_ptr<TRecordingRRWnd> editor;
};

// The issuer stays the same party through both switches, and only the role written over each group
// changes. Party data are read from the invoice rather than from the controls, to show that
// nothing was moved between the two.
TEST_F(RRInvoiceWnd, WhoMakesItOutSwapsTheCaptionsAndTheFrameModeAtOnceNotTheParties) {
    std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/1/2026");
    Open(*invoice);
    editor->show();
    EXPECT_EQ(editor->GBIssuer->title(), "Purchaser:");
    EXPECT_EQ(editor->GBRecipient->title(), "Supplier:");
    EXPECT_EQ(editor->PurchaserFrame->PartyMode, 2);
    EXPECT_TRUE(editor->PurchaserFrame->EPESEL->isVisible());
    EXPECT_EQ(editor->PurchaserFrame->EPESEL->text(), "44051401458");

    ChooseInRRDialog(kPrintedBySupplier, 1);
    EXPECT_EQ(invoice->GetData()->PrintedBy.GetValue(), kPrintedBySupplier);
    EXPECT_EQ(editor->GBIssuer->title(), "Supplier:");
    EXPECT_EQ(editor->GBRecipient->title(), "Purchaser:");
    // The issuer's block of text is read out under its group's new title.
    EXPECT_EQ(editor->IssuerFrame->MIssuer->accessibleName().toStdString(), "Supplier");
    // Mode 0 hides the PESEL field, but the invoice must keep the number behind it. If hiding
    // cleared the value, switching back would lose the farmer's identity data.
    EXPECT_EQ(editor->PurchaserFrame->PartyMode, 0);
    EXPECT_FALSE(editor->PurchaserFrame->EPESEL->isVisible());
    EXPECT_EQ(Utf8(invoice->GetIssuer()->Name.GetValue()), "Mleczarnia Zenit");
    EXPECT_EQ(Utf8(invoice->GetRecipient()->Pesel.GetValue()), "44051401458");
    EXPECT_EQ(Utf8(invoice->GetRecipient()->IdNumber.GetValue()), "ABC123456");

    ChooseInRRDialog(kPrintedByPurchaser, 1);
    EXPECT_EQ(editor->GBIssuer->title(), "Purchaser:");
    EXPECT_EQ(editor->PurchaserFrame->PartyMode, 2);
    // Stored through the frame, the farmer's identity data stay as they were.
    ASSERT_TRUE(editor->ValidateObject(false));
    EXPECT_EQ(Utf8(invoice->GetRecipient()->Pesel.GetValue()), "44051401458");
    EXPECT_EQ(Utf8(invoice->GetRecipient()->IdIssuer.GetValue()), "Wójt Gminy Lubartów");
}

TEST_F(RRInvoiceWnd, TheIdentityQuestionsFollowWhoMakesItOut) {
    // The supplier's identifiers are questioned when the purchaser makes the invoice out, VAT ID
    // before PESEL; otherwise the purchaser's VAT ID is. An empty identifier raises no question.
    // 1234567890 is no valid VAT ID: its weighted sum 230 leaves 10 modulo 11, which no check
    // digit can match. 12345678901 is no valid PESEL: its weighted sum 217 calls for a last digit
    // of 3, not 1.
    const struct {
        uint32_t printedBy;
        const char16_t* supplierVatId;
        const char16_t* supplierPesel;
        const char16_t* purchaserVatId;
        std::vector<std::string> asked;
    } table[] = {
        {kPrintedByPurchaser,
         u"1234567890",
         u"",
         u"",
         {"Supplier's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?"}},
        {kPrintedByPurchaser,
         u"",
         u"12345678901",
         u"",
         {"Supplier's PESEL \"12345678901\" seems to be incorrect. Continue anyway?"}},
        {kPrintedByPurchaser,
         u"1234567890",
         u"12345678901",
         u"1234567890",
         {"Supplier's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?",
          "Supplier's PESEL \"12345678901\" seems to be incorrect. Continue anyway?"}},
        {kPrintedByPurchaser, u"", u"", u"1234567890", {}},
        {kPrintedBySupplier,
         u"1234567890",
         u"12345678901",
         u"1234567890",
         {"Purchaser's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?"}},
        {kPrintedBySupplier, u"1234567890", u"12345678901", u"", {}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.printedBy << " " << Utf8(row.supplierVatId) << " "
                                        << Utf8(row.supplierPesel));
        std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/2/2026");
        // Set before the parties are filled, because who makes the invoice out decides which of
        // them is the supplier and which the purchaser.
        invoice->GetData()->PrintedBy = row.printedBy;
        invoice->GetSupplier()->VatId = row.supplierVatId;
        invoice->GetSupplier()->Pesel = row.supplierPesel;
        invoice->GetPurchaser()->VatId = row.purchaserVatId;
        // Filled for the blank checks of a supplier who makes it out.
        if (row.printedBy == kPrintedBySupplier && invoice->GetSupplier()->VatId.GetValue().empty())
            invoice->GetSupplier()->VatId = u"5260001246";
        Open(*invoice);
        {
            TBoxAnswers boxes;  // Yes to all
            EXPECT_TRUE(editor->ValidateObject(true));
            std::vector<std::string> identity;
            // Questions about blank fields may come up as well, so only the identity ones are
            // picked out. Their order is kept and compared too.
            for (const std::string& text : boxes.texts)
                if (text.find("seems to be incorrect") != std::string::npos)
                    identity.push_back(text);
            EXPECT_EQ(identity, row.asked);
        }
        // A row that asks nothing has no question to answer with No, so a refusal can be tested
        // only for the others.
        if (!row.asked.empty()) {
            // The first No refuses, also when the controls are only copied.
            for (bool accepting : {true, false}) {
                TBoxAnswers boxes({QMessageBox::No, QMessageBox::No, QMessageBox::No});
                EXPECT_FALSE(editor->ValidateObject(accepting));
            }
        }
    }
}

TEST_F(RRInvoiceWnd, TheBlankChecksComeInTheOrderNumberPurchaserSupplierLines) {
    std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/3/2026");
    invoice->GetPurchaser()->Address = u"";
    invoice->GetSupplier()->Name = u"";
    static_cast<TRRInvoiceRecord*>(invoice->GetRecords()->GetActiveItem(0))->GetProduct()->Unit =
        u"";
    Open(*invoice);
    {
        TBoxAnswers boxes;
        EXPECT_TRUE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts,
                  (std::vector<std::string>{
                      "Purchaser's data lack: address. Continue anyway?",
                      "Supplier's data lack: name. Continue anyway?",
                      "Required data are missing in the list of products: line 1: unit. "
                      "Continue anyway?"}));
    }
    // With output requested a blank is an error and no longer a question: the text loses "Continue
    // anyway?", and the first blank ends the validation, so the supplier and the lines are not
    // reached.
    editor->OutputRequested = true;
    {
        TBoxAnswers boxes;
        EXPECT_FALSE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Purchaser's data lack: address."}));
    }
    ExpectMissingNumberRefused(*editor);
}

// The recipient is the supplier only when the purchaser makes the invoice out. Columns 429 and 436
// are then added, and for a natural person, category 1, also 432 to 435. In the last row the
// recipient is the purchaser, so category 1 adds none of them.
TEST_F(RRInvoiceWnd, ANaturalPersonSupplierIsRecognisedWithTheIdentityColumnsACompanyWithout) {
    const struct {
        uint32_t printedBy;
        uint32_t category;
        bool supplierColumns;
        bool identityColumns;
    } table[] = {{kPrintedByPurchaser, 1, true, true},
                 {kPrintedByPurchaser, 2, true, false},
                 {kPrintedBySupplier, 1, false, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.printedBy << " " << row.category);
        std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/4/2026");
        invoice->GetData()->PrintedBy = row.printedBy;
        invoice->GetRecipient()->Category = row.category;
        invoice->GetInvoiceData()->DiscountType = 1u;
        Open(*invoice);
        // One editor serves all the rows and its recorder gathers what is saved, so the list is
        // emptied to leave just this row's entries to count.
        editor->saved.clear();
        {
            // From the second row on, the supplier stored by the row before
            // would change: the question is answered Yes (update it).
            TBoxAnswers boxes;
            editor->AutoSaveToDictionaries();
        }
        const auto customers = editor->Of(ObjectType::kCustomer);
        ASSERT_EQ(customers.size(), 1u);
        const TSmartColsRange& columns = customers[0].columns;
        // These five columns are expected in all three rows. The checks after them cover the
        // columns that depend on the row.
        for (uint32_t column : {422u, 423u, 424u, 427u, 437u})
            EXPECT_TRUE(columns.Contains(column)) << column;
        EXPECT_EQ(columns.Contains(429), row.supplierColumns);
        EXPECT_EQ(columns.Contains(436), row.supplierColumns);
        for (uint32_t column : {432u, 433u, 434u, 435u})
            EXPECT_EQ(columns.Contains(column), row.identityColumns) << column;
        const auto products = editor->Of(ObjectType::kProduct);
        ASSERT_EQ(products.size(), 2u);
        // Of the numbers from 462 to 470, 465 is the one that must stay out. The second product is
        // only counted, not looked into.
        for (uint32_t column : {462u, 463u, 464u, 466u, 467u, 468u, 469u, 470u})
            EXPECT_TRUE(products[0].columns.Contains(column)) << column;
        EXPECT_FALSE(products[0].columns.Contains(465));
    }
}

// Mode 3 is stored in the invoice and changes the number of grid columns, but the lines are handed
// no mode. Mode 2 does reach them, as kCalcGross, and choosing it a second time must not add
// another entry to the record.
TEST_F(RRInvoiceWnd, AMixedModeFromTheDialogRebuildsTheGridWithoutHandingAModeToTheLines) {
    std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/7/2026");
    Open(*invoice);
    editor->show();
    // Taken before the dialog opens, because a grid that was not rebuilt would still have this
    // number of columns.
    const size_t netColumns = editor->ProductsGridFrame->GetColumnRatios().size();
    ChooseInRRDialog(kPrintedByPurchaser, 3);
    EXPECT_EQ(invoice->GetInvoiceData()->CalcMode.GetValue(), 3u);
    EXPECT_TRUE(editor->appliedModes.empty());
    EXPECT_NE(editor->ProductsGridFrame->GetColumnRatios().size(), netColumns);
    ChooseInRRDialog(kPrintedByPurchaser, 2);
    EXPECT_EQ(editor->appliedModes, (std::vector<TCalcMode>{kCalcGross}));
    ChooseInRRDialog(kPrintedByPurchaser, 2);  // unchanged: nothing handed on
    EXPECT_EQ(editor->appliedModes, (std::vector<TCalcMode>{kCalcGross}));
}

TEST_F(RRInvoiceWnd, TheFundDialogsSettingsReachThePrintedFundLines) {
    RegisterEditorWindows();
    // The printout speaks the document's language (Polish).
    LoadPolishDocumentLanguage();
    std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/8/2026");
    Open(*invoice);
    editor->show();
    ASSERT_TRUE(editor->ProductsGridFrame->BFunds->isVisible());
    // The printout is built afresh at each call, so the same search serves both before and after
    // the dialog.
    auto fundLines = [&] {
        TMarkupLines markup;
        editor->BuildDocument(A4Sheet(), markup);
        std::vector<std::string> found;
        for (const std::string& line : markup)
            if (line.find("Fundusz") != std::string::npos)
                found.push_back(line);
        return found;
    };
    // Without compensation the printout must not mention the fund at all, so any line found later
    // comes from the dialog's settings.
    EXPECT_TRUE(fundLines().empty());

    bool seen = false;
    WhenModalShows([&](QWidget* window) {
        auto* funds = dynamic_cast<TFundsWnd*>(window);
        if (funds == nullptr)
            return;
        seen = true;
        // The percent field is left alone, so the amount below rests on the default of 0,1.
        // Approximation is what takes 3.07 down to 3.00, stored as 30000.
        funds->FUi->CBCompensate->setChecked(true);
        funds->FUi->RBNetValue->setChecked(true);
        funds->FUi->CBApproximate->setChecked(true);
        QTest::mouseClick(funds->FUi->BOK, Qt::LeftButton);
    });
    QTest::mouseClick(editor->ProductsGridFrame->BFunds, Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(invoice->GetCompensateFund());
    EXPECT_EQ(invoice->GetFundMethod(), kFundNetPercent);
    // 0.1 % of 3072.50 net: 3.07, rounded to whole złoty.
    EXPECT_EQ(invoice->GetFundAmount(), 30000);
    const std::vector<std::string> lines = fundLines();
    // This must end the test on an empty list, because lines.front() in the last message needs an
    // element.
    ASSERT_FALSE(lines.empty());
    bool amount = false;
    for (const std::string& line : lines)
        amount = amount || line.find("3,00") != std::string::npos;
    EXPECT_TRUE(amount) << lines.front();
}

TEST_F(RRInvoiceWnd, ThePaymentsWindowsHooksShowTheRecipientAgain) {
    std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/9/2026");
    Open(*invoice);
    invoice->GetRecipient()->BankAccount = u"44 4444 4444";
    // The account was changed in the invoice, not in the window, so the hook has to load the
    // fields again. A stale field would be written over the new account the next time the controls
    // are stored.
    editor->SlipEdited(*invoice);
    EXPECT_EQ(editor->PurchaserFrame->EAccount->text(), "44 4444 4444");
    invoice->GetRecipient()->Name = u"Anna Rolnik";
    // A different field is changed this time, so the reload made by SlipEdited cannot account for
    // the result.
    editor->SlipCreated(*invoice);
    EXPECT_EQ(editor->PurchaserFrame->EName->text(), "Anna Rolnik");
}

// The service opens the editor itself, so the test can reach the window only inside the handler.
// Once the service has returned, shown is compared with null and not followed any more.
TEST_F(RRInvoiceWnd, ANewRRInvoiceFromTheServiceIsWrittenSavedAndReadBack) {
    RegisterEditorWindows();
    TRRInvoiceWnd* shown = nullptr;
    WhenModalShows([&](QWidget* window) {
        shown = dynamic_cast<TRRInvoiceWnd*>(window);
        if (shown == nullptr)
            return;
        shown->SerialNoFrame->ESerialNo->setText("RR/77/2026");
        // Three days before kToday, so that a sale date left at kToday could not pass for the one
        // typed here.
        shown->DateOfTransactionFrame->SetDate(kToday - 3);
        shown->PurchaserFrame->EName->setText(QString::fromUtf8("Jan Rolnik"));
        shown->PurchaserFrame->MAddress->setPlainText(
            QString::fromUtf8("Wólka 7\n21-100 Lubartów"));
        shown->PurchaserFrame->EPESEL->setText("44051401458");
        shown->PurchaserFrame->EIDNo->setText("ABC123456");
        shown->PurchaserFrame->EIDIssuer->setText(QString::fromUtf8("Wójt Gminy Lubartów"));
        auto* invoice = static_cast<TRRInvoice*>(shown->GetDocument());
        // The new invoice already has a line, which is filled in place. The count of one active
        // line at the end depends on no second one being added.
        auto* line = static_cast<TRRInvoiceRecord*>(invoice->GetRecords()->GetActiveItem(0));
        line->GetProduct()->Name = u"Mleko surowe";
        line->GetProduct()->Unit = u"l";
        line->GetProduct()->TaxRate = 7.0;
        line->GetProduct()->CalcBy = 1u;
        line->GetProduct()->NetPrice = 18500;  // 1.85
        // Works out the remaining price from what is set above, so the tax rate, CalcBy and the
        // net price have to be in place before the call.
        line->GetProduct()->ComputeOtherPrice();
        line->GetQuantity()->Quantity = 1250.0;
        // The line was filled in the object and not through the grid, so the grid is rebuilt to
        // show the new values.
        shown->ProductsGridFrame->Rebuild();
        SaveScreenshot(shown, "rr_invoice_wnd_new");
        // Answers whatever the save may ask. Without it a modal box would wait for a user who is
        // not there.
        TBoxAnswers boxes;
        QTest::mouseClick(shown->BSave, Qt::LeftButton);
    });
    int kind = 3;
    const uint32_t id =
        NewSaleDocument(TestWindowServices(), kind, false, nullptr, nullptr, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(id, 0u);
    // The object is created under a more general type. release() gives up the first pointer's
    // ownership, so the typed pointer alone deletes it.
    auto stored = std::unique_ptr<TRRInvoice>(
        static_cast<TRRInvoice*>(CreateDataObject(ObjectType::kRRInvoice, false).release()));
    // The Id says which record to read, so it is set before LoadFrom. Loading into a new object
    // makes sure the values come from the store and not from the editor's invoice.
    stored->Id = id;
    stored->LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(Utf8(stored->GetData()->Number.GetValue()), "RR/77/2026");
    EXPECT_EQ(stored->GetSaleData()->SaleDate.GetValue(), kToday - 3);
    EXPECT_EQ(Utf8(stored->GetRecipient()->Pesel.GetValue()), "44051401458");
    EXPECT_EQ(Utf8(stored->GetRecipient()->IdIssuer.GetValue()), "Wójt Gminy Lubartów");
    ASSERT_EQ(stored->GetRecords()->GetActiveCount(), 1);
    // 1250 x 1.85 = 2312.50 net at 7 %: 161.88 tax, 2474.38 gross.
    EXPECT_EQ(stored->GetNetValue(), 23125000);
    EXPECT_EQ(stored->GetGrossValue(), 24743800);
}

}  // namespace

// --- Output ---

namespace {

// Counts what reaches the printer and the preview.
class TCountingOutput : public TDocumentOutput {
  public:
    // Reports success, so that the caller carries on as it would after a real print.
    bool PrintDocument(const TMarkupLines&, bool) override {
        ++prints;
        return true;
    }
    int PreviewDocument(const TMarkupLines&, bool, QWidget*) override {
        ++previews;
        return 0;
    }
    bool SaveDocumentToPDF(const TMarkupLines&, const std::string&, TPDFParams&, bool) override {
        return false;
    }
    void InitPDFParamsFromPrinter(TPDFParams&) override {}
    void SignPDF(const TPDFSignatureParams&) override {}
    bool PrintPaymentDocument(const TBasicDataObject&, const TMySettings&,
                              Network::TRequestServer&) override {
        return true;
    }
    QPrinter* Printer() override { return nullptr; }

    int prints = 0;
    int previews = 0;
};

// The output is shared: the session holds one pointer to it for printing and previewing, and the
// test reads the counters through its own.
class RRInvoiceOutput : public RRInvoiceWnd {
  protected:
    void SetUp() override {
        RRInvoiceWnd::SetUp();
        output = std::make_shared<TCountingOutput>();
        TestSession().SetDocumentOutput(output);
    }
    std::shared_ptr<TCountingOutput> output;
};

// The first print is answered No and must leave no trace: nothing printed, and an Id still 0, so
// nothing stored. The second is answered Yes and does both.
TEST_F(RRInvoiceOutput, APrintAsksAboutADoubtfulIdentifierOnceAndNoStopsIt) {
    std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/10/2026");
    invoice->GetSupplier()->VatId = u"1234567890";
    Open(*invoice);
    editor->show();
    {
        TBoxAnswers boxes({QMessageBox::No});
        QTest::mouseClick(editor->BPrint, Qt::LeftButton);
        EXPECT_EQ(boxes.texts,
                  (std::vector<std::string>{
                      "Supplier's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?"}));
    }
    EXPECT_EQ(output->prints, 0);
    EXPECT_EQ(invoice->Id, 0u);
    {
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BPrint, Qt::LeftButton);
        // Printing also stores the invoice here, yet the two steps together may ask about the VAT
        // ID only once.
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_EQ(output->prints, 1);
    EXPECT_NE(invoice->Id, 0u);
}

// A preview asks the same question as a print but does not store the invoice: its Id is still 0
// even after the accepted one.
TEST_F(RRInvoiceOutput, APreviewAsksToo) {
    std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"RR/11/2026");
    invoice->GetSupplier()->Pesel = u"12345678901";
    Open(*invoice);
    editor->show();
    {
        TBoxAnswers boxes({QMessageBox::No});
        QTest::mouseClick(editor->BPreview, Qt::LeftButton);
        EXPECT_EQ(boxes.texts,
                  (std::vector<std::string>{
                      "Supplier's PESEL \"12345678901\" seems to be incorrect. Continue anyway?"}));
    }
    EXPECT_EQ(output->previews, 0);
    // Declared after the block above has ended, so the earlier No is no longer in force and the
    // same question is now answered Yes.
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPreview, Qt::LeftButton);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(output->previews, 1);
    EXPECT_EQ(invoice->Id, 0u);
}

// Tab alone goes through the whole window the way it reads, area by area,
// reaches every control once and keeps the focus where it can be seen.
TEST_F(RRInvoiceWnd, TabGoesThroughEveryControlOnceInReadingOrder) {
    Settings().GridNavigationHint = false;
    std::unique_ptr<TRRInvoice> document = NewRRInvoice(u"RR/9/2026");
    Open(*document);
    // The walk starts at the issue date and is checked against the areas in the order listed. The
    // controls come back by name, each with the frame or group it sits in.
    const std::vector<std::string> names = ExpectReadingOrder(
        editor.get(), editor->IssueDateFrame->EDate,
        {"GBInvoice", "GBPayment", "GBIssuer", "GBRecipient", "GBItems", "ActionPanel"});
    // The head row by row, as it reads.
    ASSERT_GE(names.size(), 7u);
    // The size check has to come first, because names.begin() + 7 on a shorter list would run past
    // its end.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
              (std::vector<std::string>{"IssueDateFrame/EDate", "IssueDateFrame/BChange",
                                        "DateOfTransactionFrame/EDate",
                                        "DateOfTransactionFrame/BChange", "SerialNoFrame/ESerialNo",
                                        "GBInvoice/BAdvanced", "PaymentFrame/CBPaymentMode"}));
}

}  // namespace
