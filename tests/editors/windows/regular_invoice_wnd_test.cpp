// The VAT / VAT MP / pro forma / internal invoice editor and the margin
// invoice editor driven as a user drives them: the kind of a stored invoice
// changed and changed back, the tax-id check and when it is skipped, the
// dictionary columns by discount type, the margin kind, and a whole new
// invoice from the new-document service to the stored record (a failed
// insert and Esc in the grid: editor_base_test.cpp).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "database/run_database.h"
#include "dictionary_recorder.h"
#include "editor_fixture.h"
#include "editors/editors_registration.h"
#include "editors/margin_scheme_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "layout/printer_page.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/customer.h"
#include "model/margin_invoice.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "platform/translation/language_registry.h"
#include "recording_output.h"
#include "shell/services/application_services.h"
#include "shell/services/document_output.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/margin_scheme.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "support/comma_locale.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Notes what the editor hands to the customer and product lists.
using TRecordingInvoiceWnd = TDictionaryRecorder<TRegularInvoiceWnd>;

// Drives the invoice editors through their real widgets and checks the message boxes shown, the
// document in memory and the stored record. The fixture keeps one editor for a whole test; a test
// puts a document into it, either its own through Open or a stored one by id, then types, clicks
// or calls SaveObject and ValidateObject. Message boxes are answered from a TBoxAnswers list that
// lives in the scope of the action, and seam_->Log is cleared just before the step whose storage
// traffic is counted. The output tests further down derive from this fixture and add a recording
// printer, so they follow the same order of calls.
class RegularInvoiceWnd : public EditorTest {
  protected:
    // The base fixture is set up first, so the editor is built on services that already exist.
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TRecordingInvoiceWnd>();
    }
    // Reverse order of SetUp: the editor goes while the base fixture it was built on is still in
    // place.
    void TearDown() override {
        editor.reset();
        EditorTest::TearDown();
    }

    // The editor on the caller's document (mode 2), its number typed in.
    void Open(TRegularInvoice& document) {
        // The number is read before SetMode and typed in after it, so the field ends up with the
        // document's own number whatever SetMode has put there. The editor gets a pointer to the
        // caller's object and not a copy, which is why tests can look for the result of a save in
        // their own invoice.
        const QString number = QString::fromStdU16String(document.GetData()->Number.GetValue());
        editor->GivenObject = &document;
        // A zero id together with GivenObject marks a document that does not come from storage;
        // tests of stored invoices do the opposite, with a null GivenObject, the id and mode 1.
        // Both fields must be set before SetMode.
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(number);
    }

    // Picks a kind as a user does. In Qt, setCurrentIndex from code does not emit activated, which
    // is kept for the user's own choice, so the signal is emitted by hand; without it a handler
    // connected to activated would not run.
    void ChooseKind(int index) {
        editor->CBInvoiceType->setCurrentIndex(index);
        emit editor->CBInvoiceType->activated(index);
    }

    std::unique_ptr<TRecordingInvoiceWnd> editor;
};

// Checks the two static mappings against one table, so a kind added on one side only shows up as a
// mismatch in one direction.
TEST(RegularInvoiceKinds, IndexAndKindMapBothWaysAndFallBack) {
    const struct {
        int index;
        TDocumentKind kind;
    } table[] = {
        {0, kDocVat}, {1, kDocVatMp}, {2, kDocProForma}, {3, kDocInternal}, {4, kDocMargin}};
    for (const auto& row : table) {
        EXPECT_EQ(TRegularInvoiceWnd::KindFromTypeIndex(row.index), row.kind);
        EXPECT_EQ(TRegularInvoiceWnd::TypeIndexFromKind(row.kind), row.index);
    }
    // Indexes just outside the table on both sides: -1, which is also what Qt reports for a combo
    // box with nothing selected, and 5, one past the last row. Both must give a usable kind.
    EXPECT_EQ(TRegularInvoiceWnd::KindFromTypeIndex(-1), kDocVat);
    EXPECT_EQ(TRegularInvoiceWnd::KindFromTypeIndex(5), kDocVat);
    // A kind that the box does not offer, and a value that is no row of the table, both land on
    // index 0, so the box never receives an invalid index from these two.
    EXPECT_EQ(TRegularInvoiceWnd::TypeIndexFromKind(kDocVatRR), 0);
    EXPECT_EQ(TRegularInvoiceWnd::TypeIndexFromKind(static_cast<TDocumentKind>(0)), 0);
}

// The editor remembers the kind it loaded in KindAtLoad. Leaving that kind replaces the number,
// since the old one belongs to the loaded kind; coming back to it restores the stored number
// instead of giving out another new one.
TEST_F(RegularInvoiceWnd, AStoredInvoiceChangedToAnotherKindGetsANewNumberAndBackItsOwn) {
    const uint32_t id = StoreInvoice(u"FV/1/2026");
    editor->GivenObject = nullptr;
    editor->StoredId = id;
    // Mode 1 loads the invoice by StoredId, so the id has to be in place before this call.
    editor->SetMode(1);
    ASSERT_EQ(editor->Family, 1);
    EXPECT_EQ(editor->CBInvoiceType->currentIndex(), 0);
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "FV/1/2026");
    EXPECT_EQ(editor->KindAtLoad, 1u);

    ChooseKind(2);  // pro forma
    // The box index and the stored kind are different numbers: index 2 gives kind 6, index 0 gives
    // kind 1.
    EXPECT_EQ(editor->GetDocument()->GetData()->Kind.GetValue(), 6u);
    EXPECT_NE(editor->SerialNoFrame->GetText(), "FV/1/2026");

    ChooseKind(0);
    EXPECT_EQ(editor->GetDocument()->GetData()->Kind.GetValue(), 1u);
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "FV/1/2026");
}

TEST_F(RegularInvoiceWnd, AnInternalInvoiceWithoutRecipientSkipsTheTaxIdAndTheCustomerList) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FW/1/2026");
    invoice->GetData()->Kind = 8u;
    // Three digits cannot be a valid tax id, so the save below would ask about it if the check
    // were not skipped.
    invoice->GetData()->GetRecipient()->VatId = u"123";
    Open(*invoice);
    // Qt reports a child widget as visible only when its window is shown too, so the isVisible
    // checks need this call.
    editor->show();
    EXPECT_TRUE(editor->CBUndefinedRecipient->isVisible());
    EXPECT_FALSE(editor->CBDelayedOwnership->isVisible());
    // A real click and not setChecked, so that the handlers of a user's click run: the document's
    // flag is set and the purchaser's name field is disabled.
    editor->CBUndefinedRecipient->click();
    EXPECT_TRUE(invoice->GetData()->UndefinedRecipient.GetValue());
    EXPECT_FALSE(editor->PurchaserFrame->EName->isEnabled());

    // No is prepared on purpose: if a question did come up, it would refuse the save and the
    // assertion would fail as well as the check on the texts.
    TBoxAnswers boxes({QMessageBox::No});
    ASSERT_TRUE(editor->SaveObject(true));
    EXPECT_TRUE(boxes.texts.empty());
    for (const auto& saved : editor->saved)
        EXPECT_NE(saved.type, ObjectType::kCustomer);
    EXPECT_FALSE(editor->saved.empty());  // the products still went
}

