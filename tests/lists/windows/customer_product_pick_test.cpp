// The customer and product pick windows over the real queries, the customer
// frame picking through the registered pick window, and the registration of
// the windows of the customer and product dictionaries.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "database/run_database.h"
#include "framework/core/display_numbers.h"
#include "list_window_fixture.h"
#include "lists/list_auto_search_filter_wnd.h"
#include "lists/pick/customers_pick_wnd.h"
#include "lists/pick/products_pick_wnd.h"
#include "master_list_columns.h"
#include "masterdata/customer_frame.h"
#include "masterdata/customer_product_registration.h"
#include "masterdata/customer_wnd.h"
#include "masterdata/product_wnd.h"
#include "model/document_kind.h"
#include "model/product.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "polish_separators.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"

namespace {

// The fixture hands each test the two pick windows as the registry gives them, over records the
// test stores itself. Most tests follow one sequence: store the records, set SearchColumn or
// DocumentKind, call RunQuery and then ShowQueryResult, and only then read the list or show the
// window. The tests that go through TCustomerFrame leave that preparation to the frame.
class PickWindowsTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        // The windows are looked up by class name, so they have to be registered before the two
        // GetWindowAs calls. A null result is a fatal failure here, and GoogleTest then skips the
        // test body, so the tests use both pointers without checking them.
        RegisterCustomerProductWindows();
        customers = GetWindowAs<TCustomersPickWnd>("TCustomersPickWnd", TestWindowServices());
        products = GetWindowAs<TProductsPickWnd>("TProductsPickWnd", TestWindowServices());
        ASSERT_NE(customers, nullptr);
        ASSERT_NE(products, nullptr);
    }
    void TearDown() override {
        // The windows go before the base fixture is torn down, in the reverse order of SetUp. The
        // customers and products pointers must not be used after this call; the next test has its
        // own fixture object and fetches them anew.
        DestroyKeptWindows();
        ListWindowTest::TearDown();
    }
    // Stores one customer and returns the id of the new record, which a test can hand to SelectId
    // to find the row again. An empty VAT ID or PESEL is allowed, and the address is made from the
    // name, so "Beta" gets "Adres Beta".
    static uint32_t StoreParty(const std::u16string& name, const std::u16string& vatId,
                               const std::u16string& pesel) {
        TCustomer customer;
        customer.Name = name;
        customer.VatId = vatId;
        customer.Pesel = pesel;
        customer.Address = u"Adres " + name;
        return customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                           std::optional<int32_t>(0));
    }
    // Prices are given in ten-thousandths of the currency unit: 1230000 is shown as 123,00 with
    // two decimals, and 12345 as 1,2345 with four. The decimals argument belongs to the product,
    // so two rows of one list can show a different number of places.
    static uint32_t StoreProduct(const std::u16string& name, Money net, Money gross, double rate,
                                 uint8_t decimals) {
        TProduct product;
        product.Name = name;
        product.Unit = u"szt.";
        product.NetPrice = net;
        product.GrossPrice = gross;
        product.TaxRate = rate;
        product.PriceDecimals = decimals;
        return product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                          std::optional<int32_t>(0));
    }
    // The captions of the list's columns, left to right.
    static std::vector<std::string> Captions(const TSelectResultFrame& frame) {
        std::vector<std::string> captions;
        const QAbstractItemModel* model = frame.List->model();
        for (int c = 0; c < model->columnCount(); ++c)
            captions.push_back(
                model->headerData(c, Qt::Horizontal).toString().trimmed().toStdString());
        return captions;
    }
    // Gives the cells of one row as the texts the list displays, already formatted, so the
    // expected values hold decimal commas and words such as "exempt" and not raw numbers.
    static std::vector<std::string> Row(const TSelectResultFrame& frame, int row) {
        const QStringList cells = frame.FillItem(row);
        std::vector<std::string> texts;
        for (const QString& cell : cells)
            texts.push_back(cell.toStdString());
        return texts;
    }
    // The order is name, VAT ID, PESEL, and the expected vectors rely on it. isHidden is asked
    // instead of isVisible because some tests never show the window: a child of a window that is
    // not shown is never visible, while isHidden still tells whether the filter itself was hidden.
    std::vector<bool> FiltersShown() const {
        return {!customers->NameFilter->isHidden(), !customers->NIPFilter->isHidden(),
                !customers->PESELFilter->isHidden()};
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the
    // separators are in place for the whole life of the windows. The expected prices with a
    // decimal comma, such as "123,00", depend on it.
    TInstalledPolishSeparators separators;
    TCustomersPickWnd* customers = nullptr;
    TProductsPickWnd* products = nullptr;
};

