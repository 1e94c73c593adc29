#include "framework/storage/indexes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Dbstorage::GrownIndexSize;
using Dbstorage::TMultiIndex;
using Dbstorage::TSimpleIndex;

struct Obj {
    int tag;
};

TEST(IndexGrowth, GrowsInWholeStepsOfAThousandFromTheCurrentSize) {
    struct Case {
        size_t size;
        uint32_t value;
        size_t grown;
    };
    const Case cases[] = {
        {0, 0, 1000},
        {0, 999, 1000},
        {0, 1000, 2000},
        {1000, 999, 1000},
        {1000, 1000, 2000},
        {0, 123456, 124000},
        {43, 42, 43},
        {43, 43, 1043},
        {43, 5042, 5043},
        {43, 5043, 6043},
        {0, UINT32_MAX, 4294968000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " for " << c.value);
        EXPECT_EQ(GrownIndexSize(c.size, c.value), c.grown);
    }
}

TEST(SimpleIndex, SetGetRemoveAndGrowth) {
    TSimpleIndex<Obj> index;
    Obj a{1}, b{2}, c{3};
    EXPECT_EQ(index.Get(0), nullptr);
    EXPECT_EQ(index.Get(UINT32_MAX), nullptr);
    EXPECT_EQ(index.Size(), 0u);

    index.Set(0, &a);
    EXPECT_EQ(index.Size(), 1000u);
    index.Set(999, &b);
    EXPECT_EQ(index.Size(), 1000u);
    index.Set(1000, &c);
    EXPECT_EQ(index.Size(), 2000u);
    EXPECT_EQ(index.Get(0), &a);
    EXPECT_EQ(index.Get(999), &b);
    EXPECT_EQ(index.Get(1000), &c);
    EXPECT_EQ(index.Get(500), nullptr);

    index.Remove(999);
    EXPECT_EQ(index.Get(999), nullptr);
    EXPECT_EQ(index.Get(1000), &c);
    index.Remove(50000);  // beyond the table: no growth, no change
    EXPECT_EQ(index.Size(), 2000u);
}

TEST(SimpleIndex, ResizeKeepsOrDropsAndClearEmpties) {
    TSimpleIndex<Obj> index;
    Obj a{1}, b{2};
    index.Resize(43);  // as a block read sets it: highest id + 1
    EXPECT_EQ(index.Size(), 43u);
    index.Set(42, &a);
    EXPECT_EQ(index.Size(), 43u);
    index.Set(43, &b);
    EXPECT_EQ(index.Size(), 1043u);

    index.Resize(43);
    EXPECT_EQ(index.Get(42), &a);
    EXPECT_EQ(index.Get(43), nullptr);
    index.Resize(100);  // the slot dropped before comes back empty
    EXPECT_EQ(index.Get(43), nullptr);

    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Get(42), nullptr);
}

std::vector<int> TagsOf(const TMultiIndex<Obj>& index, uint32_t value) {
    std::vector<int> tags;
    for (uint32_t i = 0; i < index.Count(value); ++i)
        tags.push_back(index.Get(value, i)->tag);
    return tags;
}

