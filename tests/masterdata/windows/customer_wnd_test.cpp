// The customer window end to end through the real database client and
// request server: creating a customer in the customer directory, the replace
// question on a duplicate, saving every field, refusals that keep the window
// open, Cancel writing nothing, and the data file written after each save.

#include "masterdata/customer_wnd.h"
#include "database/run_database.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/display_numbers.h"
#include "framework/core/file_system.h"
#include "framework/core/number_field.h"
#include "list_window_fixture.h"
#include "masterdata/customer_contact_frame.h"
#include "masterdata/customer_frame.h"
#include "model/number_fields.h"
#include "platform/translation/message_box.h"
#include "polish_separators.h"
#include "shell/toolkit/command_end.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/window_translation.h"
#include "support/faulty_file_system.h"
#include "support/scratch_folder.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

constexpr int32_t kCustomersStore = 2;
constexpr int32_t kCustomersDirectory = 4;
// The question names the stored customer and what made it the same.
constexpr char kReplacePrompt[] =
    "The database already holds a customer taken for the same one: \"Stara Firma\" (the same "
    "VAT ID PL 856-734-62-15). Replace it with the one being edited? The replaced customer is "
    "deleted from the customer list.";

class CustomerWndTest : public ListWindowTest {
  protected:
    // Opens the window as the lists do: the stored id (0 for a new
    // customer), mode 1, shown.
    void Open(uint32_t id) {
        window.StoredId = id;
        window.SetMode(1);
        window.show();
    }
    void Type(const char* name, const char* vatId) {
        window.CustomerFrame->EName->setText(QString::fromUtf8(name));
        window.CustomerFrame->ENIP->setText(QString::fromUtf8(vatId));
    }
    static uint32_t StoreWithVatId(const std::u16string& name, const std::u16string& vatId) {
        TCustomer customer;
        customer.Name = name;
        customer.VatId = vatId;
        return customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                           std::optional<int32_t>(0));
    }
    static std::unique_ptr<TCustomer> Stored(uint32_t id) {
        auto object = std::make_unique<TCustomer>();
        object->Id = id;
        object->LoadFrom(TestDatabase().Server(), 0);
        return object;
    }
    // The customers the customers query lists, by name.
    static std::vector<std::string> Listed() {
        TSelectQuery query;
        query.SetServer(&TestDatabase().Server());
        query.SetQuery(Dbstorage::QueryKind::kCustomers);
        query.Execute();
        std::vector<std::string> names;
        for (int r = 0; r < query.Result->GetRecordCount(); ++r)
            names.push_back(
                textconv::Utf16ToUtf8(query.Result->GetRecord(r)
                                          ->GetField(query.Result->IndexOfColumn(kCustomerName))
                                          .ValueString()));
        return names;
    }

    TCustomerWnd window{TestWindowServices()};
};

