// The result list frame over real query results (customers and products
// stored through the database client, run by the real server) and over
// results built by hand: columns, display texts, refresh, row numbers,
// sorting, sums, selection, CSV, column layout, owner drawing and events.

#include "lists/select_result_frame.h"
#include "database/run_database.h"
#include "master_list_columns.h"
#include "platform/translation/lookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <random>

#include "database/master_data_queries.h"
#include "framework/core/display_numbers.h"
#include "lists/list_search.h"
#include "platform/textconv/unicode.h"
#include "result_fixture.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/interface_locale.h"
#include "support/test_database.h"
#include "windows/gui_test_support.h"

namespace {

namespace Kind = Dbstorage::QueryKind;

class SelectResultFrameTest : public ResultFrameTest {
  protected:
    void StoreCustomers() {
        ASSERT_EQ(StoreCustomer(
                      {u"Alfa Sp. z o.o.", u"ul. Długa 5\r\n00-001 Warszawa", "2010-05-04", 0.05}),
                  1u);
        ASSERT_EQ(StoreCustomer({u"Gamma", u"Rynek 1", "1899-12-30", 0.025}), 2u);
        ASSERT_EQ(StoreCustomer({u"Beta", u"Polna 3", "2001-02-03", 0}), 3u);
    }
    void StoreProducts() {
        StoreProduct({u"Krzesło", u"31.01.11", "100", "123", 23});
        StoreProduct({u"Usługa", u"", "12.5", "12.5", 0});
        StoreProduct({u"Śruba", u"25.94.11", "0.1234", "0.1333", 8});
        StoreProduct({u"Biurko", u"31.01.12", "1000.01", "1230.01", 23});
    }
    std::vector<uint32_t> ShownIds() const {
        std::vector<uint32_t> ids;
        for (int row = 0; row < Frame->GetRowCount(); ++row)
            ids.push_back(Frame->GetRecord(row)->FieldByColumn(Frame->IdField).GetAsUnsigned());
        return ids;
    }
    std::string SumText(uint32_t fieldId) const {
        for (const auto& cell : Frame->SumCells) {
            if (cell->FieldId == fieldId)
                return cell->Panel->text().trimmed().toStdString();
        }
        return "<no cell>";
    }
};

TEST_F(SelectResultFrameTest, ShowsTheShownColumnsOfACustomerList) {
    StoreCustomers();
    Frame->IdField = kCustomerId;
    ShowKind(Kind::kCustomers);
    // The id column is left out; the others in result order.
    ASSERT_EQ(Frame->ColumnFieldIds.size(), 14u);
    EXPECT_EQ(Frame->GetColumnFieldId(0), kCustomerName);
    EXPECT_EQ(Frame->GetColumnFieldId(1), kCustomerAddress);
    EXPECT_EQ(Frame->GetColumnFieldId(13), 438u);
    EXPECT_EQ(Frame->GetColumnFieldId(14), 0u);
    EXPECT_EQ(Frame->GetColumnFieldId(-1), 0u);
    EXPECT_EQ(Frame->List->model()->columnCount(), 14);
    EXPECT_EQ(Frame->List->model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(Frame->GetRowCount(), 3);
    EXPECT_EQ(Frame->GetShownColumnCount(), 14);
    // The hidden id stays readable.
    Frame->SelectIndex(1);
    EXPECT_EQ(Frame->GetSelectedId(0), 2u);

    Frame->HiddenColumns.Include(kCustomerAddress);
    Frame->ShowIdColumn = true;
    Frame->ShowResult();
    ASSERT_EQ(Frame->ColumnFieldIds.size(), 14u);
    EXPECT_EQ(Frame->GetColumnFieldId(0), kCustomerId);
    EXPECT_EQ(Frame->GetColumnFieldId(1), kCustomerName);
    EXPECT_EQ(ListColumn(kCustomerAddress), -1);
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"1", "2", "3"}));
    // Nothing is selected after a show.
    EXPECT_EQ(Frame->GetSelCount(), 0);
}

TEST_F(SelectResultFrameTest, DisplayTextsOfACustomerListByColumnType) {
    StoreCustomers();
    Frame->IdField = kCustomerId;
    Frame->FillDecimals(-1, 14);
    Frame->Decimals[8] = 2;  // the discount column
    ShowKind(Kind::kCustomers);
    ASSERT_EQ(ListColumn(kCustomerDiscount), 8);
    // Long texts on one line; a real date in the short date format; the null
    // date empty, also as value.
    EXPECT_EQ(Cell(0, kCustomerAddress), "ul. Długa 5 00-001 Warszawa");
    EXPECT_EQ(Cell(0, kCustomerIdDate), FormatShortDate(QDate(2010, 5, 4)).toStdString());
    EXPECT_EQ(Cell(1, kCustomerIdDate), "");
    EXPECT_TRUE(Frame->GetRecord(1)->FieldByColumn(kCustomerIdDate).ValueString().empty());
    EXPECT_EQ(Cell(0, kCustomerDiscount), "0,05");
    EXPECT_EQ(Cell(1, kCustomerDiscount), "0,03");
    // The value texts stay canonical.
    EXPECT_EQ(
        textconv::Utf16ToUtf8(Frame->GetRecord(1)->FieldByColumn(kCustomerDiscount).ValueString()),
        "0.025");
}

TEST_F(SelectResultFrameTest, DisplayTextsOfTheOtherTypes) {
    Frame->FillDecimals(-1, 6);
    std::vector<std::pair<int, int>> formatted;
    Frame->OnFormatCell = [&](TSelectResultFrame&, TSelectResult&, int record, int column,
                              bool& format) {
        formatted.emplace_back(record, column);
        // The second row's text cell is left as it is.
        if (record == 1 && column == 5)
            format = false;
    };
    ShowTable({1, 2, 3, 4, 5, 6}, {1, 9, 7, 5, 4, 10},
              {u"paid", u"time", u"moment", u"amount", u"qty", u"note"},
              {{"1", "12:30", "2024-01-02 10:15", "1234567.5", "2.50", "a\r\nb"},
               {"0", "00:00", "1899-12-30", "-0.5", "3", "c\r\nd"}});
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(ColumnTexts(1),
              (std::vector<std::string>{
                  InterfaceLocale().toString(QTime(12, 30), ShortTimeFormat()).toStdString(), ""}));
    EXPECT_EQ(
        ColumnTexts(2),
        (std::vector<std::string>{
            FormatShortDateTime(QDateTime(QDate(2024, 1, 2), QTime(10, 15))).toStdString(), ""}));
    // -1 decimals: as many as the value has.
    EXPECT_EQ(ColumnTexts(3), (std::vector<std::string>{"1 234 567,5", "-0,5"}));
    EXPECT_EQ(ColumnTexts(4), (std::vector<std::string>{"2,50", "3"}));
    EXPECT_EQ(ColumnTexts(5), (std::vector<std::string>{"a b", "c\r\nd"}));
    EXPECT_EQ(formatted.size(), 12u);
    // Midnight and the null moment are empty values too.
    EXPECT_TRUE(Frame->GetRecord(1)->GetField(1).ValueString().empty());
    EXPECT_TRUE(Frame->GetRecord(1)->GetField(2).ValueString().empty());
}

