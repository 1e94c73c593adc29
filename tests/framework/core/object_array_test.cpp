// The object array of the list views and the small application lists: growth
// in steps of 100 slots, pointer-identity lookups, which operations free and
// which only take out, and inserting at a position.

#include "framework/core/object_array.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

// Writes its name into a shared log when it is destroyed.
class TNamed : public TObject {
  public:
    TNamed(std::string name, std::vector<std::string>* log) : Name(std::move(name)), Log(log) {}
    ~TNamed() override { Log->push_back(Name); }
    std::string Name;
    std::vector<std::string>* Log;
};

class ObjectArrayTest : public ::testing::Test {
  protected:
    TNamed* Make(const std::string& name) { return new TNamed(name, &freed); }
    // The names in position order; "-" for a null slot.
    std::string Names() const {
        std::string out;
        for (int32_t i = 0; i < box.getCount(); ++i) {
            const auto* named = static_cast<TNamed*>(box.getPointer(i));
            out += named ? named->Name : "-";
        }
        return out;
    }
    // Fills the box with one object per letter.
    void Fill(const std::string& letters) {
        for (char c : letters)
            box.Add(Make(std::string(1, c)));
    }

    std::vector<std::string> freed;  // declared first: outlives the box
    TCommonContainer box;
};

TEST_F(ObjectArrayTest, ANewArrayIsEmptyOwningWithOneHundredSlots) {
    EXPECT_EQ(box.getCount(), 0);
    EXPECT_EQ(box.getPointer(0), nullptr);
    EXPECT_EQ(box.getCapacity(), 100);
    EXPECT_TRUE(box.OwnsObjects());
}

TEST_F(ObjectArrayTest, GrowsByOneHundredSlotsAndClearingReleasesTheArray) {
    TObject one;
    for (int i = 0; i < 100; ++i)
        box.Add(&one);
    EXPECT_EQ(box.getCapacity(), 100);
    box.Add(&one);
    EXPECT_EQ(box.getCapacity(), 200);
    EXPECT_EQ(box.getCount(), 101);
    for (int i = 0; i < 100; ++i)
        box.Add(&one);
    EXPECT_EQ(box.getCapacity(), 300);

    box.ClearPointers();
    EXPECT_EQ(box.getCapacity(), 0);
    EXPECT_EQ(box.getCount(), 0);
    box.Add(&one);
    EXPECT_EQ(box.getCapacity(), 100);
    box.ClearPointers();
}

TEST_F(ObjectArrayTest, LookupsByPositionAndIdentity) {
    Fill("ABC");
    TObject* b = box.getPointer(1);
    box.Add(b);  // duplicates are kept
    box.Add(nullptr);
    EXPECT_EQ(Names(), "ABCB-");
    EXPECT_EQ(box.getIndex(b), 1);
    EXPECT_EQ(box.getIndex(nullptr), 4);
    TNamed stranger("X", &freed);
    EXPECT_EQ(box.getIndex(&stranger), -1);
    EXPECT_EQ(box.getCount(), 5);
    EXPECT_EQ(box.getPointer(-1), nullptr);
    EXPECT_EQ(box.getPointer(5), nullptr);
    box.Remove(b, false);  // the duplicate goes without being freed twice
    EXPECT_EQ(Names(), "ACB-");
}

