// The customers and products lists over the real queries (the real request
// server through the database client), with the document editors replaced
// by recording editors behind the real document services.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <filesystem>

#include "database/run_database.h"
#include "framework/core/display_numbers.h"
#include "list_window_fixture.h"
#include "lists/list_value_filter_wnd.h"
#include "masterdata/customer_product_registration.h"
#include "model/base_document.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "model/regular_invoice.h"
#include "polish_separators.h"
#include "registers/customers_list_wnd.h"
#include "registers/dictionary_list_wnd.h"
#include "registers/products_list_wnd.h"
#include "registers/register_windows.h"
#include "shell/info/hints.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/recording_editor.h"

namespace {

// Column ids of the customer query. The first test expects the shown columns as 422, 424, 423, 432
// (name, address, VAT ID, PESEL), so a renumbering has to touch both places.
constexpr uint32_t kNameField = 422;
constexpr uint32_t kVatIdField = 423;
constexpr uint32_t kPeselField = 432;

// Model texts are UTF-16 while the expectations are UTF-8 literals; everything compared passes
// through here first.
std::string Utf8Of(const std::u16string& text) {
    return textconv::Utf16ToUtf8(text);
}

// The lists look their editors up by class name in the window registry. Putting a TRecordingEditor
// under each name in kDocumentEditors is therefore enough to catch the document a list makes, with
// the list's own code unchanged.
class DictionaryListsTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        RegisterCustomerProductWindows();
        RegisterRegisterWindows();
        // The type is copied into a plain variable which the factory captures by value, because
        // the factory is called later, when the loop's variables are gone.
        for (const auto& [className, typeId] : kDocumentEditors) {
            const uint32_t type = typeId;
            RegisterWindow(className, [type] { return std::make_unique<TRecordingEditor>(type); });
        }
    }
    // Editors and dialogs fetched by name are kept between uses, so they are destroyed here before
    // the base fixture takes down what they were made with.
    void TearDown() override {
        DestroyKeptWindows();
        ListWindowTest::TearDown();
    }
    // Stores directly through the client, past any open list. Call it before Open(), or follow it
    // with Refresh(), for the row to show.
    static uint32_t StoreParty(const std::u16string& name, const std::u16string& vatId,
                               const std::u16string& pesel, const std::u16string& address) {
        TCustomer customer;
        customer.Name = name;
        customer.VatId = vatId;
        customer.Pesel = pesel;
        customer.Address = address;
        return customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                           std::optional<int32_t>(0));
    }
    // Prices are in ten-thousandths of the currency unit: 1000000 shows as "100,00", and 12345
    // with four decimals as "1,2345".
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
    // The model has no column for the hidden id, so the count is that of the columns a user sees.
    static std::vector<std::string> Captions(const TSelectResultFrame& frame) {
        std::vector<std::string> captions;
        const QAbstractItemModel* model = frame.List->model();
        for (int c = 0; c < model->columnCount(); ++c)
            captions.push_back(
                model->headerData(c, Qt::Horizontal).toString().trimmed().toStdString());
        return captions;
    }
    // FillItem gives the texts as displayed, after number and tax rate formatting, not the stored
    // values.
    static std::vector<std::string> Row(const TSelectResultFrame& frame, int row) {
        std::vector<std::string> texts;
        for (const QString& cell : frame.FillItem(row))
            texts.push_back(cell.toStdString());
        return texts;
    }
    // Returns the kept instance that the list will run too, so inspect or failRun set here take
    // effect in the list's next run. The reference is good until DestroyKeptWindows.
    static TRecordingEditor& Editor(const char* className) {
        return *GetWindowAs<TRecordingEditor>(className);
    }
    // Makes the list window the way the window manager does and shows its rows.
    template <typename TWindow>
    std::unique_ptr<TWindow> Open() {
        auto window = std::make_unique<TWindow>(TestWindowServices());
        window->OnShellLoaded();
        // RunQuery reads the rows and ShowQueryResult puts them into the frame. The result is a
        // snapshot: a record stored afterwards is seen only after another run.
        window->RunQuery();
        window->ShowQueryResult();
        return window;
    }

    // Held for the whole test: the expected amounts, such as "100,00", rely on its decimal comma.
    TInstalledPolishSeparators separators;
};

