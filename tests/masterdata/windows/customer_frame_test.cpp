// The customer frame by itself: which controls each party mode offers, what
// StoreToCustomer writes and leaves, the checks of the name and the tax
// identifiers (the questions answered by a recording hook), the category
// check box and enabling.

#include "masterdata/customer_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "model/customer.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/message_box.h"
#include "polish_separators.h"
#include "shell/toolkit/date_frame.h"
#include "windows/gui_test_support.h"

namespace {

// Drives a TCustomerFrame directly through its public controls and methods. A test fills a
// TCustomer, binds it with Show, changes edits as a user would, then calls StoreToCustomer or
// Validate and inspects the customer, the controls or the recorded boxes. Questions raised on the
// way go to TAnsweringBoxes, which logs them and replies from a queue. The frame, the log and the
// queue last for a whole test, so tests that loop over a table must rebind the customer and reset
// what they count in each row.
struct TAskedBox {
    std::string text;
    int flags = 0;
};

// Records every box and answers from a queue (Yes when it is empty).
class TAnsweringBoxes : public translation::TMessageBoxes {
  public:
    // An error box takes an answer from the queue just as a question does, so the answers must be
    // queued in the order the boxes appear. The box is logged before the reply is chosen, which
    // means one nobody prepared for still shows up in the log.
    int MsgBox(const std::u16string& text, int flags) override {
        shown.push_back({textconv::Utf16ToUtf8(text), flags});
        // front() on an empty deque is undefined, so this test has to come before the queue is
        // read.
        if (answers.empty())
            return translation::kIdYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Grows until a test clears it; a table test that compares a row's boxes must empty it first.
    std::vector<TAskedBox> shown;
    // Answers left over stay queued for the next box, even one raised by a later Validate call.
    std::deque<int> answers;
};

// The framework builds a new fixture for each test, so the frame, the log and the queue start
// fresh every time and only rows within one test can affect each other.
class CustomerFrameTest : public ::testing::Test {
  protected:
    // Runs after the members are built, so the frame already exists here. The English texts matter
    // to the test that compares whole messages.
    void SetUp() override {
        UseEnglishGuiTexts();
        translation::SetMessageBoxes(&boxes);
    }

    // Shows `customer` in a frame of the mode.
    void Show(uint8_t mode, TCustomer& customer) {
        frame.SetPartyMode(mode);
        // The frame keeps a bare pointer and does not own the customer, so the object must stay
        // alive while the frame loads, stores or validates. It has to be set before the load,
        // which does nothing without a customer.
        frame.Customer = &customer;
        frame.LoadFromCustomer();
    }
    // A customer whose every field the frame touches holds a known value.
    static void FillSentinels(TCustomer& customer, uint32_t category) {
        // The texts differ from those the store test types, so a field that still reads "S ..."
        // afterwards proves that storing left it alone.
        customer.Name = u"S name";
        customer.Address = u"S address";
        customer.VatId = u"S vat";
        customer.BankAccount = u"S account";
        customer.Pesel = u"S pesel";
        customer.IdNumber = u"S idno";
        customer.IdIssuer = u"S issuer";
        // Dates are day numbers counted from 30 December 1899, so 40000 is 6 July 2009.
        customer.IdDate = 40000.0;
        // The model holds the discount as a fraction: 0.05 is 5 percent.
        customer.Discount = 0.05;
        customer.Category = category;
    }