TEST_F(SelectResultFrameTest, WidthsStayAcrossRefreshAndRatiosServeANewColumnSet) {
    StoreCustomers();
    Frame->IdField = kCustomerId;
    Frame->show();
    ShowKind(Kind::kCustomers);
    QHeaderView* header = Frame->List->horizontalHeader();
    header->resizeSection(0, 211);
    header->resizeSection(3, 57);
    Frame->Refresh();
    EXPECT_EQ(header->sectionSize(0), 211);
    EXPECT_EQ(header->sectionSize(3), 57);
    EXPECT_EQ(Frame->GetRowCount(), 3);

    // One column fewer: the 13 ratios apply, in a frame wide enough for
    // every caption at its ratio.
    Frame->resize(3000, Frame->height());
    std::vector<double> ratios(13, 0.05);
    ratios[0] = 0.2;
    Frame->SetWidthRatios(ratios);
    Frame->HiddenColumns.Include(kCustomerAddress);
    Frame->Refresh();
    const int usable = Frame->UsableListWidth();
    EXPECT_EQ(header->count(), 13);
    // Each within a pixel of its share: the rounding keeps the total exact.
    EXPECT_NEAR(header->sectionSize(0), 0.2 * usable, 1.0);
    EXPECT_NEAR(header->sectionSize(1), 0.05 * usable, 1.0);
    int total = 0;
    for (int c = 0; c < header->count(); ++c)
        total += header->sectionSize(c);
    EXPECT_EQ(total, static_cast<int>(std::floor(usable * (0.2 + 12 * 0.05) + 0.5)));
}

TEST_F(SelectResultFrameTest, NoCaptionIsCutAndTheOtherColumnsGiveWay) {
    StoreCustomers();
    Frame->IdField = kCustomerId;
    Frame->show();
    ShowKind(Kind::kCustomers);
    QHeaderView* header = Frame->List->horizontalHeader();
    const int count = header->count();
    ASSERT_GT(count, 3);
    // The first column takes most of the width; the narrow ones would cut
    // their captions at their ratios.
    std::vector<double> ratios(static_cast<size_t>(count), 0.01);
    ratios[0] = 1.0 - 0.01 * (count - 1);
    Frame->SetWidthRatios(ratios);
    for (const int width : {900, 1400}) {
        SCOPED_TRACE(width);
        Frame->resize(width, Frame->height());
        Frame->ApplyWidthRatios();
        int total = 0;
        int captions = 0;
        for (int c = 0; c < count; ++c) {
            const QString caption = Frame->List->model()->headerData(c, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(caption.trimmed());
            EXPECT_GT(header->sectionSize(c), needed) << caption.toStdString();
            total += header->sectionSize(c);
            captions += header->sectionSizeHint(c);
        }
        // The list is filled as long as the captions leave room.
        EXPECT_EQ(total, std::max(Frame->UsableListWidth(), captions));
    }
    // A window made narrower keeps the captions whole too.
    Frame->RescaleColumnWidths();
    for (int c = 0; c < count; ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
}

// A NIP is shown whole however small the column's share: the widest NIP
// is measured even where it has fewer characters than the others (wide
// letters against dashes; no real NIP is this wide, the measuring is what
// is tested). The names share what is left, and a name cut short has
// its whole text as its tooltip; a text shown whole has none.
TEST_F(SelectResultFrameTest, IdentifiersAreShownWholeAndACutNameHasItsTooltip) {
    const std::string dashed = "774-000-12-34";
    const std::string lettered = "MWMWMWMWMWMW";
    const std::string name = "Nowak Sp. z o.o. Handel i Usługi Spółka Komandytowa";
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back({i == 0 ? "Nowak" : name, dashed, "ul. Długa " + std::to_string(i)});
    rows.push_back({name, lettered, "ul. Krótka 1"});
    Frame->resize(600, 300);
    Frame->show();
    Frame->SetWidthRatios({0.45, 0.1, 0.45});
    // 423 is a customer's NIP: a text column, of an identifier.
    ShowTable({422, 423, 424}, {6, 6, 10}, {u"Name", u"NIP", u"Address"}, rows);
    Frame->ApplyWidthRatios();
    QApplication::processEvents();
    const QFontMetrics metrics(Frame->List->font());
    const int margins =
        2 *
        (Frame->List->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Frame->List) + 1);
    const int widest = metrics.horizontalAdvance(QString::fromStdString(lettered));
    // The fewer characters are the wider text: what the test is about.
    ASSERT_GT(widest, metrics.horizontalAdvance(QString::fromStdString(dashed)));
    const QHeaderView& header = *Frame->List->horizontalHeader();
    EXPECT_GE(header.sectionSize(1), widest + margins);
    // The names and addresses fill the rest of the list.
    EXPECT_EQ(header.sectionSize(0) + header.sectionSize(1) + header.sectionSize(2),
              Frame->UsableListWidth());
    const QAbstractItemModel& model = *Frame->List->model();
    const QString long_name = QString::fromStdString(name);
    ASSERT_GT(metrics.horizontalAdvance(long_name) + margins, header.sectionSize(0));
    EXPECT_EQ(model.index(1, 0).data(Qt::ToolTipRole).toString(), long_name);
    EXPECT_TRUE(model.index(0, 0).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(model.index(100, 1).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(model.index(0, 2).data(Qt::ToolTipRole).toString().isEmpty());
}

// Each column kind that is shown whole is as wide as the widest text it
// shows, whoever of its many rows holds it: a carry to one more digit, a
// minus sign kept or lost in the rounding, places as the value has them, a
// value the number format cannot read digit by digit, a cell left
// unformatted and an identifier of fewer but wider characters. Two hundred
// rows of the next widest shape come first, more than the texts the
// measuring keeps.
TEST_F(SelectResultFrameTest, EachColumnKindIsAsWideAsTheWidestTextItShows) {
    struct TCase {
        const char* name;
        uint32_t fieldId;
        uint32_t type;
        int places;
        std::function<std::string(int)> filler;  // the value of each row before the widest
        std::string widest;                      // the last row's value
        std::string shown;                       // and the text the list shows for it
    };
    const auto thousands = [](int r) { return std::to_string(1000 + r) + ".00"; };
    const std::vector<TCase> cases = {
        {"a carry to one more digit", 153, 5, 2, thousands, "9999.995", "10 000,00"},
        {"a minus kept by the largest", 154, 5, 2,
         [](int r) { return "-0.00" + std::to_string(r % 5); }, "-0.005", "-0,01"},
        {"places as the value has them", 155, 4, -1,
         [](int r) { return std::to_string(10 + r % 90) + ".5"; }, "3.1415", "3,1415"},
        {"a value read as a float", 156, 5, 2, thousands, "1E7", "10 000 000,00"},
        {"a cell left unformatted", 157, 5, 2, thousands, "1234567.1", "1234567.1"},
        {"an identifier of wider characters", 869, 6, -1,
         [](int r) {
             char text[32];
             std::snprintf(text, sizeof text, "774-000-%02d-%02d", r / 100, r % 100);
             return std::string(text);
         },
         "PL7740001234", "PL7740001234"},
    };
    std::vector<uint32_t> ids, types;
    std::vector<std::u16string> captions;
    std::vector<int> places;
    for (const TCase& c : cases) {
        ids.push_back(c.fieldId);
        types.push_back(c.type);
        captions.push_back(u"A");
        places.push_back(c.places);
    }
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 200; ++r) {
        std::vector<std::string> row;
        for (const TCase& c : cases)
            row.push_back(c.filler(r));
        rows.push_back(row);
    }
    std::vector<std::string> last;
    for (const TCase& c : cases)
        last.push_back(c.widest);
    rows.push_back(last);
    const int unformatted = static_cast<int>(rows.size()) - 1;
    Frame->SetDecimals(places);
    Frame->OnFormatCell = [&](TSelectResultFrame&, TSelectResult&, int record, int column,
                              bool& format) {
        if (record == unformatted && column == 4)
            format = false;
    };
    Frame->resize(1366, 400);
    Frame->show();
    ShowTable(ids, types, captions, rows);
    QApplication::processEvents();
    const QFontMetrics metrics(Frame->List->font());
    const int margins =
        2 * (Frame->List->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Frame->List) +
             1) +
        2 * metrics.horizontalAdvance(QChar(' ')) + 1;
    const std::vector<int> widths = Frame->CaptionWidths();
    const QHeaderView& header = *Frame->List->horizontalHeader();
    ASSERT_EQ(widths.size(), cases.size());
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        const int column = static_cast<int>(c);
        const std::vector<std::string> texts = ColumnTexts(column);
        ASSERT_EQ(texts.back(), cases[c].shown);
        int widest = 0;
        std::string widestText;
        for (const std::string& text : texts) {
            const int width = metrics.horizontalAdvance(QString::fromStdString(text));
            if (width > widest) {
                widest = width;
                widestText = text;
            }
        }
        // The case's value is the widest of its column.
        EXPECT_EQ(widestText, cases[c].shown);
        EXPECT_EQ(widths[c], std::max(header.sectionSizeHint(column), widest + margins));
        EXPECT_GE(header.sectionSize(column), widest + margins);
    }
}

