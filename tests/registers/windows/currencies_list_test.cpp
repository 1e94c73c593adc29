// The currencies list, the currency editor and the rate update and restore,
// over the real request server (through the database client) with the
// built-in currency table; the rate update downloads the fixture tables from
// a real HTTP server on loopback.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <filesystem>

#include "database/currency_requests.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/objects/select_result.h"
#include "list_window_fixture.h"
#include "lists/list_value_filter_wnd.h"
#include "masterdata/currency_wnd.h"
#include "masterdata/seller_currency_registration.h"
#include "model/currency.h"
#include "polish_separators.h"
#include "registers/currencies_list_wnd.h"
#include "registers/register_windows.h"
#include "registers/update_currency_rates_wnd.h"
#include "shell/info/hints.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/rate_update/rates_update_wnd.h"
#include "shell/rate_update/reporting_rate_source.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_registry.h"
#include "support/rate_server_folder.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Runs the currencies list, its editor, the rate update and the restore, and checks that each
// change reaches every place that holds currencies. Stored reads a currency through the server,
// Cell reads the list's row, Global reads the process-wide list, and the data file is compared
// with the storage. Open must come before Cell, RowOf or Select, which use the list without a null
// check. Answers to modal windows are queued before the action that opens them, since that action
// returns only when the window has closed.
constexpr uint32_t kNamePlField = 322;
constexpr uint32_t kIsoField = 326;
constexpr uint32_t kRateField = 330;
constexpr uint32_t kRateDateField = 331;
// The same number finds the currencies in the live storage and in a backup file loaded into a
// storage of its own.
constexpr int32_t kCurrencyStore = 18;

// Pads month and day to two digits, so Date(2007, 4, 5) parses "2007-04-05". The year is not
// padded and needs four digits.
TDateTime Date(int year, int month, int day) {
    return ISOTextToDate(std::to_string(year) + (month < 10 ? "-0" : "-") + std::to_string(month) +
                         (day < 10 ? "-0" : "-") + std::to_string(day));
}

class CurrenciesListTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        // Gives every test the same 150 built-in currencies, which the counts and ids below rely
        // on.
        storage->LoadDefaultCurrencies();
        RegisterRegisterWindows();
        RegisterSellerCurrencyWindows();
    }
    void TearDown() override {
        // The server outlives the fixture: it must not keep the test's
        // source.
        Network::InstallRateSource(*server, nullptr);
        // The list goes before the kept windows, because its EditWnd points at the editor the
        // registry keeps.
        list.reset();
        DestroyKeptWindows();
        ListWindowTest::TearDown();
    }
    // Builds the list and fills it in the order the steps depend on: the query has to run before
    // its result can be shown. Tests that work on the editor alone skip this and leave the list
    // null.
    void Open() {
        list = std::make_unique<TCurrenciesListWnd>(TestWindowServices());
        list->OnShellLoaded();
        list->RunQuery();
        list->ShowQueryResult();
    }
    // The stored currency of the ISO code.
    std::unique_ptr<TCurrency> Stored(const std::string& iso) const {
        // The storage supplies only the ids; the contents are loaded through the server, so what
        // is compared is what a client would receive.
        for (TBasicDataObject* object : storage->GetStore(kCurrencyStore)->Objects()) {
            auto currency = std::make_unique<TCurrency>();
            currency->Id = object->Id;
            currency->LoadFrom(client->RequiredServer(), 0);
            if (currency->IsoCode.GetUTF8Text() == iso)
                return currency;
        }
        // An unknown code fails the test but still returns an empty currency, so callers can
        // dereference the result without a check.
        ADD_FAILURE() << "no currency " << iso;
        return std::make_unique<TCurrency>();
    }
    // The process-wide currency list's entry of the ISO code.
    static TCurrency* Global(const std::string& iso) {
        // The pointer belongs to the process-wide list. Tests fetch it again after each change
        // rather than keep it, as the list may have been rebuilt.
        TCurrenciesList& currencies = GetCurrencies(TestDatabase().Server());
        for (int32_t i = 0; i < currencies.GetCount(); ++i) {
            TCurrency* currency = currencies.GetCurrency(i);
            if (currency != nullptr && currency->IsoCode.GetUTF8Text() == iso)
                return currency;
        }
        return nullptr;
    }
    // The row of the list that shows the ISO code; -1 when none does.
    int RowOf(const std::string& iso) const {
        const TSelectResultFrame& frame = *list->SelectResultFrame;
        for (int row = 0; row < frame.GetRowCount(); ++row) {
            // Matches on the field's value, while Cell returns the shown text, which depends on
            // the separators in force.
            if (textconv::Utf16ToUtf8(
                    frame.GetRecord(row)->FieldByColumn(kIsoField).ValueString()) == iso)
                return row;
        }
        return -1;
    }
    // A missing currency gives an empty string, so the comparison in the test fails instead of
    // reading row -1.
    std::string Cell(const std::string& iso, uint32_t field) const {
        const int row = RowOf(iso);
        if (row < 0)
            return {};
        return textconv::Utf16ToUtf8(
            list->SelectResultFrame->GetRecord(row)->FieldByColumn(field).ShownString());
    }
    void Select(const std::string& iso) {
        list->SelectResultFrame->SelectIndex(RowOf(iso));
        // Called by hand because selecting a row from code is not relied on to refresh the
        // actions; AOpen must be enabled before a test triggers it.
        list->UpdateActionStates();
    }
    // Runs the update dialog's next showing with `date` and Continue.
    static void AnswerUpdateDialog(TDateTime date) {
        // The date is captured by value: the lambda runs after this function has returned.
        WhenModalShows([date](QWidget* modal) {
            auto* dialog = dynamic_cast<TUpdateCurrencyRatesWnd*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->SetDate(date);
            dialog->BProceed->click();
        });
    }

    std::unique_ptr<TCurrenciesListWnd> list;
    // Installed for the life of the fixture, so rates are shown and typed with a decimal comma, as
    // in "4,1235".
    TInstalledPolishSeparators separators;
};

}  // namespace