    // Members are built in this order and destroyed in reverse, so the separators and the boxes
    // outlive the frame. The tests write and expect a decimal comma, as in "12,5".
    TInstalledPolishSeparators separators;
    TAnsweringBoxes boxes;
    TCustomerFrame frame;
};

// Shown (not hidden) and enabled, as the frame sets them.
std::string StateOf(const QWidget* control) {
    // isHidden() looks at the control's own flag, while isVisible() would be false for all
    // children of a frame that was never shown, as in most of these tests. A control that is both
    // gives "hidden/disabled".
    return std::string(control->isHidden() ? "hidden" : "shown") +
           (control->isEnabled() ? "" : "/disabled");
}

TEST_F(CustomerFrameTest, EachPartyModeOffersItsControls) {
    struct Case {
        uint8_t mode;
        uint32_t category;
        const char* sbPesel;
        const char* pesel;     // EPESEL, EIDNo, EIDIssuer and their labels
        const char* account;   // EAccount and LAccount
        const char* discount;  // EDiscount and LDiscount
        const char* person;    // CBSupplierIsPerson
    };
    // The category matters only in mode 2: with 2 the person fields stay on view but disabled and
    // SBPESEL disappears. Mode 0 hides and disables those fields for both categories, and mode 1
    // offers them for both.
    const Case cases[] = {
        {0, 1, "hidden", "hidden/disabled", "hidden", "hidden", "hidden"},
        {0, 2, "hidden", "hidden/disabled", "hidden", "hidden", "hidden"},
        {1, 1, "shown", "shown", "shown", "shown", "hidden"},
        {1, 2, "shown", "shown", "shown", "shown", "hidden"},
        {2, 1, "shown", "shown", "shown", "hidden", "shown"},
        {2, 2, "hidden", "shown/disabled", "shown", "hidden", "shown"},
    };
    for (const Case& c : cases) {
        TCustomer customer;
        // Set before Show, because the load is what brings the category into the controls.
        customer.Category = c.category;
        Show(c.mode, customer);
        const std::string where =
            "mode " + std::to_string(c.mode) + " category " + std::to_string(c.category);
        EXPECT_EQ(StateOf(frame.SBName), "shown") << where;
        EXPECT_EQ(StateOf(frame.SBNIP), "shown") << where;
        // Only the hidden flag is compared here, so the table says nothing about whether this
        // button is enabled.
        EXPECT_EQ(frame.SBPESEL->isHidden(), std::string(c.sbPesel) == "hidden") << where;
        // The casts give the list one element type; edits, labels and the date frame would not
        // deduce to a common pointer type.
        for (const QWidget* control :
             {static_cast<QWidget*>(frame.EPESEL), static_cast<QWidget*>(frame.EIDNo),
              static_cast<QWidget*>(frame.EIDIssuer), static_cast<QWidget*>(frame.LPESEL),
              static_cast<QWidget*>(frame.LIDNo), static_cast<QWidget*>(frame.LIDIssuer),
              static_cast<QWidget*>(frame.LIDDate), static_cast<QWidget*>(frame.IDDateFrame)})
            EXPECT_EQ(StateOf(control), c.pesel)
                << where << " " << control->objectName().toStdString();
        EXPECT_EQ(StateOf(frame.EAccount), c.account) << where;
        EXPECT_EQ(StateOf(frame.LAccount), c.account) << where;
        EXPECT_EQ(StateOf(frame.EDiscount), c.discount) << where;
        EXPECT_EQ(StateOf(frame.LDiscount), c.discount) << where;
        EXPECT_EQ(StateOf(frame.CBSupplierIsPerson), c.person) << where;
        // The tick follows the category even in modes 0 and 1, where the box itself is hidden.
        EXPECT_EQ(frame.CBSupplierIsPerson->isChecked(), c.category == 1) << where;
        EXPECT_EQ(StateOf(frame.EName), "shown") << where;
        EXPECT_EQ(StateOf(frame.ENIP), "shown") << where;
        EXPECT_EQ(StateOf(frame.MAddress), "shown") << where;
    }
    // Without pick buttons none of the three shows, in any mode.
    frame.Customer = nullptr;
    // The customer pointer is cleared beforehand because the last row's customer ended with the
    // loop.
    frame.SetPickButtonsVisible(false);
    EXPECT_TRUE(frame.SBName->isHidden());
    EXPECT_TRUE(frame.SBNIP->isHidden());
    EXPECT_TRUE(frame.SBPESEL->isHidden());
}

TEST_F(CustomerFrameTest, StoreWritesTheFieldsOfTheModeTrimmedAndKeepsTheOthers) {
    struct Case {
        uint8_t mode;
        uint32_t category;
        // These three flags name the groups of fields the mode may write; the name, address and
        // VAT ID are written in all the rows and need no flag.
        bool account;
        bool person;
        bool discount;
    };
    const Case cases[] = {
        {0, 1, false, false, false}, {0, 2, false, false, false}, {1, 1, true, true, true},
        {1, 2, true, true, true},    {2, 1, true, true, false},   {2, 2, true, false, false},
    };
    for (const Case& c : cases) {
        TCustomer customer;
        // The sentinels go in before Show, so the edits first hold them and the texts set below
        // are real changes.
        FillSentinels(customer, c.category);
        Show(c.mode, customer);
        // All the edits are filled, including hidden or disabled ones, so a value that stays out
        // of the customer was held back by the mode and not by an empty edit.
        frame.EName->setText("  New name ");
        frame.MAddress->setPlainText(" Street 1\nTown  ");
        frame.ENIP->setText(" PL 1 ");
        frame.EAccount->setText(" 11 2222 ");
        frame.EPESEL->setText(" 44051401359 ");
        frame.EIDNo->setText(" AB 123 ");
        frame.EIDIssuer->setText(" Mayor ");
        // The time part must be dropped: 41000.75 is expected back as 41000.0.
        frame.IDDateFrame->SetDate(41000.75);
        // Trimmed, read with the decimal comma and divided by a hundred: " 12,5 " becomes 0.125.
        frame.EDiscount->setText(" 12,5 ");
        frame.StoreToCustomer();

        const std::string where =
            "mode " + std::to_string(c.mode) + " category " + std::to_string(c.category);
        EXPECT_EQ(customer.Name.GetValue(), u"New name") << where;
        // Trimming touches only the two ends; the line break inside the address survives.
        EXPECT_EQ(customer.Address.GetValue(), u"Street 1\nTown") << where;
        EXPECT_EQ(customer.VatId.GetValue(), u"PL 1") << where;
        EXPECT_EQ(customer.BankAccount.GetValue(), c.account ? u"11 2222" : u"S account") << where;
        EXPECT_EQ(customer.Pesel.GetValue(), c.person ? u"44051401359" : u"S pesel") << where;
        EXPECT_EQ(customer.IdNumber.GetValue(), c.person ? u"AB 123" : u"S idno") << where;
        EXPECT_EQ(customer.IdIssuer.GetValue(), c.person ? u"Mayor" : u"S issuer") << where;
        EXPECT_EQ(customer.IdDate.GetValue(), c.person ? 41000.0 : 40000.0) << where;
        // Compared with a few units of rounding allowed, since the fraction is computed from the
        // typed percentage.
        EXPECT_DOUBLE_EQ(customer.Discount.GetValue(), c.discount ? 0.125 : 0.05) << where;
        EXPECT_EQ(customer.Category.GetValue(), c.category) << where;
    }
}

TEST_F(CustomerFrameTest, LoadShowsTheDiscountAsAPercentAndTheDate) {
    TCustomer customer;
    FillSentinels(customer, 1);
    customer.Discount = 0.125;
    Show(1, customer);
    EXPECT_EQ(frame.EName->text(), "S name");
    EXPECT_EQ(frame.MAddress->toPlainText(), "S address");
    EXPECT_EQ(frame.EDiscount->text().toStdString(), "12,5");
    EXPECT_EQ(frame.IDDateFrame->GetDate(), 40000.0);
}

// A new customer has no identity-document date: the edit is empty, storing
// keeps none, and a picked date can be cleared back to none.
TEST_F(CustomerFrameTest, ANewCustomersDocumentDateIsEmptyAndCanBeClearedAgain) {
    TCustomer customer;
    customer.Category = kFarmerCategory;
    Show(1, customer);
    // isVisible() below is true only when the frame itself is on screen, so the frame must be
    // shown first.
    frame.show();
    EXPECT_EQ(frame.IDDateFrame->GetDate(), kNullDate);
    EXPECT_TRUE(frame.IDDateFrame->EDate->text().isEmpty());
    EXPECT_TRUE(frame.IDDateFrame->BClear->isVisible());
    SaveScreenshot(&frame, "customer_frame_empty_id_date");
    frame.StoreToCustomer();
    EXPECT_EQ(customer.IdDate.GetValue(), kNullDate);

    frame.IDDateFrame->SetDate(41000.0);
    EXPECT_FALSE(frame.IDDateFrame->EDate->text().isEmpty());
    // Clicks the real button, so its connection to the edit is tested along with the clearing.
    QTest::mouseClick(frame.IDDateFrame->BClear, Qt::LeftButton);
    EXPECT_TRUE(frame.IDDateFrame->EDate->text().isEmpty());
    frame.StoreToCustomer();
    EXPECT_EQ(customer.IdDate.GetValue(), kNullDate);
}

TEST_F(CustomerFrameTest, ValidationAsksOnlyAboutDoubtfulIdentifiersThatApply) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint32_t category;
        const char* nameText;
        const char* vatId;
        const char* pesel;
        // Replies for this row, first box first; an empty queue also fits the error rows, whose
        // result is false even though the hook then replies Yes.
        std::deque<int> answers;
        bool valid;
        std::vector<int> flags;  // the boxes shown, in order
    };
    constexpr int kError = translation::kMbError;
    // Going back to the field is the default of every question.
    constexpr int kAsk = translation::kMbYesNoWarning | translation::kMbDefaultSecond;
    constexpr int kNo = translation::kIdNo;
    constexpr int kYes = translation::kIdYes;
    // The last digit of a Polish VAT ID is the weighted sum of the first nine modulo 11: 856734621
    // gives 203, remainder 5, so ...215 passes and ...216 is doubtful. For 123456789 the sum is
    // 230, remainder 10, which no digit can express, hence "never issued". For PESEL 4405140135
    // the sum is 101, so the check digit is 10 - 1 = 9. The "empty name" row shows that a missing
    // name stops validation before the doubtful identifiers are asked about.
    const Case cases[] = {
        {"blank name", 1, 1, "   ", "", "", {}, false, {kError}},
        {"empty name", 1, 1, "", "8567346216", "1", {}, false, {kError}},
        {"all good", 1, 1, "A", "856-734-62-15", "44051401359", {}, true, {}},
        {"Polish prefix", 1, 1, "A", "PL123", "", {}, true, {}},
        {"German prefix, lower case", 1, 1, "A", "de 1", "", {}, true, {}},
        {"empty identifiers", 1, 1, "A", "  ", "  ", {}, true, {}},
        {"wrong check digit, No", 1, 1, "A", "8567346216", "", {kNo}, false, {kAsk}},
        {"wrong check digit, Yes", 1, 1, "A", "8567346216", "", {kYes}, true, {kAsk}},
        {"never issued", 0, 1, "A", "1234567890", "", {kNo}, false, {kAsk}},
        {"doubtful PESEL, No", 1, 1, "A", "", "44051401358", {kNo}, false, {kAsk}},
        {"both doubtful, Yes twice", 1, 1, "A", "12", "1", {kYes, kYes}, true, {kAsk, kAsk}},
        {"PESEL of a document party", 0, 1, "A", "", "44051401358", {}, true, {}},
        {"PESEL of a supplier firm", 2, 2, "A", "", "44051401358", {}, true, {}},
        {"PESEL of a supplier person", 2, 1, "A", "", "44051401358", {kNo}, false, {kAsk}},
    };
    for (const Case& c : cases) {
        TCustomer customer;
        customer.Category = c.category;
        Show(c.mode, customer);
        frame.EName->setText(c.nameText);
        frame.ENIP->setText(c.vatId);
        frame.EPESEL->setText(c.pesel);
        // Both lists are shared by all rows; without this reset the flags of earlier rows would be
        // counted again.
        boxes.shown.clear();
        boxes.answers = c.answers;
        EXPECT_EQ(frame.Validate(), c.valid) << c.name;
        std::vector<int> flags;
        for (const TAskedBox& box : boxes.shown)
            flags.push_back(box.flags);
        EXPECT_EQ(flags, c.flags) << c.name;
        // Proves that each prepared answer was asked for. A box too many would get the default Yes
        // and might pass unnoticed in the result, but the flags comparison catches it.
        EXPECT_TRUE(boxes.answers.empty()) << c.name;
    }
}