TEST_F(SelectResultFrameTest, TheSortedColumnShowsItsArrowInTheSortDirection) {
    StoreCustomers();
    Frame->IdField = kCustomerId;
    Frame->SortLocally = true;
    ShowKind(Kind::kCustomers);
    QHeaderView* header = Frame->List->horizontalHeader();
    EXPECT_FALSE(header->isSortIndicatorShown());
    Frame->SortByColumn(kCustomerName);
    int nameColumn = -1;
    for (int c = 0; c < header->count(); ++c)
        if (Frame->GetColumnFieldId(c) == kCustomerName)
            nameColumn = c;
    ASSERT_GE(nameColumn, 0);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), nameColumn);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    Frame->SortByColumn(kCustomerName);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Shown anew, the rows come in the query's order: the arrow follows.
    Frame->ShowResult();
    EXPECT_EQ(header->isSortIndicatorShown(), Frame->SortField != 0);
}

TEST_F(SelectResultFrameTest, RefreshSelectsThePreviousIdAgainElseTheRowAtItsPlace) {
    StoreCustomers();
    ListCustomerAgain(1);  // Alfa listed first and last
    Frame->IdField = kCustomerId;
    ShowKind(Kind::kCustomers);
    ASSERT_EQ(ShownIds(), (std::vector<uint32_t>{1, 2, 3, 1}));

    Frame->SelectIndex(2);
    Frame->Refresh();
    EXPECT_EQ(Frame->GetSelCount(), 1);
    EXPECT_EQ(Frame->GetSelectedId(0), 3u);
    EXPECT_EQ(Frame->List->currentIndex().row(), 2);

    // A repeated id: the first row with it.
    Frame->SelectIndex(3);
    Frame->Refresh();
    EXPECT_EQ(Frame->GetSelCount(), 1);
    EXPECT_TRUE(Frame->IsIndexSelected(0));

    // The selected object is gone: the row now at its place, selected and
    // current, so that Down goes on to the row after it.
    Frame->SelectIndex(2);
    TCustomer kind;
    TBasicDataObject::DeleteObjects(TestDatabase().Client(), kind.TypeId, {3});
    Frame->Refresh();
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{1, 2, 1}));
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{2});
    EXPECT_EQ(Frame->List->currentIndex().row(), 2);

    // The last row gone: the new last one.
    TBasicDataObject::DeleteObjects(TestDatabase().Client(), kind.TypeId, {1});
    Frame->Refresh();
    EXPECT_EQ(ShownIds(), std::vector<uint32_t>{2});
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{0});
    EXPECT_EQ(Frame->List->currentIndex().row(), 0);

    // Without an id column the row at the cursor's place.
    StoreCustomer({u"Delta", u"Wąska 1"});
    Frame->Refresh();
    Frame->SelectIndex(1);
    Frame->IdField = 0;
    Frame->Refresh();
    EXPECT_EQ(Frame->GetSelectedIndexes(), std::vector<int>{1});
    EXPECT_EQ(Frame->List->currentIndex().row(), 1);
}

TEST_F(SelectResultFrameTest, RowNumbersReplaceTheShownIdsButNotTheValues) {
    StoreCustomers();
    ListCustomerAgain(2);
    Frame->IdField = kCustomerId;
    Frame->ShowIdColumn = true;
    Frame->RowNumbers = true;
    Frame->SortLocally = true;
    ShowKind(Kind::kCustomers);
    ASSERT_TRUE(Frame->RowNumbersShown());
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"1", "2", "3", "4"}));
    Frame->SortByColumn(kCustomerName);  // Alfa, Beta, Gamma, Gamma
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{1, 3, 2, 2}));
    Frame->SelectIndex(1);
    EXPECT_EQ(Frame->GetSelectedId(0), 3u);
    // Without the id column first, no numbering.
    Frame->ShowIdColumn = false;
    Frame->ShowResult();
    EXPECT_FALSE(Frame->RowNumbersShown());
}