TEST_F(CurrenciesListTest, ColumnsCaptionAndAFilterLeavingThree) {
    Open();
    const TSelectResultFrame& frame = *list->SelectResultFrame;
    EXPECT_EQ(frame.ColumnFieldIds, (std::vector<uint32_t>{322, 325, 326, 330, 331}));
    EXPECT_EQ(list->windowTitle().toStdString(), "Currencies (total count: 150 / visible: 150)");
    // The list opens the registry's kept editor, which is why tests can fetch that window by name
    // and prepare its answers before AOpen is triggered.
    EXPECT_EQ(list->EditWnd, GetWindow("TCurrencyWnd", TestWindowServices()));
    EXPECT_EQ(list->AAdd, nullptr);
    EXPECT_EQ(list->ADelete, nullptr);
    EXPECT_FALSE(frame.WantsHeaderFilter(kRateField));
    // The rate with four decimals (Polish separators).
    EXPECT_EQ(Cell("PLN", kRateField), "1,0000");

    // The filter is switched on first and the names then add up: three values leave three rows.
    // The title keeps the total of 150 and changes only the visible count.
    list->NameFilter->GetFilterWnd()->SetActive(true);
    for (const char16_t* name : {u"euro", u"dolar amerykański", u"funt szterling"})
        list->NameFilter->GetFilterWnd()->SetValue(name);
    EXPECT_EQ(frame.GetRowCount(), 3);
    EXPECT_EQ(list->windowTitle().toStdString(), "Currencies (total count: 150 / visible: 3)");

    // Open only with one selected row.
    list->SelectResultFrame->SelectIndex(0);
    list->UpdateActionStates();
    EXPECT_TRUE(list->AOpen->isEnabled());
    // All three filtered rows are now selected, and more than one selected row turns Open off.
    list->ASelectAll->trigger();
    EXPECT_FALSE(list->AOpen->isEnabled());
    // Reads as an implication: if the PDF report window is registered, the action must be enabled;
    // without it either state passes.
    EXPECT_TRUE(list->APdf->isEnabled() || !IsWindowRegistered(kPdfReportWndClass));
}