TEST_F(DictionaryListsTest, CustomersShowFourColumnsAndFilterByEachPanelFilter) {
    StoreParty(u"Alfa", u"PL8567346215", u"", u"ul. Polna 1, Kraków");
    StoreParty(u"Beta", u"", u"44051401359", u"ul. Leśna 2, Gdańsk");
    StoreParty(u"Gamma", u"PL5260001246", u"", u"ul. Polna 7, Łódź");
    auto list = Open<TCustomersListWnd>();
    TSelectResultFrame& frame = *list->SelectResultFrame;
    // Id hidden; name, address, VAT ID, PESEL in the query's order.
    EXPECT_EQ(Captions(frame).size(), 4u);
    EXPECT_EQ(frame.ColumnFieldIds, (std::vector<uint32_t>{422, 424, 423, 432}));
    EXPECT_EQ(list->windowTitle().toStdString(), "Saved customers (total count: 3 / visible: 3)");
    // The editor is compared by address: the list must hold the very window the registry keeps,
    // not a second one of the class.
    EXPECT_EQ(list->EditWnd, GetWindow("TCustomerWnd", TestWindowServices()));

    struct Case {
        TListFilterBaseFrame* filter;
        std::u16string value;
        std::vector<std::string> names;
    };
    // Every value fits exactly one of the three customers, so a filter wired to the wrong column
    // would give no rows or other ones.
    const Case cases[] = {
        {list->NameFilter->GetFilterWnd(), u"Beta", {"Beta"}},
        {list->NipFilter->GetFilterWnd(), u"PL5260001246", {"Gamma"}},
        {list->PeselFilter->GetFilterWnd(), u"44051401359", {"Beta"}},
    };
    for (const Case& c : cases) {
        // The filter is switched on before it gets its value; SetValue then refilters by itself,
        // as the names are checked without a Refilter call.
        c.filter->SetActive(true);
        c.filter->SetValue(c.value);
        EXPECT_EQ(Names(frame), c.names) << Utf8Of(c.value);
        const std::string caption =
            "Saved customers (total count: 3 / visible: " + std::to_string(c.names.size()) + ")";
        EXPECT_EQ(list->windowTitle().toStdString(), caption);
        // Both the switch and the choice are put back, so that no filter carries over into the
        // next case; Refilter then has to bring all three rows back.
        c.filter->SetActive(false);
        c.filter->ClearSelection();
        frame.Refilter();
        EXPECT_EQ(frame.GetRowCount(), 3);
    }
    // The address filter takes typed text: rows whose address holds it.
    TListFilterWnd* address = list->AddressFilter->GetFilterWnd();
    EXPECT_TRUE(address->IsEditable());
    address->SetActive(true);
    // Typed in lower case, "polna" finds "ul. Polna 1, Kraków" and "ul. Polna 7, Łódź": the match
    // is on part of the text and ignores case.
    address->CBDictionary->setEditText("polna");
    frame.Refilter();
    EXPECT_EQ(Names(frame), (std::vector<std::string>{"Alfa", "Gamma"}));
    EXPECT_EQ(list->windowTitle().toStdString(), "Saved customers (total count: 3 / visible: 2)");
    list->resize(1025, 610);
    list->show();
    SaveScreenshot(list.get(), "customers_list_wnd");
}