TEST_F(RegularInvoiceWnd, TheTaxIdIsCheckedForADomesticSaleOnlyAndNoRefusesTheSave) {
    const struct {
        uint32_t kind;
        uint32_t territoriality;
        // Asked only with territoriality 0, for kind 1 as well as kind 8. The last two rows keep
        // the same bad tax id and must pass without a question.
        bool asked;
    } table[] = {{1, 0, true}, {8, 0, true}, {1, 1, false}, {2, 2, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << row.kind << " territoriality " << row.territoriality);
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/20/2026");
        invoice->GetData()->Kind = row.kind;
        invoice->GetInvoiceData()->Territoriality = row.territoriality;
        // This id fails the NIP check digit: the weights 6, 5, 7, 2, 3, 4, 5, 6, 7 on the first
        // nine digits give 230, and 230 mod 11 is 10, which no single last digit can match. By
        // contrast 5260250274, used further down, gives 169, and 169 mod 11 is 4, its last digit.
        invoice->GetData()->GetRecipient()->VatId = u"1234567890";
        Open(*invoice);
        TBoxAnswers boxes({QMessageBox::No});
        // No to the question makes validation fail; with no question asked it must succeed, so the
        // result is the opposite of the asked column.
        EXPECT_EQ(editor->ValidateObject(true), !row.asked);
        ASSERT_EQ(boxes.texts.size(), row.asked ? 1u : 0u);
        if (row.asked) {
            EXPECT_EQ(boxes.texts[0],
                      "Purchaser's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?");
        }
        // Validation may only read the territoriality. A change here would alter the invoice
        // merely by checking it.
        EXPECT_EQ(invoice->GetInvoiceData()->Territoriality.GetValue(), row.territoriality);
    }
}

// A refused save leaves the lines as the user left them, the blank line
// added for the next entry included; a save that goes through stores no
// blank line.
TEST_F(RegularInvoiceWnd, ARefusedSaveKeepsTheGridsBlankLine) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/22/2026");
    invoice->GetData()->GetRecipient()->VatId = u"1234567890";
    Open(*invoice);
    editor->ItemGrid->BAddEmpty->click();
    // Two lines from NewInvoice and the blank one just added.
    ASSERT_EQ(editor->ItemGrid->List->Items->GetCount(), 3);
    {
        // The purchaser's VAT ID asked about, No: refused.
        TBoxAnswers boxes({QMessageBox::No});
        EXPECT_FALSE(editor->SaveObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
    }
    // Still three: removing the blank line has to wait until the user's answers have let the save
    // go on, or a refused save would take away the line being filled in.
    EXPECT_EQ(editor->ItemGrid->List->Items->GetCount(), 3);
    {
        TBoxAnswers boxes({QMessageBox::Yes});
        EXPECT_TRUE(editor->SaveObject(true));
    }
    // The grid and the document are checked separately, as the blank line must leave both; a line
    // left in only one of them would put the rows out of step with the records.
    EXPECT_EQ(editor->ItemGrid->List->Items->GetCount(), 2);
    EXPECT_EQ(invoice->GetRecords()->GetActiveCount(), 2);
}

// The same missing data lead to two outcomes, depending on OutputRequested: a plain save asks and
// lets the user go on, while output gives a warning with no way to continue.
TEST_F(RegularInvoiceWnd, IncompletePurchaserDataAsksOnSaveAndRefusesOutput) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/21/2026");
    invoice->GetData()->GetRecipient()->Address = u"";
    Open(*invoice);
    {
        TBoxAnswers boxes({QMessageBox::No});
        EXPECT_FALSE(editor->ValidateObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Purchaser's data lack: address. Continue anyway?");
    }
    editor->OutputRequested = true;
    {
        // No answer is prepared, because this box leaves nothing to choose; its text lacks the
        // closing question of the one above.
        TBoxAnswers boxes;
        EXPECT_FALSE(editor->ValidateObject(true));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Purchaser's data lack: address.");
    }
    editor->OutputRequested = false;
    // The purchaser's address is still empty here, yet the only box is the one about the number.
    // So the number is checked first, and its refusal ends validation before the purchaser is
    // looked at.
    editor->SerialNoFrame->ESerialNo->setText("");
    TBoxAnswers boxes;
    EXPECT_FALSE(editor->ValidateObject(true));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "You cannot save a document without a sequential number.");
}

// The lines' question names each incomplete line by its number in the grid
// and what it lacks, for every kind and in both languages.
TEST_F(RegularInvoiceWnd, TheLinesQuestionNamesEachIncompleteLineAndWhatItLacks) {
    const struct {
        int language;
        const char* prompt;
        const char* warning;
    } table[] = {
        {translation::kLangEnglish,
         "Required data are missing in the list of products: line 2: unit; line 3: name, unit. "
         "Continue anyway?",
         "Required data are missing in the list of products: line 2: unit; line 3: name, unit."},
        {translation::kLangPolish,
         "Na liście produktów brakuje obowiązkowych danych: pozycja 2: jednostka miary; pozycja "
         "3: nazwa, jednostka miary. Czy mimo to kontynuować?",
         "Na liście produktów brakuje obowiązkowych danych: pozycja 2: jednostka miary; pozycja "
         "3: nazwa, jednostka miary."},
    };
    for (const auto& row : table) {
        // The language is loaded before it is activated, and both happen before Open, so the texts
        // of this pass are in the row's language.
        translation::GUILanguages().FindByCode(row.language)->Load();
        translation::ActivateGUILang(row.language);
        for (const TDocumentKind kind : {kDocVat, kDocProForma}) {
            SCOPED_TRACE(std::to_string(row.language) + " kind " +
                         std::to_string(static_cast<int>(kind)));
            std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/22/2026");
            invoice->GetData()->Kind = static_cast<uint32_t>(kind);
            static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetActiveItem(1))
                ->GetProduct()
                ->Unit = u"";
            // The third line has a tax rate, a price and a quantity but neither name nor unit, so
            // exactly those two are reported for it. The first line is complete and must not be
            // named.
            auto* bare = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->AddNew());
            bare->IsNew = true;
            bare->GetProduct()->TaxRate = 23.0;
            bare->GetProduct()->CalcBy = 1u;
            bare->GetProduct()->NetPrice = 50000;
            // Called after the rate, the basis and the net price are set, because the other price
            // is worked out from what the product holds at that moment.
            bare->GetProduct()->ComputeOtherPrice();
            bare->GetQuantity()->Quantity = 1.0;
            Open(*invoice);
            {
                TBoxAnswers boxes({QMessageBox::No});
                EXPECT_FALSE(editor->ValidateObject(true));
                // Comparing the whole list checks two things at once: one box covers both faulty
                // lines, and its wording is exact.
                EXPECT_EQ(boxes.texts, std::vector<std::string>{row.prompt});
            }
            editor->OutputRequested = true;
            {
                TBoxAnswers boxes;
                EXPECT_FALSE(editor->ValidateObject(true));
                EXPECT_EQ(boxes.texts, std::vector<std::string>{row.warning});
            }
            // The editor is shared by the passes, so the flag is put back; otherwise the next pass
            // would get the warning where it expects the question.
            editor->OutputRequested = false;
        }
    }
    // The active language outlives the test. The checks above are EXPECTs, which do not leave the
    // test body, so these lines are reached after a mismatch too.
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    translation::ActivateGUILang(translation::kLangEnglish);
}