// One window instance is reused for every column, so each round also proves that the filter shown
// for the previous column is hidden again. Columns 422, 423 and 432 bring up the name, VAT ID and
// PESEL filter; 0 and 424 bring up none.
TEST_F(PickWindowsTest, TheSearchColumnChoosesTheOneFilterShown) {
    StoreParty(u"Alfa", u"PL8567346215", u"");
    StoreParty(u"Beta", u"", u"44051401359");
    StoreParty(u"Alfabet", u"", u"");
    struct Case {
        uint32_t column;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {0, {false, false, false}},  {422, {true, false, false}},  {423, {false, true, false}},
        {432, {false, false, true}}, {424, {false, false, false}},
    };
    for (const Case& c : cases) {
        customers->SearchColumn = c.column;
        customers->RunQuery();
        customers->ShowQueryResult();
        EXPECT_EQ(FiltersShown(), c.shown) << c.column;
        // All three customers stay listed whichever filter is shown, even "Alfabet", which has
        // neither a VAT ID nor a PESEL: an empty filter leaves out no record with an empty field.
        EXPECT_EQ(customers->SelectResultFrame->GetRowCount(), 3) << c.column;
    }
    // Typing narrows the list at once; the next use starts empty again.
    customers->SearchColumn = 422;
    customers->RunQuery();
    customers->ShowQueryResult();
    QTest::keyClicks(customers->NameFilter->GetFilterWnd()->EValue, "ALF");
    EXPECT_EQ(Names(*customers->SelectResultFrame), (std::vector<std::string>{"Alfa", "Alfabet"}));
    customers->RunQuery();
    customers->ShowQueryResult();
    EXPECT_EQ(customers->SelectResultFrame->GetRowCount(), 3);
    EXPECT_EQ(customers->NameFilter->GetFilterWnd()->EValue->text(), "");
    // The id column is not shown: name, address, VAT ID, PESEL.
    EXPECT_EQ(Captions(*customers->SelectResultFrame).size(), 4u);
    // The editor is compared by address: the pick window must hold the same instance that the
    // registry returns for the name, not a second window of the same class.
    EXPECT_EQ(customers->EditWnd, GetWindowAs<TCustomerWnd>("TCustomerWnd", TestWindowServices()));
}