// The name, VAT ID and PESEL filters read their values from the rows only
// when first wanted while none is ticked; what they then hold, and how they
// filter, is what reading at once gives: the values in the Polish order,
// letter case folded, a choice kept across a refresh.
TEST_F(DictionaryListsTest, PanelFiltersReadLaterGiveWhatReadingAtOnceGives) {
    // Sorting follows the interface language's collation: English here,
    // where Ć, Ł and Ż sort with C, L and Z, their marks weighed after the
    // letters ("Żaneta" before "Zenon").
    StoreParty(u"Zenon", u"PL1", u"", u"ul. Polna 1");
    // The data holds the awkward cases: "ala" and "Ala" fold into one name, PL2 is used twice, and
    // three customers have no VAT ID. Eight customers thus give seven names and five VAT ID
    // values, the empty one among them.
    StoreParty(u"Łukasz", u"PL2", u"", u"ul. Leśna 2");
    StoreParty(u"ala", u"", u"44051401359", u"ul. Polna 3");
    StoreParty(u"Lech", u"PL2", u"", u"ul. Żytnia 4");
    StoreParty(u"Żaneta", u"", u"", u"ul. Polna 5");
    StoreParty(u"Ćma", u"PL3", u"", u"ul. Polna 6");
    StoreParty(u"Ala", u"PL4", u"", u"ul. Polna 7");
    StoreParty(u"Cezary", u"", u"", u"ul. Polna 8");
    auto list = Open<TCustomersListWnd>();
    TSelectResultFrame& frame = *list->SelectResultFrame;
    TListMultifilterWnd* names = list->NameFilter->GetFilterWnd();
    // GetValueCount does not cause the reading, whereas Dictionary() does. The order of the checks
    // matters: asking for the dictionary first would make this zero impossible.
    EXPECT_EQ(names->GetValueCount(), 0);
    EXPECT_EQ(names->EValues->text(), "");

    // Lists a dictionary's values in order with "+" after a ticked one, so one comparison covers
    // values, order and ticks.
    const auto values = [](const TMultifilterDict& dictionary) {
        std::vector<std::string> texts;
        for (int i = 0; i < dictionary.Count(); ++i)
            texts.push_back(Utf8Of(dictionary.Value(i)) + (dictionary.IsTicked(i) ? "+" : ""));
        return texts;
    };
    for (TListMultifilterWnd* filter :
         {names, list->NipFilter->GetFilterWnd(), list->PeselFilter->GetFilterWnd()}) {
        TListMultifilterWnd atOnce;  // no frame: reads when loaded
        // The second filter reads the same result and field at once and serves as the yardstick
        // for the one that waited.
        atOnce.LoadValues(frame.Query->Result.get(), filter->Filter->FieldId);
        EXPECT_EQ(values(filter->Dictionary()), values(atOnce.Dictionary()));
        EXPECT_EQ(filter->GetExcludedCount(), atOnce.GetExcludedCount());
    }
    EXPECT_EQ(values(names->Dictionary()), (std::vector<std::string>{"ala", "Cezary", "Ćma", "Lech",
                                                                     "Łukasz", "Żaneta", "Zenon"}));
    EXPECT_EQ(values(list->NipFilter->GetFilterWnd()->Dictionary()),
              (std::vector<std::string>{"", "PL1", "PL2", "PL3", "PL4"}));

    // Sorted by name, the rows take the same order.
    frame.SortByColumn(kNameField);
    std::vector<std::string> sorted = Names(frame);
    ASSERT_EQ(sorted.size(), 8u);
    // The first two rows are "ala" and "Ala", equal but for case; their order between themselves
    // is left open and only the rest is compared.
    EXPECT_EQ(std::vector<std::string>(sorted.begin() + 2, sorted.end()),
              (std::vector<std::string>{"Cezary", "Ćma", "Lech", "Łukasz", "Żaneta", "Zenon"}));

    // A ticked value filters, and stays ticked when the list is run again.
    names->SetActive(true);
    // The lower-case text still ticks "Łukasz", since values are matched with letter case folded.
    names->SetValue(u"łukasz");
    EXPECT_EQ(Names(frame), (std::vector<std::string>{"Łukasz"}));
    StoreParty(u"Łucja", u"", u"", u"ul. Polna 9");
    frame.Refresh();
    EXPECT_EQ(Names(frame), (std::vector<std::string>{"Łukasz"}));
    EXPECT_EQ(names->EValues->text(), "Łukasz ...");
    // The refresh read the values anew: "Łucja" has joined them unticked, while the tick on
    // "Łukasz" was carried over.
    EXPECT_EQ(values(names->Dictionary()),
              (std::vector<std::string>{"ala", "Cezary", "Ćma", "Lech", "Łucja", "Łukasz+",
                                        "Żaneta", "Zenon"}));

    // Most values ticked: the rows with the unticked ones go.
    TMultifilterDict& dictionary = names->Dictionary();
    for (int i = 0; i < dictionary.Count(); ++i)
        dictionary.SetTicked(i, dictionary.Value(i) != u"Zenon" && dictionary.Value(i) != u"ala");
    // The ticks were set on the dictionary itself, past the window's controls, so Apply and
    // Changed are called by hand before the rows are counted.
    names->Dictionary().Apply();
    names->Changed();
    EXPECT_EQ(names->GetExcludedCount(), 2);
    EXPECT_EQ(frame.GetRowCount(), 6);  // of 9: "Ala" goes with "ala"

    // Nothing ticked again: after the next run the values wait, and the
    // address filter works beside the name filter's window.
    names->ClearSelection();
    names->SetActive(false);
    frame.Refresh();
    EXPECT_EQ(names->GetValueCount(), 0);
    TListFilterWnd* address = list->AddressFilter->GetFilterWnd();
    address->SetActive(true);
    address->CBDictionary->setEditText("żytnia");
    frame.Refilter();
    EXPECT_EQ(Names(frame), (std::vector<std::string>{"Lech"}));
    // Asking for the dictionary makes the filter read now. It finds 8 values although one row is
    // visible: the values come from all nine customers, not from the rows the address filter left.
    EXPECT_EQ(names->Dictionary().Count(), 8);
}