TEST_F(RegularInvoiceWnd, TheDiscountColumnGoesToTheListOfTheDiscountType) {
    const struct {
        uint32_t discountType;
        bool customerDiscount;
        // Type 1 sends the discount with the customer and type 3 with the products; types 2 and 0
        // send it with neither.
        bool productDiscount;
    } table[] = {{1, true, false}, {3, false, true}, {2, false, false}, {0, false, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "discount type " << row.discountType);
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/30/2026");
        invoice->GetInvoiceData()->DiscountType = row.discountType;
        Open(*invoice);
        // Drops whatever was recorded in the previous pass or while opening, so the counts below
        // belong to this one call.
        editor->saved.clear();
        editor->AutoSaveToDictionaries();
        int customers = 0;
        int products = 0;
        for (const auto& saved : editor->saved) {
            if (saved.type == ObjectType::kCustomer) {
                ++customers;
                EXPECT_TRUE(saved.columns.Contains(422));
                EXPECT_TRUE(saved.columns.Contains(429));
                // The discount column is the one that varies. The columns checked above it have to
                // be there for every discount type, so a wrong discount type cannot cost the
                // customer its other data.
                EXPECT_EQ(saved.columns.Contains(437), row.customerDiscount);
            } else {
                ++products;
                EXPECT_TRUE(saved.columns.Contains(462));
                EXPECT_TRUE(saved.columns.Contains(470));
                EXPECT_EQ(saved.columns.Contains(465), row.productDiscount);
            }
        }
        // One purchaser and two products, one for each line of the invoice. The counts also keep
        // the loop above from passing on an empty list.
        EXPECT_EQ(customers, 1);
        EXPECT_EQ(products, 2);
    }
}

// A purchaser saved into the customers list takes the place of the stored
// customer with the same VAT ID: by design, but it used to rewrite the
// stored name and address without a word. The save now names the customer
// and each value it would change, and keeping the stored customer is the
// default; updating it is the user's choice. Once answered, the question is
// not asked again for the document until the purchaser's data change.
TEST_F(RegularInvoiceWnd, APurchaserThatWouldChangeAStoredCustomerAsksAndKeepsItByDefault) {
    settings_.CustomersAutoSave = true;
    TCustomer stored;
    stored.Name = u"Alfa Sp. z o.o.";
    stored.Address = u"ul. Stara 1, Poznań";
    // The VAT ID is the only value that the stored customer and the purchaser below share, so it
    // is what ties them together.
    stored.VatId = u"5260250274";
    stored.BankAccount = u"22 2222 2222";
    const uint32_t storedId =
        stored.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::optional<int32_t>(0));
    // Loads the customer into a fresh object each time, so the comparison is with what the storage
    // holds and not with an object the editor could have changed.
    const auto storedCustomer = [this, storedId] {
        TCustomer customer;
        customer.Id = storedId;
        customer.LoadFrom(client->RequiredServer(), 0);
        return std::make_pair(textconv::Utf16ToUtf8(customer.Name.GetValue()),
                              textconv::Utf16ToUtf8(customer.Address.GetValue()));
    };
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/40/2026");
    // A reference into the invoice the editor works on: the later change of address through it is
    // seen by the next save without opening the document again.
    TCustomer& purchaser = *invoice->GetData()->GetRecipient();
    purchaser.Name = u"Beta S.A.";
    purchaser.Address = u"ul. Nowa 2, Kraków";
    purchaser.VatId = u"5260250274";
    Open(*invoice);
    std::string prompt;
    // Enter on the question: the default keeps the stored customer.
    WhenModalShows([&prompt](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        prompt = box->text().toStdString();
        SaveScreenshot(box, "customer_merge_question");
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The question runs its own event loop inside this call, so the handler has to be in place
    // beforehand; by the time the call returns, prompt has been filled.
    editor->AutoSaveToDictionaries();
    EXPECT_TRUE(
        prompt.starts_with("Saving this document changes the customers list:\n\n"
                           "Customer \"Alfa Sp. z o.o.\":\n"))
        << prompt;
    EXPECT_NE(prompt.find(": \"Alfa Sp. z o.o.\" becomes \"Beta S.A.\"\n"), std::string::npos)
        << prompt;
    EXPECT_NE(prompt.find(": \"ul. Stara 1, Poznań\" becomes \"ul. Nowa 2, Kraków\"\n"),
              std::string::npos)
        << prompt;
    // Only what changes is named.
    EXPECT_EQ(prompt.find("5260250274"), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("2222"), std::string::npos) << prompt;
    EXPECT_EQ(storedCustomer(),
              std::make_pair(std::string("Alfa Sp. z o.o."), std::string("ul. Stara 1, Poznań")));
    // Saved again, the document keeps its answer: nothing is asked.
    {
        TBoxAnswers boxes;
        editor->AutoSaveToDictionaries();
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }
    EXPECT_EQ(storedCustomer(),
              std::make_pair(std::string("Alfa Sp. z o.o."), std::string("ul. Stara 1, Poznań")));
    // The purchaser's data change: asked again, the user chooses to update
    // the stored customer.
    purchaser.Address = u"ul. Nowa 2a, Kraków";
    std::string asked;
    // TBoxAnswers is not used here, because updating is a button of its own, found by its object
    // name, and not one of the standard answers.
    WhenModalShows([&asked](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        asked = box->text().toStdString();
        auto* update = box->findChild<QPushButton*>("BAct");
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(update->text().toStdString(), "Update the stored customer");
        update->click();
    });
    editor->AutoSaveToDictionaries();
    // The old value is still the first stored address, which shows that the earlier default answer
    // changed nothing, and the new one is the address just edited.
    EXPECT_NE(asked.find(": \"ul. Stara 1, Poznań\" becomes \"ul. Nowa 2a, Kraków\"\n"),
              std::string::npos)
        << asked;
    EXPECT_EQ(storedCustomer(),
              std::make_pair(std::string("Beta S.A."), std::string("ul. Nowa 2a, Kraków")));
    // Nothing to change: no question.
    {
        // The stored customer now equals the purchaser, so there is no difference left to ask
        // about.
        TBoxAnswers boxes;
        editor->AutoSaveToDictionaries();
        EXPECT_TRUE(boxes.texts.empty());
    }
}

// A changed editor asks Save / Discard / Cancel however it is closed: by
// the title-bar button, Escape or the discard button. Cancel keeps it open
// with the changes, Discard closes storing nothing, Save stores; an
// unchanged editor closes without asking.
TEST_F(RegularInvoiceWnd, AChangedEditorAsksBeforeItClosesHoweverItIsClosed) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"title bar", [this] { editor->close(); }},
        {"Escape", [this] { QTest::keyClick(editor->EAgreement, Qt::Key_Escape); }},
        {"discard button", [this] { QTest::mouseClick(editor->BCancel, Qt::LeftButton); }},
    };
    // Raised before each use, so the three ways with three documents each use FV/51/2026 to
    // FV/59/2026, and a saved invoice does not share its number with a later one.
    int number = 50;
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // Opens a new invoice in the same editor and returns it, because the editor holds only a
        // pointer: the caller has to keep the invoice for as long as the editor works on it.
        const auto open = [&] {
            std::unique_ptr<TRegularInvoice> invoice =
                NewInvoice(u"FV/" + QString::number(++number).toStdU16String() + u"/2026");
            Open(*invoice);
            editor->show();
            // The text field gets the focus, so Escape is tried from where a user would be typing.
            editor->EAgreement->setFocus();
            return invoice;
        };
        {
            // The unchanged case comes first: the editor must close at once, and setting the
            // number in Open must not count as a change.
            std::unique_ptr<TRegularInvoice> invoice = open();
            TBoxAnswers boxes;
            close();
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_FALSE(editor->isVisible());
        }
        std::unique_ptr<TRegularInvoice> invoice = open();
        // Sent as key presses, so the field reports an edit by the user and the document counts as
        // changed.
        QTest::keyClicks(editor->EAgreement, "umowa 7");
        seam_->Log.clear();
        {
            TBoxAnswers boxes({QMessageBox::Cancel});
            close();
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0],
                      "The document has been changed. Save the changes before closing the "
                      "window?");
        }
        // After Cancel both the window and the typed text must be there, since the next step
        // closes the same changed document again.
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->EAgreement->text(), "umowa 7");
        if (std::string(way) == "title bar")
            SaveScreenshot(editor.get(), "changed_invoice_asks_en");
        {
            TBoxAnswers boxes({QMessageBox::Discard});
            close();
            EXPECT_EQ(boxes.texts.size(), 1u);
        }
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->result(), QDialog::Rejected);
        // The log was cleared after the typing, so this covers the cancelled and the discarded
        // close together.
        EXPECT_EQ(seam_->Count(4), 0);
        EXPECT_EQ(editor->StoredId, 0u);

        // The new invoice is created and handed to the editor before the assignment frees the old
        // one, so the editor never points at a deleted document in between.
        invoice = open();
        QTest::keyClicks(editor->EAgreement, "umowa 8");
        {
            TBoxAnswers boxes({QMessageBox::Save});
            close();
            EXPECT_EQ(boxes.texts.size(), 1u);
        }
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->result(), QDialog::Accepted);
        ASSERT_NE(editor->StoredId, 0u);
        // Read back from storage by the new id, which proves that the typed text was stored and
        // not merely kept in the window.
        EXPECT_EQ(Utf8(LoadInvoice(editor->StoredId)->GetData()->Agreement.GetValue()), "umowa 8");
    }
}