// The frame works on the party through a plain pointer, so a pick is checked in two places: the
// fields of party and the edit boxes of the frame. The name "Przed" set beforehand shows that the
// pick overwrites what was there.
TEST_F(PickWindowsTest, TheFramePicksOneCustomerAndTellsItsEditor) {
    StoreParty(u"Alfa", u"PL8567346215", u"");
    const uint32_t beta = StoreParty(u"Beta", u"DE123", u"44051401359");
    TTestServicesWindow window;
    TCustomerFrame frame(&window);
    TCustomer party;
    party.Name = u"Przed";
    frame.SetPartyMode(0);
    frame.Customer = &party;
    frame.LoadFromCustomer();
    int picked = 0;
    frame.OnCustomerPicked = [&](TCustomerFrame& sender) {
        EXPECT_EQ(&sender, &frame);
        ++picked;
    };

    // The handler has to be set before the click, because the click returns only after the modal
    // window has closed. Everything done inside the window therefore happens in the handler, and
    // the results are checked after the click.
    WhenModalShows([&](QWidget* modal) {
        // The modal window must be the registered instance the fixture holds; otherwise the
        // handler would be driving a window other than the one on screen.
        ASSERT_EQ(modal, customers);
        EXPECT_EQ(FiltersShown(), (std::vector<bool>{false, true, false}));
        EXPECT_FALSE(customers->SelectResultFrame->GetMultiSelect());
        // Beta is the second row, so it has to be selected explicitly: the window opens with the
        // first row selected, and a pick without this step would give Alfa.
        customers->SelectResultFrame->SelectId(beta);
        customers->SelectResultFrame->SelectionChanged();
        SaveScreenshot(customers, "customers_pick_wnd");
        customers->BPick->click();
    });
    frame.SBNIP->click();
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(party.Name.GetValue(), u"Beta");
    EXPECT_EQ(party.VatId.GetValue(), u"DE123");
    EXPECT_EQ(party.Pesel.GetValue(), u"44051401359");
    EXPECT_EQ(frame.EName->text(), "Beta");
    EXPECT_EQ(frame.ENIP->text(), "DE123");

    // Cancel changes nothing.
    WhenModalShows([&](QWidget*) { customers->BCancel->click(); });
    // This opens the same window by a direct call with the name column instead of through a
    // button. The counter staying at 1 shows that the callback is not run for a cancelled pick.
    frame.PickCustomer(422);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(party.Name.GetValue(), u"Beta");
}

// The pick window from the keyboard: the list is in the order of the names,
// typing selects the first match, the arrows move, Enter picks.
TEST_F(PickWindowsTest, TypingSelectsTheFirstMatchArrowsMoveAndEnterPicks) {
    // The names are stored out of order on purpose, so the alphabetical list expected below cannot
    // come from the order of insertion.
    for (const char16_t* name : {u"Zenit", u"Beta", u"Alfabet", u"Alfa", u"Delta"})
        StoreParty(name, u"", u"");
    TTestServicesWindow window;
    TCustomerFrame frame(&window);
    TCustomer party;
    frame.SetPartyMode(0);
    frame.Customer = &party;
    frame.LoadFromCustomer();
    std::vector<std::vector<std::string>> shown;
    std::vector<std::string> selected;
    std::vector<bool> pickEnabled;
    // Records the state at one moment: the names listed, the name selected and whether Pick is
    // enabled. The selected indexes are read only when exactly one row is selected, since front()
    // on an empty vector is undefined; any other count is noted as "(none)".
    auto note = [&] {
        shown.push_back(Names(*customers->SelectResultFrame));
        const TSelectResultFrame& list = *customers->SelectResultFrame;
        selected.push_back(
            list.GetSelCount() == 1
                ? textconv::Utf16ToUtf8(list.GetRecord(list.GetSelectedIndexes().front())
                                            ->FieldByColumn(kCustomerName)
                                            .ValueString())
                : std::string("(none)"));
        pickEnabled.push_back(customers->BPick->isEnabled());
    };
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, customers);
        // The focus widget is null while no window of the application is active, so the window is
        // activated and waited for first. The keys below go to whatever has the focus, which is
        // how the test proves that typing and arrows work without a click.
        QApplication::setActiveWindow(customers);
        ASSERT_TRUE(QTest::qWaitForWindowActive(customers));
        ASSERT_EQ(QApplication::focusWidget(), customers->NameFilter->GetFilterWnd()->EValue);
        note();
        QTest::keyClicks(QApplication::focusWidget(), "ze");
        note();
        // Two Backspaces remove "ze" and bring the whole list back with row 0 selected. Down,
        // Down, Up then moves 0, 1, 2, 1, which is "Alfabet" in the sorted list.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        note();
        QTest::keyClicks(QApplication::focusWidget(), "nothing like it");
        note();
        // With no match there is no selected row, so Enter must leave the window open. If it
        // closed here, the remaining keys would have no window to go to.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(customers->isVisible());
        // Selecting the old text makes the first typed key replace it. "alf" then keeps Alfa and
        // Alfabet, and one Down moves from the first to the second, which the last Enter picks.
        customers->NameFilter->GetFilterWnd()->EValue->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "alf");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        note();
        SaveScreenshot(customers, "customers_pick_by_keys");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    frame.SBName->click();
    const std::vector<std::string> all = {"Alfa", "Alfabet", "Beta", "Delta", "Zenit"};
    // The handler returns early when one of its assertions fails and then notes fewer states, so
    // the count is checked before the vector is indexed.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], all);
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Zenit"}));
    EXPECT_EQ(shown[2], all);
    EXPECT_EQ(shown[3], std::vector<std::string>());
    EXPECT_EQ(shown[4], (std::vector<std::string>{"Alfa", "Alfabet"}));
    EXPECT_EQ(selected,
              (std::vector<std::string>{"Alfa", "Zenit", "Alfabet", "(none)", "Alfabet"}));
    EXPECT_EQ(pickEnabled, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(party.Name.GetValue(), u"Alfabet");
    EXPECT_EQ(frame.EName->text(), "Alfabet");
}