TEST_F(CustomerWndTest, ANewCustomerEntersTheDirectoryAndTheDataFile) {
    Open(0);
    Type("  Nowa Firma  ", "856-734-62-15");
    window.CustomerFrame->MAddress->setPlainText("Długa 5\n00-001 Warszawa");
    window.CustomerContactFrame->EEmail->setText(" biuro@example.pl ");
    window.BSave->click();

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    ASSERT_NE(window.StoredId, 0u);
    EXPECT_EQ(storage->Count(kCustomersStore), 1);
    EXPECT_EQ(storage->Count(kCustomersDirectory), 1);
    EXPECT_EQ(Listed(), std::vector<std::string>{"Nowa Firma"});
    const std::unique_ptr<TCustomer> stored = Stored(window.StoredId);
    EXPECT_EQ(stored->VatId.GetValue(), u"856-734-62-15");
    EXPECT_EQ(stored->Address.GetValue(), u"Długa 5\n00-001 Warszawa");
    EXPECT_EQ(stored->Email.GetValue(), u"biuro@example.pl");
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CustomerWndTest, ADuplicateVatIdAsksAndNoKeepsTheWindowAndTheDatabase) {
    const uint32_t first = StoreWithVatId(u"Stara Firma", u"PL 856-734-62-15");
    Open(0);
    Type("Nowa Firma", "PL8567346215");
    boxes.answers = {translation::kIdNo};
    window.BSave->click();

    ASSERT_EQ(boxes.shown, std::vector<std::string>{kReplacePrompt});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.StoredId, 0u);
    EXPECT_EQ(window.CustomerFrame->EName->text(), "Nowa Firma");
    EXPECT_EQ(Listed(), std::vector<std::string>{"Stara Firma"});
    EXPECT_EQ(Stored(first)->Name.GetValue(), u"Stara Firma");

    // Yes this time: the edited customer replaces the stored one.
    boxes.shown.clear();
    boxes.answers = {translation::kIdYes};
    window.BSave->click();
    EXPECT_EQ(boxes.shown, std::vector<std::string>{kReplacePrompt});
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Listed(), std::vector<std::string>{"Nowa Firma"});
    EXPECT_EQ(storage->Count(kCustomersStore), 1);
    // The second request asked the engine to delete the duplicates.
    const auto creates = recorder->WithAction(4);
    // The fixture's, No's, and Yes's two: refused, then resent replacing.
    ASSERT_EQ(creates.size(), 4u);
    EXPECT_NE(std::find(creates[2].begin(), creates[2].end(), "duplicates=1"), creates[2].end());
    EXPECT_NE(std::find(creates[3].begin(), creates[3].end(), "duplicates=2"), creates[3].end());
}

// After No the cursor is in the field whose value made the stored customer
// the same, its text selected, wherever the save was pressed from.
TEST_F(CustomerWndTest, NoLeavesTheCursorInTheFieldThatMatched) {
    struct TCase {
        const char* what;
        const char16_t* storedName;
        const char16_t* storedVatId;
        const char16_t* storedPesel;
        const char* name;
        const char* vatId;
        const char* pesel;
        QLineEdit* TCustomerFrame::*field;
    };
    const TCase cases[] = {
        {"the VAT ID", u"Firma A", u"8567346215", u"", "Nowa Firma", "856-734-62-15", "",
         &TCustomerFrame::ENIP},
        {"the PESEL", u"Firma B", u"", u"44051401458", "Jan Nowy", "", "44051401458",
         &TCustomerFrame::EPESEL},
        {"the name", u"Firma C", u"", u"", "firma c", "", "", &TCustomerFrame::EName},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        TCustomer stored;
        stored.Name = test.storedName;
        stored.VatId = test.storedVatId;
        stored.Pesel = test.storedPesel;
        stored.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::optional<int32_t>(0));
        Open(0);
        Type(test.name, test.vatId);
        window.CustomerFrame->EPESEL->setText(QString::fromUtf8(test.pesel));
        window.CustomerFrame->MAddress->setFocus(Qt::TabFocusReason);
        boxes.shown.clear();
        boxes.answers = {translation::kIdNo};
        window.BSave->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(window.isVisible());
        QLineEdit* expected = window.CustomerFrame->*test.field;
        EXPECT_EQ(window.focusWidget(), expected)
            << (window.focusWidget() ? window.focusWidget()->objectName().toStdString() : "none");
        EXPECT_EQ(expected->selectedText(), expected->text());
        window.hide();
    }
}

TEST_F(CustomerWndTest, YesReplacesEveryOtherCustomerThatCountsAsTheSame) {
    StoreWithVatId(u"Pierwsza", u"");
    StoreWithVatId(u"pierwsza", u"");
    StoreWithVatId(u"Inna", u"");
    Open(0);
    Type("PIERWSZA", "");
    boxes.answers = {translation::kIdYes};
    window.BSave->click();
    // Both that Yes deletes are named.
    EXPECT_EQ(boxes.shown,
              std::vector<std::string>{
                  "The database already holds a customer taken for the same one: \"Pierwsza\" "
                  "(the same name); \"pierwsza\" (the same name). Replace it with the one being "
                  "edited? The replaced customer is deleted from the customer list."});
    EXPECT_EQ(window.result(), QDialog::Accepted);
    std::vector<std::string> names = Listed();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Inna", "PIERWSZA"}));
}