TEST_F(CurrenciesListTest, TheZlotyKeepsItsNamesHasNoRateAndIsStillSaved) {
    auto* window = GetWindowAs<TCurrencyWnd>("TCurrencyWnd", TestWindowServices());
    // Id 1 is the złoty in the built-in table. The editor is shown directly here, without the
    // list.
    window->StoredId = 1;
    window->SetMode(1);
    // No data file may exist yet, or finding one after the save would prove nothing.
    ASSERT_FALSE(std::filesystem::exists(DataFile()));
    WhenModalShows([&](QWidget*) {
        // isHidden reports a widget hidden in its own right, so the group's state is read apart
        // from that of its parents.
        EXPECT_TRUE(window->GBExchangeRate->isHidden());
        EXPECT_FALSE(window->GBGeneral->isHidden());
        EXPECT_FALSE(window->GBGrammar->isHidden());
        for (QLineEdit* edit : {window->ENamePL, window->ENamePLPlural24, window->ENamePLPlural59,
                                window->ENameEN, window->ESign})
            EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
        EXPECT_TRUE(window->EISO->isReadOnly());
        EXPECT_EQ(window->EISO->text(), "PLN");
        SaveScreenshot(window, "currency_wnd_zloty");
        window->BSave->click();
    });
    EXPECT_EQ(window->exec(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
    // Saving without a visible rate field must not write an empty or zero rate over the fixed 1.
    EXPECT_EQ(Stored("PLN")->CurrentRate.GetValue(), 1.0);
}

TEST_F(CurrenciesListTest, RatesAreReadUnderTheUsersConventionsAndBadOnesRefused) {
    Open();
    ASSERT_NE(Global("EUR"), nullptr);  // the process-wide list exists
    // The reference for every refused input: after each one the stored rate must equal this
    // exactly.
    const double before = Stored("EUR")->CurrentRate.GetValue();
    auto* window = GetWindowAs<TCurrencyWnd>("TCurrencyWnd", TestWindowServices());
    // The reason, then the form a rate takes; nothing is rounded ("4,123456"
    // was stored as 4,1235).
    const std::string form =
        " The field takes a number from 0,0001 to 999 999,9999 with at most 4 decimal places.";
    // One input for each kind of refusal. "0" and "-1" are valid numbers and fail only the lower
    // bound of 0,0001. "4,123456" lies within the range and fails on its six decimal places.
    const std::pair<const char*, std::string> refusals[] = {
        {"abc",
         "\"abc\" is not a number. Type digits with one decimal separator (, or .), a minus "
         "sign first when needed." +
             form},
        {"0", "\"0\" is less than the least value this field takes." + form},
        {"-1", "\"-1\" is less than the least value this field takes." + form},
        {"", "This field is empty." + form},
        {"4,123456",
         "\"4,123456\" has more decimal places than this field keeps: type at most 4." + form},
    };
    // Cancel with nothing typed asks nothing.
    {
        // Hides the fixture's boxes within this block; it collects the message boxes that show and
        // answers them with OK.
        TMessageBoxWatch boxes(QMessageBox::Ok);
        // A running counter that is never set back here, so only its growth is compared: none for
        // an untouched window, one after a typed rate.
        const int discarded = ChangesQuestionsDiscardedByDefault();
        WhenModalShows([&](QWidget*) { window->BCancel->click(); });
        Select("EUR");
        list->AOpen->trigger();
        EXPECT_TRUE(boxes.Texts.empty());
        EXPECT_EQ(ChangesQuestionsDiscardedByDefault(), discarded);
    }
    for (const auto& refused : refusals) {
        const char* bad = refused.first;
        const std::string& refusal = refused.second;
        TMessageBoxWatch boxes(QMessageBox::Ok);
        const int discarded = ChangesQuestionsDiscardedByDefault();
        bool stayedOpen = false;
        WhenModalShows([&](QWidget*) {
            EXPECT_FALSE(window->GBExchangeRate->isHidden());
            EXPECT_FALSE(window->ENamePL->isReadOnly());
            window->ECurrentRate->setText(bad);
            window->BSave->click();
            // Read inside the handler, between the refused save and Cancel; once the trigger
            // returns, the window is closed either way.
            stayedOpen = window->isVisible();
            EXPECT_EQ(window->focusWidget(), window->ECurrentRate);
            // Ends the modal loop. A refused save keeps the editor open, so without Cancel the
            // trigger below would not return.
            window->BCancel->click();
        });
        Select("EUR");
        list->AOpen->trigger();
        EXPECT_TRUE(stayedOpen) << bad;
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{refusal}) << bad;
        // Cancel after a typed rate asks whether to keep it (the default
        // answer, Discard, drops it), once.
        EXPECT_EQ(ChangesQuestionsDiscardedByDefault(), discarded + 1) << bad;
        EXPECT_EQ(Stored("EUR")->CurrentRate.GetValue(), before) << bad;
    }

    // "4,1235" with a decimal comma, and the new name and sign, seen by the
    // list and by the process-wide currency list.
    WhenModalShows([&](QWidget*) {
        // The comma is read as the decimal separator, giving 4.1235, and the blanks around the
        // name are dropped on saving. The four decimals are just within the limit that refused
        // "4,123456".
        window->ECurrentRate->setText("4,1235");
        window->ENamePL->setText("  euro (wspólna)  ");
        window->ESign->setText("€");
        window->EISO->setText("XXX");  // never taken from the edit
        SaveScreenshot(window, "currency_wnd");
        window->BSave->click();
    });
    Select("EUR");
    list->AOpen->trigger();
    // Finding the currency under EUR also shows that the "XXX" typed into the ISO edit was not
    // saved.
    const auto euro = Stored("EUR");
    EXPECT_EQ(euro->CurrentRate.GetValue(), 4.1235);
    EXPECT_EQ(euro->NamePl.GetUTF8Text(), "euro (wspólna)");
    EXPECT_EQ(euro->Sign.GetUTF8Text(), "€");
    EXPECT_EQ(Cell("EUR", kRateField), "4,1235");
    ASSERT_NE(Global("EUR"), nullptr);
    EXPECT_EQ(Global("EUR")->CurrentRate.GetValue(), 4.1235);
    EXPECT_EQ(Global("EUR")->NamePl.GetUTF8Text(), "euro (wspólna)");
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
}

TEST_F(CurrenciesListTest, UpdateFromTheLoopbackServerThenAFailureShownOnce) {
    // Installed on the server, which outlives the test, so TearDown has to take it off again.
    Network::InstallRateSource(*server, std::make_shared<TReportingRateSource>(Settings()));
    // Held by pointer so that the test can stop the HTTP server midway and provoke a failed
    // download.
    auto folder = std::make_unique<testsupport::TRateServerFolder>();
    // Set after the source was built, so the source has to read the address from the settings when
    // it updates.
    Settings().ExchangeRatesServer = folder->Address();
    Open();
    ASSERT_NE(Global("EUR"), nullptr);

    // A Sunday: Friday's A table. The update is a command of its own (the
    // click on the button).
    AnswerUpdateDialog(Date(2007, 4, 15));
    // Shown first, because a simulated mouse click needs a visible button.
    list->show();
    QTest::mouseClick(list->BUpdate, Qt::LeftButton);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    // The stored 3.841 appears in the cell as "3,8410", padded to four decimals.
    EXPECT_EQ(Stored("EUR")->CurrentRate.GetValue(), 3.841);
    EXPECT_EQ(Cell("EUR", kRateField), "3,8410");
    // The rate's day is its table's, not the day asked for.
    EXPECT_EQ(Stored("EUR")->RateDate.GetUTF8Text(), "2007-04-13");
    EXPECT_FALSE(Cell("EUR", kRateDateField).empty());
    EXPECT_EQ(Global("EUR")->CurrentRate.GetValue(), 3.841);
    // When the command returns, the data file holds the new rates.
    EXPECT_TRUE(std::filesystem::exists(DataFile()) &&
                storage->FileHoldsImage(RealFileSystem(), DataFile()));

    // The dialog keeps the last chosen day; with the server gone the update
    // fails, is told exactly once, and changes nothing.
    folder.reset();
    WhenModalShows([](QWidget* modal) {
        auto* dialog = dynamic_cast<TUpdateCurrencyRatesWnd*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The dialog is kept between showings and still offers the day asked for, 15 April, not
        // the table's day, 13 April.
        EXPECT_EQ(dialog->GetDate(), Date(2007, 4, 15));
        dialog->SetDate(Date(2007, 4, 20));
        dialog->BProceed->click();
    });
    {
        TMessageBoxWatch windowBoxes(QMessageBox::Ok);
        list->BUpdate->click();
        // The failure may be told through the fixture's boxes or by a window's own message box.
        // The sum must be one, so neither silence nor a double report passes.
        EXPECT_EQ(boxes.shown.size() + windowBoxes.Texts.size(), 1u);
    }
    EXPECT_EQ(Stored("EUR")->CurrentRate.GetValue(), 3.841);
    EXPECT_EQ(Stored("EUR")->RateDate.GetUTF8Text(), "2007-04-13");

    // A source that says nothing itself: the list tells why.
    class TSilentSource : public Network::TExchangeRateSource {
      public:
        // Fails without showing anything, which leaves the telling to the list. Its LastError text
        // is not what the user sees: the message expected below is the list's own.
        bool DoUpdate(TDateTime) override { return false; }
        const rates::TRateTables& Tables() const override { return FTables; }
        std::string LastError() const override { return "none"; }

      private:
        // Tables returns a reference, so the empty tables have to live as long as the source.
        rates::TRateTables FTables;
    };
    Network::InstallRateSource(*server, std::make_shared<TSilentSource>());
    // Drops what the previous failure may have left, so the emptiness checked below concerns this
    // attempt alone.
    boxes.shown.clear();
    AnswerUpdateDialog(Date(2007, 4, 20));
    {
        TMessageBoxWatch windowBoxes(QMessageBox::Ok);
        list->AUpdate->trigger();
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(windowBoxes.Texts, std::vector<std::string>{"Cannot find exchange rates table."});
    }

    // Cancel asks nothing.
    const size_t requests = recorder->WithAction(51).size();
    WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    list->AUpdate->trigger();
    // The recorder keeps earlier requests as well, so the count is compared with the one taken
    // before the dialog: Cancel must add no request with action 51.
    EXPECT_EQ(recorder->WithAction(51).size(), requests);
}

TEST_F(CurrenciesListTest, RestoreBringsTheBuiltInTableBack) {
    Open();
    ASSERT_NE(Global("EUR"), nullptr);
    auto euro = Stored("EUR");
    euro->NamePl = u"zmienione";
    euro->MarkAllChanged();
    // Saved past the editor and the list, so the list shows the new name only after RefreshList.
    euro->SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
    list->RefreshList();
    EXPECT_EQ(Cell("EUR", kNamePlField), "zmienione");

    // The question says what the list holds now and where the data will be
    // kept; No changes nothing.
    const TClockAt now(TestClock(), 45853.0 + 7.0 / 24);  // 2025-07-15 07:00
    // The file name carries the clock's time: day 45853 plus 7/24 gives "20250715 070000". With
    // the clock held still, the name can be known in advance.
    const std::string copy =
        MyApp()->GetDataDirectory() + "backup before restoring currencies 20250715 070000.bck";
    // Clears a copy left by an earlier run, so that finding the file later means this restore
    // wrote it.
    std::filesystem::remove(copy);
    // Taken from the storage rather than written as 150, since the question quotes the count held
    // at that moment.
    const std::string count = std::to_string(storage->GetStore(kCurrencyStore)->Count());
    {
        TMessageBoxWatch windowBoxes(QMessageBox::No);
        list->ARestore->trigger();
        // An assertion, not an expectation: the next line reads the first element and must not run
        // on an empty list.
        ASSERT_EQ(windowBoxes.Texts.size(), 1u);
        EXPECT_EQ(windowBoxes.Texts[0],
                  "This operation will restore default settings of all the currencies: the "
                  "currency list, which now holds " +
                      count +
                      " currencies, is replaced by the built-in one, and the currencies you "
                      "added, your changes and the downloaded rates go. Before that, the current "
                      "data will be saved to the backup file " +
                      copy + ", from which they can be restored. Continue?");
    }
    EXPECT_EQ(Stored("EUR")->NamePl.GetUTF8Text(), "zmienione");
    // The backup is made only after Yes, so a refused question leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(copy));

    {
        // The question answered Yes, then the message saying where the
        // data went: when it shows, the data file holds the restored list.
        bool heldWhenTold = false;
        boxes.shown.clear();
        // The check runs at the moment the message shows. Made after the trigger returned, it
        // could not tell a save before the message from one after it.
        boxes.Shown = [&](const std::string&) {
            heldWhenTold = std::filesystem::exists(DataFile()) &&
                           storage->FileHoldsImage(RealFileSystem(), DataFile());
        };
        TMessageBoxWatch windowBoxes(QMessageBox::Yes);
        list->ARestore->trigger();
        // The callback holds a reference to heldWhenTold, which ends with this block, so it must
        // be removed here.
        boxes.Shown = nullptr;
        // The question comes as a message box and the closing report through the fixture's boxes,
        // hence one entry in each.
        ASSERT_EQ(windowBoxes.Texts.size(), 1u);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(heldWhenTold);
        EXPECT_EQ(boxes.shown[0],
                  "The default settings of the currencies were restored. The data held before "
                  "are kept in the backup file " +
                      copy + "; restore that file in the Backup window to go back to them.");
    }
    // The copy holds the list as it was.
    {
        // A separate storage, so that loading the backup leaves the live one alone. The changed
        // name must be in it, which proves the copy was taken before the currencies were replaced.
        Dbstorage::TDBStorage kept;
        kept.LoadFromFile(RealFileSystem(), copy);
        bool changed = false;
        for (const TBasicDataObject* object : kept.GetStore(kCurrencyStore)->Objects())
            changed = changed ||
                      static_cast<const TCurrency*>(object)->NamePl.GetUTF8Text() == "zmienione";
        EXPECT_TRUE(changed);
        std::filesystem::remove(copy);
    }
    EXPECT_EQ(Stored("EUR")->NamePl.GetUTF8Text(), "euro");
    // The test does not refresh the list this time: the restore has to bring its rows up to date
    // by itself.
    EXPECT_EQ(Cell("EUR", kNamePlField), "euro");
    EXPECT_EQ(Global("EUR")->NamePl.GetUTF8Text(), "euro");
    // Ids 1 to 150 in the built-in order, the złoty first.
    std::vector<uint32_t> ids;
    for (TBasicDataObject* object : storage->GetStore(kCurrencyStore)->Objects())
        ids.push_back(object->Id);
    ASSERT_EQ(ids.size(), 150u);
    // Position 0 holds id 1 and position 149 holds id 150, so the restored table has no gaps and
    // does not continue the old numbering.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], i + 1);
    TCurrency first;
    first.Id = 1;
    first.LoadFrom(client->RequiredServer(), 0);
    EXPECT_EQ(first.IsoCode.GetUTF8Text(), "PLN");
    EXPECT_TRUE(storage->FileHoldsImage(RealFileSystem(), DataFile()));
}

TEST_F(CurrenciesListTest, SecondMenuClickOffersTheHintBesideTheMenu) {
    // Registered for this test with the test's steady clock, so the tip window takes its time from
    // there.
    RegisterWindow("THTMLTipWnd", [] { return std::make_unique<THTMLTipWnd>(TestSteadyClock()); });
    Settings().ContextMenusHint = true;
    Open();
    list->show();
    // The hint pages lie beside the test program.
    ASSERT_FALSE(HintPagePath("ContextMenus").empty());
    // Checked beforehand, so that a missing page is reported as such and not as a tip that failed
    // to open.
    ASSERT_TRUE(std::filesystem::exists(HintPagePath("ContextMenus")));

    list->BMenu->click();
    // The menu is waited for, as it need not be visible at the moment click returns. The first
    // click must already open it, with no hint asserted yet.
    ASSERT_TRUE(WaitUntil([&] { return list->PopupMenu->isVisible(); }));
    list->PopupMenu->close();

    // The page comes beside the menu, which opens as asked.
    list->BMenu->click();
    // A window that was never made and one of another type both give null here, and the assertion
    // below stops the test before it is used.
    auto* tip = dynamic_cast<THTMLTipWnd*>(FindKeptWindow("THTMLTipWnd"));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_TRUE(tip->ShownBeside());
    // The hint must not swallow the click: the menu opens as well, with the tip still showing.
    ASSERT_TRUE(WaitUntil([&] { return list->PopupMenu->isVisible(); }));
    list->PopupMenu->close();
    tip->close();
    // Showing the page switches the setting off, so the hint is offered once and not at each later
    // click.
    EXPECT_FALSE(Settings().ContextMenusHint);

    list->BMenu->click();
    ASSERT_TRUE(WaitUntil([&] { return list->PopupMenu->isVisible(); }));
    // The menu: open, select all, print, save as, refresh, restore, update;
    // no add, delete or issue entries.
    std::vector<std::string> entries;
    // Separators and hidden actions are left out. An action without an object name is entered by
    // its text, so it still counts towards the seven.
    for (QAction* action : list->PopupMenu->actions())
        if (action->isVisible() && !action->isSeparator())
            entries.push_back(action->objectName().isEmpty() ? action->text().toStdString()
                                                             : action->objectName().toStdString());
    EXPECT_EQ(entries.size(), 7u);
    EXPECT_NE(std::find(entries.begin(), entries.end(), "ARefresh"), entries.end());
    // Taken while the menu is still open; it is closed only afterwards.
    SaveScreenshot(list.get(), "currencies_list_wnd");
    list->PopupMenu->close();
}
