// The seller frame and window and the account window: the account list and
// its default through every store, the RR part that keeps identity data out
// while hidden, the window's make-default choice, and the account dialog
// driven through the frame's buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "masterdata/account_wnd.h"
#include "masterdata/seller_frame.h"
#include "masterdata/seller_wnd.h"
#include "model/customer.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

using Accounts = std::vector<std::string>;

// Fixture for the tests below. TSellerFrame is built on settings_ by reference, so a test loads
// the frame, changes its widgets, stores, and then reads the result straight from settings_
// without any file. gtest builds a new fixture object for each test, so changes to the accounts or
// the default do not leak from one test into the next.
class SellerWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        UseEnglishGuiTexts();
        // Makes the fixture's object the current settings as well. The window test hands no
        // settings to TSellerWnd and still checks settings_, so both routes have to end at the
        // same object.
        SetSettings(&settings_);
        settings_.Name = "Hurtownia Zenit";
        // The stored address separates its lines with CR LF, while the edit field works with a
        // plain LF; the round-trip test checks the conversion both ways.
        settings_.Address = "ul. Długa 5\r\n00-001 Warszawa";
        settings_.NIP = "526-000-12-46";
        settings_.IDNo = "ABC123456";
        settings_.IDIssuer = "Prezydent m.st. Warszawy";
        settings_.IDDate = 40000.0;
        settings_.Accounts = {"111", "222", "333"};
        // A zero-based index into Accounts, so 1 means "222". The value -1 stands for no default
        // account.
        settings_.DefaultAccount = 1;
    }

    // Returns the entries in display order, with the leading empty one included. A combo position
    // is therefore one higher than the index in the settings: "222" is entry 2 in the combo and
    // account 1 in Accounts.
    static Accounts ComboEntries(const TSellerFrame& frame) {
        Accounts entries;
        for (int i = 0; i < frame.CBAccounts->count(); ++i)
            entries.push_back(frame.CBAccounts->itemText(i).toStdString());
        return entries;
    }
    // Picks an entry by its text; an empty string finds the leading empty entry. ASSERT_GE needs a
    // function returning void and leaves just this helper, so after a failed lookup the calling
    // test goes on with the old selection and is already marked as failed.
    static void Select(TSellerFrame& frame, const QString& account) {
        const int index = frame.CBAccounts->findText(account);
        ASSERT_GE(index, 0) << account.toStdString();
        frame.CBAccounts->setCurrentIndex(index);
    }

    TMySettings settings_;
};

// One row of the table. The rows are filled by position, so a field added or moved here has to be
// added or moved in each row below too.
struct SaveAccountsCase {
    const char* name;
    bool makeDefault;
    int storedDefault;     // DefaultAccount before: 1 ("222") or -1
    bool previousDeleted;  // "222" deleted in the frame before the store
    const char* current;   // the account shown: listed, new ("444"), "" empty entry
    Accounts stored;
    // Counts within the stored list, not within the list before the store: once "222" is deleted,
    // "333" is account 1 instead of 2.
    int defaultAfter;
};