// A line typed into the grid is a change too; Escape on the grid, with no
// cell edited, asks as well.
TEST_F(RegularInvoiceWnd, ALineTypedIntoTheGridIsAChangeEscapeThereAsks) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/60/2026");
    Open(*invoice);
    editor->show();
    // Focus and key presses need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    TSmartListView* list = editor->ProductsGridFrame->List;
    TSmartListItem* item = list->Items->GetItems(0);
    ASSERT_NE(item, nullptr);
    list->setFocus();
    // F2 opens the editor of the selected cell, so the selection has to come first.
    list->Items->Select(item, editor->ProductsGridFrame->ColName);
    QTest::keyClick(list, Qt::Key_F2);
    auto* cell =
        qobject_cast<QLineEdit*>(item->GetCell(editor->ProductsGridFrame->ColName)->Editor());
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    cell->insert(QStringLiteral("Gwoździe"));
    QTest::keyClick(cell, Qt::Key_Return);
    // Required for what follows: with a cell still being edited, Escape would go to the cell and
    // not to the window.
    ASSERT_FALSE(list->GetEditing());
    seam_->Log.clear();
    // The answers are used in order: Cancel for the first Escape, Discard for the second. The
    // growing size of texts shows that each Escape asked exactly once.
    TBoxAnswers boxes({QMessageBox::Cancel, QMessageBox::Discard});
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(editor->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(seam_->Count(4), 0);
}

TEST_F(RegularInvoiceWnd, TheMarginEditorNeverOffersTheKindAndStoresTypeTwentyTwo) {
    // The plain window and not the recorder, as what is handed to the dictionaries plays no part
    // here.
    TMarginInvoiceWnd margin(TestWindowServices());
    // The factory's result is owned through a base type; release and the cast pass that ownership
    // to a pointer of the real type, so the object still has exactly one owner.
    auto invoice = std::unique_ptr<TMarginInvoice>(static_cast<TMarginInvoice*>(
        CreateDataObject(ObjectType::kMarginInvoice, false).release()));
    TBasicDocumentData& data = *invoice->GetData();
    data.Kind = 9u;
    data.Currency = 1u;
    data.GetIssuer()->Name = u"Hurtownia Zenit";
    data.GetIssuer()->Address = u"ul. Długa 5, Warszawa";
    data.GetIssuer()->VatId = u"5260001246";
    data.GetRecipient()->Name = u"Antykwariat Pod Lipą";
    data.GetRecipient()->Address = u"Rynek 1, Kraków";
    margin.GivenObject = invoice.get();
    margin.SetMode(2);
    margin.show();
    EXPECT_EQ(margin.Family, 2);
    // The kind box exists in the margin window as well, but stays hidden, so the kind cannot be
    // changed away from a margin invoice there.
    EXPECT_FALSE(margin.CBInvoiceType->isVisible());
    // In the kind's place, the margin scheme, the settings' for a new one.
    ASSERT_TRUE(margin.CBMargin->isVisible());
    EXPECT_TRUE(margin.CBMargin->isEnabled());
    ASSERT_EQ(margin.CBMargin->count(), 4);
    EXPECT_EQ(margin.CBMargin->currentText(), QString::fromUtf8("margin – second-hand goods"));
    // The label is shared by both boxes, so its buddy has to follow the visible one; otherwise the
    // label's shortcut would lead to the hidden box.
    EXPECT_EQ(margin.LDocumentType->buddy(), margin.CBMargin);
    margin.SerialNoFrame->ESerialNo->setText("VM/1/2026");

    seam_->Log.clear();
    TBoxAnswers boxes;
    ASSERT_TRUE(margin.SaveObject(true));
    EXPECT_EQ(invoice->TypeId, ObjectType::kMarginInvoice);
    EXPECT_EQ(invoice->GetData()->Kind.GetValue(), 9u);
    // Both counts matter: the record must be stored as a margin invoice, and no regular invoice
    // may be stored beside it.
    EXPECT_GE(seam_->Count(4, ObjectType::kMarginInvoice), 1);
    EXPECT_EQ(seam_->Count(4, ObjectType::kRegularInvoice), 0);
    // Saved, it keeps the scheme it was issued under.
    EXPECT_EQ(invoice->GetMarginData()->MarginScheme.GetValue(), 2u);
}

