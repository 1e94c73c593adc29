// The filter-bar windows in their host frames, joined to a real result frame:
// the value window (fixed and editable), the products window, the multi-value
// window with the shared picker, and the type-ahead window, driven through
// their controls; and a window going away before the result frame.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

#include "lists/list_auto_search_filter_wnd.h"
#include "lists/list_multifilter_picker_wnd.h"
#include "lists/list_value_filter_wnd.h"
#include "result_fixture.h"
#include "windows/gui_test_support.h"

namespace {

constexpr uint32_t kFilterName = 2;
constexpr uint32_t kFilterCity = 3;

std::vector<WideString> WideTexts(const std::vector<std::string>& texts) {
    std::vector<WideString> values;
    for (const std::string& text : texts)
        values.push_back(UTF8ToUnicode_2(text));
    return values;
}

// Types the text key by key (letters outside ASCII too).
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

std::vector<std::string> Items(const QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

class FilterWindowsTest : public ResultFrameTest {
  protected:
    // Joins the window to the city column and shows five people.
    void ShowPeople(TListFilterBaseFrame* window) {
        Frame->AddFilter(kFilterCity, FilterValueType::kText, window, fmRequired);
        ShowTable({kFilterName, kFilterCity}, {6, 6}, {u"Name", u"City"},
                  {{"a", "Łódź"}, {"b", "Kraków"}, {"c", ""}, {"d", "Gdańsk"}, {"e", "łódź"}});
        Frame->show();
        QApplication::processEvents();
    }
    std::vector<std::string> Names() const { return ColumnTexts(ListColumn(kFilterName)); }
    // Counts the window's notifications while still re-filtering the list.
    void CountChanges(TListFilterBaseFrame* window) {
        auto refilter = window->OnChange;
        window->OnChange = [this, refilter](QObject* sender) {
            ++Changes;
            if (refilter)
                refilter(sender);
        };
    }
    int Changes = 0;
};

TEST_F(FilterWindowsTest, FixedListWindowChoosesAValueAndKeepsItAcrossReloads) {
    TListFilterFrame host;
    TListFilterWnd* window = host.GetFilterWnd();
    EXPECT_EQ(window->parentWidget(), &host);
    EXPECT_EQ(host.size(), QSize(320, 72));
    EXPECT_FALSE(window->IsEditable());
    EXPECT_TRUE(window->WholeValue);
    EXPECT_FALSE(window->SubstringMatch);
    ShowPeople(window);
    host.show();
    EXPECT_EQ(window->GetCaption(), "City:");
    // An inactive fixed list chooses its first item after a load.
    EXPECT_EQ(Items(window->CBDictionary),
              (std::vector<std::string>{"", "Gdańsk", "Kraków", "Łódź"}));
    EXPECT_EQ(window->CBDictionary->currentIndex(), 0);
    EXPECT_EQ(Names().size(), 5u);
    CountChanges(window);

    // Switching on narrows to the chosen item; picking another one follows it.
    QTest::mouseClick(window->SBCheck, Qt::LeftButton);
    EXPECT_TRUE(window->IsActive());
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c"}));
    window->CBDictionary->setCurrentIndex(3);
    emit window->CBDictionary->activated(3);
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "e"}));  // whole value, any case
    SaveScreenshot(&host, "list_filter_frame");

    // A reload without the chosen value keeps it chosen, as an item, silently.
    window->SetValues(WideTexts({"Gdańsk", "Kraków"}));
    EXPECT_EQ(Items(window->CBDictionary), (std::vector<std::string>{"Gdańsk", "Kraków", "Łódź"}));
    EXPECT_EQ(window->GetValue(0), u"Łódź");
    EXPECT_EQ(window->GetValue(1), u"");
    EXPECT_EQ(Changes, 2);

    // The button always notifies, also when it switches the filter off.
    QTest::mouseClick(window->SBCheck, Qt::LeftButton);
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(Names().size(), 5u);

    // SetValue chooses exactly (case-sensitive), appends what is missing.
    window->SetValue(u"kraków");
    EXPECT_EQ(window->CBDictionary->count(), 4);
    EXPECT_EQ(window->CBDictionary->currentIndex(), 3);
    EXPECT_EQ(Changes, 4);
    window->ClearSelection();
    EXPECT_EQ(window->CBDictionary->currentIndex(), -1);
    EXPECT_EQ(window->GetValue(0), u"");
    EXPECT_EQ(Changes, 4);
    window->SetActive(true);
    EXPECT_TRUE(window->IsActive());
    EXPECT_EQ(Changes, 4);

    window->SetLocked(true);
    EXPECT_FALSE(window->CBDictionary->isEnabled());
    EXPECT_FALSE(window->SBCheck->isEnabled());
    EXPECT_FALSE(window->LDescription->isEnabled());
    window->SetLocked(false);
    EXPECT_TRUE(window->CBDictionary->isEnabled());
}

