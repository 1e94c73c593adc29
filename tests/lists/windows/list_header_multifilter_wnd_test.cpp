// The header filter button and the shared value picker, driven through the
// real button and answered by pressing the picker's buttons: ticking and
// unticking values, Cancel after All or None, the empty value, the glyphs,
// and the picker's placement at the edges of the desktop.

#include "lists/list_header_multifilter_wnd.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "lists/list_multifilter_picker_wnd.h"
#include "result_fixture.h"
#include "windows/gui_test_support.h"

namespace {

constexpr uint32_t kHeaderName = 2;
constexpr uint32_t kHeaderCity = 3;

class HeaderMultifilterTest : public ResultFrameTest {
  protected:
    void ShowCities() {
        Frame->HeaderFiltersEnabled = true;
        ShowTable({kHeaderName, kHeaderCity}, {6, 6}, {u"Name", u"City"},
                  {{"a", "Łódź"}, {"b", "Kraków"}, {"c", ""}, {"d", "Gdańsk"}, {"e", "Łódź"}});
        Frame->show();
        QApplication::processEvents();
    }
    TListHeaderMultifilterWnd* City() const {
        return qobject_cast<TListHeaderMultifilterWnd*>(
            Frame->GetHeaderFilter(kHeaderCity)->Window);
    }
    std::vector<std::string> Names() const { return ColumnTexts(ListColumn(kHeaderName)); }
    // Clicks the column's filter button; `answer` acts on the open picker and
    // must close it by pressing one of its buttons.
    void OpenPicker(TListHeaderMultifilterWnd* window,
                    const std::function<void(TListMultifilterPickerWnd&)>& answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            TListMultifilterPickerWnd* picker = TListMultifilterPickerWnd::Shared();
            EXPECT_TRUE(picker->isVisible());
            answer(*picker);
            answered = true;
            if (picker->isVisible())  // the answer left it open: close it
                picker->reject();
        });
        QTest::mouseClick(window->SpeedButton, Qt::LeftButton);
        EXPECT_TRUE(answered);
    }
    static std::vector<std::string> Listed(const TListMultifilterPickerWnd& picker) {
        std::vector<std::string> texts;
        const QAbstractItemModel* model = picker.List->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex item = model->index(i, 0);
            texts.push_back((item.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "+" : "-") +
                            item.data().toString().toStdString());
        }
        return texts;
    }
    static void SetCheck(TListMultifilterPickerWnd& picker, int row, bool checked) {
        QAbstractItemModel* model = picker.List->model();
        model->setData(model->index(row, 0), checked ? Qt::Checked : Qt::Unchecked,
                       Qt::CheckStateRole);
    }
};