// gtest finds this overload through the namespace of the type and uses it when it reports a
// parameter. Without it the struct would be printed as raw bytes.
void PrintTo(const SaveAccountsCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveAccountsTable : public SellerWindows,
                          public ::testing::WithParamInterface<SaveAccountsCase> {};

// Plays one row: sets the previous default, loads the list, optionally deletes "222", shows the
// wanted account and stores. In goneNew, for example, deleting "222" leaves 111 and 333, "444" is
// appended as account 2, and since the old default is gone the stored index becomes 2.
TEST_P(SaveAccountsTable, StoresTheListAndTheDefaultAccount) {
    const SaveAccountsCase& c = GetParam();
    settings_.DefaultAccount = c.storedDefault;
    TSellerFrame frame(settings_);
    frame.LoadAccounts();
    ASSERT_EQ(ComboEntries(frame), (Accounts{"", "111", "222", "333"}));
    // Loading also selects the default account, or the empty entry when the index is -1.
    EXPECT_EQ(frame.CBAccounts->currentText().toStdString(), c.storedDefault == 1 ? "222" : "");
    if (c.previousDeleted) {
        // The delete button works on the entry shown, so "222" has to be selected first, also in
        // rows where it is not the default.
        Select(frame, "222");
        frame.SBDelete->click();
    }
    // A new account goes into the combo directly, without the account window. This has to come
    // before the selection below, which fails for a text that is not in the list.
    if (std::string(c.current) == "444")
        frame.CBAccounts->addItem("444");
    Select(frame, c.current);

    frame.SaveAccounts(c.makeDefault);
    EXPECT_EQ(settings_.Accounts, c.stored);
    EXPECT_EQ(settings_.DefaultAccount, c.defaultAfter);
}

// The lists expected after a store: the order of the combo is kept, a new account comes last and
// the leading empty entry is left out.
const Accounts kAll = {"111", "222", "333"};
const Accounts kAllNew = {"111", "222", "333", "444"};
const Accounts kDeleted = {"111", "333"};
const Accounts kDeletedNew = {"111", "333", "444"};

// The last argument turns the row's name into the test name suffix, so names must be unique and
// made of letters, digits and underscores. Together the rows cross the state of the old default
// (listed, deleted, none) with the account shown (listed, new, empty); the makeDefault rows cover
// a selection of these combinations.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAccountsTable,
    ::testing::Values(
        // Without makeDefault a listed previous default keeps its role...
        SaveAccountsCase{"keepListed", false, 1, false, "333", kAll, 1},
        SaveAccountsCase{"keepNew", false, 1, false, "444", kAllNew, 1},
        SaveAccountsCase{"keepEmpty", false, 1, false, "", kAll, 1},
        // ...a deleted one or none gives way to the account shown.
        SaveAccountsCase{"goneListed", false, 1, true, "333", kDeleted, 1},
        SaveAccountsCase{"goneNew", false, 1, true, "444", kDeletedNew, 2},
        SaveAccountsCase{"goneEmpty", false, 1, true, "", kDeleted, -1},
        SaveAccountsCase{"noneListed", false, -1, false, "333", kAll, 2},
        SaveAccountsCase{"noneNew", false, -1, false, "444", kAllNew, 3},
        SaveAccountsCase{"noneEmpty", false, -1, false, "", kAll, -1},
        // makeDefault: always the account shown.
        SaveAccountsCase{"defaultListed", true, 1, false, "333", kAll, 2},
        SaveAccountsCase{"defaultNew", true, 1, false, "444", kAllNew, 3},
        SaveAccountsCase{"defaultEmpty", true, 1, false, "", kAll, -1},
        SaveAccountsCase{"defaultGoneListed", true, 1, true, "111", kDeleted, 0},
        SaveAccountsCase{"defaultGoneEmpty", true, 1, true, "", kDeleted, -1},
        SaveAccountsCase{"defaultNoneNew", true, -1, false, "444", kAllNew, 3}),
    [](const ::testing::TestParamInfo<SaveAccountsCase>& info) { return info.param.name; });

// The combo holds 111, 222, 333, 111, 555 after its empty entry. Counted there, "555" would be
// account 4, but the second "111" is dropped on storing, so the index has to be taken from the
// shortened list, where it is 3.
TEST_F(SellerWindows, RepeatedAccountsAreStoredOnceSoTheDefaultIndexSurvivesReloading) {
    TSellerFrame frame(settings_);
    frame.LoadAccounts();
    frame.CBAccounts->addItem("111");
    frame.CBAccounts->addItem("555");
    Select(frame, "555");
    frame.SaveAccounts(true);
    EXPECT_EQ(settings_.Accounts, (Accounts{"111", "222", "333", "555"}));
    EXPECT_EQ(settings_.DefaultAccount, 3);
    // Resolves the stored index back to a text, which shows that index and list still belong
    // together.
    EXPECT_EQ(settings_.GetSellerDefaultAccountString(), "555");
}