// Every key typed keeps the names holding the typed text (any case), in the
// order of the names as the list sorts them, the first selected: a text
// typed on narrows what the last key kept, Backspace or a new text reads
// every name again, a sort the other way and a customer removed are taken
// into account at the next key.
TEST_F(PickWindowsTest, EveryKeyKeepsTheMatchesInNameOrderWithTheFirstSelected) {
    std::vector<std::u16string> names = {
        u"Łukasz Kowal", u"ala",   u"Ala Nowak", u"Żaneta", u"Zenon Lis", u"Ćwik",
        u"cezary",       u"Łąka",  u"ŁĄKA Sp.",  u"Lasek",  u"Alfa 10",   u"Alfa 9",
        u"alfa 1",       u"Śruba", u"Sroka",     u"Ąbc",    u"Abc",       u"Kowalska"};
    for (const std::u16string& name : names)
        StoreParty(name, u"", u"");
    customers->SearchColumn = 422;
    customers->RunQuery();
    customers->ShowQueryResult();
    customers->show();
    QApplication::processEvents();
    TSelectResultFrame& frame = *customers->SelectResultFrame;
    QLineEdit* box = customers->NameFilter->GetFilterWnd()->EValue;
    bool ascending = true;
    // The names holding the text, sorted by the interface collator.
    const auto expected = [&](const std::u16string& text) {
        std::vector<std::u16string> kept;
        const std::u16string wanted = textconv::LowerCaseUtf16(text);
        for (const std::u16string& name : names) {
            if (textconv::LowerCaseUtf16(name).find(wanted) != std::u16string::npos)
                kept.push_back(name);
        }
        std::stable_sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) {
            const int r = InterfaceCollator().compare(QString::fromStdU16String(a),
                                                      QString::fromStdU16String(b));
            // Descending order swaps the comparison instead of reversing the sorted result. Both
            // forms are strict, as stable_sort requires, and names that compare equal keep their
            // stored order either way.
            return ascending ? r < 0 : r > 0;
        });
        std::vector<std::string> texts;
        for (const std::u16string& name : kept)
            texts.push_back(textconv::Utf16ToUtf8(name));
        return texts;
    };
    // `typedNow`: the list was just narrowed or widened by a key (a sort
    // keeps the selected record selected instead).
    const auto check = [&](const std::u16string& text, bool typedNow = true) {
        SCOPED_TRACE(textconv::Utf16ToUtf8(text) + (ascending ? " ascending" : " descending"));
        EXPECT_EQ(textconv::Utf16ToUtf8(box->text().toStdU16String()), textconv::Utf16ToUtf8(text));
        const std::vector<std::string> shown = Names(frame);
        EXPECT_EQ(shown, expected(text));
        const std::vector<int> selected = frame.GetSelectedIndexes();
        if (typedNow) {
            // With rows shown exactly the first must be selected, and with none the selection must
            // be empty. A leftover index from the longer list would fail here.
            EXPECT_EQ(selected, shown.empty() ? std::vector<int>() : std::vector<int>{0});
        }
    };
    // Keys of any letter, as a keyboard layout sends them (text without a
    // key code).
    const auto type = [&](const std::u16string& keys) {
        for (const char16_t key : keys)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QChar(key), Qt::NoModifier);
    };
    check(u"");
    std::u16string typed;
    // No name holds "ał", so the second key empties the list. The Backspace after the loop must
    // then bring back the names with "a", which cannot be found by searching what the last key
    // kept.
    for (const char16_t key : std::u16string(u"aŁ")) {
        type(std::u16string(1, key));
        typed += key;
        check(typed);
    }
    QTest::keyClick(box, Qt::Key_Backspace);
    check(u"a");
    QTest::keyClicks(box, "lf");
    check(u"alf");
    QTest::keyClicks(box, "a ");
    check(u"alfa ");
    // A new text that holds none of the old.
    box->selectAll();
    // The list holds only the three "Alfa" names at this point, and none of them has a "k". The
    // new text is therefore answered correctly only if all the names are searched again.
    QTest::keyClicks(box, "K");
    check(u"K");
    QTest::keyClicks(box, "ow");
    check(u"Kow");
    // The other way round by the name's header, then a key.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    // The list starts ascending, so one call on the same column turns it round. The flag changes
    // with it, and the keys typed afterwards must narrow the list without losing the descending
    // order.
    frame.SortByColumn(kCustomerName);
    ascending = false;
    check(u"", false);
    type(u"ł");
    check(u"ł");
    type(u"ą");
    check(u"łą");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "a");
    check(u"a");
    QTest::keyClicks(box, "l");
    check(u"al");
    SaveScreenshot(customers, "customers_pick_narrowed");
}