TEST_F(FilterWindowsTest, EditableWindowMatchesTypedTextInsideTheCell) {
    TListFilterFrame host;
    TListFilterWnd* window = host.GetFilterWnd();
    window->SetEditable(true);
    EXPECT_TRUE(window->IsEditable());
    EXPECT_TRUE(window->SubstringMatch);
    EXPECT_FALSE(window->WholeValue);
    ShowPeople(window);
    host.show();
    // An inactive editable window chooses nothing after a load.
    EXPECT_EQ(window->CBDictionary->currentIndex(), -1);
    EXPECT_EQ(window->GetValue(0), u"");
    CountChanges(window);

    // Typing while switched off sends nothing.
    TypeText(window->CBDictionary->lineEdit(), "ódź");
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Names().size(), 5u);
    QTest::mouseClick(window->SBCheck, Qt::LeftButton);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "e"}));
    // Typing while on narrows at every keystroke.
    window->CBDictionary->lineEdit()->clear();
    QTest::keyClicks(window->CBDictionary->lineEdit(), "K");
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "d"}));  // Kraków, Gdańsk
    QTest::keyClicks(window->CBDictionary->lineEdit(), "x");
    EXPECT_TRUE(Names().empty());
    SaveScreenshot(&host, "list_filter_frame_editable");
    // A reload keeps the typed text and its filtering, silently.
    const int before = Changes;
    window->SetValues(WideTexts({"Gdańsk", "Kraków"}));
    EXPECT_EQ(window->GetValue(0), u"Kx");
    EXPECT_EQ(Changes, before);
}

TEST_F(FilterWindowsTest, ProductsWindowOffersEachLineOnce) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"Pen\r\nInk", "Ink"}, {"Ink", "Pen"}},
        {{"pen\nInk", "Pen"},
         {"Ink", "pen"}},  // of texts equal ignoring case the first in order stays
        {{"Cup\rlid", "", "Bag"}, {"", "Bag", "Cup", "lid"}},
        // One final line break ends the last line; an inner empty line stays.
        {{"a\r\n\r\n", "b\n"}, {"", "a", "b"}},
        {{"x\n\ny", "X\r\nZ"}, {"", "x", "y", "Z"}},
        {{}, {}},
    };
    for (const auto& [values, choices] : cases) {
        std::vector<std::string> got;
        for (const WideString& choice : TProductsFilterWnd::SplitLines(WideTexts(values)))
            got.push_back(UnicodeToUTF8_2(choice));
        EXPECT_EQ(got, choices);
    }
    TProductsFilterFrame host;
    EXPECT_EQ(host.size(), QSize(320, 62));
    TProductsFilterWnd* window = host.GetFilterWnd();
    window->SetValues(WideTexts({"Pen\r\nInk", "Ink"}));
    EXPECT_EQ(Items(window->CBDictionary), (std::vector<std::string>{"Ink", "Pen"}));
    EXPECT_EQ(window->GetValue(0), u"Ink");
    host.show();
    SaveScreenshot(&host, "products_filter_frame");
}

// Loaded from a column, the lines come from the column's distinct texts in
// their lower-cased order: of lines equal ignoring case the one in the first
// of those texts stays, wherever its row lies.
TEST_F(FilterWindowsTest, ProductsWindowLoadsTheLinesOfTheColumnsDistinctTexts) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"pen\nInk", "Pen", "INK\nzip", "PEN\nINK"}, {"INK", "Pen", "zip"}},
        {{"b\nA", "a\nB", "B\nc"}, {"a", "B", "c"}},
        {{"x\r\n", " y ", "X", ""}, {"", "x", "y"}},
        // A line's form moves to each text sorting earlier, wherever its row.
        {{"Żurek\nmleko", "MLEKO", "ala\nMleko", "Ala", "ŻUREK"}, {"Ala", "Mleko", "ŻUREK"}},
        {{"ŻUREK", "Żurek\nmleko", "mleko\nAla", "ala"}, {"ala", "mleko", "ŻUREK"}},
        // Forms within one text: the first; a later row of a text equal
        // ignoring case counts as its group's first.
        {{"Tea\nTEA\ntea"}, {"Tea"}},
        {{"b\nX", "B\nx", "a\nx"}, {"a", "b", "x"}},
        {{}, {}},
    };
    for (const auto& [cells, choices] : cases) {
        TProductsFilterFrame host;
        TProductsFilterWnd* window = host.GetFilterWnd();
        Frame->AddFilter(kFilterCity, FilterValueType::kText, window, fmRequired);
        std::vector<std::vector<std::string>> rows;
        for (const std::string& cell : cells)
            rows.push_back({"n", cell});
        ShowTable({kFilterName, kFilterCity}, {6, 6}, {u"Name", u"City"}, rows);
        EXPECT_EQ(Items(window->CBDictionary), choices);
        std::vector<WideString> distinct;
        window->GetDistinctValues(Query.Result.get(), kFilterCity, distinct);
        std::vector<std::string> split;
        for (const WideString& choice : TProductsFilterWnd::SplitLines(distinct))
            split.push_back(UnicodeToUTF8_2(choice));
        EXPECT_EQ(split, choices);
    }
}