// Each margin invoice keeps its own scheme: one picked for a new invoice is
// the invoice's, the settings' stays the default of the next; a stored one
// shows the scheme it keeps whatever the settings say; one saved before it
// kept its scheme shows the settings' and keeps none until one is picked.
TEST_F(RegularInvoiceWnd, EachMarginInvoiceKeepsTheSchemeItIsIssuedUnder) {
    // Builds a new invoice per call, so the scheme picked in one window cannot reach the next
    // through a shared object.
    const auto made = [] {
        auto invoice = std::unique_ptr<TMarginInvoice>(static_cast<TMarginInvoice*>(
            CreateDataObject(ObjectType::kMarginInvoice, false).release()));
        TBasicDocumentData& data = *invoice->GetData();
        data.Kind = 9u;
        data.Currency = 1u;
        data.Number = u"VM/2/2026";
        data.GetIssuer()->Name = u"Hurtownia Zenit";
        data.GetIssuer()->Address = u"ul. Długa 5, Warszawa";
        data.GetIssuer()->VatId = u"5260001246";
        data.GetRecipient()->Name = u"Antykwariat Pod Lipą";
        data.GetRecipient()->Address = u"Rynek 1, Kraków";
        return invoice;
    };
    // The scheme the stored invoice keeps, read back from the storage.
    const auto storedScheme = [this](uint32_t id) {
        auto invoice = std::unique_ptr<TMarginInvoice>(static_cast<TMarginInvoice*>(
            CreateDataObject(ObjectType::kMarginInvoice, false).release()));
        invoice->Id = id;
        invoice->LoadFrom(client->RequiredServer(), 0);
        return invoice->GetMarginData()->MarginScheme.GetValue();
    };
    TBoxAnswers boxes;
    {
        // A new invoice: works of art picked with the keyboard.
        TMarginInvoiceWnd window(TestWindowServices());
        const auto invoice = made();
        window.GivenObject = invoice.get();
        window.SetMode(2);
        window.show();
        window.CBMargin->setFocus();
        // One step down from second-hand goods, the settings' scheme 2, gives works of art, scheme
        // 3.
        QTest::keyClick(window.CBMargin, Qt::Key_Down);
        EXPECT_EQ(window.CBMargin->currentText(), QString::fromUtf8("margin – works of art"));
        SaveScreenshot(&window, "margin_invoice_scheme_box");
        ASSERT_TRUE(window.SaveObject(true));
        ASSERT_NE(invoice->Id, 0u);
        EXPECT_EQ(storedScheme(invoice->Id), 3u);
        // The pick belongs to the invoice alone; a changed setting here would alter the default of
        // the next one.
        EXPECT_EQ(settings_.MarginScheme, 2);
    }
    // Stored under the travel agents' scheme, and before invoices kept one.
    for (const uint32_t kept : {1u, 0u}) {
        SCOPED_TRACE(kept);
        const auto invoice = made();
        invoice->GetMarginData()->MarginScheme = kept;
        // Stored without the editor, because an invoice that keeps scheme 0 is what the test needs
        // and the editor would fill in the settings' scheme for a new one.
        const uint32_t id =
            invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
        TMarginInvoiceWnd window(TestWindowServices());
        window.StoredId = id;
        window.SetMode(1);
        window.show();
        EXPECT_EQ(
            window.CBMargin->currentText(),
            QString::fromUtf8(kept == 1 ? "margin – travel agents" : "margin – second-hand goods"));
        // Something other than the scheme is changed, so the save has a real change to store while
        // the scheme box is left alone.
        window.EAgreement->setText("U/7");
        ASSERT_TRUE(window.SaveObject(true));
        // For kept 0 the box shows second-hand goods, but the record must still hold 0: showing
        // the settings' scheme must not write it into an old invoice.
        EXPECT_EQ(storedScheme(id), kept);
        // Picked for it, the scheme becomes the invoice's own.
        window.CBMargin->setCurrentIndex(3);
        ASSERT_TRUE(window.SaveObject(true));
        // The box has four entries and no empty one, so index 3 is scheme 4.
        EXPECT_EQ(storedScheme(id), 4u);
    }
}

