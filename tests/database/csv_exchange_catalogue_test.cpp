// The fifteen tables of the CSV exchange: stores, queries, flags, the columns
// each offers and the columns chosen at start, and the column operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_server_fixture.h"
#include "database/csv_exchange_catalogue.h"
#include "query_table.h"

namespace csv_exchange_catalogue_test {

using Dataexchange::CsvExchangeUtility;
using Dataexchange::TCsvExchangeItem;
using Ids = std::vector<uint32_t>;

// The offered columns that are chosen, in offered order: what the exchange
// window shows selected, and so what reaches a file or a request.
Ids Selected(const TCsvExchangeItem& item) {
    // Walks the offered ids rather than ChosenColumns(), so the result keeps the offered order and
    // a chosen id that the table does not offer drops out.
    Ids ids;
    for (uint32_t id : item.ExportableColumns.Values()) {
        if (item.HasColumn(id))
            ids.push_back(id);
    }
    return ids;
}

TEST(CsvExchangeCatalogue, FifteenTablesInOrder) {
    struct Row {
        int32_t store;
        int32_t kind;
        bool importable;
        Ids selected;
    };
    const Ids sale = {93, 94, 99, 182, 126, 153, 154, 155};
    // Appended at the end because the comparison is by order as well as by content: kind 36 offers
    // 713, 740 and 741 last.
    Ids rr = sale;
    rr.insert(rr.end(), {713, 740, 741});
    // Rows are matched by position. The store alone does not tell tables apart: store 15 appears
    // four times, with kinds 32, 33, 35 and 34 in that order. Only the first two tables can be
    // imported.
    const std::vector<Row> rows = {
        {2, 4, true, {422, 424, 423, 432, 429, 433, 434, 435, 437, 425, 426, 427, 428, 438}},
        {3, 5, true, {462, 463, 464, 465, 466, 468, 467}},
        {15, 32, false, sale},
        {15, 33, false, sale},
        {32, 36, false, rr},
        {22, 37, false, {93, 94, 99, 182, 126, 155}},
        {19, 38, false, {93, 94, 99, 126, 155}},
        {15, 35, false, sale},
        {45, 39, false, {93, 94, 99, 182, 642, 126, 153, 154, 155}},
        {31, 40, false, {93, 94, 99, 642, 126, 672, 673}},
        {15, 34, false, sale},
        {25, 41, false, {93, 94, 99, 182, 153, 154, 155}},
        {39, 48, false, {93, 94, 783, 764, 762, 766, 786, 784, 785}},
        {39, 49, false, {93, 94, 783, 764, 762, 766, 786, 784, 785}},
        {38, 50, false, {94, 783, 764, 804, 762, 803, 766, 786, 784, 785, 806, 802}},
    };
    // An assertion, not an expectation: the loop below uses the row index to fetch items, so the
    // counts must agree first.
    ASSERT_EQ(CsvExchangeUtility()->Count(), static_cast<int32_t>(rows.size()));
    // Both calls must give the same instance. A change made to it by one test would be seen by the
    // next, so the tests here only read it.
    EXPECT_EQ(CsvExchangeUtility(), CsvExchangeUtility());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        const TCsvExchangeItem& item = *CsvExchangeUtility()->GetItem(static_cast<int32_t>(i));
        EXPECT_EQ(item.Owner, CsvExchangeUtility());
        EXPECT_EQ(item.StoreId, rows[i].store);
        EXPECT_EQ(item.QueryKind, rows[i].kind);
        EXPECT_EQ(item.Importable, rows[i].importable);
        EXPECT_TRUE(item.Exportable);
        EXPECT_EQ(Selected(item), rows[i].selected);
    }
    // Customers and products start with every column, ascending; the
    // document lists with the shared default set, foreign ids included.
    EXPECT_EQ(CsvExchangeUtility()->GetItem(0)->ChosenColumns(),
              (Ids{422, 423, 424, 425, 426, 427, 428, 429, 432, 433, 434, 435, 437, 438}));
    EXPECT_EQ(CsvExchangeUtility()->GetItem(1)->ChosenColumns(),
              (Ids{462, 463, 464, 465, 466, 467, 468}));
    // Twelve ids are chosen but kind 38 offers just five of them (93, 94, 99, 126, 155). The other
    // seven, such as 153 and 642, stay chosen and are not shown selected.
    EXPECT_EQ(CsvExchangeUtility()->GetItem(6)->ChosenColumns(),
              (Ids{93, 94, 99, 126, 153, 154, 155, 182, 642, 713, 740, 741}));
    // 93 is chosen here yet missing from the last row above, since this table does not offer it.
    EXPECT_EQ(CsvExchangeUtility()->GetItem(14)->ChosenColumns(),
              (Ids{93, 94, 762, 764, 766, 783, 784, 785, 786, 802, 803, 804, 806}));
}