// The keys find what the names hold, whatever letters the names are made
// of (one outside Latin-1 and Polish among them) and whichever way the text
// came about: typed on, cut back to nothing and typed again, replaced
// whole.
TEST_F(PickWindowsTest, TypedTextsFindWhatTheNamesHoldWhateverTheirLetters) {
    const std::vector<std::u16string> names = {
        u"Dvořák Antonín", u"ŻÓŁW s.c.", u"żółw", u"Über Straße", u"Ärger", u"\u0416ук",
        u"Abcd",           u"ab",        u"CD",   u"x7",          u"77",    u"Ţara"};
    for (const std::u16string& name : names)
        StoreParty(name, u"", u"");
    TSelectResultFrame& frame = *customers->SelectResultFrame;
    // The names holding the text (any case).
    const auto expected = [&](const std::u16string& text) {
        const std::u16string wanted = textconv::LowerCaseUtf16(text);
        std::vector<std::string> kept;
        for (const std::u16string& name : names) {
            if (wanted.empty() ||
                textconv::LowerCaseUtf16(name).find(wanted) != std::u16string::npos)
                kept.push_back(textconv::Utf16ToUtf8(name));
        }
        return kept;
    };
    customers->SearchColumn = 422;
    customers->RunQuery();
    customers->ShowQueryResult();
    customers->show();
    QApplication::processEvents();
    QLineEdit* box = customers->NameFilter->GetFilterWnd()->EValue;
    std::vector<std::string> all = Names(frame);
    // Both sides are sorted the same way before they are compared, so this test looks only at
    // which names are kept. Their order in the list is left to the test above.
    std::sort(all.begin(), all.end());
    std::vector<std::string> every = expected(u"");
    std::sort(every.begin(), every.end());
    ASSERT_EQ(all, every);
    // Keys typed, the list checked at each '|' (\b a Backspace, \x01 the
    // whole text selected).
    const std::u16string keys =
        u"ř|\b|ó|ł|w|\b\b\b|ŻÓ|\x01ü|ber|\x01ß|\x01\u0436|\b|ab|cd|\b\b\b\b|cd|\x01"
        u"7|7|\b|ţ|\x01"
        u"a|n|t|ONÍN|\x01"
        u"b|\b|";
    // Mirrors what the box should hold. One char16_t stands for one letter, as all the letters
    // used fit a single UTF-16 unit, so pop_back matches one Backspace.
    std::u16string typed;
    for (const char16_t key : keys) {
        if (key != u'|') {
            if (key == u'\b') {
                QTest::keyClick(box, Qt::Key_Backspace);
                if (!typed.empty())
                    typed.pop_back();
            } else if (key == u'\x01') {
                box->selectAll();
                // The mirror is emptied at once, while the box keeps its selected text until the
                // next key replaces it. A letter must therefore follow \x01 before the next '|',
                // or the two would differ at the check.
                typed.clear();
            } else {
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QChar(key), Qt::NoModifier);
                typed += key;
            }
            continue;
        }
        SCOPED_TRACE(textconv::Utf16ToUtf8(typed));
        // Fatal, because comparing the list means nothing once the box and the mirror hold
        // different texts.
        ASSERT_EQ(box->text().toStdU16String(), typed);
        std::vector<std::string> shown = Names(frame);
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> want = expected(typed);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown, want);
    }
}

