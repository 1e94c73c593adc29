// The receipt editor driven as a user drives it: the duplicate's date and
// the delayed-ownership box shown or hidden but always stored, the order of
// the blank-data questions and the tax-id question, nothing asked when the
// controls are only copied, what goes to the customer and product lists,
// and a whole new receipt from the new-document service to the stored
// record (Esc in the grid: editor_base_test.cpp).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "dictionary_recorder.h"
#include "editor_fixture.h"
#include "editors/editors_registration.h"
#include "editors/payment_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/serial_no_frame.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/customer.h"
#include "model/receipt.h"
#include "platform/translation/language_registry.h"
#include "sale_document_builders.h"
#include "shell/services/sale_documents.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_translation.h"
#include "support/window_services.h"
#include "tab_walk.h"
#include "windows/gui_test_support.h"

namespace {

using TRecordingReceiptWnd = TDictionaryRecorder<TReceiptWnd>;

// Drives a receipt editor whose saves to the customer and product lists are recorded instead of
// being looked up in a database. Tests prepare a receipt, hand it over through Open, and call the
// editor's validation and saving directly.
class ReceiptWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Created after the base class has set up the surroundings the editor works in.
        editor = std::make_unique<TRecordingReceiptWnd>();
    }
    void TearDown() override {
        // The editor goes first, while what the base class set up still exists.
        editor.reset();
        EditorTest::TearDown();
    }

    // The editor on the caller's receipt (mode 2), its number typed in.
    void Open(TReceipt& receipt) {
        // The receipt stays the caller's, and the id 0 says that it is not a stored one. Both are
        // set before SetMode, which opens the editor on them.
        editor->GivenObject = &receipt;
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(receipt.GetData()->Number.GetValue()));
    }

    std::unique_ptr<TRecordingReceiptWnd> editor;
};

// Hiding the date is a matter of display alone: in both passes the frame is filled from the
// receipt and written back to it.
TEST_F(ReceiptWnd, TheDuplicatesDateIsShownForADuplicateOnlyAndStoredEitherWay) {
    for (bool duplicate : {true, false}) {
        SCOPED_TRACE(duplicate);
        std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/1/2026");
        receipt->GetData()->Duplicate = duplicate;
        receipt->GetData()->DuplicateDate = kToday - 5;
        Open(*receipt);
        EXPECT_EQ(editor->DuplicateFrame->GetDate(), kToday - 5);
        EXPECT_EQ(editor->DuplicateFrame->isHidden(), !duplicate);
        EXPECT_EQ(editor->LDuplicate->isHidden(), !duplicate);
        // Half a day is added on purpose: the receipt must get the whole day kToday - 1 without
        // the time.
        editor->DuplicateFrame->SetDate(kToday - 1 + 0.5);
        // Collects the message boxes from here on, so it has to exist before the validation that
        // might open one.
        TBoxAnswers boxes;
        ASSERT_TRUE(editor->ValidateObject(false));
        EXPECT_EQ(receipt->GetData()->DuplicateDate.GetValue(), kToday - 1);
        EXPECT_TRUE(boxes.texts.empty());
    }
}

// The editor names its document as the menu, the title and the printout do.
TEST_F(ReceiptWnd, TheGroupBoxNamesTheDocumentAsTheTitleDoesInBothLanguages) {
    const struct {
        int language;
        const char* name;
    } cases[] = {{translation::kLangPolish, "Rachunek"}, {translation::kLangEnglish, "Receipt"}};
    // Polish runs first and English last, so the test ends with English active.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The language is loaded and made active before the editor is created, so its texts are
        // read in that language. The editor made in SetUp is replaced for that reason.
        ASSERT_TRUE(translation::GUILanguages().FindByCode(c.language)->Load());
        translation::ActivateGUILang(c.language);
        editor = std::make_unique<TRecordingReceiptWnd>();
        GLS_UpdateMe(editor.get());
        std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/9/2026");
        Open(*receipt);
        EXPECT_EQ(editor->GBHead->title(), QString(c.name) + ":");
        EXPECT_TRUE(editor->windowTitle().startsWith(c.name))
            << editor->windowTitle().toStdString();
        if (c.language == translation::kLangPolish)
            SaveScreenshot(editor.get(), "receipt_wnd_polish");
        // Closes this pass's editor while its receipt still exists.
        editor.reset();
    }
}