TEST_F(SelectResultFrameTest, LocalSortByEachColumnTypeKeepsTheSelectionOnItsRecords) {
    StoreProducts();
    Frame->IdField = kProductId;
    Frame->SortLocally = true;
    ShowKind(Kind::kProducts);
    ASSERT_EQ(Frame->GetRowCount(), 4);
    // Select Usługa and Biurko, Śruba current.
    Frame->SelectIndex(2);
    Frame->AddSelectedIndex(1);
    Frame->AddSelectedIndex(3);
    TSelectRecord* usluga = Frame->GetRecord(1);
    TSelectRecord* sruba = Frame->GetRecord(2);
    TSelectRecord* biurko = Frame->GetRecord(3);
    struct Case {
        uint32_t field;
        std::vector<uint32_t> ascending;
    };
    const Case cases[] = {
        {kProductName, {4, 1, 3, 2}},      // Biurko, Krzesło, Śruba, Usługa
        {kProductNetPrice, {3, 2, 1, 4}},  // money
        // Number: 0, 8, 23, 23; the two 23s keep the order the last sort
        // left them in (Biurko before Krzesło).
        {kProductRate, {2, 3, 4, 1}},
        {kProductId, {1, 2, 3, 4}},  // id
    };
    for (const Case& c : cases) {
        Frame->SortByColumn(c.field);
        EXPECT_TRUE(Frame->SortAscending);
        EXPECT_EQ(ShownIds(), c.ascending) << c.field;
        Frame->SortByColumn(c.field);
        EXPECT_FALSE(Frame->SortAscending);
        std::vector<uint32_t> descending(c.ascending.rbegin(), c.ascending.rend());
        if (c.field == kProductRate)
            descending = {4, 1, 3, 2};
        EXPECT_EQ(ShownIds(), descending) << c.field;
        EXPECT_EQ(Frame->GetSelCount(), 3) << c.field;
        EXPECT_TRUE(Frame->IsIndexSelected(Frame->IndexOfRecord(usluga)));
        EXPECT_TRUE(Frame->IsIndexSelected(Frame->IndexOfRecord(sruba)));
        EXPECT_TRUE(Frame->IsIndexSelected(Frame->IndexOfRecord(biurko)));
        EXPECT_EQ(Frame->GetRecord(Frame->List->currentIndex().row()), sruba) << c.field;
    }
}

TEST_F(SelectResultFrameTest, AHeaderClickSortsAndAgainReverses) {
    StoreProducts();
    Frame->IdField = kProductId;
    Frame->SortLocally = true;
    Frame->show();
    ShowKind(Kind::kProducts);
    QHeaderView* header = Frame->List->horizontalHeader();
    const int column = ListColumn(kProductGrossPrice);
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{3, 2, 1, 4}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{4, 1, 2, 3}));
}

// Every click has a key: F6 in the list sorts by the column the cursor
// stands in (Left and Right move it there), as a click on its heading
// does, and again reverses the order; the selected row stays selected and
// current. The headings say so. A list whose headings do not sort does not
// sort by the key either.
TEST_F(SelectResultFrameTest, F6SortsByTheCursorsColumnAsAHeadingClickDoes) {
    StoreProducts();
    Frame->IdField = kProductId;
    Frame->SortLocally = true;
    Frame->SetColumnClick(true);
    Frame->show();
    ShowKind(Kind::kProducts);
    QApplication::setActiveWindow(Frame.get());
    Frame->List->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return Frame->List->hasFocus(); }));
    EXPECT_FALSE(Frame->List->horizontalHeader()->toolTip().isEmpty());
    Frame->SelectIndex(0);
    const uint32_t selected = Frame->GetSelectedId(0);
    // Right to the gross price's column.
    const int column = ListColumn(kProductGrossPrice);
    for (int c = 0; c < column; ++c)
        QTest::keyClick(Frame->List, Qt::Key_Right);
    ASSERT_EQ(Frame->List->currentIndex().column(), column);
    QTest::keyClick(Frame->List, Qt::Key_F6);
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{3, 2, 1, 4}));
    EXPECT_EQ(Frame->GetSelCount(), 1);
    EXPECT_EQ(Frame->GetSelectedId(0), selected);
    EXPECT_EQ(Frame->GetRecord(Frame->List->currentIndex().row()), Frame->GetSelectedRecord(0));
    QTest::keyClick(Frame->List, Qt::Key_F6);
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{4, 1, 2, 3}));
    EXPECT_EQ(Frame->GetSelectedId(0), selected);

    Frame->SetColumnClick(false);
    ShowKind(Kind::kProducts);
    const std::vector<uint32_t> unsorted = ShownIds();
    Frame->List->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Frame->List, Qt::Key_F6);
    EXPECT_EQ(ShownIds(), unsorted);
    EXPECT_TRUE(Frame->List->horizontalHeader()->toolTip().isEmpty());
}

TEST_F(SelectResultFrameTest, WithoutALocalSortANewColumnRunsTheQuerySortedByIt) {
    StoreProducts();
    Frame->IdField = kProductId;
    int runs = 0;
    Query.OnAfterExecute = [&runs](TSelectQuery&) { ++runs; };
    Query.SetOrderMode(TSelectQuery::kOrderNone);
    ShowKind(Kind::kProducts);
    EXPECT_EQ(Frame->SortField, 0u);
    // SortField 0: the order of the query stands.
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{1, 2, 3, 4}));
    Frame->SelectIndex(2);
    Frame->SortByColumn(kProductName);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Query.GetOrderMode(), TSelectQuery::kOrderByColumn);
    EXPECT_EQ(Query.GetOrderValue(), static_cast<int32_t>(kProductName));
    EXPECT_EQ(Frame->SortField, kProductName);
    EXPECT_EQ(Frame->SortColumn, 1);
    // The catalogue does not sort: the rows keep the query's order, and the
    // refresh kept the selected product.
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Frame->GetSelectedId(0), 3u);
    // The same column again only flips the direction.
    Frame->SortByColumn(kProductName);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(Frame->SortAscending);
}

TEST_F(SelectResultFrameTest, AContradictoryCompareHookSortsWithoutAFault) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back({std::to_string(i), "x" + std::to_string(i % 17)});
    Frame->SortLocally = true;
    std::mt19937 random(7);
    int calls = 0;
    Frame->OnCompare = [&](const TSelectRecord*, const TSelectRecord*, int& result) {
        ++calls;
        result = static_cast<int>(random() % 3) - 1;
    };
    ShowTable({1, 2}, {3, 6}, {u"id", u"text"}, rows);
    Frame->SelectAll();
    Frame->SortByColumn(2);
    Frame->SortByColumn(2);
    EXPECT_GT(calls, 3000);
    EXPECT_EQ(Frame->GetRowCount(), 3000);
    EXPECT_EQ(Frame->GetSelCount(), 3000);
    std::vector<TSelectRecord*> sorted = Frame->Rows;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(SelectResultFrameTest, NullDatesSortFirst) {
    StoreCustomers();
    Frame->IdField = kCustomerId;
    Frame->SortLocally = true;
    ShowKind(Kind::kCustomers);
    Frame->SortByColumn(kCustomerIdDate);
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{2, 3, 1}));
    Frame->SortByColumn(kCustomerIdDate);
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{1, 3, 2}));
}