// The chair has different net and gross prices, so its 123,00 under the single "Price" shows that
// receipts and margin documents list the gross price. The screw covers the exempt rate and four
// decimals. One window serves all three kinds in turn, so the columns must follow DocumentKind
// each time.
TEST_F(PickWindowsTest, ReceiptsSeeThePriceListOtherKindsBothPricesAndTheRate) {
    StoreProduct(u"Krzesło", 1000000, 1230000, 23.0, 2);
    StoreProduct(u"Śruba", 12345, 12345, kTaxExempt, 4);
    struct Case {
        TDocumentKind kind;
        std::vector<std::string> captions;
        std::vector<std::string> chair;
        std::vector<std::string> screw;
    };
    const Case cases[] = {
        {kDocReceipt,
         {"Name", "Meas. unit", "Price"},
         {"Krzesło", "szt.", "123,00"},
         {"Śruba", "szt.", "1,2345"}},
        {kDocMargin,
         {"Name", "Meas. unit", "Price"},
         {"Krzesło", "szt.", "123,00"},
         {"Śruba", "szt.", "1,2345"}},
        {kDocVat,
         {"Name", "Stat. symbol", "Meas. unit", "Net price", "VAT%", "Gross price"},
         {"Krzesło", "", "szt.", "100,00", "23", "123,00"},
         {"Śruba", "", "szt.", "1,2345", "exempt", "1,2345"}},
    };
    for (const Case& c : cases) {
        products->DocumentKind = c.kind;
        products->RunQuery();
        products->ShowQueryResult();
        const TSelectResultFrame& frame = *products->SelectResultFrame;
        EXPECT_EQ(Captions(frame), c.captions) << c.kind;
        ASSERT_EQ(frame.GetRowCount(), 2) << c.kind;
        EXPECT_EQ(Row(frame, 0), c.chair) << c.kind;
        EXPECT_EQ(Row(frame, 1), c.screw) << c.kind;
    }
    products->show();
    SaveScreenshot(products, "products_pick_wnd");
    products->hide();
}

TEST_F(PickWindowsTest, SeveralProductsPickedGiveTheirIdsInListOrder) {
    const uint32_t a = StoreProduct(u"A", 10000, 12300, 23.0, 2);
    StoreProduct(u"B", 10000, 12300, 23.0, 2);
    const uint32_t c = StoreProduct(u"C", 10000, 12300, 23.0, 2);
    products->DocumentKind = kDocVat;
    products->RunQuery();
    products->ShowQueryResult();
    TSelectResultFrame& frame = *products->SelectResultFrame;
    ASSERT_TRUE(frame.GetMultiSelect());
    WhenModalShows([&](QWidget*) {
        frame.ClearSelection();
        // The rows are added in the order 2, 0, while the ids are expected as a, c. The result
        // follows the position in the list and not the order of selecting.
        frame.AddSelectedIndex(2);
        frame.AddSelectedIndex(0);
        frame.SelectionChanged();
        products->BPick->click();
    });
    ASSERT_EQ(products->exec(), QDialog::Accepted);
    // The selection is read after exec has returned: closing the window must leave it intact,
    // since that is where the picked ids are taken from.
    ASSERT_EQ(frame.GetSelCount(), 2);
    EXPECT_EQ(frame.GetSelectedId(0), a);
    EXPECT_EQ(frame.GetSelectedId(1), c);
    // The type-ahead filter on the name.
    QTest::keyClicks(products->NameFilter->GetFilterWnd()->EValue, "b");
    EXPECT_EQ(frame.GetRowCount(), 1);
    EXPECT_EQ(frame.GetRecord(0)->FieldByColumn(kProductName).ValueString(), u"B");
    EXPECT_EQ(products->EditWnd, GetWindowAs<TProductWnd>("TProductWnd", TestWindowServices()));
}