TEST_F(HeaderMultifilterTest, UntickingAValueAndOkHidesItsRows) {
    ShowCities();
    TListHeaderMultifilterWnd* city = City();
    EXPECT_EQ(city->objectName(), "ListHeaderMultifilterWnd");
    EXPECT_EQ(city->size(), QSize(16, 16));
    EXPECT_EQ(city->GlyphIndex(), 0);
    OpenPicker(city, [](TListMultifilterPickerWnd& picker) {
        EXPECT_EQ(Listed(picker),
                  (std::vector<std::string>{"+(pusty)", "+Gdańsk", "+Kraków", "+Łódź"}));
        EXPECT_EQ(picker.List->selectionMode(), QAbstractItemView::NoSelection);
        SetCheck(picker, 3, false);
        SetCheck(picker, 0, false);
        QTest::mouseClick(picker.BOK, Qt::LeftButton);
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(city->GlyphIndex(), 1);
    SaveScreenshot(Frame.get(), "header_filters_one_filtered");

    // Cancel after All changes nothing.
    OpenPicker(city, [](TListMultifilterPickerWnd& picker) {
        EXPECT_EQ(Listed(picker),
                  (std::vector<std::string>{"-(pusty)", "+Gdańsk", "+Kraków", "-Łódź"}));
        QTest::mouseClick(picker.BAll, Qt::LeftButton);
        EXPECT_EQ(Listed(picker),
                  (std::vector<std::string>{"+(pusty)", "+Gdańsk", "+Kraków", "+Łódź"}));
        SaveScreenshot(&picker, "header_filter_picker");
        QTest::mouseClick(picker.BCancel, Qt::LeftButton);
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(city->GlyphIndex(), 1);

    // All and OK lift the filter.
    OpenPicker(city, [](TListMultifilterPickerWnd& picker) {
        QTest::mouseClick(picker.BAll, Qt::LeftButton);
        QTest::mouseClick(picker.BOK, Qt::LeftButton);
    });
    EXPECT_EQ(Names().size(), 5u);
    EXPECT_EQ(city->GlyphIndex(), 0);
}

// A column of many values: the pick list is a view over the distinct values
// (one row per group of texts equal but for case, in the list's order), its
// check boxes answer the mouse, OK filters; once it closes with every value
// ticked, neither the list nor the filter keeps the values.
TEST_F(HeaderMultifilterTest, ThePickListOfManyValuesIsAViewGivenBackWhenItCloses) {
    Frame->HeaderFiltersEnabled = true;
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 3000; ++i) {
        const std::string number = std::to_string(i % 1000);
        rows.push_back({std::to_string(i), i < 1000 ? "Łąka " + number : "ŁĄKA " + number});
    }
    rows.push_back({"x", "Zielona"});
    rows.push_back({"y", "Ćma"});
    ShowTable({kHeaderName, kHeaderCity}, {6, 6}, {u"Name", u"City"}, rows);
    Frame->show();
    QApplication::processEvents();
    TListHeaderMultifilterWnd* city = City();
    EXPECT_FALSE(city->HoldsValues());
    int listed = 0;
    std::vector<std::string> firstRows;
    OpenPicker(city, [&](TListMultifilterPickerWnd& picker) {
        const QAbstractItemModel* model = picker.List->model();
        listed = model->rowCount();
        for (int i = 0; i < 3; ++i)
            firstRows.push_back(model->index(i, 0).data().toString().toStdString());
        // The first row's check box, clicked where the view draws it.
        const QRect row = picker.List->visualRect(model->index(0, 0));
        QTest::mouseClick(picker.List->viewport(), Qt::LeftButton, {},
                          QPoint(row.left() + row.height() / 2, row.center().y()));
        EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        SaveScreenshot(&picker, "header_filter_picker_many");
        QTest::mouseClick(picker.BOK, Qt::LeftButton);
    });
    EXPECT_EQ(listed, 1002);
    EXPECT_EQ(firstRows, (std::vector<std::string>{"Ćma", "Łąka 0", "Łąka 1"}));
    EXPECT_EQ(Frame->GetRowCount(), 3001);
    EXPECT_EQ(city->GlyphIndex(), 1);
    EXPECT_TRUE(city->HoldsValues());
    // All, OK: nothing filtered, and nothing kept.
    OpenPicker(city, [](TListMultifilterPickerWnd& picker) {
        EXPECT_EQ(picker.List->model()->index(0, 0).data(Qt::CheckStateRole).toInt(),
                  Qt::Unchecked);
        QTest::mouseClick(picker.BAll, Qt::LeftButton);
        QTest::mouseClick(picker.BOK, Qt::LeftButton);
    });
    EXPECT_EQ(Frame->GetRowCount(), 3002);
    EXPECT_EQ(city->GlyphIndex(), 0);
    EXPECT_FALSE(city->HoldsValues());
    EXPECT_EQ(TListMultifilterPickerWnd::Shared()->List->model()->rowCount(), 0);
    // Opened and cancelled with every value ticked: nothing kept either.
    OpenPicker(city, [](TListMultifilterPickerWnd& picker) {
        EXPECT_EQ(picker.List->model()->rowCount(), 1002);
        QTest::mouseClick(picker.BCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(city->HoldsValues());
    EXPECT_EQ(TListMultifilterPickerWnd::Shared()->List->model()->rowCount(), 0);
}

TEST_F(HeaderMultifilterTest, NoneAndOkLetNoRowPassAndCancelAfterNoneChangesNothing) {
    ShowCities();
    TListHeaderMultifilterWnd* city = City();
    OpenPicker(city, [](TListMultifilterPickerWnd& picker) {
        QTest::mouseClick(picker.BNone, Qt::LeftButton);
        QTest::mouseClick(picker.BCancel, Qt::LeftButton);
    });
    EXPECT_EQ(Names().size(), 5u);
    EXPECT_EQ(city->GlyphIndex(), 0);
    OpenPicker(city, [](TListMultifilterPickerWnd& picker) {
        QTest::mouseClick(picker.BNone, Qt::LeftButton);
        QTest::mouseClick(picker.BOK, Qt::LeftButton);
    });
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(city->GlyphIndex(), 1);
    // A refresh keeps the choice; a new value is unticked (none were ticked).
    ShowTable({kHeaderName, kHeaderCity}, {6, 6}, {u"Name", u"City"},
              {{"a", "Łódź"}, {"f", "Opole"}});
    EXPECT_TRUE(Names().empty());
}

TEST_F(HeaderMultifilterTest, ANewValueAfterARefreshIsTickedWhenFewWereUnticked) {
    ShowCities();
    OpenPicker(City(), [](TListMultifilterPickerWnd& picker) {
        SetCheck(picker, 1, false);  // Gdańsk
        QTest::mouseClick(picker.BOK, Qt::LeftButton);
    });
    ShowTable({kHeaderName, kHeaderCity}, {6, 6}, {u"Name", u"City"},
              {{"a", "Łódź"}, {"d", "Gdańsk"}, {"f", "Opole"}});
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "f"}));
}

TEST_F(HeaderMultifilterTest, PickerStaysOnTheVirtualDesktop) {
    TListMultifilterPickerWnd* picker = TListMultifilterPickerWnd::Shared();
    const QRect desktop(-200, 0, 1000, 700);  // a second screen left of the first
    picker->DesktopGeometry = [desktop] { return desktop; };
    struct Case {
        const char* name;
        QPoint anchor;
        bool alignRight;
        bool above;
    };
    const std::vector<Case> cases = {
        {"room below and to the right", QPoint(100, 100), false, false},
        {"near the right edge", QPoint(780, 100), true, false},
        {"near the bottom edge", QPoint(100, 690), false, true},
        {"near both", QPoint(780, 690), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMultifilterDict dictionary;
        dictionary.Rebuild({u"x"}, true);
        picker->Fill(dictionary);
        picker->AnchorX = c.anchor.x();
        picker->AnchorY = c.anchor.y();
        picker->AnchorWidth = 16;
        picker->AnchorHeight = 16;
        QPoint shownAt;
        QSize frameSize;
        QTimer::singleShot(0, [&] {
            shownAt = picker->pos();
            frameSize = picker->frameGeometry().size();
            QTest::mouseClick(picker->BCancel, Qt::LeftButton);
        });
        EXPECT_EQ(picker->exec(), QDialog::Rejected);
        EXPECT_EQ(picker->AnchorX, 0);
        EXPECT_EQ(picker->AnchorY, 0);
        const int x = c.alignRight ? c.anchor.x() + 16 - frameSize.width() : c.anchor.x();
        const int y = c.above ? c.anchor.y() - frameSize.height() - 16 : c.anchor.y();
        EXPECT_EQ(shownAt, QPoint(x, y));
        EXPECT_TRUE(dictionary.IsTicked(0));
    }
}

// The spans (first to last opaque pixel) of the glyph's rows that hold any,
// top to bottom.
std::vector<int> OpaqueRowSpans(const QPixmap& glyph) {
    const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    std::vector<int> spans;
    for (int y = 0; y < image.height(); ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first >= 0)
            spans.push_back(last - first + 1);
    }
    return spans;
}

TEST_F(HeaderMultifilterTest, TheSortArrowIsTheOnlyArrowInTheHeader) {
    // A filter button is a funnel: under its wide top a stem of one width,
    // where a sort arrow narrows to a point.
    for (const int index : {0, 1}) {
        const std::vector<int> spans = OpaqueRowSpans(TListHeaderMultifilterWnd::Glyph(index));
        ASSERT_GE(spans.size(), 4u) << index;
        EXPECT_GE(spans.front(), 7) << index;
        const std::vector<int> stem(spans.end() - 3, spans.end() - 1);
        EXPECT_EQ(stem[0], stem[1]) << "glyph " << index << " narrows like an arrow";
        EXPECT_GE(stem[0], 2) << index;
        EXPECT_LE(stem[0], 3) << index;
    }
    // Without a sort no arrow; a click puts it on its column, another
    // click moves it.
    Frame->SortLocally = true;
    ShowCities();
    QHeaderView* header = Frame->List->horizontalHeader();
    EXPECT_FALSE(header->isSortIndicatorShown());
    const auto clickColumn = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                   header->height() / 2));
    };
    clickColumn(ListColumn(kHeaderName));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), ListColumn(kHeaderName));
    clickColumn(ListColumn(kHeaderCity));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), ListColumn(kHeaderCity));
    EXPECT_EQ(City()->GlyphIndex(), 0);
    SaveScreenshot(Frame.get(), "header_filters_and_the_sort_arrow");
}

}  // namespace