// Modes 0 and 1 offer the box and 2 to 7 hide it, yet its state reaches the receipt in all eight.
TEST_F(ReceiptWnd, TheDelayedOwnershipBoxIsOfferedForCashAndTransferOnlyAndAlwaysStored) {
    for (uint32_t mode = 0; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/2/2026");
        receipt->GetPaymentTerms()->Mode = mode;
        // Starts from false, so the true found at the end can only come from the box.
        receipt->GetSaleData()->DelayedOwnershipTransfer = false;
        Open(*receipt);
        EXPECT_EQ(editor->CBDelayedOwnership->isHidden(), mode > 1);
        editor->CBDelayedOwnership->setChecked(true);
        ASSERT_TRUE(editor->ValidateObject(false));
        EXPECT_TRUE(receipt->GetSaleData()->DelayedOwnershipTransfer.GetValue());
    }
}

// A change of payment mode takes effect immediately, both on the screen and in the receipt, with
// no validation in between.
TEST_F(ReceiptWnd, AnotherPaymentModeShowsOrHidesTheBoxAtOnce) {
    std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/3/2026");
    Open(*receipt);
    // The prepared receipt has a mode that does not offer the box, which makes the change visible.
    EXPECT_TRUE(editor->CBDelayedOwnership->isHidden());
    editor->PaymentFrame->SetPaymentMode(1);
    // The signal is raised by hand, as if the user had picked the mode in the list.
    emit editor->PaymentFrame->ModeChanged();
    EXPECT_FALSE(editor->CBDelayedOwnership->isHidden());
    EXPECT_EQ(receipt->GetPaymentTerms()->Mode.GetValue(), 1u);
}

// Fills the receipt with four faults at once to see the order of the questions, that the first No
// ends them, and that output turns a question into a refusal.
TEST_F(ReceiptWnd, BlankDataAreAskedInTheOrderPurchaserSellerLinesThenTheTaxId) {
    std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/4/2026");
    receipt->GetData()->GetRecipient()->Address = u"";
    receipt->GetData()->GetIssuer()->VatId = u"";
    // Fails the checksum of a Polish tax number: the weighted sum of the first nine digits is 230,
    // and 230 mod 11 is 10, which no single check digit can equal.
    receipt->GetData()->GetRecipient()->VatId = u"1234567890";
    static_cast<TReceiptRecord*>(receipt->GetRecords()->GetActiveItem(0))->GetProduct()->Unit = u"";
    Open(*receipt);
    {
        TBoxAnswers boxes;  // Yes to everything
        EXPECT_TRUE(editor->ValidateObject(true));
        EXPECT_EQ(
            boxes.texts,
            (std::vector<std::string>{
                "Purchaser's data lack: address. Continue anyway?",
                "Seller's data lack: VAT ID (NIP). Continue anyway?",
                "Required data are missing in the list of products: line 1: unit. Continue "
                "anyway?",
                "Purchaser's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?"}));
    }
    {
        // The No to the second question stops the validation: the lines and the tax id are not
        // asked about.
        TBoxAnswers boxes({QMessageBox::Yes, QMessageBox::No});
        EXPECT_FALSE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts.size(), 2u);
    }
    {
        // Even with the data accepted three times, a No to the tax id still refuses.
        TBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No});
        EXPECT_FALSE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts.size(), 4u);
    }
    // With output requested, missing data can no longer be waved through: the text has no
    // "Continue anyway?", and the first gap ends the validation although the box would answer Yes.
    editor->OutputRequested = true;
    {
        TBoxAnswers boxes;
        EXPECT_FALSE(editor->ValidateObject(true));
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Purchaser's data lack: address."}));
    }
    ExpectMissingNumberRefused(*editor);
}

// Covers a blank id, one of spaces, a Polish one with dashes and a foreign one with a country
// prefix. In the third the first nine digits give 127, and 127 mod 11 is 6, its last digit.
TEST_F(ReceiptWnd, AnEmptyOrValidTaxIdPassesWithoutAQuestion) {
    for (const char16_t* vatId : {u"", u"  ", u"526-000-12-46", u"DE123456789"}) {
        SCOPED_TRACE(Utf8(vatId));
        std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/5/2026");
        receipt->GetData()->GetRecipient()->VatId = vatId;
        Open(*receipt);
        // A question would be answered No and fail the validation, so the true result also shows
        // that none was asked.
        TBoxAnswers boxes({QMessageBox::No});
        EXPECT_TRUE(editor->ValidateObject(true));
        EXPECT_TRUE(boxes.texts.empty());
    }
}