// Before the first margin invoice is saved the editor asks which margin
// scheme the business sells under: Cancel (and Esc) saves nothing and
// chooses nothing; a scheme picked is kept in the settings file and the
// invoice saved; the next margin invoice is not asked again.
TEST_F(RegularInvoiceWnd, TheFirstMarginInvoiceAsksForTheSchemeBeforeItIsSaved) {
    // Zero means that no scheme has been chosen yet, which is the condition for the question.
    settings_.MarginScheme = 0;
    TMarginInvoiceWnd margin(TestWindowServices());
    auto invoice = std::unique_ptr<TMarginInvoice>(static_cast<TMarginInvoice*>(
        CreateDataObject(ObjectType::kMarginInvoice, false).release()));
    TBasicDocumentData& data = *invoice->GetData();
    data.Kind = 9u;
    data.Currency = 1u;
    data.GetIssuer()->Name = u"Hurtownia Zenit";
    data.GetIssuer()->Address = u"ul. Długa 5, Warszawa";
    data.GetIssuer()->VatId = u"5260001246";
    data.GetRecipient()->Name = u"Antykwariat Pod Lipą";
    data.GetRecipient()->Address = u"Rynek 1, Kraków";
    margin.GivenObject = invoice.get();
    margin.SetMode(2);
    margin.show();
    margin.SerialNoFrame->ESerialNo->setText("VM/1/2026");
    const std::string settingsFile = MyApp()->GetDataDirectory() + MyApp()->GetSettingsFileName();
    // Reads the whole file again on each call, as it changes during the test. If the file cannot
    // be opened the result is an empty text, which the checks below treat as no scheme written.
    const auto settingsText = [&] {
        std::ifstream in(settingsFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A turn of the event loop that waits for the user's next input.
    const auto nextTurn = [] {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    };
    TBoxAnswers boxes;

    // Cancel, then Esc: nothing is chosen, nothing stored.
    for (const bool escape : {false, true}) {
        // Both passes start from a clean log, so a record stored after Cancel could not be hidden
        // among those of Esc.
        seam_->Log.clear();
        bool asked = false;
        WhenModalShows([&](QWidget* modal) {
            auto* window = dynamic_cast<TMarginSchemeWnd*>(modal);
            ASSERT_NE(window, nullptr);
            // Set only once the window has proved to be the scheme question; without this flag a
            // save refused for another reason would look the same.
            asked = true;
            EXPECT_EQ(window->windowTitle(), QString("Margin scheme"));
            EXPECT_EQ(window->CBMarginScheme->count(), 5);
            EXPECT_EQ(window->CBMarginScheme->currentIndex(), 0);
            // Index 0 stands for no choice, so OK has to stay disabled there, or the question
            // could be confirmed without a scheme.
            EXPECT_FALSE(window->BOK->isEnabled());
            if (escape)
                QTest::keyClick(window->CBMarginScheme, Qt::Key_Escape);
            else
                window->BCancel->click();
        });
        EXPECT_FALSE(margin.SaveObject(true));
        EXPECT_TRUE(asked);
        EXPECT_EQ(settings_.MarginScheme, 0);
        EXPECT_EQ(seam_->Count(4, ObjectType::kMarginInvoice), 0);
        // The loop's next turn writes what changed: no scheme.
        nextTurn();
        // Either form is accepted: a file without the key and a file with the key at zero both say
        // that nothing is chosen.
        EXPECT_EQ(settingsText().find("MarginScheme=") == std::string::npos ||
                      settingsText().find("MarginScheme=0") != std::string::npos,
                  true);
    }

    // Works of art, picked with the keyboard: kept, written, the invoice saved.
    seam_->Log.clear();
    WhenModalShows([&](QWidget* modal) {
        auto* window = dynamic_cast<TMarginSchemeWnd*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->CBMarginScheme->itemText(3), QString("works of art"));
        window->CBMarginScheme->setFocus();
        // Three steps from index 0 reach index 3. Here the index equals the scheme's number,
        // because the first entry is the empty choice; in the invoice's own box, which lacks that
        // entry, works of art has index 2.
        for (int down = 0; down < 3; ++down)
            QTest::keyClick(window->CBMarginScheme, Qt::Key_Down);
        EXPECT_TRUE(window->BOK->isEnabled());
        SaveScreenshot(window, "margin_scheme_wnd");
        window->BOK->click();
    });
    ASSERT_TRUE(margin.SaveObject(true));
    // The setting is checked in memory at once, but in the file only after a turn of the event
    // loop, because it is written later than it is set.
    EXPECT_EQ(settings_.MarginScheme, static_cast<int>(TMarginScheme::WorksOfArt));
    // Written by the end of the command, at the loop's next turn at the
    // latest.
    nextTurn();
    EXPECT_NE(settingsText().find("MarginScheme=3"), std::string::npos);
    EXPECT_GE(seam_->Count(4, ObjectType::kMarginInvoice), 1);

    // Chosen once: the next save asks nothing.
    bool askedAgain = false;
    // The returned timer does the watching and has to be kept in a variable: destroyed at once, it
    // would stop and the check below would pass without having looked.
    const std::unique_ptr<QTimer> watch = OnNextModal([&](QWidget*) { askedAgain = true; });
    ASSERT_TRUE(margin.SaveObject(true));
    EXPECT_FALSE(askedAgain);
}

TEST_F(RegularInvoiceWnd, ANewVatInvoiceFromTheServiceIsWrittenSavedAndReadBack) {
    // The service opens the editor by itself, so the windows have to be registered before it is
    // called.
    RegisterEditorWindows();
    TRegularInvoiceWnd* shown = nullptr;
    WhenModalShows([&](QWidget* window) {
        shown = dynamic_cast<TRegularInvoiceWnd*>(window);
        // A window of another type is left alone, and shown stays null for the assertion after the
        // call to report.
        if (shown == nullptr)
            return;
        shown->SerialNoFrame->ESerialNo->setText("FV/77/2026");
        shown->PurchaserFrame->EName->setText(QString::fromUtf8("Sklep Pod Lipą"));
        shown->PurchaserFrame->MAddress->setPlainText(QString::fromUtf8("Rynek 1, Kraków"));
        auto* document = static_cast<TRegularInvoice*>(shown->GetDocument());
        // A new document from the service already has one line to fill in, so nothing is added
        // here and exactly one line is expected in the stored invoice.
        auto* line = static_cast<TRegInvoiceRecord*>(document->GetRecords()->GetActiveItem(0));
        line->GetProduct()->Name = u"Usługa montażu";
        line->GetProduct()->Unit = u"szt.";
        line->GetProduct()->TaxRate = 23.0;
        line->GetProduct()->CalcBy = 1u;
        line->GetProduct()->NetPrice = 1234500;  // 123.45
        line->GetProduct()->ComputeOtherPrice();
        line->GetQuantity()->Quantity = 2.0;
        // The line was filled in on the document behind the grid's back, so the grid has to be
        // rebuilt from it before the save.
        shown->ProductsGridFrame->Rebuild();
        SaveScreenshot(shown, "regular_invoice_wnd_new");
        TBoxAnswers boxes;
        // A successful save closes the window, and that is what lets the call below return.
        QTest::mouseClick(shown->BSave, Qt::LeftButton);
    });
    int kind = 1;
    const uint32_t id =
        NewSaleDocument(TestWindowServices(), kind, false, nullptr, nullptr, nullptr);
    // The pointer is only compared with null, as the window it pointed to need not exist any more.
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(kind, 1);
    std::unique_ptr<TRegularInvoice> stored = LoadInvoice(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Utf8(stored->GetData()->Number.GetValue()), "FV/77/2026");
    EXPECT_EQ(Utf8(stored->GetData()->GetRecipient()->Name.GetValue()), "Sklep Pod Lipą");
    ASSERT_EQ(stored->GetRecords()->GetActiveCount(), 1);
    // 2 x 123.45 net at 23 %: 246.90 net, 56.79 tax, 303.69 gross.
    EXPECT_EQ(stored->GetNetValue(), 2469000);
    // 23 % of 246.90 is 56.787, rounded to 56.79; amounts are kept in ten-thousandths, hence
    // 567900.
    EXPECT_EQ(stored->GetTaxAmount(), 567900);
    EXPECT_EQ(stored->GetGrossValue(), 3036900);
}

}  // namespace

// --- Output from the editor ---

namespace {

// Looks for the text within single lines, so a text broken across two lines of markup is not
// found.
bool Contains(const TMarkupLines& markup, const std::string& text) {
    for (const std::string& line : markup)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Replaces the session's document output by one that records what it is given, so the tests can
// read the pages, the file names and the parameters without a printer.
class RegularInvoiceOutput : public RegularInvoiceWnd {
  protected:
    void SetUp() override {
        // The session has to exist before its output can be replaced, so the base goes first.
        RegularInvoiceWnd::SetUp();
        output = std::make_shared<TRecordingOutput>();
        TestSession().SetDocumentOutput(output);
        // An A4 sheet, large enough for an invoice. Tests of small paper or a failing printer
        // change the shared object afterwards.
        output->sheet = std::make_shared<TSheetMm>(210, 297);
    }
    std::shared_ptr<TRecordingOutput> output;
};

TEST_F(RegularInvoiceOutput, PrintStoresTheInvoiceThenPrintsItsPages) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/50/2026");
    Open(*invoice);
    editor->show();
    seam_->Log.clear();
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    // A stored record and an id show that the invoice was saved as part of printing; the test
    // itself does not call a save.
    EXPECT_GE(seam_->Count(4, ObjectType::kRegularInvoice), 1);
    EXPECT_NE(invoice->Id, 0u);
    ASSERT_EQ(output->printed.size(), 1u);
    EXPECT_TRUE(Contains(output->printed[0], "FV/50/2026"));
    EXPECT_TRUE(editor->Printed);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(RegularInvoiceOutput, PaperBelowA5RefusesOutputAndStoresNothing) {
    // A6, half the area of A5 at 148 by 210 mm, so it is below the limit.
    output->sheet = std::make_shared<TSheetMm>(105, 148);
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/51/2026");
    Open(*invoice);
    editor->show();
    seam_->Log.clear();
    for (QPushButton* button : {editor->BPrint, editor->BPreview}) {
        TBoxAnswers boxes;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Select A5 or larger paper size to print an invoice.");
    }
    {
        TBoxAnswers boxes;
        editor->popSaveAsPdf->trigger();
        ASSERT_EQ(boxes.texts.size(), 1u);
    }
    // The paper is checked before anything is saved: three refused outputs must leave neither a
    // record nor an id.
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_TRUE(output->printed.empty());
    EXPECT_TRUE(output->previewed.empty());
    EXPECT_TRUE(output->pdfs.empty());
    EXPECT_EQ(invoice->Id, 0u);
}

TEST_F(RegularInvoiceOutput, IncompletePurchaserDataRefusesPrintWithTheWarning) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/52/2026");
    invoice->GetData()->GetRecipient()->Address = u"";
    Open(*invoice);
    editor->show();
    seam_->Log.clear();
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPrint, Qt::LeftButton);
    // The text has no closing question and the one box ends the matter, so a print goes through
    // validation as output and not as a plain save.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Purchaser's data lack: address.");
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_TRUE(output->printed.empty());
    EXPECT_FALSE(editor->Printed);
}