// The store keeps at most 255 bytes of a short text and 65535 of a long
// one; a longer text used to be cut without a word when it was saved. The
// window stops typing and pasting at the limit (in UTF-8 bytes, so two-byte
// letters count twice), and what it shows is what is saved.
TEST_F(CustomerWndTest, TypingAndPastingStopAtWhatTheStoreKeeps) {
    Open(0);
    QLineEdit* vatId = window.CustomerFrame->ENIP;
    vatId->setFocus();
    QTest::keyClicks(vatId, QString(300, u'1'));
    EXPECT_EQ(vatId->text(), QString(255, u'1'));
    // "ą" is two bytes: 127 of them fill 254, the 128th does not fit.
    QLineEdit* email = window.CustomerContactFrame->EEmail;
    for (int i = 0; i < 130; ++i)
        email->insert(QString(u'ą'));
    EXPECT_EQ(email->text(), QString(127, u'ą'));
    // A paste that would pass the limit is refused whole.
    vatId->clear();
    vatId->insert(QString(200, u'2'));
    const QWidget* focused = QApplication::focusWidget();
    vatId->insert(QString(100, u'3'));
    EXPECT_EQ(vatId->text(), QString(200, u'2'));
    // Said beside the field, not only with a beep: the limit, and that the
    // rest was not taken.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("255")) << QToolTip::text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), focused);  // the tip takes no focus
    QToolTip::hideText();

    // The name and the address are long texts: 21845 "€" are 65535 bytes.
    QLineEdit* name = window.CustomerFrame->EName;
    name->setFocus();
    name->insert(QString(21845, u'€'));
    EXPECT_EQ(name->text().size(), 21845);
    name->insert(QString(u'€'));
    EXPECT_EQ(name->text().size(), 21845);
    QPlainTextEdit* address = window.CustomerFrame->MAddress;
    address->setFocus();
    address->insertPlainText(QString(70000, u'a'));
    EXPECT_EQ(address->toPlainText().toUtf8().size(), 65535);
    address->insertPlainText(QString(10, u'b'));
    EXPECT_EQ(address->toPlainText().toUtf8().size(), 65535);
    EXPECT_FALSE(address->toPlainText().contains(u'b'));
    EXPECT_TRUE(QToolTip::text().contains("65535")) << QToolTip::text().toStdString();
    QToolTip::hideText();
    SaveScreenshot(&window, "customer_wnd_text_limits");

    // Saved as shown: nothing cut. (The letters typed to fill the e-mail
    // address make no address, which its field would refuse.)
    name->setText("Firma");
    vatId->clear();
    email->clear();
    boxes.answers = {translation::kIdYes};
    window.BSave->click();
    ASSERT_NE(window.StoredId, 0u) << testing::PrintToString(boxes.shown);
    const std::unique_ptr<TCustomer> stored = Stored(window.StoredId);
    EXPECT_EQ(stored->Address.GetUTF8Text(), std::string(65535, 'a'));
}

// A text longer than the limit, stored before there was one, is shown whole
// and can be shortened, never lengthened.
TEST_F(CustomerWndTest, ATextAlreadyOverTheLimitCanOnlyBeShortened) {
    Open(0);
    QLineEdit* vatId = window.CustomerFrame->ENIP;
    vatId->setText(QString(300, u'9'));
    vatId->setFocus();
    vatId->end(false);
    QTest::keyClick(vatId, Qt::Key_Backspace);
    EXPECT_EQ(vatId->text().size(), 299);
    QTest::keyClicks(vatId, "x");
    EXPECT_EQ(vatId->text().size(), 299);
}