TEST_F(ObjectArrayTest, WhatFreesAndWhatOnlyTakesOut) {
    Fill("ABCD");
    TObject* a = box.getPointer(0);
    TObject* b = box.getPointer(1);
    TObject* c = box.getPointer(2);
    TObject* d = box.getPointer(3);

    EXPECT_TRUE(box.Remove(b, false));
    EXPECT_TRUE(box.Remove(c, false));
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(Names(), "AD");

    EXPECT_TRUE(box.Delete(a));
    EXPECT_EQ(freed, std::vector<std::string>{"A"});
    EXPECT_TRUE(box.Remove(d, true));
    EXPECT_EQ(freed, (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(box.getCount(), 0);
    EXPECT_EQ(box.getPointer(0), nullptr);  // the former last position

    EXPECT_FALSE(box.Remove(b, true));  // not held: nothing freed
    EXPECT_EQ(freed.size(), 2u);
    delete b;
    delete c;
}

TEST_F(ObjectArrayTest, DeleteByPosition) {
    Fill("ABC");
    for (int32_t position : {-1, 3, 100})
        EXPECT_FALSE(box.Delete(position)) << position;
    EXPECT_TRUE(freed.empty());

    EXPECT_TRUE(box.Delete(1));
    EXPECT_EQ(Names(), "AC");
    EXPECT_EQ(freed, std::vector<std::string>{"B"});
}

TEST_F(ObjectArrayTest, DeleteByPositionTakesOutTheFirstOccurrence) {
    Fill("AB");
    TObject* a = box.getPointer(0);
    TObject* b = box.getPointer(1);
    box.Add(a);
    EXPECT_TRUE(box.Delete(2));
    EXPECT_EQ(freed, std::vector<std::string>{"A"});
    EXPECT_EQ(box.getCount(), 2);
    EXPECT_EQ(box.getPointer(0), b);
    EXPECT_EQ(box.getPointer(1), a);  // freed, but still listed
    box.Remove(a, false);
}

TEST_F(ObjectArrayTest, InsertPutsTheObjectBeforeThePositionOrAppends) {
    struct Case {
        int32_t position;
        const char* after;
    };
    const Case cases[] = {
        {0, "XABC"}, {1, "AXBC"}, {2, "ABXC"}, {3, "ABCX"}, {7, "ABCX"}, {-1, "ABCX"},
    };
    for (const Case& c : cases) {
        Fill("ABC");
        box.Insert(Make("X"), c.position);
        EXPECT_EQ(Names(), c.after) << c.position;
        box.Clear();
    }
}

// The row bar adds the cell of a new column at the column's position and
// later deletes the cell at a deleted column's position: the cell that goes
// must be the one that stands there.
TEST_F(ObjectArrayTest, CellInsertedAtAColumnIsTheOneDeletedThere) {
    Fill("ABC");
    box.Insert(Make("N"), 1);
    EXPECT_EQ(static_cast<TNamed*>(box.getPointer(1))->Name, "N");
    EXPECT_TRUE(box.Delete(1));
    EXPECT_EQ(freed, std::vector<std::string>{"N"});
    EXPECT_EQ(Names(), "ABC");
}

TEST_F(ObjectArrayTest, InsertIntoAFullArrayGrowsIt) {
    TObject one;
    TObject other;
    for (int i = 0; i < 100; ++i)
        box.Add(&one);
    box.Insert(&other, 0);
    EXPECT_EQ(box.getCapacity(), 200);
    EXPECT_EQ(box.getCount(), 101);
    EXPECT_EQ(box.getPointer(0), &other);
    EXPECT_EQ(box.getPointer(100), &one);
    box.ClearPointers();
}

TEST_F(ObjectArrayTest, Swaps) {
    Fill("ABC");
    TObject* a = box.getPointer(0);
    TObject* c = box.getPointer(2);
    box.Swap(0, 2);
    EXPECT_EQ(Names(), "CBA");
    box.Swap(a, c);
    EXPECT_EQ(Names(), "ABC");

    TNamed stranger("X", &freed);
    box.Swap(-1, 0);
    box.Swap(0, 3);  // past the last object: nothing either
    box.Swap(a, &stranger);
    EXPECT_EQ(Names(), "ABC");
}

TEST_F(ObjectArrayTest, ClearFreesInPositionOrderSkippingNull) {
    Fill("AB");
    box.Add(nullptr);
    Fill("C");
    box.Clear();
    EXPECT_EQ(freed, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(box.getCount(), 0);
    EXPECT_EQ(box.getCapacity(), 0);
}

TEST_F(ObjectArrayTest, ClearPointersLeavesEveryObjectAlive) {
    TNamed a("A", &freed);
    TNamed b("B", &freed);
    box.Add(&a);
    box.Add(&b);
    box.ClearPointers();
    EXPECT_EQ(box.getCount(), 0);
    EXPECT_TRUE(freed.empty());
}

TEST(ObjectArrayLifetime, DestroyingTheArrayFreesItsObjects) {
    std::vector<std::string> freed;
    {
        TCommonContainer box;
        box.Add(new TNamed("A", &freed));
        box.Add(new TNamed("B", &freed));
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"A", "B"}));
}

// A descendant's override takes effect inside the other operations.
TEST(ObjectArrayLifetime, OperationsCallEachOtherThroughTheirSlots) {
    class TCounting : public TCommonContainer {
      public:
        bool Remove(TObject* object, bool free) override {
            ++removes;
            return TCommonContainer::Remove(object, free);
        }
        int removes = 0;
    };
    TCounting box;
    box.Add(new TObject);
    box.Add(new TObject);
    EXPECT_TRUE(box.Delete(0));
    EXPECT_TRUE(box.Delete(box.getPointer(0)));
    EXPECT_EQ(box.removes, 2);
    EXPECT_EQ(box.getCount(), 0);
}

}  // namespace

// Only a descendant that reads and writes its collection can be built.
static_assert(std::is_abstract_v<StreamedContainer>);
static_assert(std::is_base_of_v<TCommonContainer, StreamedContainer>);