// An editable window of a frame reads its choices from the frame's result
// only when they are first needed. Whatever needs them first, the list then
// stands as a window loaded at once from the same result stands (the
// reference, joined to no frame): the same items, item chosen, text and
// notifications. The active filter's chosen value is missing from the
// second result, so that both append it.
TEST_F(FilterWindowsTest, EditableWindowReadsItsChoicesWhenFirstNeeded) {
    using TTrigger = std::function<void(TListFilterWnd&)>;
    const std::vector<std::pair<const char*, TTrigger>> triggers = {
        {"drop-down", [](TListFilterWnd& w) { w.CBDictionary->showPopup(); }},
        {"key down", [](TListFilterWnd& w) { QTest::keyClick(w.CBDictionary, Qt::Key_Down); }},
        {"key page up", [](TListFilterWnd& w) { QTest::keyClick(w.CBDictionary, Qt::Key_PageUp); }},
        {"return", [](TListFilterWnd& w) { QTest::keyClick(w.CBDictionary, Qt::Key_Return); }},
        {"wheel",
         [](TListFilterWnd& w) {
             QWheelEvent wheel(QPointF(5, 5), w.CBDictionary->mapToGlobal(QPointF(5, 5)), QPoint(),
                               QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                               false);
             QApplication::sendEvent(w.CBDictionary, &wheel);
         }},
        {"focus out",
         [](TListFilterWnd& w) {
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(w.CBDictionary, &out);
         }},
        {"set value", [](TListFilterWnd& w) { w.SetValue(u"Gdańsk"); }},
        {"made fixed", [](TListFilterWnd& w) { w.SetEditable(false); }},
    };
    const std::vector<std::vector<std::string>> first = {
        {"a", "Łódź"}, {"b", "Kraków"}, {"c", ""}, {"d", "Gdańsk"}, {"e", "łódź\nSopot"}};
    const std::vector<std::vector<std::string>> second = {
        {"a", "Gdańsk"}, {"b", "ŁÓDŹ"}, {"c", "Sopot\r\nłódź"}, {"d", "gdańsk"}};
    struct TState {
        std::vector<std::string> Items;
        int Index = -1;
        std::string Text;
        int Changes = 0;
        bool operator==(const TState&) const = default;
    };
    auto stateOf = [](const TListFilterWnd& w, int changes) {
        return TState{Items(w.CBDictionary), w.CBDictionary->currentIndex(),
                      w.CBDictionary->currentText().toStdString(), changes};
    };
    for (const bool products : {false, true}) {
        for (const bool chosen : {false, true}) {
            for (const auto& [name, trigger] : triggers) {
                SCOPED_TRACE(std::string(name) + (products ? ", products" : ", values") +
                             (chosen ? ", chosen" : ", typed"));
                std::unique_ptr<TListFilterWnd> lazy;
                std::unique_ptr<TListFilterWnd> reference;
                if (products) {
                    lazy = std::make_unique<TProductsFilterWnd>();
                    reference = std::make_unique<TProductsFilterWnd>();
                } else {
                    lazy = std::make_unique<TListFilterWnd>();
                    reference = std::make_unique<TListFilterWnd>();
                }
                int lazyChanges = 0;
                int referenceChanges = 0;
                for (TListFilterWnd* w : {lazy.get(), reference.get()})
                    w->SetEditable(true);
                Frame->AddFilter(kFilterCity, FilterValueType::kText, lazy.get(), fmRequired);
                lazy->OnChange = [&](QObject*) { ++lazyChanges; };
                reference->OnChange = [&](QObject*) { ++referenceChanges; };
                std::vector<std::vector<std::string>> rows = first;
                ShowTable({kFilterName, kFilterCity}, {6, 6}, {u"Name", u"City"}, rows);
                reference->LoadValues(Query.Result.get(), kFilterCity);
                for (TListFilterWnd* w : {lazy.get(), reference.get()}) {
                    w->show();
                    if (chosen) {
                        w->SetActive(true);
                        w->SetValue(u"Kraków");
                    } else {
                        w->CBDictionary->setEditText("łÓdź");
                    }
                }
                ShowTable({kFilterName, kFilterCity}, {6, 6}, {u"Name", u"City"}, second);
                reference->LoadValues(Query.Result.get(), kFilterCity);
                EXPECT_EQ(lazy->GetValue(0), reference->GetValue(0));
                trigger(*lazy);
                trigger(*reference);
                lazy->CBDictionary->hidePopup();
                reference->CBDictionary->hidePopup();
                EXPECT_EQ(stateOf(*lazy, lazyChanges), stateOf(*reference, referenceChanges));
                EXPECT_GE(lazy->CBDictionary->count(), 3);
            }
        }
    }
}