// A money column's values for the sums are kept in whole grosze while every
// amount is one, in 32 bits, and exactly from the first that is not.
TEST(SelectResultFrameSumCell, AmountsAreKeptExactlyWhateverTheirSize) {
    constexpr Money kGrosz = kMoneyPerUnit / 100;
    constexpr Money kMostCents = std::numeric_limits<int32_t>::max();
    const std::vector<std::vector<Money>> cases = {
        {12 * kGrosz, -5 * kGrosz, 0},
        {kMostCents * kGrosz, -(kMostCents + 1) * kGrosz},
        {1, 7 * kGrosz},                                  // a part of a grosz first
        {7 * kGrosz, 3 * kGrosz + 1, -2 * kGrosz},        // then one later
        {4 * kGrosz, (kMostCents + 1) * kGrosz, kGrosz},  // past 21 million
        {-(kMostCents + 2) * kGrosz},
    };
    for (const std::vector<Money>& amounts : cases) {
        TSelectResultFrame::TSumCell cell;
        cell.ColumnType = 5;
        cell.Cents.assign(amounts.size(), 0);
        for (size_t i = 0; i < amounts.size(); ++i)
            cell.SetMoneyAt(i, amounts[i]);
        ASSERT_EQ(cell.ValueCount(), amounts.size());
        for (size_t i = 0; i < amounts.size(); ++i)
            EXPECT_EQ(cell.MoneyAt(i), amounts[i]) << i;
    }
    TSelectResultFrame::TSumCell small;
    small.ColumnType = 5;
    small.Cents.assign(2, 0);
    small.SetMoneyAt(0, 150 * kGrosz);
    EXPECT_TRUE(small.MoneyValues.empty());  // four bytes a row, not eight
}

TEST_F(SelectResultFrameTest, SumsOfTheSelectedRowsExactInMoney) {
    StoreProducts();
    Frame->IdField = kProductId;
    Frame->ShowSums = true;
    Frame->SummedTypes.set(4);  // the rate column too
    Frame->show();
    ShowKind(Kind::kProducts);
    // Two money columns and two number columns (discount and rate).
    ASSERT_EQ(Frame->SumCells.size(), 4u);
    EXPECT_TRUE(Frame->SumPanel->isVisible());
    // The row sums the selected rows and says so; with nothing selected it
    // shows no sum (a zero would read as the list's total).
    ASSERT_NE(Frame->SumsCaption, nullptr);
    EXPECT_EQ(Frame->SumsCaption->parentWidget(), Frame->SumPanel);
    EXPECT_EQ(Frame->SumsCaption->toolTip().toStdString(),
              GLS_LngStr("SELECTRESULTFRAME", "SumsOfSelectedHint"));
    EXPECT_EQ(SumText(kProductNetPrice), "-");
    EXPECT_EQ(SumText(kProductGrossPrice), "-");
    EXPECT_EQ(SumText(kProductRate), "-");
    Frame->SelectAll();
    EXPECT_EQ(SumText(kProductNetPrice), "1 112,63");  // 1112.6334
    EXPECT_EQ(SumText(kProductGrossPrice), "1 365,64");
    EXPECT_EQ(SumText(kProductRate), "54,00");
    EXPECT_EQ(Frame->SumMoneyColumn(kProductNetPrice, true), Money{11126334});
    EXPECT_EQ(Frame->SumMoneyColumn(kProductNetPrice, false), Money{11126334});
    Frame->SelectIndex(1);
    EXPECT_EQ(SumText(kProductNetPrice), "12,50");
    EXPECT_EQ(Frame->SumMoneyColumn(kProductNetPrice, true), Money{125000});
    EXPECT_EQ(Frame->SumMoneyColumn(9999, false), 0);

    // ClearSelection leaves the sums until the next update.
    Frame->ClearSelection();
    EXPECT_EQ(SumText(kProductNetPrice), "12,50");
    Frame->UpdateSums();
    EXPECT_EQ(SumText(kProductNetPrice), "-");

    // Rows the hook leaves out.
    Frame->OnSumRow = [](TSelectResultFrame&, const TSelectField& cell, bool& include) {
        include = cell.Record()->FieldByColumn(kProductName).ValueString() != u"Biurko";
    };
    Frame->SelectAll();
    EXPECT_EQ(SumText(kProductNetPrice), "112,62");
    Frame->OnSumRow = nullptr;

    Frame->OnSumColumn = [](TSelectResultFrame&, uint32_t fieldId, bool& allowed) {
        allowed = fieldId != kProductGrossPrice;
    };
    Frame->UpdateSums();
    EXPECT_EQ(SumText(kProductGrossPrice), "-");
    EXPECT_EQ(SumText(kProductNetPrice), "1 112,63");
    Frame->OnSumsAllowed = [](TSelectResultFrame&, bool& allowed) { allowed = false; };
    Frame->UpdateSums();
    EXPECT_EQ(SumText(kProductNetPrice), "-");
    EXPECT_EQ(SumText(kProductRate), "-");
}

// A small selection is summed from its cells and a large one from the
// values read once; both give the exact sums, before and after sorting.
TEST_F(SelectResultFrameTest, SmallAndLargeSelectionsSumAlike) {
    constexpr int kRows = 5000;
    std::vector<std::string> values;
    std::vector<Money> amounts;
    for (int r = 0; r < kRows; ++r) {
        // Whole grosze, and now and then parts of one.
        const Money amount = (r % 97 == 0 ? 12345 : (r * 7919) % 1000000 * 100) - 250000;
        amounts.push_back(amount);
        values.push_back(std::to_string(r + 1));
        values.push_back(MoneyToCanonicalText(amount));
    }
    TQueryRequest lists;
    lists.IdList = {"1", "2"};
    lists.CaptionList = {"Id", "Kwota"};
    lists.TypeList = {"3", "5"};
    lists.ValueList = values;
    Query.Result->ReadQueryLists(lists);
    Frame->IdField = 1;
    Frame->ShowSums = true;
    Frame->SortLocally = true;
    Frame->show();
    Frame->ShowResult();
    ASSERT_EQ(Frame->GetRowCount(), kRows);
    const auto expected = [&](const std::vector<int>& rows) {
        Money sum = 0;
        for (const int row : rows)
            sum +=
                amounts[static_cast<size_t>(Frame->GetRecord(row)->GetField(0).GetAsInteger() - 1)];
        return FormatCurrencyValue(sum, 2, true);
    };
    std::vector<int> all(kRows);
    std::iota(all.begin(), all.end(), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Frame->SelectIndex(97);
        EXPECT_EQ(SumText(2), expected({97}));
        Frame->SelectAll();
        EXPECT_EQ(SumText(2), expected(all));
        Frame->SelectIndex(3);
        EXPECT_EQ(SumText(2), expected({3}));
        Frame->SortByColumn(2);  // the values read move with their rows
    }
}