// Passing false copies the controls into the receipt and skips the checks, however incomplete the
// data are.
TEST_F(ReceiptWnd, OnlyCopyingTheControlsAsksNothing) {
    // The number, address, tax id and seller's name are all left in a state that a full validation
    // would object to.
    std::unique_ptr<TReceipt> receipt = NewReceipt(u"");
    receipt->GetData()->GetRecipient()->Address = u"";
    receipt->GetData()->GetRecipient()->VatId = u"123";
    receipt->GetData()->GetIssuer()->Name = u"";
    Open(*receipt);
    editor->EAgreement->setText("  umowa 7/2026  ");
    TBoxAnswers boxes({QMessageBox::No});
    EXPECT_TRUE(editor->ValidateObject(false));
    EXPECT_TRUE(boxes.texts.empty());
    // The text is stored without the spaces around it.
    EXPECT_EQ(Utf8(receipt->GetData()->Agreement.GetValue()), "umowa 7/2026");
}

// Discount type 1 sends column 437 with the customer, type 3 sends column 465 with the product,
// and without an address no customer is sent at all.
TEST_F(ReceiptWnd, TheListsGetAPurchaserWithAnAddressAndTheReceiptsProductColumns) {
    const struct {
        const char16_t* address;
        uint32_t discountType;
        int customers;
        bool customerDiscount;
        bool productDiscount;
    } table[] = {{u"Rynek 1, Kraków", 1, 1, true, false},
                 {u"Rynek 1, Kraków", 3, 1, false, true},
                 {u"", 0, 0, false, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.discountType);
        std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/6/2026");
        receipt->GetData()->GetRecipient()->Address = row.address;
        receipt->GetInvoiceData()->DiscountType = row.discountType;
        Open(*receipt);
        // Drops whatever was recorded while the editor opened, so the counts below belong to this
        // one call.
        editor->saved.clear();
        editor->AutoSaveToDictionaries();
        const auto customers = editor->Of(ObjectType::kCustomer);
        ASSERT_EQ(static_cast<int>(customers.size()), row.customers);
        // Does not run in the last case, where no customer was saved.
        for (const auto& customer : customers) {
            for (uint32_t column : {422u, 423u, 424u, 427u, 429u})
                EXPECT_TRUE(customer.columns.Contains(column)) << column;
            EXPECT_EQ(customer.columns.Contains(437), row.customerDiscount);
        }
        const auto products = editor->Of(ObjectType::kProduct);
        // The prepared receipt has two lines, and each becomes a product.
        ASSERT_EQ(products.size(), 2u);
        for (uint32_t column : {462u, 464u, 466u, 467u, 469u, 470u})
            EXPECT_TRUE(products[0].columns.Contains(column)) << column;
        // Two columns are withheld from the product list, so saving a receipt does not overwrite
        // what the list holds in them.
        EXPECT_FALSE(products[0].columns.Contains(463));
        EXPECT_FALSE(products[0].columns.Contains(468));
        EXPECT_EQ(products[0].columns.Contains(465), row.productDiscount);
    }
}

// Goes through the full save instead of the list step alone: the question about the address is
// answered Yes, and the purchaser is still left out while both products are saved.
TEST_F(ReceiptWnd, APurchaserWithoutAnAddressNeverReachesTheCustomerList) {
    std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/7/2026");
    receipt->GetData()->GetRecipient()->Address = u"";
    Open(*receipt);
    TBoxAnswers boxes;
    ASSERT_TRUE(editor->SaveObject(true));
    EXPECT_TRUE(editor->Of(ObjectType::kCustomer).empty());
    EXPECT_EQ(editor->Of(ObjectType::kProduct).size(), 2u);
}

// The date goes into the receipt as soon as it changes, cut down to the whole day, and the VAT
// date does not move with it.
TEST_F(ReceiptWnd, ANewIssueDateIsWrittenAtOnceWithoutTheTimeOfDay) {
    std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/9/2026");
    Open(*receipt);
    const TDateTime vatDate = receipt->GetInvoiceData()->VatDate.GetValue();
    editor->IssueDateFrame->SetDate(kToday + 2 + 0.75);
    // The handler is called directly, as the frame would call it after a user's change.
    editor->IssueDateFrame->OnChange(*editor->IssueDateFrame);
    EXPECT_EQ(receipt->GetData()->IssueDate.GetValue(), kToday + 2);
    EXPECT_EQ(receipt->GetInvoiceData()->VatDate.GetValue(), vatDate);
}

