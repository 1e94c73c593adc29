// The currency pick window, the currency frame and the exchange-rate window
// over the real currency table; the rate downloads go to a real HTTP server
// on loopback serving the central bank's fixture tables.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "masterdata/currency_frame.h"
#include "masterdata/currency_select_wnd.h"
#include "masterdata/exchange_rate_wnd.h"
#include "model/amount_text.h"
#include "model/number_fields.h"
#include "platform/translation/language_registry.h"
#include "preset_currencies.h"
#include "shell/rate_update/rates_update_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/interface_language.h"
#include "support/rate_server_folder.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Drives the currency windows as a user would, by clicks and typed text, and compares what their
// widgets show with the values their getters return. The fixture loads the default currencies and
// hands its own settings and Polish number conventions to the program, so a test that starts the
// rate server redirects downloads by changing a setting. A window is given its values first and
// shown afterwards. Message boxes and modal windows are answered by helpers that have to be in
// place before the click that opens them.
constexpr int kCurrencyCount = 150;

// The Polish conventions: decimal comma, space between thousands.
class TPolishNumbers : public TNumberConventions {
  public:
    std::string LanguageText(const std::string&) const override { return {}; }
    std::string UserDecimalSeparator() const override { return ","; }
    // With this space "1 234,5" reads as 1234.5, and the largest rate is written "999 999,9999" in
    // the messages.
    std::string UserThousandSeparator() const override { return " "; }
};

// Answers every message box that comes up while it lives, keeping its text.
class TBoxCatcher {
  public:
    // The timer fires in whatever event loop is running, a modal box's own included, so a click
    // that opens such a box can return to the test. Without a live catcher that click would wait
    // for a user.
    TBoxCatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QMessageBox* box = TakeBoxToAnswer()) {
                // The text is taken before accept(), which closes the box and may let its owner
                // destroy it.
                shown.push_back(box->text().toStdString());
                box->accept();
            }
        });
        timer_.start(10);
    }
    // Texts stand in the order the boxes were answered, so the size also tells how many came up.
    std::vector<std::string> shown;

  private:
    QTimer timer_;
};

// An impossible date fails the test but still returns a value; ASSERT_TRUE cannot be used in a
// function that returns one.
TDateTime Date(int year, int month, int day) {
    TDateTime date = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, date));
    return date;
}

class CurrencyWindows : public AppServerTest {
  protected:
    // The base set-up comes first because the storage used next belongs to it. The settings are
    // handed over by address, so the server address that ServeRates writes later still reaches the
    // windows.
    void SetUp() override {
        AppServerTest::SetUp();
        storage->LoadDefaultCurrencies();
        SetSettings(&settings_);
        SetNumberConventions(&polish_);
    }