// A window that answers once per row (OnSumRows) gets the sums it gets
// answering cell by cell (OnSumRow, counts reset by OnSumColumn): here the
// first row met of each group counts, in every order of summing. Where a row
// lacks a summed cell, the frame skips that cell before OnSumRow is asked,
// which a per-row answer cannot follow: OnSumRows is then not asked at all.
TEST_F(SelectResultFrameTest, PerRowSumAnswersGiveThePerCellSums) {
    constexpr uint32_t kId = 1, kGroup = 2, kA = 3, kB = 4;
    std::map<std::u16string, int> counted;
    int rowsAsked = 0;
    auto perCell = [&] {
        Frame->OnSumRows = nullptr;
        Frame->OnSumColumn = [&](TSelectResultFrame&, uint32_t, bool&) { counted.clear(); };
        Frame->OnSumRow = [&](TSelectResultFrame&, const TSelectField& cell, bool& include) {
            include =
                counted[std::u16string(cell.Record()->FieldByColumn(kGroup).ValueString())]++ == 0;
        };
    };
    auto perRow = [&] {
        perCell();
        Frame->OnSumRows = [&](TSelectResultFrame& frame, const std::vector<int>& rows,
                               std::vector<char>& include) {
            ++rowsAsked;
            std::map<std::u16string, int> seen;
            for (size_t i = 0; i < rows.size(); ++i) {
                const TSelectRecord* record = frame.Rows[static_cast<size_t>(rows[i])];
                include[i] =
                    seen[std::u16string(record->FieldByColumn(kGroup).ValueString())]++ == 0 ? 1
                                                                                             : 0;
            }
        };
    };
    const std::vector<std::vector<std::vector<std::string>>> tables = {
        {{"1", "x", "1.10", "10"},
         {"2", "y", "2.20", "20"},
         {"3", "x", "4.40", "40"},
         {"4", "z", "8.80", "80"},
         {"5", "y", "16.16", "160"}},
        // The third row lacks its B cell: for B the next "x" row counts.
        {{"1", "x", "1.10", "10"},
         {"2", "y", "2.20", "20"},
         {"3", "x", "4.40"},
         {"4", "x", "8.80", "80"}},
    };
    Frame->ShowSums = true;
    Frame->SortLocally = true;
    Frame->SetMultiSelect(true);
    Frame->show();
    for (size_t t = 0; t < tables.size(); ++t) {
        ShowTable({kId, kGroup, kA, kB}, {3, 6, 5, 5}, {u"id", u"group", u"a", u"b"}, tables[t]);
        ASSERT_EQ(Frame->SumCells.size(), 2u);
        for (const bool descending : {false, true}) {
            for (const std::vector<int>& selection :
                 std::vector<std::vector<int>>{{0, 1, 2, 3}, {2, 3}, {}, {1}}) {
                SCOPED_TRACE("table " + std::to_string(t) + (descending ? " desc" : " asc") + ", " +
                             std::to_string(selection.size()) + " rows");
                Frame->SortByColumn(kId);
                if (Frame->SortAscending == descending)
                    Frame->SortByColumn(kId);
                ASSERT_EQ(Frame->SortAscending, !descending);
                perCell();
                Frame->ClearSelection();
                for (const int row : selection)
                    Frame->AddSelectedIndex(row);
                ASSERT_EQ(Frame->GetSelCount(), static_cast<int>(selection.size()));
                Frame->UpdateSums();
                const std::pair<std::string, std::string> expected = {SumText(kA), SumText(kB)};
                perRow();
                rowsAsked = 0;
                Frame->UpdateSums();
                EXPECT_EQ(std::make_pair(SumText(kA), SumText(kB)), expected);
                // With nothing selected there is no sum to ask about.
                EXPECT_EQ(rowsAsked, t == 0 && !selection.empty() ? 1 : 0);
            }
        }
    }
    // The first table, rows 1-4 ascending: x counts once (1.10), y, z.
    ShowTable({kId, kGroup, kA, kB}, {3, 6, 5, 5}, {u"id", u"group", u"a", u"b"}, tables[0]);
    perRow();
    Frame->SelectAll();
    EXPECT_EQ(SumText(kA), "12,10");
    EXPECT_EQ(SumText(kB), "110,00");
    Frame->OnSumRows = nullptr;
    Frame->OnSumRow = nullptr;
    Frame->OnSumColumn = nullptr;
}

TEST_F(SelectResultFrameTest, OnlyShownSummedColumnsGetACellAndNoRowsHideThePanel) {
    StoreProducts();
    Frame->IdField = kProductId;
    Frame->ShowSums = true;
    Frame->HiddenColumns.Include(kProductGrossPrice);
    Frame->show();
    ShowKind(Kind::kProducts);
    ASSERT_EQ(Frame->SumCells.size(), 1u);
    EXPECT_EQ(Frame->SumCells[0]->FieldId, kProductNetPrice);
    Frame->SummedColumns = {kProductGrossPrice};
    Frame->ShowResult();
    EXPECT_TRUE(Frame->SumCells.empty());

    ShowTable({1, 2}, {3, 5}, {u"id", u"amount"}, {});
    EXPECT_FALSE(Frame->SumPanel->isVisible());
    EXPECT_EQ(Frame->List->model()->columnCount(), 2);
    EXPECT_EQ(Frame->GetRowCount(), 0);
}

TEST_F(SelectResultFrameTest, EachSumStaysUnderItsColumnAfterScrollingResizingAndMoving) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({std::to_string(i), "Pozycja " + std::to_string(i), "10.5", "x", "2.25"});
    Frame->ShowSums = true;
    Frame->resize(500, 300);
    Frame->show();
    ShowTable({1, 2, 3, 4, 5}, {3, 6, 5, 6, 5}, {u"id", u"name", u"net", u"note", u"gross"}, rows);
    QHeaderView* header = Frame->List->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, 180);
    ASSERT_EQ(Frame->SumCells.size(), 2u);
    auto expectUnderColumns = [&](const char* step) {
        QApplication::processEvents();
        for (const auto& cell : Frame->SumCells) {
            const int column = ListColumn(cell->FieldId);
            const QPoint columnLeft = Frame->List->viewport()->mapTo(
                Frame.get(), QPoint(header->sectionViewportPosition(column), 0));
            const QPoint cellLeft = cell->Panel->mapTo(Frame.get(), QPoint(0, 0));
            EXPECT_EQ(cellLeft.x(), columnLeft.x()) << step << " field " << cell->FieldId;
            EXPECT_EQ(cell->Panel->width(), header->sectionSize(column)) << step;
        }
    };
    expectUnderColumns("shown");
    Frame->List->horizontalScrollBar()->setValue(230);
    ASSERT_GT(Frame->List->horizontalScrollBar()->value(), 0);
    expectUnderColumns("scrolled");
    header->resizeSection(1, 90);
    expectUnderColumns("resized");
    header->moveSection(2, 0);
    expectUnderColumns("moved");
}