TEST_F(DictionaryListsTest, ADocumentForOneSelectedCustomerGoesToTheEditor) {
    StoreParty(u"Alfa", u"PL8567346215", u"", u"Kraków");
    const uint32_t beta = StoreParty(u"Beta", u"", u"", u"Gdańsk");
    auto list = Open<TCustomersListWnd>();
    TSelectResultFrame& frame = *list->SelectResultFrame;
    TRecordingEditor& invoices = Editor("TRegularInvoiceWnd");
    TRecordingEditor& payments = Editor("TPaymentReceiptWnd");
    std::vector<std::string> recipients;
    // Runs while the list has the editor open on the new document. The name is copied out at once,
    // so nothing depends on the document living on after the run.
    invoices.inspect = [&](TBasicDataObject& object) {
        recipients.push_back(
            Utf8Of(dynamic_cast<TBasicDocument&>(object).GetRecipient()->Name.GetValue()));
    };
    std::vector<std::string> payers;
    payments.inspect = [&](TBasicDataObject& object) {
        // The customer pays on a KP: the remitter.
        payers.push_back(Utf8Of(dynamic_cast<TPaymentDocument&>(object).GetRemitterText()));
    };

    // No row: nothing, and the Issue submenu is off.
    frame.ClearSelection();
    // SelectionChanged is called by hand after a selection made in code, so that the action states
    // are up to date before they are checked.
    frame.SelectionChanged();
    EXPECT_FALSE(list->popIssue->isEnabled());
    // Called directly, past the disabled menu: the method has to refuse an empty selection by
    // itself.
    list->NewSaleDocumentForSelected(1);
    EXPECT_EQ(invoices.runs, 0);

    frame.SelectId(beta);
    frame.SelectionChanged();
    EXPECT_TRUE(list->popIssue->isEnabled());
    EXPECT_TRUE(list->AOpen->isEnabled());
    // The menu's action runs the same path: VAT invoice (kind 1), KP (11).
    for (const auto& [action, kind] : list->DocumentActions) {
        if (kind == 1 || kind == 11)
            action->trigger();
    }
    EXPECT_EQ(recipients, (std::vector<std::string>{"Beta"}));
    // The payer's text joins name and address with a comma, whereas the invoice's recipient is
    // checked by name alone.
    EXPECT_EQ(payers, (std::vector<std::string>{"Beta, Gdańsk"}));
    EXPECT_EQ(invoices.lastParent, list.get());
    EXPECT_TRUE(boxes.shown.empty());

    // Two rows: nothing.
    frame.SelectAll();
    frame.SelectionChanged();
    EXPECT_FALSE(list->popIssue->isEnabled());
    EXPECT_FALSE(list->AOpen->isEnabled());
    list->NewSaleDocumentForSelected(1);
    list->NewPaymentDocumentForSelected(11);
    // Both counts are still those of the two triggers above, so the direct calls with two rows
    // selected opened nothing.
    EXPECT_EQ(invoices.runs, 1);
    EXPECT_EQ(payments.runs, 1);
}