TEST_F(SellerWindows, APartyAccountMissingFromTheListIsAppendedSelectedAndStored) {
    TCustomer party;
    party.Name = u"Zenit";
    party.BankAccount = u"999";
    TSellerFrame frame(settings_);
    frame.LoadFromCustomer(party);
    EXPECT_EQ(ComboEntries(frame), (Accounts{"", "111", "222", "333", "999"}));
    EXPECT_EQ(frame.CBAccounts->currentText(), "999");
    EXPECT_TRUE(frame.SBEdit->isEnabled());

    // With false the party still gets its account and the settings still get the longer list; what
    // stays untouched is the index of the default.
    ASSERT_TRUE(frame.StoreToCustomer(party, false));
    EXPECT_EQ(party.BankAccount.GetUTF8Text(), "999");
    EXPECT_EQ(settings_.Accounts, (Accounts{"111", "222", "333", "999"}));
    // Editing a document's issuer keeps the default account.
    EXPECT_EQ(settings_.DefaultAccount, 1);

    // A listed account is selected, no account the leading empty entry.
    party.BankAccount = u"333";
    frame.LoadFromCustomer(party);
    EXPECT_EQ(frame.CBAccounts->currentText(), "333");
    party.BankAccount = u"";
    frame.LoadFromCustomer(party);
    EXPECT_EQ(frame.CBAccounts->currentIndex(), 0);
    // The empty entry is no account, so there is nothing to edit or delete while it is shown.
    EXPECT_FALSE(frame.SBEdit->isEnabled());
    EXPECT_FALSE(frame.SBDelete->isEnabled());
    ASSERT_TRUE(frame.StoreToCustomer(party, true));
    EXPECT_EQ(party.BankAccount.GetUTF8Text(), "");
    // Making the empty entry the default clears the default: the index goes from 1 to -1, although
    // the list still has accounts.
    EXPECT_EQ(settings_.DefaultAccount, -1);
}

// Three different sets of identity data are in play: 40000 is the date in the settings, 41000 in
// the party and 42000 in the frame. A value that travels the wrong way can thus be told from the
// one that belongs there.
TEST_F(SellerWindows, TheHiddenRRPartKeepsIdentityDataOutOfThePartyAndTheSettings) {
    TCustomer party;
    party.Name = u"Zenit";
    party.IdNumber = u"PARTY-ID";
    party.IdIssuer = u"Party issuer";
    party.IdDate = 41000.0;
    TSellerFrame frame(settings_);
    ASSERT_TRUE(frame.RRPartHidden());
    frame.LoadFromCustomer(party);
    // The fields are changed while they are hidden, so the first store has edited values at hand
    // and must leave them out because of the hidden state, not because nothing was changed.
    frame.EIDNo->setText("NEW-ID");
    frame.EIDIssuer->setText("New issuer");
    frame.IDDateFrame->SetDate(42000.0);

    frame.StoreToCustomer(party, true);
    EXPECT_EQ(party.IdNumber.GetUTF8Text(), "PARTY-ID");
    EXPECT_EQ(party.IdIssuer.GetUTF8Text(), "Party issuer");
    EXPECT_EQ(party.IdDate.GetValue(), 41000.0);
    EXPECT_EQ(settings_.IDNo, "ABC123456");
    EXPECT_EQ(settings_.IDIssuer, "Prezydent m.st. Warszawy");
    EXPECT_EQ(settings_.IDDate, 40000.0);
    // The rest went to the settings: the data were made the default.
    EXPECT_EQ(settings_.Name, "Zenit");

    int toggles = 0;
    // The frame reports the toggle through this callback, which lets its owner react to the new
    // size. One click has to give exactly one call.
    frame.OnRRPartToggled = [&toggles](TSellerFrame&) { ++toggles; };
    frame.SBHideRR->click();
    EXPECT_FALSE(frame.RRPartHidden());
    EXPECT_EQ(toggles, 1);
    // Nothing is typed again before this store, so it also shows that the values entered while the
    // part was hidden survive opening it.
    frame.StoreToCustomer(party, true);
    EXPECT_EQ(party.IdNumber.GetUTF8Text(), "NEW-ID");
    EXPECT_EQ(party.IdIssuer.GetUTF8Text(), "New issuer");
    EXPECT_EQ(party.IdDate.GetValue(), 42000.0);
    EXPECT_EQ(settings_.IDNo, "NEW-ID");
    EXPECT_EQ(settings_.IDIssuer, "New issuer");
    EXPECT_EQ(settings_.IDDate, 42000.0);
}