TEST_F(CustomerFrameTest, TheQuestionsAndTheErrorNameTheirField) {
    TCustomer customer;
    Show(1, customer);
    frame.EName->setText(" ");
    frame.Validate();
    frame.EName->setText("A");
    frame.ENIP->setText("1234567890");
    frame.EPESEL->setText("1");
    // The first Validate has already used its one box, so these serve the second call: Yes to the
    // VAT ID lets it go on to the PESEL, where No ends it.
    boxes.answers = {translation::kIdYes, translation::kIdNo};
    frame.Validate();
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, "You must enter at least customer's name.");
    // Each question quotes what it doubts.
    EXPECT_EQ(boxes.shown[1].text,
              "Customer's VAT ID \"1234567890\" seems to be incorrect. Continue anyway?");
    EXPECT_EQ(boxes.shown[2].text,
              "Customer's PESEL \"1\" seems to be incorrect. Continue anyway?");
}

// After the error or No the cursor is in the field the box names, its
// text selected.
TEST_F(CustomerFrameTest, ARefusedCheckPutsTheFocusOnItsEdit) {
    TCustomer customer;
    Show(1, customer);
    frame.show();
    frame.activateWindow();
    // A control has keyboard focus only in an active window, so without this wait the focus checks
    // could fail for reasons unrelated to the frame.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    struct Case {
        const char* name;
        const char* vatId;
        const char* pesel;
        QLineEdit* expected;
    };
    const Case cases[] = {
        {" ", "", "", frame.EName},
        {"A", "1234567890", "", frame.ENIP},
        {"A", "", "123", frame.EPESEL},
    };
    for (const Case& c : cases) {
        // Moves the focus away first, so that finding it in the expected edit can only be the work
        // of this row's Validate.
        frame.MAddress->setFocus();
        frame.EName->setText(c.name);
        frame.ENIP->setText(c.vatId);
        frame.EPESEL->setText(c.pesel);
        // Assigned rather than appended, so nothing carries over between rows. In the blank name
        // row the error box consumes this answer.
        boxes.answers = {translation::kIdNo};
        EXPECT_FALSE(frame.Validate());
        // Polls instead of checking once, since the focus may change only after events are
        // processed.
        EXPECT_TRUE(WaitUntil([&] { return c.expected->hasFocus(); }))
            << c.expected->objectName().toStdString();
        // Selected: what is typed next replaces the doubtful value.
        EXPECT_EQ(c.expected->selectedText(), c.expected->text())
            << c.expected->objectName().toStdString();
    }
}