TEST_F(RegularInvoiceOutput, RefusedOutputNamesEveryItemTheSellerAndThePurchaserLack) {
    const struct {
        int language;
        const char* purchaser;
        const char* seller;
    } table[] = {
        {translation::kLangEnglish, "Purchaser's data lack: name, address.",
         "Seller's data lack: VAT ID (NIP)."},
        {translation::kLangPolish, "W danych nabywcy brakuje: nazwa, adres.",
         "W danych sprzedawcy brakuje: NIP."},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.language);
        translation::GUILanguages().FindByCode(row.language)->Load();
        translation::ActivateGUILang(row.language);
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/53/2026");
        // Purchaser and seller both lack something from the start, which lets the test see which
        // of them is reported first.
        invoice->GetIssuer()->VatId = u"";
        invoice->GetRecipient()->Name = u"";
        // A single blank, not an empty text: it has to count as missing too.
        invoice->GetRecipient()->Address = u" ";
        Open(*invoice);
        editor->show();
        seam_->Log.clear();
        {
            TBoxAnswers boxes;
            editor->popSaveAsPdf->trigger();
            // Only the purchaser is named although the seller's VAT ID is missing as well; the
            // seller's turn comes once the purchaser is complete.
            EXPECT_EQ(boxes.texts, std::vector<std::string>{row.purchaser});
        }
        invoice->GetRecipient()->Name = u"Sklep Pod Lipą";
        invoice->GetRecipient()->Address = u"Rynek 1";
        // Opened again, so the editor takes over the purchaser's data corrected on the document.
        Open(*invoice);
        {
            TBoxAnswers boxes;
            editor->popSaveAsPdf->trigger();
            EXPECT_EQ(boxes.texts, std::vector<std::string>{row.seller});
        }
        EXPECT_TRUE(output->pdfs.empty());
        EXPECT_EQ(seam_->Count(4), 0);
        editor->hide();
    }
    // Every GUI language loads into the same shell: English back for the
    // tests that follow.
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
    translation::ActivateGUILang(translation::kLangEnglish);
}

TEST_F(RegularInvoiceOutput, AFailedPrintKeepsThePrintedFlagAsItWas) {
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        std::unique_ptr<TRegularInvoice> invoice =
            NewInvoice(before ? u"FV/53/2026" : u"FV/54/2026");
        Open(*invoice);
        editor->show();
        // Both starting values are needed: with false alone a failure that cleared the flag would
        // go unnoticed, and with true alone one that set it.
        editor->Printed = before;
        output->failPrint = true;
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BPrint, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "The printer went off line.");
        EXPECT_EQ(editor->Printed, before);
        EXPECT_TRUE(editor->isVisible());
        // The attached payment documents follow a successful print only, so after the failure none
        // may have been sent.
        EXPECT_TRUE(output->printedPayments.empty());
        editor->hide();
    }
}

TEST_F(RegularInvoiceOutput, PreviewStoresNothingAndItsPrintCommandPrintsAsPrintDoes) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/55/2026");
    Open(*invoice);
    editor->show();
    seam_->Log.clear();
    {
        TBoxAnswers boxes;
        QTest::mouseClick(editor->BPreview, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.empty());
    }
    ASSERT_EQ(output->previewed.size(), 1u);
    EXPECT_TRUE(Contains(output->previewed[0], "FV/55/2026"));
    // Looking at a document must not give it a record or mark it as printed; both happen only
    // further down, when the preview is left with its print command.
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_FALSE(editor->Printed);

    output->previewResult = 1;  // left with the print command
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPreview, Qt::LeftButton);
    EXPECT_GE(seam_->Count(4, ObjectType::kRegularInvoice), 1);
    // Exactly one print: the preview's command has to lead to a single run of the print path.
    EXPECT_EQ(output->printed.size(), 1u);
    EXPECT_TRUE(editor->Printed);
}

TEST_F(RegularInvoiceOutput, SaveAsPdfStoresFirstAndWritesVectorPagesUnderTheDocumentsName) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/56/2026");
    // Written with dashes to see what the file name makes of it.
    invoice->GetData()->GetRecipient()->VatId = u"526-000-12-46";
    Open(*invoice);
    editor->show();
    EXPECT_TRUE(editor->popSaveAsPdf->isEnabled());
    EXPECT_FALSE(editor->popEmail->isEnabled());
    EXPECT_FALSE(editor->popSaveAsSignedPdf->isEnabled());
    seam_->Log.clear();
    TBoxAnswers boxes;
    editor->popSaveAsPdf->trigger();
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_GE(seam_->Count(4, ObjectType::kRegularInvoice), 1);
    ASSERT_EQ(output->pdfs.size(), 1u);
    EXPECT_FALSE(output->pdfParams.back().ImageMode);
    EXPECT_TRUE(output->pdfParams.back().AskForFile);
    // Slashes become underscores and the dashes of the VAT ID are dropped: FV/56/2026 and
    // 526-000-12-46 give FV_56_2026_5260001246.
    EXPECT_EQ(output->pdfFiles.back(), "FV_56_2026_5260001246");
    EXPECT_TRUE(editor->Printed);
}

}  // namespace

namespace {

TEST_F(RegularInvoiceOutput, AfterThePrintTheAttachedVouchersAndFormsMarkedToPrintFollowInOrder) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/57/2026");
    Open(*invoice);
    editor->show();
    {
        TBoxAnswers boxes;
        // Saved first, because the forms come into being during the save and can be marked only
        // afterwards.
        ASSERT_TRUE(editor->SaveObject(true));
    }
    // The save attached an automatic remittance form and cash voucher; both
    // are marked to print with the invoice, the form listed first.
    ASSERT_EQ(Live(invoice->GetRemittanceForms()), 1);
    ASSERT_EQ(Live(invoice->GetPaymentReceipts()), 1);
    invoice->GetRemittanceForms()->TypedItem(0)->GetData()->PrintWithPayment = true;
    invoice->GetPaymentReceipts()->TypedItem(0)->GetData()->PrintWithPayment = true;
    TBoxAnswers boxes;
    QTest::mouseClick(editor->BPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(output->printed.size(), 1u);
    // The order is part of the check: the receipt goes out before the remittance form. The invoice
    // is not in this list, as its pages are recorded separately.
    EXPECT_EQ(output->printedPayments,
              (std::vector<uint32_t>{ObjectType::kPaymentReceipt, ObjectType::kRemittanceForm}));
}

}  // namespace