TEST_F(PickWindowsTest, TheProductPickOpensWithItsFirstRowSelectedAndEnterPicksIt) {
    const uint32_t chair = StoreProduct(u"Krzesło", 1000000, 1230000, 23.0, 2);
    StoreProduct(u"Stół", 1000000, 1230000, 23.0, 2);
    products->DocumentKind = kDocVat;
    products->RunQuery();
    products->ShowQueryResult();
    TSelectResultFrame& frame = *products->SelectResultFrame;
    std::vector<int> opened;
    bool pickEnabled = false;
    WhenModalShows([&](QWidget* modal) {
        QApplication::setActiveWindow(modal);
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        ASSERT_EQ(QApplication::focusWidget(), products->NameFilter->GetFilterWnd()->EValue);
        opened = frame.GetSelectedIndexes();
        pickEnabled = products->BPick->isEnabled();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // If Enter did not pick, the window is closed here so that exec can return. The test then
        // fails on the Accepted check instead of waiting for ever.
        if (products->isVisible())
            products->reject();
    });
    ASSERT_EQ(products->exec(), QDialog::Accepted);
    EXPECT_EQ(opened, std::vector<int>{0});
    EXPECT_TRUE(pickEnabled);
    ASSERT_EQ(frame.GetSelCount(), 1);
    EXPECT_EQ(frame.GetSelectedId(0), chair);
}

// Customers are picked singly here, with no search column and so no filter. The handler empties
// the selection and expects both the action and the button to be disabled.
TEST_F(PickWindowsTest, PickWithoutARowDoesNothingAndCancelIsNoChoice) {
    StoreParty(u"Alfa", u"", u"");
    customers->SearchColumn = 0;
    customers->RunQuery();
    customers->ShowQueryResult();
    customers->SelectResultFrame->SetMultiSelect(false);
    WhenModalShows([&](QWidget*) {
        // It opens with its first row selected; the user unselects it.
        EXPECT_EQ(customers->SelectResultFrame->GetSelCount(), 1);
        customers->SelectResultFrame->ClearSelection();
        customers->SelectResultFrame->SelectionChanged();
        EXPECT_FALSE(customers->APick->isEnabled());
        EXPECT_FALSE(customers->BPick->isEnabled());
        // Triggering a disabled action has no effect in Qt, so the window has to stay open. Escape
        // then closes it, and exec reports Rejected.
        customers->APick->trigger();
        EXPECT_TRUE(customers->isVisible());
        QTest::keyClick(customers, Qt::Key_Escape);
    });
    EXPECT_EQ(customers->exec(), QDialog::Rejected);
}

// The texts are compared in English, the editors' titles included, so a changed caption or a
// different interface language shows up here.
TEST_F(PickWindowsTest, TheWindowsCarryTheirTexts) {
    EXPECT_EQ(customers->windowTitle(), "Saved customers");
    EXPECT_EQ(products->windowTitle(), "Saved products");
    EXPECT_EQ(customers->BPick->text(), "Pick");
    EXPECT_EQ(customers->BCancel->text(), "Cancel");
    EXPECT_EQ(customers->NIPFilter->GetFilterWnd()->GetCaption(), "VAT ID:");
    EXPECT_EQ(GetWindowAs<TProductWnd>("TProductWnd", TestWindowServices())->windowTitle(),
              "Product");
    EXPECT_EQ(GetWindowAs<TCustomerWnd>("TCustomerWnd", TestWindowServices())->windowTitle(),
              "Customer");
}

}  // namespace