TEST(MultiIndex, KeepsFilingOrderPerValue) {
    TMultiIndex<Obj> index(842);
    Obj a{1}, b{2}, c{3}, d{4};
    EXPECT_EQ(index.FieldId(), 842u);
    EXPECT_EQ(index.Count(7), 0u);
    EXPECT_EQ(index.Get(7, 0), nullptr);

    index.Add(7, &a);
    index.Add(7, &b);
    index.Add(7, &c);
    index.Add(1500, &d);
    EXPECT_EQ(index.Size(), 2000u);
    EXPECT_EQ(TagsOf(index, 7), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(TagsOf(index, 1500), (std::vector<int>{4}));
    EXPECT_EQ(index.Get(7, 3), nullptr);
    EXPECT_EQ(index.Count(8), 0u);

    index.Remove(7, &b);
    EXPECT_EQ(TagsOf(index, 7), (std::vector<int>{1, 3}));
    index.RemoveAt(7, 0);
    EXPECT_EQ(TagsOf(index, 7), (std::vector<int>{3}));
    index.RemoveAt(7, 5);  // past the list's end
    EXPECT_EQ(TagsOf(index, 7), (std::vector<int>{3}));
}

TEST(MultiIndex, RemoveTakesOutEveryEntryOfTheObject) {
    TMultiIndex<Obj> index(1);
    Obj a{1}, b{2};
    for (Obj* o : {&a, &a, &b, &a, &b, &a})
        index.Add(3, o);
    index.Remove(3, &a);
    EXPECT_EQ(TagsOf(index, 3), (std::vector<int>{2, 2}));
    index.Remove(3, &a);  // no entry left: unchanged
    EXPECT_EQ(TagsOf(index, 3), (std::vector<int>{2, 2}));
}

TEST(MultiIndex, DropResizeAndClearOnlyTouchWhatExists) {
    TMultiIndex<Obj> index(1);
    Obj a{1}, b{2};
    index.Add(5, &a);
    index.Add(900, &b);

    index.Drop(5000);  // beyond the table
    index.Drop(6);     // no list
    index.Remove(6, &a);
    index.RemoveAt(5000, 0);
    EXPECT_EQ(index.Size(), 1000u);
    EXPECT_EQ(TagsOf(index, 5), (std::vector<int>{1}));

    index.Drop(5);
    EXPECT_EQ(index.Count(5), 0u);
    index.Add(5, &b);  // a dropped value gets a fresh list
    EXPECT_EQ(TagsOf(index, 5), (std::vector<int>{2}));

    index.Resize(900);
    EXPECT_EQ(index.Count(900), 0u);
    EXPECT_EQ(TagsOf(index, 5), (std::vector<int>{2}));

    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Count(5), 0u);
    EXPECT_EQ(index.FieldId(), 1u);
}

}  // namespace