// Loads the frame from the settings, edits it and saves it back. Outer spaces and the final line
// break of the address are dropped, while the break between its two lines is kept and written as
// CR LF again.
TEST_F(SellerWindows, SettingsRoundTripTrimsAndKeepsTheAddressLines) {
    TSellerFrame frame(settings_);
    frame.LoadFromSettings();
    EXPECT_EQ(frame.EName->text(), "Hurtownia Zenit");
    EXPECT_EQ(frame.MAddress->toPlainText(), "ul. Długa 5\n00-001 Warszawa");
    EXPECT_EQ(frame.CBAccounts->currentText(), "222");
    EXPECT_EQ(frame.IDDateFrame->GetDate(), 40000.0);

    frame.EName->setText("  Zenit Sp. z o.o.  ");
    frame.MAddress->setPlainText("ul. Krótka 1\n00-002 Warszawa\n");
    frame.EPhone->setText(" 22 111 22 33 ");
    frame.EEmail->setText("biuro@zenit.pl ");
    frame.SaveToSettings();
    EXPECT_EQ(settings_.Name, "Zenit Sp. z o.o.");
    EXPECT_EQ(settings_.Address, "ul. Krótka 1\r\n00-002 Warszawa");
    EXPECT_EQ(settings_.Phone, "22 111 22 33");
    EXPECT_EQ(settings_.Email, "biuro@zenit.pl");
    // The account was not changed, so "222" is still shown and index 1 stays right.
    EXPECT_EQ(settings_.DefaultAccount, 1);
}

TEST_F(SellerWindows, TheAccountButtonsAddAndEditThroughTheAccountWindow) {
    TSellerFrame frame(settings_);
    frame.LoadFromSettings();
    frame.show();

    // A blank account cannot be confirmed, neither by OK nor by Enter:
    // Enter in the field says why, in one box.
    bool blankRefused = false;
    // The handler must be set before the click that opens the window, because that click returns
    // only after the modal window has closed. The same order is kept for each window opened below.
    WhenModalShows([&blankRefused](QWidget* modal) {
        auto* window = qobject_cast<TAccountWnd*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->EAccount->text().isEmpty());
        // Real key events are used, so the field reacts as it does to a user; three spaces must
        // count as blank.
        QTest::keyClicks(window->EAccount, "   ");
        blankRefused = !window->BOK->isEnabled();
        {
            TMessageBoxWatch boxes(QMessageBox::Ok);
            QTest::keyClick(window->EAccount, Qt::Key_Return);
            // Leaves time for a second box to turn up. The comparison with a one-element list
            // below would then fail.
            QTest::qWait(150);
            EXPECT_EQ(boxes.Texts,
                      std::vector<std::string>{"This field cannot be left empty. Type a value, "
                                               "or press Escape to leave the window without "
                                               "keeping the changes."});
        }
        // A click on a disabled button does nothing, so the window must still be open afterwards.
        window->BOK->click();
        EXPECT_TRUE(window->isVisible());
        window->EAccount->setText(" 61 1090 1014 0000 0712 1981 2874 ");
        EXPECT_TRUE(window->BOK->isEnabled());
        QTest::keyClick(window->EAccount, Qt::Key_Return);
    });
    frame.SBAdd->click();
    EXPECT_TRUE(blankRefused);
    EXPECT_EQ(frame.CBAccounts->currentText(), "61 1090 1014 0000 0712 1981 2874");
    // The empty entry, the three accounts from the settings and the new one.
    EXPECT_EQ(frame.CBAccounts->count(), 5);

    WhenModalShows([](QWidget* modal) {
        auto* window = qobject_cast<TAccountWnd*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->EAccount->text(), "61 1090 1014 0000 0712 1981 2874");
        // Replaces the text of the selected entry. The count of 5 checked below shows that editing
        // does not add a second entry.
        window->EAccount->setText("PL61109010140000071219812874");
        window->BOK->click();
    });
    frame.SBEdit->click();
    EXPECT_EQ(frame.CBAccounts->currentText(), "PL61109010140000071219812874");
    EXPECT_EQ(frame.CBAccounts->count(), 5);

    // Cancelled: nothing changes.
    WhenModalShows([](QWidget* modal) {
        auto* window = qobject_cast<TAccountWnd*>(modal);
        ASSERT_NE(window, nullptr);
        window->EAccount->setText("99");
        window->BCancel->click();
    });
    frame.SBEdit->click();
    EXPECT_EQ(frame.CBAccounts->currentText(), "PL61109010140000071219812874");

    frame.SBDelete->click();
    EXPECT_EQ(frame.CBAccounts->findText("PL61109010140000071219812874"), -1);
}