// A line edit cuts its text at 32767 characters unless told otherwise: a
// 40,006-byte name (one the store and the CSV import take) lost its end
// when the window was only opened and saved, and a long paste was cut
// there instead of refused. The byte limit is the only one.
TEST_F(CustomerWndTest, ALongNameIsShownWholeAndSavedUncut) {
    const std::string name = std::string(40000, 'N') + "KONIEC";
    const uint32_t id = StoreWithVatId(QString::fromStdString(name).toStdU16String(), u"");
    Open(id);
    QLineEdit* edit = window.CustomerFrame->EName;
    EXPECT_EQ(edit->text().size(), static_cast<qsizetype>(name.size()));
    window.BSave->click();
    EXPECT_EQ(window.result(), QDialog::Accepted) << testing::PrintToString(boxes.shown);
    EXPECT_EQ(Stored(id)->Name.GetUTF8Text(), name);

    // One-byte letters fill the name to 65535 bytes, not to 32767 letters;
    // a paste past that is refused whole.
    Open(0);
    edit->setFocus();
    edit->insert(QString(65530, u'a'));
    QTest::keyClicks(edit, "bcdefgh");
    EXPECT_EQ(edit->text(), QString(65530, u'a') + "bcdef");
    edit->clear();
    edit->insert(QString(70000, u'z'));
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(CustomerWndTest, SavingAStoredCustomerSendsEveryField) {
    const uint32_t id = StoreWithVatId(u"Firma", u"");
    Open(id);
    EXPECT_EQ(window.CustomerFrame->EName->text(), "Firma");
    Type("Firma Zmieniona", "");
    window.BSave->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.StoredId, id);
    const auto saves = recorder->WithAction(5);
    ASSERT_EQ(saves.size(), 1u);
    // REGON and KRS are not edited here, yet travel with the save.
    for (const char* line :
         {"430=", "431=", "436=1", "422=Firma Zmieniona", "duplicates=1", "duplicationparam=1"})
        EXPECT_NE(std::find(saves[0].begin(), saves[0].end(), line), saves[0].end()) << line;
    EXPECT_EQ(Stored(id)->Name.GetValue(), u"Firma Zmieniona");
}

// The discount typed with the whole table and saved by Save: the storage
// holds exactly the percentage typed (as its fraction), and the window
// opened again shows it so; or Save refuses it in the field with one box
// naming it, and nothing is stored. A stored discount of more places than
// the field takes (an imported 12,345 %) is shown whole and kept by a save
// that does not touch it.
TEST_F(CustomerWndTest, TheDiscountIsStoredExactlyAsTypedOrRefused) {
    TInstalledPolishSeparators separators;
    QLineEdit* discount = window.CustomerFrame->EDiscount;
    std::vector<std::string> texts = {
        "-7", "1e3", "1,23456", "12,345", "abc", "", "1 000 000 000 000", "7", "0,5", "100", "0"};
    int made = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::optional<double> expected;
        try {
            expected = ReadFieldNumber(text, kDiscountField).Value;
        } catch (const ETypedNumber&) {
        }
        Open(0);
        Type(("Firma " + std::to_string(++made)).c_str(), "");
        ASSERT_TRUE(discount->isVisibleTo(&window));
        discount->setFocus(Qt::TabFocusReason);
        discount->selectAll();
        if (text.empty())
            QTest::keyClick(discount, Qt::Key_Backspace);
        else
            QTest::keyClicks(discount, QString::fromStdString(text));
        const int stored = storage->Count(kCustomersStore);
        std::vector<std::string> shown;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (QMessageBox* box = TakeBoxToAnswer()) {
                shown.push_back(box->text().toStdString());
                box->reject();
            }
        });
        answer.start();
        window.BSave->click();
        answer.stop();
        if (!expected) {
            EXPECT_TRUE(window.isVisible());
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(text), std::string::npos) << shown[0];
            EXPECT_EQ(window.focusWidget(), discount);
            EXPECT_EQ(discount->text().toStdString(), text);
            EXPECT_EQ(storage->Count(kCustomersStore), stored);
            window.reject();
            continue;
        }
        ASSERT_EQ(window.result(), QDialog::Accepted);
        EXPECT_TRUE(shown.empty());
        const uint32_t id = window.StoredId;
        EXPECT_EQ(Stored(id)->Discount.GetValue(), *expected);
        Open(id);
        EXPECT_EQ(ReadFieldNumber(discount->text().toStdString(), kDiscountField).Value, *expected)
            << discount->text().toStdString();
        window.reject();
    }

    TCustomer imported;
    imported.Name = u"Import";
    imported.Discount = 0.12345;
    const uint32_t id = imported.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                                    std::optional<int32_t>(0));
    Open(id);
    EXPECT_EQ(discount->text(), "12,345");
    window.BSave->click();
    ASSERT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(Stored(id)->Discount.GetValue(), 0.12345);
}