namespace {

// A damaged file can put any number in a link field: a value far beyond
// what the filed objects justify is kept apart instead of growing the table
// up to it, and behaves as any other value.
TEST(MultiIndex, AHugeValueIsFiledWithoutATableUpToIt) {
    TMultiIndex<Obj> index(1);
    Obj a{1}, b{2}, c{3};
    index.Add(5, &a);
    index.Add(0xFFFFFFF0u, &b);
    index.Add(0xFFFFFFF0u, &c);
    index.Add(2'000'000, &a);
    EXPECT_LT(index.Size(), 2'000'000u);
    EXPECT_EQ(TagsOf(index, 0xFFFFFFF0u), (std::vector<int>{2, 3}));
    EXPECT_EQ(TagsOf(index, 2'000'000), (std::vector<int>{1}));
    EXPECT_EQ(index.Count(0xFFFFFFF1u), 0u);

    index.Remove(0xFFFFFFF0u, &b);
    EXPECT_EQ(TagsOf(index, 0xFFFFFFF0u), (std::vector<int>{3}));
    index.RemoveAt(0xFFFFFFF0u, 0);
    EXPECT_EQ(index.Count(0xFFFFFFF0u), 0u);

    // A table grown past a value kept apart takes its list over, in order.
    index.Add(2'000'000, &c);
    index.Resize(2'000'001);
    EXPECT_EQ(index.Size(), 2'000'001u);
    EXPECT_EQ(TagsOf(index, 2'000'000), (std::vector<int>{1, 3}));
    EXPECT_EQ(TagsOf(index, 5), (std::vector<int>{1}));

    index.Add(0xFFFFFFF0u, &b);
    index.Resize(10);  // drops what lies beyond, apart or not
    EXPECT_EQ(index.Count(0xFFFFFFF0u), 0u);
    EXPECT_EQ(index.Count(2'000'000), 0u);
    EXPECT_EQ(TagsOf(index, 5), (std::vector<int>{1}));
    index.Add(0xFFFFFFF0u, &b);
    index.Drop(0xFFFFFFF0u);
    EXPECT_EQ(index.Count(0xFFFFFFF0u), 0u);
    index.Add(0xFFFFFFF0u, &b);
    index.Clear();
    EXPECT_EQ(index.Count(0xFFFFFFF0u), 0u);
}

// The same for an id index: a store header of a damaged file can claim any
// highest id, and a record any id up to it.
TEST(SimpleIndex, AHugeValueIsFiledWithoutATableUpToIt) {
    TSimpleIndex<Obj> index;
    Obj a{1}, b{2}, c{3};
    index.Set(1, &a);
    index.Set(50'331'648, &b);
    index.Set(0xFFFFFFF0u, &c);
    EXPECT_LE(index.Size(), 1000u);
    EXPECT_EQ(index.Get(1), &a);
    EXPECT_EQ(index.Get(50'331'648), &b);
    EXPECT_EQ(index.Get(0xFFFFFFF0u), &c);
    EXPECT_EQ(index.Get(50'331'649), nullptr);
    index.Remove(0xFFFFFFF0u);
    EXPECT_EQ(index.Get(0xFFFFFFF0u), nullptr);

    // Values below 65,536 always have a slot; beyond, the table grows while
    // a quarter of it is used.
    index.Set(65'535, &c);
    EXPECT_EQ(index.Size(), 66'000u);
    for (uint32_t id = 2; id < 20'000; ++id)
        index.Set(id, &a);
    index.Set(79'000, &c);
    EXPECT_EQ(index.Size(), 79'000u + 1000u);
    EXPECT_EQ(index.Get(79'000), &c);

    // A table grown past a value kept apart takes it over.
    index.Resize(50'331'649);
    EXPECT_EQ(index.Get(50'331'648), &b);
    index.Set(0xFFFFFFF0u, &c);
    index.Resize(10);  // drops what lies beyond, apart or not
    EXPECT_EQ(index.Get(50'331'648), nullptr);
    EXPECT_EQ(index.Get(0xFFFFFFF0u), nullptr);
    EXPECT_EQ(index.Get(1), &a);
    index.Set(0xFFFFFFF0u, &c);
    index.Clear();
    EXPECT_EQ(index.Get(0xFFFFFFF0u), nullptr);
    EXPECT_EQ(index.Size(), 0u);
}

}  // namespace

namespace {

// Everything an index answers about the values: its size, then each value's
// list of tags.
std::vector<std::vector<int>> Contents(const TMultiIndex<Obj>& index,
                                       const std::vector<uint32_t>& values) {
    std::vector<std::vector<int>> contents{{static_cast<int>(index.Size())}};
    for (uint32_t value : values)
        contents.push_back(TagsOf(index, value));
    return contents;
}

// A load files its pairs in bulk: the index then answers exactly what adding
// them one by one answers, before and after the changes a database makes
// later (lines added to and taken out of a document, a document dropped).
TEST(MultiIndex, BulkFilingAnswersAsFilingOneByOne) {
    std::vector<Obj> objects(400'000);
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i].tag = static_cast<int>(i);
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;  // value, object
    // Five lines per document, the documents' lines interleaved.
    Pairs documents;
    for (uint32_t line = 0; line < 5; ++line) {
        for (uint32_t document = 1; document <= 300; ++document)
            documents.emplace_back(document, document * 5 + line);
    }
    // Enough pairs that a value first kept apart later gets a slot.
    Pairs laterInReach{{1'100'000, 1}, {1'100'000, 2}, {3, 3}};
    for (uint32_t i = 0; i < 280'000; ++i)
        laterInReach.emplace_back(i % 70'000, i + 4);
    laterInReach.emplace_back(1'100'000, 7);
    struct Case {
        const char* what;
        Pairs pairs;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"one value, one object", {{7, 1}}},
        {"value 0 and the ends of a step", {{0, 1}, {999, 2}, {1000, 3}, {0, 4}, {1999, 5}}},
        {"one object twice and others between", {{4, 1}, {4, 2}, {4, 1}, {9, 1}, {4, 1}}},
        {"documents' lines interleaved", documents},
        {"huge values kept apart",
         {{5, 1}, {0xFFFFFFF0u, 2}, {2'000'000, 3}, {0xFFFFFFF0u, 4}, {6, 5}}},
        {"a value kept apart and later in reach", laterInReach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMultiIndex<Obj> oneByOne(1);
        TMultiIndex<Obj> bulk(1);
        bulk.BeginBulk(c.pairs.size());
        std::vector<uint32_t> values{0, 1, 2, 999, 1000, 70'000, 1'100'000, 0xFFFFFFF1u};
        for (const auto& [value, object] : c.pairs) {
            oneByOne.Add(value, &objects[object]);
            bulk.Add(value, &objects[object]);
            if (values.size() < 2000)
                values.push_back(value);
        }
        bulk.EndBulk();
        ASSERT_EQ(Contents(bulk, values), Contents(oneByOne, values));

        // Later changes, the same on both.
        std::vector<std::function<void(TMultiIndex<Obj>&)>> changes;
        for (const auto& [value, object] : c.pairs) {
            if (changes.size() >= 12)
                break;
            const uint32_t v = value;
            Obj* o = &objects[object];
            switch (changes.size() % 4) {
                case 0:
                    changes.push_back([v](TMultiIndex<Obj>& index) { index.RemoveAt(v, 0); });
                    break;
                case 1:
                    changes.push_back([v, &objects](TMultiIndex<Obj>& index) {
                        index.Add(v, &objects[399'999]);
                    });
                    break;
                case 2:
                    changes.push_back([v, o](TMultiIndex<Obj>& index) { index.Remove(v, o); });
                    break;
                default:
                    changes.push_back([v](TMultiIndex<Obj>& index) { index.Drop(v); });
                    break;
            }
        }
        changes.push_back([](TMultiIndex<Obj>& index) { index.RemoveAt(1, 7); });
        changes.push_back([&objects](TMultiIndex<Obj>& index) { index.Add(2, &objects[5]); });
        changes.push_back([](TMultiIndex<Obj>& index) { index.Resize(1500); });
        changes.push_back([&objects](TMultiIndex<Obj>& index) { index.Add(1, &objects[6]); });
        for (size_t i = 0; i < changes.size(); ++i) {
            SCOPED_TRACE("change " + std::to_string(i));
            changes[i](oneByOne);
            changes[i](bulk);
            ASSERT_EQ(Contents(bulk, values), Contents(oneByOne, values));
        }
        bulk.Clear();
        EXPECT_EQ(Contents(bulk, values), Contents(TMultiIndex<Obj>(1), values));
    }
}

// A bulk filing is ended by any question or change, and later Adds file one
// by one; an index that already holds something files one by one from the
// start; Clear ends a bulk filing with nothing filed.
TEST(MultiIndex, BulkFilingEndsWhereverTheIndexIsAskedOrChanged) {
    Obj a{1}, b{2}, c{3};
    const std::vector<uint32_t> values{5, 6, 7};
    TMultiIndex<Obj> reference(1);
    for (auto [value, object] : {std::pair{5u, &a}, {6u, &b}, {5u, &c}, {7u, &a}})
        reference.Add(value, object);

    TMultiIndex<Obj> asked(1);
    asked.BeginBulk(4);
    asked.Add(5, &a);
    asked.Add(6, &b);
    EXPECT_EQ(asked.Count(5), 1u);  // files what was noted
    asked.Add(5, &c);
    asked.Add(7, &a);
    EXPECT_EQ(Contents(asked, values), Contents(reference, values));
    asked.EndBulk();  // nothing left to file
    EXPECT_EQ(Contents(asked, values), Contents(reference, values));

    TMultiIndex<Obj> holding(1);
    holding.Add(5, &a);
    holding.BeginBulk(3);
    holding.Add(6, &b);
    EXPECT_EQ(holding.Count(6), 1u);
    holding.Add(5, &c);
    holding.Add(7, &a);
    holding.EndBulk();
    EXPECT_EQ(Contents(holding, values), Contents(reference, values));

    TMultiIndex<Obj> cleared(1);
    cleared.BeginBulk(2);
    cleared.Add(5, &a);
    cleared.Clear();
    cleared.EndBulk();
    EXPECT_EQ(cleared.Count(5), 0u);
    EXPECT_EQ(cleared.Size(), 0u);
    cleared.BeginBulk(1);  // emptied: a new bulk filing starts
    cleared.Add(6, &b);
    cleared.Remove(6, &a);  // a change files first
    EXPECT_EQ(TagsOf(cleared, 6), (std::vector<int>{2}));
}

}  // namespace