// An address typed as the account is no account: the window asks, No is its
// default, and after No the text stays for correcting; a number with wrong
// check digits is kept only after Yes.
TEST_F(SellerWindows, AnAccountWhoseCheckDigitsDoNotMatchIsKeptOnlyAfterYes) {
    TSellerFrame frame(settings_);
    frame.LoadFromSettings();
    frame.show();
    const int accounts = frame.CBAccounts->count();
    // Answers the next message box with the button, after noting its text
    // and default button.
    struct TSeen {
        // Filled in by a timer callback that holds a reference to it, so an instance has to
        // outlive the timer. Both are therefore declared in the test body, outside the window
        // handlers.
        QString text;
        bool noIsDefault = false;
        bool accountWindowStayed = false;
    };
    // Has to be called before the click that raises the box. The box blocks that click in its own
    // event loop, where the timer still fires and can look for it every 10 ms.
    const auto answerBox = [](QMessageBox::StandardButton answer, TSeen& seen) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, &seen] {
            // Null means the box is not there yet; the timer keeps running and tries again.
            QMessageBox* box = TakeBoxToAnswer();
            if (box == nullptr)
                return;
            // Stopped before the box is answered, so that events handled during the click cannot
            // start the callback a second time.
            timer->stop();
            timer->deleteLater();
            // Text and default button are read first, since answering closes the box.
            seen.text = box->text();
            seen.noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            ClickBoxButton(box, answer);
        });
        timer->start();
    };
    TSeen address;
    WhenModalShows([&](QWidget* modal) {
        auto* window = qobject_cast<TAccountWnd*>(modal);
        ASSERT_NE(window, nullptr);
        window->EAccount->setText(QString::fromUtf8("ul. Żytnia 15"));
        answerBox(QMessageBox::No, address);
        window->BOK->click();
        // The click on OK has returned, so the question is already answered with No at this point.
        address.accountWindowStayed = window->isVisible();
        EXPECT_EQ(window->EAccount->text(), QString::fromUtf8("ul. Żytnia 15"));
        // The window is still open after No and has to be closed here, or the click on SBAdd would
        // not return.
        window->BCancel->click();
    });
    frame.SBAdd->click();
    EXPECT_TRUE(address.text.contains(QString::fromUtf8("ul. Żytnia 15")))
        << address.text.toStdString();
    EXPECT_TRUE(address.noIsDefault);
    EXPECT_TRUE(address.accountWindowStayed);
    EXPECT_EQ(frame.CBAccounts->count(), accounts);
    EXPECT_EQ(frame.CBAccounts->findText(QString::fromUtf8("ul. Żytnia 15")), -1);

    TSeen wrongDigits;
    WhenModalShows([&](QWidget* modal) {
        auto* window = qobject_cast<TAccountWnd*>(modal);
        ASSERT_NE(window, nullptr);
        // Differs from the number accepted in the test above in the last digit alone, 5 instead of
        // 4, so the check digits 61 no longer match.
        window->EAccount->setText("61 1090 1014 0000 0712 1981 2875");
        answerBox(QMessageBox::Yes, wrongDigits);
        window->BOK->click();
    });
    frame.SBAdd->click();
    EXPECT_FALSE(wrongDigits.text.isEmpty());
    EXPECT_EQ(frame.CBAccounts->count(), accounts + 1);
    EXPECT_EQ(frame.CBAccounts->currentText(), "61 1090 1014 0000 0712 1981 2875");
}