class MultifilterWindowTest : public FilterWindowsTest {
  protected:
    void OpenPicker(TListMultifilterWnd* window,
                    const std::function<void(TListMultifilterPickerWnd&)>& answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            TListMultifilterPickerWnd* picker = TListMultifilterPickerWnd::Shared();
            EXPECT_TRUE(picker->isVisible());
            answer(*picker);
            answered = true;
            if (picker->isVisible())
                picker->reject();
        });
        QTest::mouseClick(window->SBSelect, Qt::LeftButton);
        EXPECT_TRUE(answered);
    }
    static void Tick(TListMultifilterPickerWnd& picker, int row) {
        QAbstractItemModel* model = picker.List->model();
        model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
};

TEST_F(MultifilterWindowTest, TickedValuesNarrowTheListAndCancelChangesNothing) {
    TListMultifilterFrame host;
    host.resize(320, 72);
    TListMultifilterWnd* window = host.FilterWnd;
    EXPECT_EQ(host.GetFilterWnd(), window);
    EXPECT_TRUE(window->ExclusionTest);
    ShowPeople(window);
    host.show();
    QApplication::processEvents();
    // A new dictionary ticks nothing: the box is empty.
    EXPECT_EQ(window->Dictionary().Count(), 4u);
    EXPECT_EQ(window->GetValueCount(), 0);
    EXPECT_EQ(window->EValues->text(), "");
    CountChanges(window);

    OpenPicker(window, [](TListMultifilterPickerWnd& picker) {
        Tick(picker, 1);  // Gdańsk
        Tick(picker, 3);  // Łódź
        QTest::mouseClick(picker.BOK, Qt::LeftButton);
    });
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(window->EValues->text(), "Gdańsk ...");
    EXPECT_EQ(Names().size(), 5u);  // still switched off
    QTest::mouseClick(window->SBCheck, Qt::LeftButton);
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "d", "e"}));
    SaveScreenshot(&host, "list_multifilter_frame");

    // Cancel after All: nothing changes, nothing is sent.
    OpenPicker(window, [](TListMultifilterPickerWnd& picker) {
        QTest::mouseClick(picker.BAll, Qt::LeftButton);
        QTest::mouseClick(picker.BCancel, Qt::LeftButton);
    });
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(window->GetValueCount(), 2);
    EXPECT_EQ(window->GetExcludedCount(), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "d", "e"}));

    // A reload keeps the choice, silently.
    window->SetValues(WideTexts({"", "Gdańsk", "Opole"}));
    EXPECT_EQ(Changes, 2);
    const TMultifilterDict& dictionary = window->Dictionary();
    ASSERT_GE(dictionary.FindItem(u"Gdańsk"), 0);
    ASSERT_GE(dictionary.FindItem(u""), 0);
    EXPECT_TRUE(dictionary.IsTicked(dictionary.FindItem(u"Gdańsk")));
    EXPECT_FALSE(dictionary.IsTicked(dictionary.FindItem(u"")));
    EXPECT_EQ(window->GetValue(0), u"Gdańsk");
    EXPECT_EQ(window->GetExcludedValue(0), u"");

    // The empty value shows as "(pusty)"; SetValue notifies, ClearSelection not.
    window->ClearSelection();
    EXPECT_EQ(window->EValues->text(), "");
    EXPECT_EQ(Changes, 2);
    window->SetValue(u"");
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(window->EValues->text(), "(pusty) ...");
    window->SetValue(u"Zabrze");  // missing: added ticked
    EXPECT_GE(window->Dictionary().FindItem(u"Zabrze"), 0);
    EXPECT_EQ(window->GetValue(window->GetValueCount() - 1), u"Zabrze");

    window->SetLocked(true);
    for (QWidget* control :
         {static_cast<QWidget*>(window->LDescription), static_cast<QWidget*>(window->EValues),
          static_cast<QWidget*>(window->SBSelect), static_cast<QWidget*>(window->SBCheck)})
        EXPECT_FALSE(control->isEnabled());
}