TEST_F(DictionaryListsTest, AnInvoiceForACustomerOrProductsCarriesTheSellersTaxIdAndPesel) {
    // Set before any document is made; the stored customer and product carry neither number, so
    // what the editor sees can come only from the settings.
    Settings().NIP = "725-18-01-126";
    Settings().PESEL = "80010112345";
    const uint32_t beta = StoreParty(u"Beta", u"", u"", u"Gdańsk");
    StoreProduct(u"Stół", 100000, 123000, 23.0, 2);
    std::vector<std::string> taxIds;
    // One hook serves both lists, because both open the same kept editor. The two entries expected
    // at the end are one from the customers and one from the products.
    Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
        const TCustomer& issuer = *dynamic_cast<TBasicDocument&>(object).GetIssuer();
        taxIds.push_back(Utf8Of(issuer.VatId.GetValue()) + " " + Utf8Of(issuer.Pesel.GetValue()));
    };
    auto customers = Open<TCustomersListWnd>();
    customers->SelectResultFrame->SelectId(beta);
    customers->SelectResultFrame->SelectionChanged();
    for (const auto& [action, kind] : customers->DocumentActions)
        if (kind == 1)
            action->trigger();
    auto products = Open<TProductsListWnd>();
    products->SelectResultFrame->SelectAll();
    products->SelectResultFrame->SelectionChanged();
    products->NewSaleDocumentForSelected(1);
    EXPECT_EQ(taxIds, std::vector<std::string>(2, "725-18-01-126 80010112345"));
}

// Each list window counts the clicks on its own Menu button: every click
// opens the menu, and the second on each list, whatever the other list
// had, offers the context-menus hint beside it once.
TEST_F(DictionaryListsTest, EachListsSecondMenuClickOffersTheHintCountedForItsOwnClass) {
    // SetUp registers no hint window, so this test adds its own.
    RegisterWindow("THTMLTipWnd", [] { return std::make_unique<THTMLTipWnd>(TestSteadyClock()); });
    Settings().ContextMenusHint = true;
    // Without the page file a missing hint would look like a counting error, so the test stops
    // here instead.
    ASSERT_TRUE(std::filesystem::exists(HintPagePath("ContextMenus")));
    auto customers = Open<TCustomersListWnd>();
    auto products = Open<TProductsListWnd>();
    customers->show();
    products->show();
    int hints = 0;
    // Clicks, waits up to half a second for the menu and closes it, then closes a visible hint
    // page and counts it. Closing the page matters: it is kept, and one left visible would be
    // counted again at the next click.
    const auto click = [&](TDictionaryListWnd& list) {
        list.BMenu->click();
        const bool menu = WaitUntil([&] { return list.PopupMenu->isVisible(); }, 500);
        list.PopupMenu->close();
        // The page is shown beside the menu and kept.
        if (auto* tip = dynamic_cast<THTMLTipWnd*>(FindKeptWindow("THTMLTipWnd"));
            tip != nullptr && tip->isVisible()) {
            ++hints;
            tip->close();
        }
        return menu;
    };
    // The clicks are interleaved on purpose. With one counter for both lists the second click
    // overall, the first on the products, would bring the hint; with separate counters it comes at
    // clicks three and four.
    const struct {
        TDictionaryListWnd* list;
        int hints;  // the hint pages it showed
    } kClicks[] = {
        {customers.get(), 0}, {products.get(), 0},  {customers.get(), 1},
        {products.get(), 1},  {customers.get(), 0},
    };
    int step = 0;
    for (const auto& c : kClicks) {
        SCOPED_TRACE(step++);
        // Switched on again before each click, so that a hint that stays away, as at the fifth
        // click, is due to the count and not to the setting.
        Settings().ContextMenusHint = true;
        EXPECT_TRUE(click(*c.list)) << "the click did not open the menu";
        EXPECT_EQ(hints, c.hints);
        hints = 0;
    }
}

TEST_F(DictionaryListsTest, ARefusedDocumentShowsItsMessageAndLeavesTheList) {
    const uint32_t alfa = StoreParty(u"Alfa", u"", u"", u"Kraków");
    auto list = Open<TCustomersListWnd>();
    list->SelectResultFrame->SelectId(alfa);
    list->SelectResultFrame->SelectionChanged();
    Editor("TRegularInvoiceWnd").failRun = true;
    // Queued before the trigger, because the message box is modal and trigger() does not return
    // until it is answered.
    AnswerBox(QMessageBox::Ok);
    // Relies on the first entry of DocumentActions being one that runs TRegularInvoiceWnd, the
    // editor told to fail above.
    list->DocumentActions.front().Action->trigger();
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_NE(shownBoxes[0].find("refused"), std::string::npos);
    // The list stays as it was: its row, still selected.
    EXPECT_EQ(list->SelectResultFrame->GetSelectedId(0), alfa);
    EXPECT_EQ(list->SelectResultFrame->GetRowCount(), 1);
}