TEST_F(CustomerFrameTest, TheCheckBoxWritesTheCategoryAtOnceAndSwitchesThePersonData) {
    TCustomer customer;
    customer.Category = 1;
    Show(2, customer);
    ASSERT_TRUE(frame.EPESEL->isEnabled());
    frame.CBSupplierIsPerson->click();
    // No StoreToCustomer has run: the click alone changes the bound customer, so leaving the frame
    // without storing does not undo it.
    EXPECT_EQ(customer.Category.GetValue(), 2u);
    EXPECT_FALSE(frame.EPESEL->isEnabled());
    // Checks the edit inside the date frame, since that is where a date would be typed.
    EXPECT_FALSE(frame.IDDateFrame->EDate->isEnabled());
    EXPECT_TRUE(frame.SBPESEL->isHidden());
    frame.CBSupplierIsPerson->click();
    EXPECT_EQ(customer.Category.GetValue(), 1u);
    EXPECT_TRUE(frame.EPESEL->isEnabled());
}

TEST_F(CustomerFrameTest, EnablingAgainKeepsTheModesDisabledFieldsDisabled) {
    TCustomer customer;
    // Mode 2 with category 2 is the one combination in the table above where the person fields are
    // shown yet disabled, so it reveals a SetEnabled(true) that simply enables everything.
    customer.Category = 2;
    Show(2, customer);
    frame.SetEnabled(false);
    EXPECT_FALSE(frame.EName->isEnabled());
    EXPECT_FALSE(frame.EAccount->isEnabled());
    frame.SetEnabled(true);
    EXPECT_TRUE(frame.EName->isEnabled());
    EXPECT_TRUE(frame.EAccount->isEnabled());
    EXPECT_TRUE(frame.CBSupplierIsPerson->isEnabled());
    EXPECT_FALSE(frame.EPESEL->isEnabled());
    EXPECT_FALSE(frame.EIDNo->isEnabled());
}

TEST_F(CustomerFrameTest, WithoutACustomerLoadAndStoreDoNothing) {
    // Show is not called here, so the frame has no customer; the marker text would be lost if the
    // load cleared the edits.
    frame.EName->setText("kept");
    frame.LoadFromCustomer();
    frame.StoreToCustomer();
    EXPECT_EQ(frame.EName->text(), "kept");
}

}  // namespace