TEST_F(FilterWindowsTest, TypeAheadNarrowsTheListAsTheUserTypes) {
    TListAutoSearchFilterFrame host;
    host.resize(320, 56);
    TListAutoSearchFilterWnd* window = host.GetFilterWnd();
    EXPECT_TRUE(window->SubstringMatch);
    EXPECT_TRUE(window->ValuesLowerCase);
    EXPECT_FALSE(window->WholeValue);
    EXPECT_FALSE(window->ExclusionTest);
    EXPECT_FALSE(window->IsActive());
    Frame->AddFilter(kFilterName, FilterValueType::kText, window, fmRequired);
    ShowTable({kFilterName, kFilterCity}, {6, 6}, {u"Name", u"City"},
              {{"Abcd", "1"}, {"xabc", "2"}, {"ab c", "3"}, {"ĄBC", "4"}});
    Frame->show();
    host.show();
    CountChanges(window);

    // The focus given to the frame goes on to the box.
    host.activateWindow();
    host.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(window->EValue->hasFocus() || !host.isActiveWindow());

    QTest::keyClicks(window->EValue, "A");
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(ColumnTexts(ListColumn(kFilterCity)), (std::vector<std::string>{"1", "2", "3"}));
    QTest::keyClicks(window->EValue, "BC");
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(window->Value, u"abc");
    EXPECT_EQ(ColumnTexts(ListColumn(kFilterCity)), (std::vector<std::string>{"1", "2"}));
    SaveScreenshot(&host, "list_auto_search_filter_frame");

    // Switched off: the text stays and no longer filters.
    window->SetActive(false);
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(window->EValue->text(), "ABC");
    Frame->Refilter();
    EXPECT_EQ(Names().size(), 4u);
    window->SetActive(true);
    EXPECT_EQ(Changes, 3);

    // Clearing the box: inactive, one notification.
    window->EValue->clear();
    EXPECT_EQ(Changes, 4);
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(Names().size(), 4u);

    // SetValue: exactly one notification.
    window->SetValue(u"Ąb");
    EXPECT_EQ(Changes, 5);
    EXPECT_EQ(window->Value, u"ąb");
    EXPECT_EQ(ColumnTexts(ListColumn(kFilterCity)), (std::vector<std::string>{"4"}));
    EXPECT_EQ(window->GetValue(0), u"ąb");
    EXPECT_EQ(window->GetValue(1), u"");
}

TEST_F(FilterWindowsTest, LongerCaptionMovesTheBoxRight) {
    TListAutoSearchFilterWnd window;
    window.resize(320, 28);
    window.SetCaption("N:");
    const QRect shortRect = window.EValue->geometry();
    EXPECT_EQ(shortRect.left(), window.LDescription->width() + 960 / window.logicalDpiX());
    EXPECT_EQ(shortRect.right(), 319);
    window.SetCaption("A much longer caption:");
    EXPECT_GT(window.EValue->geometry().left(), shortRect.left());
    EXPECT_LT(window.EValue->width(), shortRect.width());
    EXPECT_EQ(window.EValue->geometry().right(), 319);
    EXPECT_EQ(window.GetCaption(), "A much longer caption:");
}

TEST_F(FilterWindowsTest, AWindowMayGoBeforeTheResultFrame) {
    auto host = std::make_unique<TListMultifilterFrame>();
    ShowPeople(host->FilterWnd);
    host->FilterWnd->SetValue(u"Kraków");
    host->FilterWnd->SetActive(true);
    Frame->Refilter();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
    host.reset();
    EXPECT_EQ(FilterOf(kFilterCity), nullptr);
    Frame->Refilter();
    EXPECT_EQ(Names().size(), 5u);
    Frame.reset();  // no filter left pointing at the window that went
}

TEST_F(FilterWindowsTest, TheResultFrameMayGoBeforeTheWindow) {
    TListFilterFrame host;
    ShowPeople(host.GetFilterWnd());
    Frame.reset();
    EXPECT_EQ(host.GetFilterWnd()->Frame, nullptr);
    QTest::mouseClick(host.GetFilterWnd()->SBCheck, Qt::LeftButton);  // nothing to notify
    EXPECT_TRUE(host.GetFilterWnd()->IsActive());
}

}  // namespace