// The box is preset on each load: an address of two spaces counts as missing and ticks it, a full
// issuer clears it, and an empty name ticks it again.
TEST_F(SellerWindows, TheWindowPresetsMakeDefaultForAnIncompleteIssuerAndFollowsTheRRPart) {
    TSellerWnd window(TestWindowServices());
    GLS_UpdateMe(&window);
    TCustomer party;
    party.Name = u"Zenit";
    party.Address = u"  ";
    window.LoadFromCustomer(party);
    EXPECT_TRUE(window.CBMakeDefault->isChecked());
    party.Address = u"ul. Długa 5";
    window.LoadFromCustomer(party);
    EXPECT_FALSE(window.CBMakeDefault->isChecked());
    party.Name = u"";
    window.LoadFromCustomer(party);
    EXPECT_TRUE(window.CBMakeDefault->isChecked());

    // StoreToCustomer follows the box, StoreToCustomerEx the caller.
    window.SellerFrame->EName->setText("Nowa nazwa");
    window.CBMakeDefault->setChecked(false);
    // The party is written either way; the box decides whether the settings follow.
    window.StoreToCustomer(party);
    EXPECT_EQ(party.Name.GetUTF8Text(), "Nowa nazwa");
    EXPECT_EQ(settings_.Name, "Hurtownia Zenit");
    window.CBMakeDefault->setChecked(true);
    window.StoreToCustomer(party);
    EXPECT_EQ(settings_.Name, "Nowa nazwa");
    window.SellerFrame->EName->setText("Jeszcze inna");
    // The box is still ticked here, so the unchanged settings show that the argument wins over it.
    window.StoreToCustomerEx(party, false);
    EXPECT_EQ(settings_.Name, "Nowa nazwa");

    window.show();
    ASSERT_TRUE(WaitUntil([&window] { return window.isVisible(); }));
    EXPECT_EQ(window.windowTitle(), "Seller");
    EXPECT_EQ(window.SellerFrame->findChild<QLabel*>("LName")->text(), "Name:");
    // Height with the RR part hidden, the reference for the growth and the shrinking checked
    // below.
    const int closed = window.height();
    SaveScreenshot(&window, "seller_wnd");
    window.SellerFrame->SBHideRR->click();
    // The new height may arrive only after further events, hence the wait instead of a direct
    // comparison.
    ASSERT_TRUE(WaitUntil([&] { return window.height() > closed; })) << window.height();
    EXPECT_TRUE(window.SellerFrame->EIDNo->isVisible());
    // The panel stays right under the frame.
    EXPECT_EQ(window.Panel->geometry().top(), window.SellerFrame->geometry().bottom() + 1);
    SaveScreenshot(&window, "seller_wnd_rr");
    window.SellerFrame->SBHideRR->click();
    // Closing the part must give back exactly the first height; a few pixels left over per toggle
    // would make the window creep.
    EXPECT_TRUE(WaitUntil([&] { return window.height() == closed; })) << window.height();
}

}  // namespace