TEST_F(CustomerWndTest, ABlankNameIsRefusedBeforeAnyRequest) {
    Open(0);
    Type("   ", "");
    window.BSave->click();
    EXPECT_EQ(boxes.shown, std::vector<std::string>{"You must enter at least customer's name."});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(recorder->WithAction(4).empty());
}

TEST_F(CustomerWndTest, CancelEscapeAndTheCloseBoxWriteNothing) {
    const uint32_t id = StoreWithVatId(u"Firma", u"");
    // The data file holds the customer as stored.
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    // The stores, past the header with its save time.
    const std::string before = TScratchFolder::Content(DataFile()).substr(30);
    for (int way = 0; way < 3; ++way) {
        Open(id);
        Type("Zmieniona", "");
        if (way == 0)
            window.BCancel->click();
        else if (way == 1)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
        EXPECT_FALSE(window.isVisible()) << way;
        EXPECT_NE(window.result(), QDialog::Accepted) << way;
    }
    // Only the fixture's create; each way out tells the engine the edit
    // was abandoned.
    EXPECT_TRUE(recorder->WithAction(5).empty());
    EXPECT_EQ(recorder->WithAction(4).size(), 1u);
    EXPECT_EQ(recorder->WithAction(7).size(), 3u);
    EXPECT_EQ(Stored(id)->Name.GetValue(), u"Firma");
    EXPECT_TRUE(TScratchFolder::Content(DataFile()).substr(30) == before);
}

TEST_F(CustomerWndTest, AFailedDataFileWriteOnlyWarnsAndTheCustomerStays) {
    TFaultyFileSystem faulty;
    faulty.FailAt = TFaultyFileSystem::TStep::Rename;
    const TApplicationServices& test = TestWindowServices();
    // The data file holds the data as they are, as after every command.
    ASSERT_TRUE(SaveData(test, true));
    const std::string before = TScratchFolder::Content(DataFile());
    const TWindowServices failing(test.Settings, test.Storage, test.Application, test.Clock, faulty,
                                  test.Database, test.Session);
    // The run writes its data file through a file system that cannot
    // replace it, at the end of every command.
    const TDataFileWritesAtCommandEnd writes(failing.Services());
    TCustomerWnd editor(failing.Services());
    editor.StoredId = 0;
    editor.SetMode(1);
    editor.show();
    editor.CustomerFrame->EName->setText("Firma");
    QTest::mouseClick(editor.BSave, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find(DataFile()), std::string::npos) << boxes.shown[0];
    EXPECT_EQ(Listed(), std::vector<std::string>{"Firma"});
    EXPECT_TRUE(TScratchFolder::Content(DataFile()) == before);
}

TEST_F(CustomerWndTest, AnotherRefusalIsShownAndKeepsTheWindowOpen) {
    const uint32_t id = StoreWithVatId(u"Firma", u"");
    Open(id);
    // The customer goes away behind the window's back.
    TBasicDataObject::DeleteObjects(TestDatabase().Client(), ObjectType::kCustomer, {id});
    Type("Zmieniona", "");
    window.BSave->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.CustomerFrame->EName->text(), "Zmieniona");
    window.reject();
}

TEST_F(CustomerWndTest, TheWindowOpensOnTheBasicPageWithItsTexts) {
    GLS_UpdateMe(&window);
    EXPECT_EQ(window.windowTitle(), "Customer");
    EXPECT_EQ(window.PGC->tabText(0), "Basic");
    EXPECT_EQ(window.PGC->tabText(1), "Contact");
    EXPECT_EQ(window.BSave->text(), "Save");
    EXPECT_EQ(window.CustomerFrame->LName->text(), "Name:");
    EXPECT_EQ(window.CustomerFrame->LDiscount->text(), "Disc. (%):");
    Open(0);
    window.PGC->setCurrentIndex(1);
    window.hide();
    window.show();
    EXPECT_EQ(window.PGC->currentWidget(), window.TSBasic);
    // The pick buttons never show in the customer's own editor.
    EXPECT_TRUE(window.CustomerFrame->SBName->isHidden());
    SaveScreenshot(&window, "customer_wnd");
    window.PGC->setCurrentIndex(1);
    SaveScreenshot(&window, "customer_wnd_contact");
    window.reject();
}

}  // namespace