// Runs the complete path: the service opens the editor in a modal window, the callback fills it in
// and saves, and a separate object then reads the record back from the server.
TEST_F(ReceiptWnd, ANewReceiptFromTheServiceIsWrittenSavedAndReadBack) {
    // The service finds the editor for a document kind through this registration, so it must come
    // first.
    RegisterEditorWindows();
    TReceiptWnd* shown = nullptr;
    // Set up before the service is called, because that call does not return until the modal
    // window closes. The callback runs inside it, so the local variables it captures are still
    // alive.
    WhenModalShows([&](QWidget* window) {
        // Null for a window of another type; the callback then leaves it alone, and the check
        // after the call reports it.
        shown = dynamic_cast<TReceiptWnd*>(window);
        if (shown == nullptr)
            return;
        shown->SerialNoFrame->ESerialNo->setText("PA/77/2026");
        shown->PurchaserFrame->EName->setText(QString::fromUtf8("Jan Kowalski"));
        shown->PurchaserFrame->MAddress->setPlainText(QString::fromUtf8("Rynek 1, Kraków"));
        shown->EAgreement->setText("zam. 12");
        // The lines are changed in the document itself, past the grid, which is why the grid is
        // rebuilt before saving.
        auto* receipt = static_cast<TReceipt*>(shown->GetDocument());
        auto* line = static_cast<TReceiptRecord*>(receipt->GetRecords()->GetActiveItem(0));
        line->GetProduct()->Name = u"Kawa ziarnista";
        line->GetProduct()->Unit = u"kg";
        line->GetProduct()->TaxRate = 5.0;
        line->SetPrice(123456);  // 12.3456
        line->GetProduct()->PriceDecimals = 4;
        line->GetQuantity()->Quantity = 2.5;
        shown->ProductsGridFrame->Rebuild();
        SaveScreenshot(shown, "receipt_wnd_new");
        // Answers any question raised by the save; an unanswered box would block the click.
        TBoxAnswers boxes;
        // Saves and closes the window, which lets the service return the new record's id.
        QTest::mouseClick(shown->BSave, Qt::LeftButton);
    });
    int kind = 7;
    const uint32_t id =
        NewSaleDocument(TestWindowServices(), kind, false, nullptr, nullptr, nullptr);
    // The pointer is compared with null and not used further, as the window may be gone by now.
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(id, 0u);
    // A fresh object, so the values checked below come from the stored record and not from the
    // editor's copy.
    auto stored = std::unique_ptr<TReceipt>(
        static_cast<TReceipt*>(CreateDataObject(ObjectType::kReceipt, false).release()));
    // The id tells LoadFrom which record to fetch, so it is set first.
    stored->Id = id;
    stored->LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(Utf8(stored->GetData()->Number.GetValue()), "PA/77/2026");
    EXPECT_EQ(stored->GetData()->Kind.GetValue(), 7u);
    EXPECT_EQ(Utf8(stored->GetData()->Agreement.GetValue()), "zam. 12");
    EXPECT_EQ(Utf8(stored->GetData()->GetRecipient()->Name.GetValue()), "Jan Kowalski");
    ASSERT_EQ(stored->GetRecords()->GetActiveCount(), 1);
    // 2.5 x 12.3456 = 30.864 -> 30.86.
    EXPECT_EQ(stored->GetGrossValue(), 308600);
}

// Tab alone goes through the whole window the way it reads, area by area,
// reaches every control once and keeps the focus where it can be seen.
TEST_F(ReceiptWnd, TabGoesThroughEveryControlOnceInReadingOrder) {
    Settings().GridNavigationHint = false;
    std::unique_ptr<TReceipt> document = NewReceipt(u"PA/9/2026");
    Open(*document);
    // Starts at the issue date and expects the areas in the listed order; the returned names are
    // the controls in the order Tab reached them.
    const std::vector<std::string> names = ExpectReadingOrder(
        editor.get(), editor->IssueDateFrame->EDate,
        {"GBInvoice", "GBPayment", "GBIssuer", "GBRecipient", "GBItems", "ActionPanel"});
    // The head row by row, as it reads.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"IssueDateFrame/EDate", "IssueDateFrame/BChange",
                                        "SerialNoFrame/ESerialNo", "GBInvoice/BAdvanced",
                                        "PaymentFrame/CBPaymentMode"}));
}

}  // namespace