    // Column 1 holds the ISO code and column 0 the name. The codes come in row order, which lets
    // the sorting test compare whole lists.
    static std::vector<std::string> Codes(const QTreeWidget& list) {
        std::vector<std::string> codes;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            codes.push_back(list.topLevelItem(i)->text(1).toStdString());
        return codes;
    }
    // An empty string stands for no selection; with several rows selected the first one counts.
    static std::string SelectedCode(const QTreeWidget& list) {
        const QList<QTreeWidgetItem*> selected = list.selectedItems();
        return selected.isEmpty() ? "" : selected.front()->text(1).toStdString();
    }
    static bool Lists(const QTreeWidget& list, const std::string& code) {
        const std::vector<std::string> codes = Codes(list);
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    // The rate server with three tables: A of 2007-04-13, B of 2007-04-11
    // and A of 2017-01-17.
    std::unique_ptr<testsupport::TRateServerFolder> ServeRates() {
        auto folder = std::make_unique<testsupport::TRateServerFolder>();
        folder->Put("a011z170117.xml", testsupport::TRateServerFolder::Fixture("a011z170117.xml"));
        // A name in the list carries the table's letter, its number and its day as yymmdd:
        // a011z170117 is table A no. 011 of 2017-01-17. The lines are not in date order across the
        // letters, so a table has to be found by its letter and day.
        folder->Put("dir.txt", "a073z070413\r\nb015z070411\r\na011z170117\r\n");
        // The server answers while the returned folder lives, so the caller has to keep the
        // pointer through its downloads; resetting it takes the server away.
        settings_.ExchangeRatesServer = folder->Address();
        return folder;
    }

    // The rate window, translated, set and shown.
    static std::unique_ptr<TExchangeRateWnd> ShowRateWindow(int currency, TDateTime date,
                                                            double rate) {
        auto window = std::make_unique<TExchangeRateWnd>(TestWindowServices());
        // Translation runs under the language active at this moment, so a test that switches the
        // language has to do so before calling this.
        GLS_UpdateMe(window.get());
        window->SetCurrencyId(currency);
        window->SetDate(date);
        window->SetRate(rate);
        window->show();
        return window;
    }

    TMySettings settings_;
    TPolishNumbers polish_;
};

// The range is an index in CBRange: 0 lists the whole currency table, 1 table A and 2 table B. The
// last field is the ISO code of the row expected to be selected.
struct PresetCase {
    int currency;
    int range;
    const char* selected;
};

// One window serves the three cases, hidden in between so that each showing presets the range
// anew. The order matters: the zloty follows the dirham, so a range left at 2 would show as a
// failure. The zloty is listed under both tables, and its case settles that table A is preset for
// it.
TEST_F(CurrencyWindows, ThePickWindowPresetsTheRangeFromTheCurrencysTable) {
    TCurrencySelectWnd window(TestWindowServices());
    for (const PresetCase& c : {PresetCase{kEuro, 1, "EUR"}, PresetCase{kDirham, 2, "AED"},
                                PresetCase{kZloty, 1, "PLN"}}) {
        window.SetCurrencyId(c.currency);
        window.show();
        EXPECT_EQ(window.CBRange->currentIndex(), c.range) << c.selected;
        EXPECT_EQ(SelectedCode(*window.List), c.selected);
        EXPECT_TRUE(window.BSelect->isEnabled());
        window.hide();
    }
    // A new window with no currency: table A, nothing selected, no Select.
    TCurrencySelectWnd fresh(TestWindowServices());
    // This takes a new window because SetCurrencyId(0) leaves an id already held in place; on the
    // window above the zloty would stay selected.
    fresh.SetCurrencyId(0);
    fresh.show();
    EXPECT_EQ(fresh.CBRange->currentIndex(), 1);
    EXPECT_EQ(SelectedCode(*fresh.List), "");
    EXPECT_FALSE(fresh.BSelect->isEnabled());
    EXPECT_EQ(fresh.GetCurrencyId(), 0u);
}

TEST_F(CurrencyWindows, EveryRangeListsTheZlotyAndOnlyItsOwnTable) {
    TCurrencySelectWnd window(TestWindowServices());
    window.show();
    // The + 1 is the zloty, which is added to either table. Counted once over both it gives the
    // full list: 34 + 115 + 1 = 150.
    const std::vector<size_t> expected = {kCurrencyCount, 34 + 1, 115 + 1};
    for (int range = 0; range < 3; ++range) {
        window.CBRange->setCurrentIndex(range);
        // The list is refilled by an explicit call, so the check does not rest on a programmatic
        // index change doing it.
        window.FillList();
        EXPECT_EQ(static_cast<size_t>(window.List->topLevelItemCount()), expected[range]) << range;
        EXPECT_TRUE(Lists(*window.List, "PLN")) << range;
        // The euro is on table A, so range 2 alone leaves it out; the dirham is on table B and is
        // missing from range 1 alone.
        EXPECT_EQ(Lists(*window.List, "EUR"), range != 2) << range;
        EXPECT_EQ(Lists(*window.List, "AED"), range != 1) << range;
    }
}

// The kroon, the litas, the lats and the kuna stay in the table for old
// documents, but the list says they are withdrawn; the euro is not marked.
TEST_F(CurrencyWindows, ThePickWindowMarksWithdrawnCurrencies) {
    TCurrencySelectWnd window(TestWindowServices());
    GLS_UpdateMe(&window);
    window.SetCurrencyId(kEstonianKroon);
    window.show();
    // The codes below come from both tables, so the list is widened to the whole currency table;
    // otherwise some rows would not be found.
    window.CBRange->setCurrentIndex(0);
    window.FillList();
    const auto row = [&window](const char* code) -> QTreeWidgetItem* {
        for (int i = 0; i < window.List->topLevelItemCount(); ++i)
            if (window.List->topLevelItem(i)->text(1) == code)
                return window.List->topLevelItem(i);
        return nullptr;
    };
    // The euro's row supplies the ordinary text colour, which keeps the comparison independent of
    // the palette in use.
    const QColor normal = row("EUR")->foreground(0).color();
    for (const char* code : {"EEK", "LTL", "LVL", "HRK", "BYR"}) {
        QTreeWidgetItem* item = row(code);
        ASSERT_NE(item, nullptr) << code;
        EXPECT_TRUE(item->text(0).endsWith(" (withdrawn)")) << item->text(0).toStdString();
        EXPECT_FALSE(item->toolTip(0).isEmpty()) << code;
        EXPECT_NE(item->foreground(1).color(), normal) << code;
    }
    for (const char* code : {"EUR", "PLN", "BGN", "USD"}) {
        QTreeWidgetItem* item = row(code);
        ASSERT_NE(item, nullptr) << code;
        EXPECT_FALSE(item->text(0).contains("withdrawn")) << code;
        EXPECT_TRUE(item->toolTip(0).isEmpty()) << code;
    }
    // Still a currency to pick, for a document issued in it.
    EXPECT_EQ(SelectedCode(*window.List), "EEK");
    // The marked row is brought into view for the screenshot; the checks do not need it.
    window.List->scrollToItem(row("EEK"));
    SaveScreenshot(&window, "currency_select_wnd_withdrawn");
}

TEST_F(CurrencyWindows, TheIsoColumnSortsByCodeAndASecondClickChangesNothing) {
    TCurrencySelectWnd window(TestWindowServices());
    window.SetCurrencyId(kEuro);
    window.show();
    // By the Polish name first: "bat" before "dolar" before "euro".
    EXPECT_EQ(window.SortColumn(), 0);
    // This order is kept to prove later that the click on the header changed something.
    const std::vector<std::string> byName = Codes(*window.List);
    QTreeWidgetItem* first = window.List->topLevelItem(0);
    QTreeWidgetItem* last = window.List->topLevelItem(window.List->topLevelItemCount() - 1);
    EXPECT_LT(QString::localeAwareCompare(first->text(0), last->text(0)), 0);

    // The rectangle is in the coordinates of the header's viewport, the widget that receives the
    // mouse. Its centre falls in the middle of the ISO section, a few pixels from the top.
    const QRect iso = QRect(window.List->header()->sectionViewportPosition(1), 0,
                            window.List->header()->sectionSize(1), 10);
    QTest::mouseClick(window.List->header()->viewport(), Qt::LeftButton, {}, iso.center());
    EXPECT_EQ(window.SortColumn(), 1);
    std::vector<std::string> byCode = Codes(*window.List);
    EXPECT_TRUE(std::is_sorted(byCode.begin(), byCode.end())) << byCode.front();
    EXPECT_NE(byCode, byName);
    EXPECT_EQ(window.List->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Sorting moves the rows, but the selection has to stay with the euro and not with the row
    // number it had.
    EXPECT_EQ(SelectedCode(*window.List), "EUR");

    // A sortable Qt header normally reverses the order on a second click; here both the rows and
    // the arrow have to stay ascending.
    QTest::mouseClick(window.List->header()->viewport(), Qt::LeftButton, {}, iso.center());
    EXPECT_EQ(Codes(*window.List), byCode);
    EXPECT_EQ(window.List->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(window.List->header()->sortIndicatorSection(), 1);

    // The sort column lasts to the next showing.
    window.hide();
    window.show();
    EXPECT_EQ(Codes(*window.List), byCode);
    SaveScreenshot(&window, "currency_select_wnd");
}

TEST_F(CurrencyWindows, IdsOutsideTheTableLeaveThePickWindowsIdButClearTheFrames) {
    TCurrencySelectWnd window(TestWindowServices());
    window.SetCurrencyId(kEuro);
    TTestServicesWindow host;
    // The frame is created as a child of the host, which deletes it; a second owner here would
    // delete it twice.
    auto& frame = *new TCurrencyFrame(&host);
    frame.SetCurrencyId(kEuro);
    EXPECT_EQ(frame.EISO->text(), "EUR");
    // These are the values just outside the range 1 to 150, and a negative one. The pick window
    // ignores them and keeps the euro; the frame takes them as no currency, with id 0 and an empty
    // code.
    for (const int id : {0, kCurrencyCount + 1, -1}) {
        window.SetCurrencyId(id);
        EXPECT_EQ(window.GetCurrencyId(), static_cast<uint32_t>(kEuro)) << id;
        // The euro is put back each time, so that the frame is seen to be cleared by this id and
        // not by the one before.
        frame.SetCurrencyId(kEuro);
        frame.SetCurrencyId(id);
        EXPECT_EQ(frame.GetCurrencyId(), 0) << id;
        EXPECT_EQ(frame.EISO->text(), "") << id;
    }
    // The upper bound is inclusive: 150 is accepted where 151 was refused.
    frame.SetCurrencyId(kCurrencyCount);
    EXPECT_EQ(frame.GetCurrencyId(), kCurrencyCount);
}

TEST_F(CurrencyWindows, TheFramePicksThroughThePickWindowAndTellsItsHost) {
    // The frame opens the pick window through the registry by this name, so the registration has
    // to precede the click.
    RegisterServicesWindow("TCurrencySelectWnd", [](const TApplicationServices& services) {
        return std::make_unique<TCurrencySelectWnd>(services);
    });
    TTestServicesWindow host;
    auto& frame = *new TCurrencyFrame(&host);
    frame.SetCurrencyId(kEuro);
    int changes = 0;
    frame.OnChange = [&changes](TCurrencyFrame&) { ++changes; };
    host.show();

    // The handler is armed before the click because the click does not return until the modal
    // window closes. It first checks that the frame passed its euro on, then picks another
    // currency.
    WhenModalShows([](QWidget* modal) {
        auto* window = qobject_cast<TCurrencySelectWnd*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(SelectedCode(*window->List), "EUR");
        // The window opens on table A for the euro, and the dirham is not listed there, so the
        // range has to change before its row can be selected.
        window->CBRange->setCurrentIndex(2);
        window->FillList();
        for (int i = 0; i < window->List->topLevelItemCount(); ++i)
            if (window->List->topLevelItem(i)->text(1) == "AED")
                window->List->topLevelItem(i)->setSelected(true);
        window->BSelect->click();
    });
    frame.SBChange->click();
    EXPECT_EQ(frame.GetCurrencyId(), kDirham);
    EXPECT_EQ(frame.EISO->text(), "AED");
    EXPECT_EQ(changes, 1);

    // Cancelling keeps the dirham and does not call OnChange, so the count stays at 1.
    WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    frame.SBChange->click();
    EXPECT_EQ(frame.GetCurrencyId(), kDirham);
    EXPECT_EQ(changes, 1);

    frame.SetEnabled(false);
    EXPECT_FALSE(frame.EISO->isEnabled());
    EXPECT_FALSE(frame.SBChange->isEnabled());
    frame.SetEnabled(true);
    EXPECT_TRUE(frame.SBChange->isEnabled());
}

TEST_F(CurrencyWindows, TheRateWindowNamesTheQuotationAndGuardsItsSetters) {
    TExchangeRateWnd window(TestWindowServices());
    GLS_UpdateMe(&window);
    // No currency yet: nothing to show.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());

    // Each setter gets a good value and then bad ones: id 151, a date in 1999, the rates 0 and -2.
    // The bad ones are dropped without an error and the good value stays.
    window.SetCurrencyId(kForint);
    window.SetCurrencyId(kCurrencyCount + 1);
    window.SetDate(Date(2017, 1, 17));
    window.SetDate(Date(1999, 12, 31));
    window.SetRate(1.4223);
    window.SetRate(0.0);
    window.SetRate(-2.0);
    EXPECT_EQ(window.CurrencyId(), static_cast<uint32_t>(kForint));
    EXPECT_EQ(window.RateDate(), Date(2017, 1, 17));
    EXPECT_EQ(window.Rate(), 1.4223);
    window.show();
    // The forint is quoted per 100 units, so 1.4223 is the price of 100 HUF and is shown as it is,
    // not divided to a single unit.
    EXPECT_EQ(window.LRate->text(), "PLN : 100 HUF");
    EXPECT_EQ(window.ERate->text(), "1,4223");
    EXPECT_EQ(window.DateFrame->GetDate(), Date(2017, 1, 17));
    SaveScreenshot(&window, "exchange_rate_wnd");
}

TEST_F(CurrencyWindows, OKRefusesARateThatIsNoPositiveNumber) {
    auto shown = ShowRateWindow(kEuro, Date(2017, 1, 17), 4.0);
    TExchangeRateWnd& window = *shown;
    // The reason, then the form a rate takes.
    const std::string form =
        " The field takes a number from 0,0001 to 999 999,9999 with at most 4 decimal places.";
    // The text starts with the closing quote of the typed value, so "0" and this tail make one
    // message with the value in quotes.
    const std::string below = "\" is less than the least value this field takes." + form;
    const std::pair<const char*, std::string> cases[] = {
        {"abc",
         "\"abc\" is not a number. Type digits with one decimal separator (, or .), a minus "
         "sign first when needed." +
             form},
        {"0", "\"0" + below},
        {"-1", "\"-1" + below},
        {"", "This field is empty." + form},
        {"4,12,3", "\"4,12,3\" has more than one decimal separator." + form},
        {"0,0000", "\"0,0000" + below},
        {"4,12345",
         "\"4,12345\" has more decimal places than this field keeps: type at most 4." + form},
    };
    // Each case has its own catcher, so the count of one box belongs to this input. The rate stays
    // 4.0 throughout because a refused text never reaches the stored value.
    for (const auto& [typed, message] : cases) {
        TBoxCatcher boxes;
        window.ERate->setText(typed);
        window.BOK->click();
        EXPECT_TRUE(WaitUntil([&boxes] { return !boxes.shown.empty(); })) << typed;
        ASSERT_EQ(boxes.shown.size(), 1u) << typed;
        EXPECT_EQ(boxes.shown[0], message);
        EXPECT_TRUE(window.isVisible()) << typed;
        EXPECT_EQ(window.Rate(), 4.0) << typed;
    }
    // Blanks around the number are accepted. The day changes too, to show that OK takes both the
    // rate and the date from the fields.
    window.ERate->setText(" 4,1235 ");
    window.DateFrame->SetDate(Date(2017, 1, 16));
    window.BOK->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(window.Rate(), 4.1235);
    EXPECT_EQ(window.RateDate(), Date(2017, 1, 16));
}

TEST(TypedRates, ReadWithTheUsersSeparators) {
    TPolishNumbers polish;
    SetNumberConventions(&polish);
    // A refused text makes ReadFieldNumber throw, so there is no Value to mistake for a rate.
    const auto rate = [](const std::string& text) {
        return ReadFieldNumber(text, kExchangeRateField).Value;
    };
    EXPECT_DOUBLE_EQ(rate("4,1235"), 4.1235);
    EXPECT_DOUBLE_EQ(rate("1 234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(rate("12"), 12.0);
    EXPECT_DOUBLE_EQ(rate("4.1235"), 4.1235);  // either decimal mark
    // What the rule refuses is never read as 0, rounded or made positive.
    for (const char* refused :
         {"4,12.35", "1e5", "4,1235 %", "4,12345", "0", "-4,1235", "", "1 000 000"})
        EXPECT_THROW(rate(refused), ETypedNumber) << refused;
    // A number of 400 nines is beyond the range of a double, about 1.8e308, and has to be refused,
    // not read as infinity.
    EXPECT_THROW(rate(std::string(400, '9')), ETypedNumber);
}

TEST_F(CurrencyWindows, TheDownloadFillsTheRateOfTheTableToFourDecimals) {
    auto server = ServeRates();
    auto shown = ShowRateWindow(kEuro, Date(2017, 1, 17), 1.0);
    TExchangeRateWnd& window = *shown;
    TBoxCatcher boxes;
    window.BDownload->click();
    // The text after << is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    EXPECT_EQ(window.ERate->text(), "4,3771");

    // Quoted per 100: the table's rate of 100 units.
    window.SetCurrencyId(kForint);
    // The currency was changed while the window was up; hiding and showing it again lets the new
    // one reach the label and the fields.
    window.hide();
    window.show();
    window.BDownload->click();
    EXPECT_EQ(window.ERate->text(), "1,4223");
    EXPECT_EQ(window.LRate->text(), "PLN : 100 HUF");
}

// A day without a table gives the rate of the last table before it: the
// rate is stated with that table's day (the one the tax rules ask for), and
// the window names the table.
TEST_F(CurrencyWindows, TheDownloadedRateTakesTheDayAndNumberOfItsTable) {
    auto server = ServeRates();
    const struct {
        int language;
        const char* suffix;
        const char* rate;
        const char* table;
    } cases[] = {
        {translation::kLangPolish, "pl", "4,3771",
         "Kurs z tabeli nr 011/A/NBP/2017 z dnia 17.01.2017."},
        {translation::kLangEnglish, "en", "4.3771",
         "Rate of table no. 011/A/NBP/2017 of 17/01/2017."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        // The language is set before the window is made, because ShowRateWindow translates it. The
        // same rate is then expected as 4,3771 in Polish and 4.3771 in English.
        const TScopedInterfaceLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        // 22 January 2017 is a Sunday.
        auto shown = ShowRateWindow(kEuro, Date(2017, 1, 22), 1.0);
        TExchangeRateWnd& window = *shown;
        EXPECT_TRUE(window.LTable->text().isEmpty());
        TBoxCatcher boxes;
        window.BDownload->click();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
        EXPECT_EQ(window.ERate->text(), c.rate);
        // The window was opened for 22 January, and the download moves the date field back five
        // days to the table's own day. OK below reads that field, so the stored date is the 17th
        // as well.
        EXPECT_EQ(window.DateFrame->GetDate(), Date(2017, 1, 17));
        EXPECT_EQ(window.LTable->text(), QString::fromUtf8(c.table));
        EXPECT_TRUE(window.LTable->isVisible());
        SaveScreenshot(&window, QString("exchange_rate_wnd_table_") + c.suffix);
        window.BOK->click();
        EXPECT_EQ(window.RateDate(), Date(2017, 1, 17));

        // The next showing names no table until its own download.
        window.show();
        EXPECT_TRUE(window.LTable->text().isEmpty());
        EXPECT_FALSE(window.LTable->isVisible());
    }
    ReloadEnglishInterface();
}

// The download itself succeeds, but the table has no entry for the kroon. The rate set before
// stays, shown with four decimals: 2.5 as 2,5000.
TEST_F(CurrencyWindows, ACodeMissingFromTheTableIsReported) {
    auto server = ServeRates();
    auto shown = ShowRateWindow(kEstonianKroon, Date(2017, 1, 17), 2.5);
    TExchangeRateWnd& window = *shown;
    TBoxCatcher boxes;
    window.BDownload->click();
    ASSERT_TRUE(WaitUntil([&boxes] { return !boxes.shown.empty(); }));
    EXPECT_EQ(boxes.shown[0], "No information on an exchange rate of the given currency found.");
    EXPECT_EQ(window.ERate->text(), "2,5000");
}

TEST_F(CurrencyWindows, AFailedDownloadShowsItsOwnMessageAndKeepsTheTypedRate) {
    auto server = ServeRates();
    auto shown = ShowRateWindow(kEuro, Date(2017, 1, 17), 1.0);
    TExchangeRateWnd& window = *shown;
    // A first download has to succeed, so that the window has tables it could wrongly fall back
    // on.
    window.BDownload->click();
    ASSERT_EQ(window.ERate->text(), "4,3771");

    // The tables of the last download are still held; the server is gone.
    server.reset();
    // The typed rate differs from the downloaded 4,3771, so a silent reuse of the held tables
    // would show in the field.
    window.ERate->setText("4,5");
    TBoxCatcher boxes;
    window.BDownload->click();
    ASSERT_TRUE(WaitUntil([&boxes] { return !boxes.shown.empty(); }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with position 0 matches at the start alone, so this tests how the message begins and
    // leaves any detail after it open.
    EXPECT_EQ(
        boxes.shown[0].rfind(
            "The exchange rates could not be updated; the rates kept so far stay unchanged.", 0),
        0u)
        << boxes.shown[0];
    EXPECT_EQ(window.ERate->text(), "4,5");
}

TEST_F(CurrencyWindows, DownloadsBefore2009AreRefusedAndFromThenOnAttempted) {
    auto server = ServeRates();
    auto shown = ShowRateWindow(kEuro, Date(2017, 1, 17), 3.0);
    TExchangeRateWnd& window = *shown;

    // This is the last day refused; the next day, tried below, is the first one allowed.
    window.DateFrame->SetDate(Date(2008, 12, 31));
    {
        TBoxCatcher boxes;
        window.BDownload->click();
        ASSERT_TRUE(WaitUntil([&boxes] { return !boxes.shown.empty(); }));
        EXPECT_EQ(boxes.shown[0],
                  "Exchange rate's publication date cannot be earlier than January 1st, 2009.");
    }
    // No table from 2009 to 2016 is listed: the last A table before the
    // date is the 2007 one.
    window.DateFrame->SetDate(Date(2009, 1, 1));
    {
        // The second catcher starts empty, so the refusal caught above cannot be taken for a
        // message of this download.
        TBoxCatcher boxes;
        window.BDownload->click();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    }
    // The table B in the list is also from 2007 but does not quote the euro, so the table named
    // has to be the A one.
    EXPECT_NE(window.LTable->text().indexOf("73/A/NBP/2007"), -1)
        << window.LTable->text().toStdString();
    EXPECT_EQ(window.ERate->text(), "3,8410");
}

}  // namespace