namespace {

// What the window makes of a text typed into one of its fields of a kind
// that is no number.
enum class TOutcome {
    Kept,      // stored as typed, without the blanks around it
    Refused,   // one box naming it, the window open, the text kept there
    Doubtful,  // one question naming it: No keeps the window, Yes stores it
};

struct TTypedCase {
    const char* field;
    const char* text;
    TOutcome outcome;
};

}  // namespace

// Every field of the customer window that takes a date, an account, a tax
// or personal identifier or an e-mail address, typed key by key with a table
// of texts (not of the kind, outside its range, empty, the smallest and
// largest valid, with blanks): each is refused with the text and the cursor
// kept, asked about by name, or stored exactly as typed and read back after
// the data file is loaded again.
TEST_F(CustomerWndTest, EveryTypedValueIsStoredExactlyAsTypedOrRefusedWhereTyped) {
    const std::map<std::string, QLineEdit*> fields = {
        {"NIP", window.CustomerFrame->ENIP},
        {"PESEL", window.CustomerFrame->EPESEL},
        {"Account", window.CustomerFrame->EAccount},
        {"Email", window.CustomerContactFrame->EEmail},
        {"IdDate", window.CustomerFrame->IDDateFrame->EDate},
    };
    const TTypedCase cases[] = {
        {"NIP", " 856-734-62-15 ", TOutcome::Kept},
        {"NIP", "DE123456789", TOutcome::Kept},
        {"NIP", "", TOutcome::Kept},
        {"NIP", "1234567890", TOutcome::Doubtful},
        {"PESEL", "44051401359", TOutcome::Kept},
        {"PESEL", "44051401358", TOutcome::Doubtful},
        {"PESEL", "", TOutcome::Kept},
        {"Account", "61 1090 1014 0000 0712 1981 2874", TOutcome::Kept},
        {"Account", " DE89 3704 0044 0532 0130 00 ", TOutcome::Kept},
        {"Account", "12345", TOutcome::Doubtful},
        {"Account", "", TOutcome::Kept},
        {"Email", " jan@example.com ", TOutcome::Kept},
        {"Email", "jan@", TOutcome::Refused},
        {"Email", "jan kowalski@example.com", TOutcome::Refused},
        {"Email", "", TOutcome::Kept},
        {"IdDate", "31.02.2026", TOutcome::Refused},
        {"IdDate", "32.12.2026", TOutcome::Refused},
        {"IdDate", "31.12.1899", TOutcome::Refused},
        {"IdDate", "jutro", TOutcome::Refused},
        {"IdDate", "", TOutcome::Kept},
        {"IdDate", "01.01.1900", TOutcome::Kept},
        {"IdDate", "31.12.9999", TOutcome::Kept},
        {"IdDate", " 15.12.2026 ", TOutcome::Kept},
    };
    // What each stored customer must hold: its id and the value typed.
    struct TExpected {
        uint32_t id;
        std::string field;
        QString value;
    };
    std::vector<TExpected> expected;
    const auto storedValue = [](const TCustomer& customer, const std::string& field) {
        if (field == "NIP")
            return QString::fromStdU16String(customer.VatId.GetValue());
        if (field == "PESEL")
            return QString::fromStdU16String(customer.Pesel.GetValue());
        if (field == "Account")
            return QString::fromStdU16String(customer.BankAccount.GetValue());
        if (field == "Email")
            return QString::fromStdU16String(customer.Email.GetValue());
        const TDateTime date = customer.IdDate.GetValue();
        return date == 0.0
                   ? QString()
                   : QDate(1899, 12, 30).addDays(static_cast<qint64>(date)).toString("dd.MM.yyyy");
    };
    int made = 0;
    // A refusal comes in the program's own box, a question through the
    // boxes the fixture records: both are noted in one list.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [this] {
        if (QMessageBox* box = TakeBoxToAnswer()) {
            boxes.shown.push_back(box->text().toStdString());
            box->accept();
        }
    });
    answer.start();
    QApplication::setActiveWindow(&window);
    for (const TTypedCase& c : cases) {
        const std::string text = c.text;
        SCOPED_TRACE(std::string(c.field) + " [" + text + "]");
        Open(0);
        QApplication::setActiveWindow(&window);
        window.CustomerFrame->EName->setText(
            QString::fromStdString("Firma " + std::to_string(++made)));
        QLineEdit* edit = fields.at(c.field);
        ShowPagesHolding(edit);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        if (text.empty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, QString::fromStdString(text));
        ASSERT_EQ(edit->text().toStdString(), text);
        const int stored = storage->Count(kCustomersStore);
        boxes.shown.clear();
        if (c.outcome != TOutcome::Kept) {
            // Refused, or "No" to the question: one box naming the text, the
            // window open, the text as typed and selected, the cursor there.
            boxes.answers = {translation::kIdNo};
            window.BSave->click();
            EXPECT_TRUE(window.isVisible());
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_NE(boxes.shown[0].find(QString::fromStdString(text).trimmed().toStdString()),
                      std::string::npos)
                << boxes.shown[0];
            EXPECT_EQ(window.focusWidget(), edit);
            EXPECT_EQ(edit->text().toStdString(), text);
            EXPECT_EQ(edit->selectedText(), edit->text());
            EXPECT_EQ(storage->Count(kCustomersStore), stored);
            if (c.outcome == TOutcome::Refused) {
                // Saving again refuses it again.
                boxes.shown.clear();
                window.BSave->click();
                EXPECT_EQ(boxes.shown.size(), 1u);
                EXPECT_TRUE(window.isVisible());
                window.reject();
                continue;
            }
            // Yes keeps it as typed.
            boxes.shown.clear();
            boxes.answers = {translation::kIdYes};
            window.BSave->click();
            EXPECT_EQ(boxes.shown.size(), 1u);
        } else {
            window.BSave->click();
            EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0]);
        }
        ASSERT_EQ(window.result(), QDialog::Accepted);
        const QString value = QString::fromStdString(text).trimmed();
        const QString kept = c.field == std::string("IdDate") && !value.isEmpty()
                                 ? QDate::fromString(value, "d.M.yyyy").toString("dd.MM.yyyy")
                                 : value;
        EXPECT_EQ(storedValue(*Stored(window.StoredId), c.field), kept);
        expected.push_back({window.StoredId, c.field, kept});
    }
    // The data file written and loaded again holds each as it was typed.
    const std::string file = DataFile() + ".typed";
    storage->SaveToFile(RealFileSystem(), file, false, 0.0);
    storage->LoadFromFile(RealFileSystem(), file);
    for (const TExpected& e : expected)
        EXPECT_EQ(storedValue(*Stored(e.id), e.field), e.value) << e.field << " " << e.id;
    std::filesystem::remove(file);
}

// Escape in a window whose date field holds a refused text asks once
// whether to discard the changes: no refusal of the date comes first.
TEST_F(CustomerWndTest, EscapeOnARefusedDateAsksOnceToDiscard) {
    Open(0);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.CustomerFrame->EName->setText("Firma");
    QLineEdit* date = window.CustomerFrame->IDDateFrame->EDate;
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "31.02.2026");
    // Every box shown, whoever answers it.
    class TShownBoxes : public QObject {
      public:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show)
                if (auto* box = qobject_cast<QMessageBox*>(watched))
                    texts.push_back(box->text().toStdString());
            return false;
        }
        std::vector<std::string> texts;
    } shown;
    qApp->installEventFilter(&shown);
    // The question is answered Discard, as the fixture answers it; the
    // box taking the focus ends the date's edit.
    QTest::keyClick(date, Qt::Key_Escape);
    qApp->removeEventFilter(&shown);
    ASSERT_EQ(shown.texts.size(), 1u) << testing::PrintToString(shown.texts);
    EXPECT_NE(shown.texts[0].find("have not been saved"), std::string::npos) << shown.texts[0];
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(storage->Count(kCustomersStore), 0);
}