TEST_F(DictionaryListsTest, ProductsShowTheirOwnPrecisionAndGoOnOneDocumentInListOrder) {
    // The screw is the odd one: four price decimals, an exempt rate and equal net and gross
    // prices. It shows that decimals follow the product, not the column.
    const uint32_t chair = StoreProduct(u"Krzesło", 1000000, 1230000, 23.0, 2);
    const uint32_t screw = StoreProduct(u"Śruba", 12345, 12345, kTaxExempt, 4);
    const uint32_t table = StoreProduct(u"Stół", 5000000, 6150000, 23.0, 2);
    auto list = Open<TProductsListWnd>();
    TSelectResultFrame& frame = *list->SelectResultFrame;
    EXPECT_EQ(Captions(frame), (std::vector<std::string>{"Name", "Stat. symbol", "Meas. unit",
                                                         "Net price", "VAT%", "Gross price"}));
    ASSERT_EQ(frame.GetRowCount(), 3);
    EXPECT_EQ(Row(frame, 0),
              (std::vector<std::string>{"Krzesło", "", "szt.", "100,00", "23", "123,00"}));
    EXPECT_EQ(Row(frame, 1),
              (std::vector<std::string>{"Śruba", "", "szt.", "1,2345", "exempt", "1,2345"}));
    EXPECT_EQ(list->windowTitle().toStdString(), "Saved products (total count: 3 / visible: 3)");
    // The prices offer no header filter; name, symbol, unit and rate do.
    frame.HeaderFiltersEnabled = true;
    // The header filters are switched on just above; otherwise a refusal would say nothing about
    // the price columns themselves.
    for (uint32_t field : {466u, 467u})
        EXPECT_FALSE(frame.WantsHeaderFilter(field)) << field;
    for (uint32_t field : {462u, 463u, 464u, 468u})
        EXPECT_TRUE(frame.WantsHeaderFilter(field)) << field;

    // Sorted by name descending: Śruba, Stół, Krzesło; all three selected.
    frame.SortByColumn(kNameField);
    frame.SortByColumn(kNameField);
    frame.SelectAll();
    frame.SelectionChanged();
    // Unlike the customers list, several selected rows leave Issue on here, since products can
    // share one document as its lines. Opening still needs a single row.
    EXPECT_FALSE(list->AOpen->isEnabled());
    EXPECT_TRUE(list->popIssue->isEnabled());
    std::vector<uint32_t> order;
    // The order is taken from the list itself, so the document's lines are held to what the list
    // shows rather than to an order written into the test.
    for (int n = 0; n < frame.GetSelCount(); ++n)
        order.push_back(frame.GetSelectedId(n));
    std::vector<std::string> lines;
    TRecordingEditor& editor = Editor("TRegularInvoiceWnd");
    editor.inspect = [&](TBasicDataObject& object) {
        const auto& invoice = dynamic_cast<TRegularInvoice&>(object);
        for (int32_t i = 0; i < invoice.GetRecords()->GetCount(); ++i)
            lines.push_back(
                Utf8Of(invoice.GetRecords()->GetRecord(i)->GetProduct()->Name.GetValue()));
    };
    list->NewSaleDocumentForSelected(1);
    EXPECT_EQ(editor.runs, 1);
    std::vector<std::string> expected;
    for (uint32_t id : order)
        expected.push_back(id == chair ? "Krzesło" : id == screw ? "Śruba" : "Stół");
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(frame.GetRowCount(), 3);
    (void)table;
    list->resize(1025, 610);
    list->show();
    SaveScreenshot(list.get(), "products_list_wnd");
}

// The names have to stay exactly these strings, as the registry is asked by class name; SetUp's
// registration calls are what puts them there.
TEST_F(DictionaryListsTest, TheMainWindowCommandsFindTheListsInTheRegistry) {
    EXPECT_TRUE(IsWindowRegistered("TCustomersListWnd"));
    EXPECT_TRUE(IsWindowRegistered("TProductsListWnd"));
}

}  // namespace