namespace {

TEST_F(RegularInvoiceWnd, ANewIssueDateMovesTheVatDateWithItAndKeepsAStoredNumber) {
    const uint32_t id = StoreInvoice(u"FV/60/2026");
    editor->GivenObject = nullptr;
    editor->StoredId = id;
    editor->SetMode(1);
    TBasicInvoice& document = *editor->GetDocument();
    // A quarter of a day is added to see that the time is dropped: the document must get the whole
    // day kToday + 3.
    editor->IssueDateFrame->SetDate(kToday + 3 + 0.25);
    // Called directly, so the test does not depend on SetDate reporting a change made by code.
    editor->IssueDateFrame->OnChange(*editor->IssueDateFrame);
    EXPECT_EQ(document.GetData()->IssueDate.GetValue(), kToday + 3);
    EXPECT_EQ(document.GetInvoiceData()->VatDate.GetValue(), kToday + 3);
    // Renumbering on a new date would take from a stored invoice the number it was issued under.
    EXPECT_EQ(editor->SerialNoFrame->GetText(), "FV/60/2026");
}

}  // namespace

namespace {

TEST_F(RegularInvoiceWnd, AFilledThreeLineInvoiceShowsEachLineInTheGrid) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/3/2026");
    // The third line; NewInvoice supplies the first two.
    auto* line = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->AddNew());
    line->IsNew = true;
    line->GetProduct()->Name = u"Usługa transportowa";
    line->GetProduct()->Unit = u"km";
    line->GetProduct()->TaxRate = 8.0;
    line->GetProduct()->CalcBy = 1u;
    line->GetProduct()->NetPrice = 25000;  // 2.50
    line->GetProduct()->ComputeOtherPrice();
    line->GetQuantity()->Quantity = 120.0;
    invoice->GetData()->GetRecipient()->VatId = u"526-000-12-46";
    invoice->GetData()->Agreement = u"U-7/2026";
    Open(*invoice);
    editor->resize(1000, 760);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // The grid finds the row from the record, so this checks that the order on screen is that of
    // the document.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(editor->ProductsGridFrame->RowOfItem(invoice->GetRecords()->GetActiveItem(row)),
                  row);
    EXPECT_EQ(editor->EAgreement->text(), "U-7/2026");
    SaveScreenshot(editor.get(), "regular_invoice_three_lines");
}

// Where a discount typed on one invoice's line can reach another invoice:
// only through the product list. Saving an invoice whose lines carry their
// own discounts keeps each discount as its product's in the list; a new
// invoice, in the same editor window, gives an empty line no discount, and
// a line picked from the list the product's own.
TEST_F(RegularInvoiceWnd, ALineDiscountReachesAnotherInvoiceOnlyThroughItsProductInTheList) {
    // The comma is the decimal sign here, for the text typed below as well as for the text read
    // from the cells.
    TCommaLocale comma;
    Settings().GridNavigationHint = false;
    settings_.ProductsAutoSave = true;
    TProduct stored;
    stored.Name = u"Wiertarka";
    stored.Unit = u"szt.";
    stored.TaxRate = 23;
    // 100.00 net and, at 23 %, 123.00 gross, in ten-thousandths.
    stored.NetPrice = 1000000;
    stored.GrossPrice = 1230000;
    stored.CalcBy = kBasisNet;
    stored.PriceDecimals = 2;
    const uint32_t productId =
        stored.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::optional<int32_t>(0));
    // Reads the discount from storage each time, so it shows when the list really changes.
    const auto listed = [&] {
        TProduct product;
        product.Id = productId;
        product.LoadFrom(client->RequiredServer(), 0);
        return product.Discount.GetValue();
    };
    const auto discountCell = [&](int row) {
        const TProductsGridFrame& grid = *editor->ProductsGridFrame;
        return ValueToText(grid.List->Items->GetItems(row)->GetValues(grid.ColDiscount))
            .toStdString();
    };

    std::unique_ptr<TRegularInvoice> first = NewInvoice(u"FV/70/2026");
    first->GetInvoiceData()->DiscountType = kDiscountProduct;
    Open(*first);
    editor->show();
    TProductsGridFrame& grid = *editor->ProductsGridFrame;
    // Adds the product as if picked from the list; the id is what links the line to the stored
    // product.
    grid.AddPickedProducts({productId});
    ASSERT_EQ(grid.List->Items->GetCount(), 3);
    TSmartListItem* item = grid.List->Items->GetItems(2);
    grid.List->setFocus();
    grid.List->Items->Select(item, grid.ColDiscount);
    QTest::keyClick(grid.List, Qt::Key_F2);
    auto* cell = qobject_cast<QLineEdit*>(item->GetCell(grid.ColDiscount)->Editor());
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, "12,5");
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(discountCell(2), "12,5");
    // Typing alone must not touch the list; only the save may.
    EXPECT_EQ(listed(), 0.0);
    {
        // Saved by closing, the way a user would, which runs the whole save with its update of the
        // product list. The typed 12,5 is a percentage and is stored as 0.125.
        TBoxAnswers boxes({QMessageBox::Save});
        editor->close();
    }
    ASSERT_NE(editor->StoredId, 0u);
    // The save kept the line's discount as the product's in the list.
    EXPECT_DOUBLE_EQ(listed(), 0.125);

    std::unique_ptr<TRegularInvoice> second = NewInvoice(u"FV/71/2026");
    second->GetData()->Kind = 2u;
    second->GetInvoiceData()->DiscountType = kDiscountProduct;
    Open(*second);
    editor->show();
    // The first invoice had three lines, so two here show that nothing is left over in the reused
    // window. The reference grid stays valid, since the editor is the same object.
    ASSERT_EQ(grid.List->Items->GetCount(), 2);
    EXPECT_EQ(discountCell(0), "0");
    QTest::mouseClick(grid.BAddEmpty, Qt::LeftButton);
    ASSERT_EQ(grid.List->Items->GetCount(), 3);
    // Checked in the cell and in the record, because a discount carried over could hide in either
    // of them.
    EXPECT_EQ(discountCell(2), "0");
    EXPECT_EQ(second->GetRecords()->GetRecord(2)->GetDiscount(), 0.0);
    grid.AddPickedProducts({productId});
    ASSERT_EQ(grid.List->Items->GetCount(), 4);
    // The discount typed on the first invoice arrives here through the product alone: this
    // invoice's other lines still have none.
    EXPECT_EQ(discountCell(3), "12,5");
    // The added lines are a change, so closing asks; Discard keeps the second invoice out of
    // storage.
    TBoxAnswers boxes({QMessageBox::Discard});
    editor->close();
}

}  // namespace