TEST_F(SelectResultFrameTest, SelectionOperations) {
    StoreCustomers();
    ListCustomerAgain(2);
    Frame->IdField = kCustomerId;
    ShowKind(Kind::kCustomers);
    EXPECT_EQ(Frame->GetSelectedRecord(0), nullptr);
    EXPECT_EQ(Frame->GetSelectedId(0), 0u);

    Frame->SelectAll();
    EXPECT_EQ(Frame->GetSelCount(), 4);
    EXPECT_EQ(Frame->GetSelectedRecord(3), Frame->GetRecord(3));
    EXPECT_EQ(Frame->GetSelectedRecord(4), nullptr);
    Frame->ClearSelection();
    Frame->AddSelectedIndex(0);
    Frame->AddSelectedIndex(1);
    Frame->AddSelectedIndex(3);
    // Several selected: SelectIndex leaves exactly that row, current.
    Frame->SelectIndex(1);
    EXPECT_EQ(Frame->GetSelCount(), 1);
    EXPECT_TRUE(Frame->IsIndexSelected(1));
    EXPECT_EQ(Frame->List->currentIndex().row(), 1);
    // One selected: the selection and the focus move.
    Frame->SelectIndex(3);
    EXPECT_EQ(Frame->GetSelectedRecord(0), Frame->GetRecord(3));
    EXPECT_EQ(Frame->List->currentIndex().row(), 3);
    EXPECT_EQ(Frame->GetSelCount(), 1);
    // By id: the first row with it; by record.
    Frame->SelectId(2);
    EXPECT_TRUE(Frame->IsIndexSelected(1));
    EXPECT_EQ(Frame->GetSelCount(), 1);
    Frame->SelectRecord(Frame->GetRecord(0));
    EXPECT_EQ(Frame->GetSelCount(), 1);
    EXPECT_TRUE(Frame->IsIndexSelected(0));
    Frame->AddSelectedRecord(Frame->GetRecord(3));
    EXPECT_EQ(Frame->GetSelectedIndexes(), (std::vector<int>{0, 3}));
    Frame->SelectId(99);  // no such row: nothing changes
    EXPECT_EQ(Frame->GetSelCount(), 2);

    Frame->IdField = 0;
    Frame->SelectIndex(0);
    EXPECT_EQ(Frame->GetSelectedId(0), 0u);
}

TEST_F(SelectResultFrameTest, CsvOfAllOrTheSelectedRowsInTheChosenCodePage) {
    ShowTable({1, 2, 3, 4, 5}, {3, 6, 5, 8, 4}, {u"id", u"Miasto", u"Kwota", u"Data", u"Ilość"},
              {{"7", "Łódź", "1234.5", "2024-03-05", "0.00001"},
               {"8", "Kraków; \"Stare\"", "-0.1", "1899-12-30", "12"}});
    Frame->IdField = 1;  // not shown, written all the same
    TSelectResultFrameCsvSettings settings;
    settings.Separator = ';';
    settings.DecimalSeparator = ',';
    settings.DateFormat = "dd.mm.yyyy";
    settings.Charset = 11;  // CP1250
    std::vector<std::string> lines;
    Frame->WriteCsv(lines, settings);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "id;Miasto;Kwota;Data;Ilo\x9C\xE6");
    EXPECT_EQ(lines[1], "7;\xA3\xF3\x64\x9F;1234,5;05.03.2024;0,00001");
    EXPECT_EQ(lines[2], "8;\"Krak\xF3w; \"\"Stare\"\"\";-0,1;;12");

    // Chosen columns, selected rows only, UTF-8, no heading.
    settings.Columns = {2, 3};
    settings.SelectedOnly = true;
    settings.Charset = 12;
    settings.Heading = false;
    settings.DecimalSeparator = '.';
    lines.clear();
    Frame->SelectIndex(1);
    Frame->WriteCsv(lines, settings);
    EXPECT_EQ(lines, (std::vector<std::string>{"\"Kraków; \"\"Stare\"\"\";-0.1"}));

    // Nothing selected: only the heading.
    settings.Heading = true;
    Frame->ClearSelection();
    lines.clear();
    Frame->WriteCsv(lines, settings);
    EXPECT_EQ(lines, (std::vector<std::string>{"Miasto;Kwota"}));

    settings.Charset = 99;
    EXPECT_THROW(Frame->WriteCsv(lines, settings), std::invalid_argument);
}

// A text cell a spreadsheet would run as a formula gets the "'" the CSV
// exchange export puts before it; numbers, signed amounts and the heading
// are written as they are.
TEST_F(SelectResultFrameTest, CsvTextCellsThatLookLikeFormulasAreGuarded) {
    ShowTable({1, 2, 3}, {3, 6, 5}, {u"id", u"Nazwa", u"Kwota"},
              {{"1", "=HYPERLINK(\"http://x.example\",\"Klik\")", "-12.5"},
               {"2", "+48 600", "0"},
               {"3", "-Rabat", "1"},
               {"4", "@SUM(A1)", "2"},
               {"5", "'=1+1", "3"},
               {"6", "-12,50", "4"},
               {"7", "Firma = Zenit", "5"}});
    TSelectResultFrameCsvSettings settings;
    settings.Separator = ';';
    settings.DecimalSeparator = ',';
    settings.Charset = 12;
    std::vector<std::string> lines;
    Frame->WriteCsv(lines, settings);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "id;Nazwa;Kwota",
                         "1;\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Klik\"\")\";-12,5",
                         "2;'+48 600;0",
                         "3;'-Rabat;1",
                         "4;'@SUM(A1);2",
                         "5;''=1+1;3",
                         "6;-12,50;4",
                         "7;Firma = Zenit;5",
                     }));
}

TEST_F(SelectResultFrameTest, WidthRatiosAlignmentsAndShownColumns) {
    Frame->show();
    Frame->AutoAlign = true;
    ShowTable({1, 2, 3, 4}, {6, 5, 8, 10}, {u"a", u"b", u"c", u"d"},
              {{"x", "1", "2024-01-01", "y"}});
    std::vector<TAlignment> alignments;
    Frame->GetAlignments(alignments);
    EXPECT_EQ(alignments,
              (std::vector<TAlignment>{taLeftJustify, taRightJustify, taCenter, taLeftJustify}));
    EXPECT_EQ(Frame->List->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));

    QHeaderView* header = Frame->List->horizontalHeader();
    // A zero ratio: equal widths.
    Frame->SetWidthRatios({0.5, 0, 0.25, 0.25});
    Frame->ApplyWidthRatios();
    const int usable = Frame->UsableListWidth();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(header->sectionSize(c), usable / 4);
    // Stored ratios read back as they were applied.
    Frame->SetWidthRatios({0.4, 0.3, 0.2, 0.1});
    Frame->ApplyWidthRatios();
    std::vector<double> ratios;
    Frame->GetWidthRatios(ratios);
    ASSERT_EQ(ratios.size(), 4u);
    EXPECT_NEAR(ratios[0], 0.4, 1.0 / usable);
    EXPECT_NEAR(ratios[3], 0.1, 1.0 / usable);

    // Shown columns take effect at the next show.
    Frame->SetShownColumns({1, 3});
    EXPECT_EQ(Frame->List->model()->columnCount(), 4);
    Frame->ShowResult();
    EXPECT_EQ(Frame->ColumnFieldIds, (std::vector<uint32_t>{1, 3}));
}