TEST(CsvExchangeCatalogue, DocumentColumnsByKind) {
    using Dataexchange::DocumentCsvColumns;
    const Ids vat = {93,  94,  99,  138, 182, 156, 104, 96,  123, 124, 125, 126, 127, 128, 213, 214,
                     464, 463, 465, 466, 467, 468, 215, 216, 217, 153, 154, 155, 100, 165, 164};
    // Order counts here too. Kinds 32 and 33 share one list; kind 34 is that list without 138, and
    // kind 35 is that list without 96, 165 and 164.
    const std::vector<std::pair<int32_t, Ids>> cases = {
        {32, vat},
        {33, vat},
        {34, {93,  94,  99,  182, 156, 104, 96,  123, 124, 125, 126, 127, 128, 213, 214,
              464, 463, 465, 466, 467, 468, 215, 216, 217, 153, 154, 155, 100, 165, 164}},
        {35, {93,  94,  99,  138, 182, 156, 104, 123, 124, 125, 126, 127, 128, 213,
              214, 464, 463, 465, 466, 467, 468, 215, 216, 217, 153, 154, 155, 100}},
        {36, {93,  94,  99,  182, 96,  123, 124, 125, 126, 127, 128, 129,
              130, 141, 142, 143, 213, 214, 464, 463, 465, 466, 467, 468,
              215, 216, 217, 153, 154, 155, 100, 165, 164, 713, 740, 741}},
        {37, {93,  94,  99,  182, 156, 104, 96,  123, 124, 125, 126, 127, 128,
              213, 214, 464, 463, 465, 565, 566, 468, 155, 100, 165, 164}},
        {38, {93,  94,  99,  156, 104, 96,  123, 124, 125, 126, 127,
              128, 213, 214, 464, 465, 455, 456, 155, 100, 165, 164}},
        {39, {93,  94,  99,  138, 182,  642, 156, 104, 123, 124, 125, 126, 127,
              128, 213, 214, 464, 1123, 215, 216, 217, 153, 154, 155, 100}},
    };
    for (const auto& [kind, ids] : cases)
        EXPECT_EQ(DocumentCsvColumns(kind).Values(), ids) << kind;
    EXPECT_EQ(Dataexchange::PaymentDocumentCsvColumns(48).Values(),
              (Ids{93, 94, 783, 764, 762, 766, 786, 784, 785}));
}

TEST(CsvExchangeCatalogue, ColumnOperations) {
    // A utility of its own, so the changes below do not reach the shared catalogue.
    Dataexchange::TCsvExchangeUtility utility;
    TCsvExchangeItem& item = *utility.AddItem(2);
    EXPECT_TRUE(item.IsEmpty());
    // The second 424 is ignored and the order of first adding is kept.
    item.ExportableColumns.Add(422).Add(424).Add(423).Add(424);
    EXPECT_EQ(item.ExportableColumns.Values(), (Ids{422, 424, 423}));
    // Choosing everything yields ascending ids, not the offered order 422, 424, 423.
    item.SelectAllColumns();
    EXPECT_EQ(item.ChosenColumns(), (Ids{422, 423, 424}));
    // 422 is chosen already and is not repeated. 93 is not among the offered columns but is
    // accepted all the same, and goes to the end instead of being sorted in.
    item.AddColumn(422);
    item.AddColumn(93);
    EXPECT_EQ(item.ChosenColumns(), (Ids{422, 423, 424, 93}));
    TColsRange set;
    // Id n is bit n % 8 of byte n / 8: 642 is bit 2 of byte 80, 93 is bit 5 of byte 11, and 4096
    // is bit 0 of byte 512.
    set.Bits[642 / 8] |= 1u << (642 % 8);
    set.Bits[93 / 8] |= 1u << (93 % 8);
    set.Bits[4096 / 8] |= 1u;
    // Merging a set keeps what is chosen and appends the new ids in ascending order; 93 is there
    // already, so just 642 and 4096 are added.
    item.AddColumns(set);
    EXPECT_EQ(item.ChosenColumns(), (Ids{422, 423, 424, 93, 642, 4096}));
    EXPECT_TRUE(item.HasColumn(642));
    item.ClearColumns();
    EXPECT_TRUE(item.IsEmpty());
    // The conditions come back as the same texts in the same order.
    item.SetConditions({"2024-01-01", "2024-12-31", "0"});
    EXPECT_EQ(item.Conditions(), (std::vector<std::string>{"2024-01-01", "2024-12-31", "0"}));
}

// Unlike the tests above, these run queries, so they need the server fixture.
class CsvExchangeCatalogueQueries : public AppServerTest {};

TEST_F(CsvExchangeCatalogueQueries, CustomersAndProductsOfferColumnsOfTheirLists) {
    for (int32_t index : {0, 1}) {
        const TCsvExchangeItem& item = *CsvExchangeUtility()->GetItem(index);
        const TQueryTable table = RunQueryTable(item.QueryKind);
        // The check goes one way: the query may return more columns than are offered, but an
        // offered id it lacks would appear in no exported line. The table holds its ids as text,
        // hence the conversion.
        for (uint32_t id : item.ExportableColumns.Values()) {
            EXPECT_NE(std::find(table.Ids.begin(), table.Ids.end(), std::to_string(id)),
                      table.Ids.end())
                << "kind " << item.QueryKind << " lacks " << id;
        }
    }
}

}  // namespace csv_exchange_catalogue_test