TEST_F(SelectResultFrameTest, AResizeInStepsRescalesOnceFromTheFirstWidth) {
    Frame->resize(400, 300);
    Frame->show();
    ShowTable({1, 2}, {6, 6}, {u"a", u"b"}, {{"x", "y"}});
    ASSERT_TRUE(WaitUntil([&] { return !Frame->ResizePending; }));
    QHeaderView* header = Frame->List->horizontalHeader();
    header->resizeSection(0, 100);
    header->resizeSection(1, 50);
    Frame->resize(500, 300);
    Frame->resize(600, 300);
    Frame->resize(800, 300);
    EXPECT_TRUE(Frame->ResizePending);
    EXPECT_EQ(Frame->ResizeStartWidth, 400);
    EXPECT_EQ(header->sectionSize(0), 100);  // nothing yet
    ASSERT_TRUE(WaitUntil([&] { return !Frame->ResizePending; }));
    EXPECT_EQ(header->sectionSize(0), 200);
    EXPECT_EQ(header->sectionSize(1), 100);
}

TEST_F(SelectResultFrameTest, DoubleClickAndEnterOpenClickAndKeysReport) {
    StoreCustomers();
    Frame->IdField = kCustomerId;
    Frame->show();
    Frame->activateWindow();
    ShowKind(Kind::kCustomers);
    int opened = 0, clicks = 0, keys = 0, selections = 0, listChanges = 0;
    Frame->OnOpen = [&](TSelectResultFrame&) { ++opened; };
    Frame->OnClick = [&](QObject*, TSelectResultFrame&) { ++clicks; };
    Frame->OnKeyUp = [&](QObject*, int, Qt::KeyboardModifiers) { ++keys; };
    Frame->OnSelectionChanged = [&](TSelectResultFrame&) { ++selections; };
    Frame->OnListChanged = [&](TSelectResultFrame&) { ++listChanges; };
    Frame->Refilter();
    EXPECT_EQ(listChanges, 1);

    QWidget* viewport = Frame->List->viewport();
    const QRect row1 = Frame->List->visualRect(Frame->List->model()->index(1, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row1.center());
    ASSERT_TRUE(WaitUntil([&] { return clicks == 1; })) << clicks;
    EXPECT_EQ(Frame->GetSelectedId(0), 2u);
    EXPECT_GE(selections, 1);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row1.center());
    EXPECT_EQ(opened, 1);
    Frame->List->setFocus();
    QTest::keyClick(Frame->List, Qt::Key_Return);
    EXPECT_EQ(opened, 2);
    EXPECT_GE(keys, 1);
    // Nothing selected: no open.
    Frame->ClearSelection();
    QTest::keyClick(Frame->List, Qt::Key_Return);
    EXPECT_EQ(opened, 2);
}

// A keyboard user reaches the list by Tab and opens a row with Enter, also
// when the list has one row, where the arrows have nowhere to move.
TEST_F(SelectResultFrameTest, TabIntoTheListSelectsARowThatEnterOpens) {
    StoreCustomer({u"Jedyny klient", u"Rynek 1", "2001-02-03", 0});
    QWidget window;
    struct TGiveBack {
        TSelectResultFrame* frame;
        ~TGiveBack() { frame->setParent(nullptr); }
    } giveBack{Frame.get()};
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    Frame->setParent(&window);
    layout->addWidget(Frame.get());
    Frame->IdField = kCustomerId;
    ShowKind(Kind::kCustomers);
    ASSERT_EQ(Frame->GetRowCount(), 1);
    int opened = 0;
    Frame->OnOpen = [&](TSelectResultFrame&) { ++opened; };
    window.show();
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return before->hasFocus(); }));
    EXPECT_EQ(Frame->GetSelCount(), 0);

    // The arrows on the one row select nothing; Tab into the list does.
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(Frame->List->hasFocus());
    EXPECT_EQ(Frame->GetSelCount(), 1);
    EXPECT_EQ(Frame->GetSelectedId(0), 1u);
    QTest::keyClick(Frame->List, Qt::Key_Return);
    EXPECT_EQ(opened, 1);

    // Back by Shift+Tab: a selection already made stays as it is.
    Frame->ClearSelection();
    before->setFocus(Qt::OtherFocusReason);
    Frame->SelectIndex(0);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(Frame->GetSelCount(), 1);
    // A window that gives the list the focus itself keeps its choice.
    Frame->ClearSelection();
    before->setFocus(Qt::OtherFocusReason);
    Frame->List->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(Frame->GetSelCount(), 0);
    SaveScreenshot(&window, "select_result_frame_tab_selects");
}

TEST_F(SelectResultFrameTest, OwnerDrawnFrameWithSumsAndSearchBar) {
    StoreProducts();
    StoreProduct({u"Krzesło obrotowe ŁÓDŹ", u"31.01.11", "349.99", "430.49", 23});
    QWidget window;
    // The frame goes back to the fixture before the window goes.
    struct TGiveBack {
        TSelectResultFrame* frame;
        ~TGiveBack() { frame->setParent(nullptr); }
    } giveBack{Frame.get()};
    window.resize(760, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new TListSearchFrame(&window);
    Frame->setParent(&window);
    layout->addWidget(bar);
    layout->addWidget(Frame.get());
    Frame->SetSearchFrame(bar, true);
    Frame->IdField = kProductId;
    Frame->ShowSums = true;
    Frame->AutoAlign = true;
    Frame->SortLocally = true;
    int drawn = 0;
    Frame->SetDrawCellHandler([&](TSelectResultFrame&, const TSelectField& cell, const QString&,
                                  const QRect& rect, QStyle::State state, QPainter& painter,
                                  bool& drawText) {
        ++drawn;
        // Expensive products in red on a light background.
        const TSelectField net =
            cell ? cell.Record()->FieldByColumn(kProductNetPrice) : TSelectField();
        if (net && net.GetAsFloat() > 300 && !state.testFlag(QStyle::State_Selected)) {
            painter.fillRect(rect, QColor(255, 235, 235));
            painter.setPen(QColor(180, 0, 0));
        }
        drawText = true;
    });
    window.show();
    ShowKind(Kind::kProducts);
    Frame->SetWidthRatios({0.35, 0.12, 0.08, 0.08, 0.13, 0.08, 0.13, 0.03});
    Frame->ApplyWidthRatios();
    Frame->SelectIndex(0);
    Frame->AddSelectedIndex(2);
    QApplication::processEvents();
    const QString path = SaveScreenshot(&window, "result_frame_owner_drawn");
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(SumText(kProductNetPrice), "100,12");
    EXPECT_TRUE(QFile::exists(path));
    // The pixel in the middle of the expensive row is the hook's background.
    const QImage image = Frame->List->viewport()->grab().toImage();
    const QRect expensive = Frame->List->visualRect(Frame->List->model()->index(3, 0));
    EXPECT_EQ(QColor(image.pixel(expensive.right() - 3, expensive.center().y())),
              QColor(255, 235, 235));
}

}  // namespace
