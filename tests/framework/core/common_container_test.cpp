/*
 * Checks how the pointer container orders, owns and destroys its items, and how its iterators
 * behave at the ends and on assignment. Most tests start from a fixture holding A, B, C and D,
 * change the order, and compare the joined names. Each destroyed item writes its name to a log,
 * which tells removal from destruction. A container owns its items unless told otherwise, so tests
 * that share pointers switch ownership off.
 */
#include "framework/core/common_container.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the order in which items are destroyed.
struct Item {
    Item(std::string n, std::vector<std::string>* log) : name(std::move(n)), destroyed(log) {}
    // Items made with a null log are destroyed silently; a log that is given must outlive its
    // items.
    virtual ~Item() {
        if (destroyed)
            destroyed->push_back(name);
    }
    std::string name;
    std::vector<std::string>* destroyed;
};

// Dereferences every slot, so it must not be called while the container holds a null.
std::string Names(CommonContainer<Item>& c) {
    std::string s;
    for (int32_t i = 0; i < c.Count(); ++i)
        s += c.Items[static_cast<size_t>(i)]->name;
    return s;
}

class ContainerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* n : {"A", "B", "C", "D"}) {
            items.push_back(new Item(n, &log));
            c.Add(items.back());
        }
    }
    // Declared before the container because members are destroyed in reverse order: the items that
    // the container destroys still write to this log.
    std::vector<std::string> log;
    // Plain pointers for lookups only; an entry dangles once the container has destroyed its item.
    std::vector<Item*> items;
    CommonContainer<Item> c;
};

TEST_F(ContainerTest, IndexOfFindsTheFirstPositionOfThePointer) {
    CommonContainer<Item> empty;
    EXPECT_EQ(empty.IndexOf(items[0]), -1);

    CommonContainer<Item> twice;
    // Each pointer is added twice and belongs to a unique_ptr, so an owning container would
    // destroy it more than once.
    twice.SetOwnsItems(false);
    auto x = std::make_unique<Item>("X", nullptr);
    auto y = std::make_unique<Item>("Y", nullptr);
    EXPECT_EQ(twice.Add(y.get()), 0);
    EXPECT_EQ(twice.Add(x.get()), 1);
    twice.Add(y.get());
    twice.Add(x.get());
    EXPECT_EQ(twice.IndexOf(x.get()), 1);
    EXPECT_EQ(twice.Find(x.get()), 1);
    // Only the first match goes: Y X Y X becomes Y Y X.
    EXPECT_TRUE(twice.Delete(x.get()));
    EXPECT_EQ(Names(twice), "YYX");
}

TEST_F(ContainerTest, InsertBeyondTheEndAppends) {
    Item* e = new Item("E", &log);
    Item* f = new Item("F", &log);
    Item* g = new Item("G", &log);
    c.Insert(e, 4);
    // Converts to the largest uint32_t, which is past the end and therefore appends.
    c.Insert(f, static_cast<uint32_t>(-1));
    c.Insert(g, 1);
    EXPECT_EQ(Names(c), "AGBCDEF");
}

TEST_F(ContainerTest, DeleteDestroysOnlyWhenOwningRemoveNever) {
    EXPECT_FALSE(c.Delete(4u));
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(c.Remove(items[0]));
    EXPECT_TRUE(log.empty());
    // The unsigned suffix selects the index overload, since a plain 0 could also convert to a null
    // pointer.
    EXPECT_TRUE(c.Delete(0u));  // B
    EXPECT_EQ(log, std::vector<std::string>{"B"});

    c.SetOwnsItems(false);
    EXPECT_TRUE(c.Delete(items[2]));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(Names(c), "D");
    EXPECT_FALSE(c.Remove(7u));
    // A was removed and C was deleted while ownership was off, so both are still alive and must be
    // freed by hand. Ownership then goes back on so that the container destroys D.
    delete items[0];
    delete items[2];
    c.SetOwnsItems(true);
}

// The target is the item's final index: moving A to 2 turns ABCD into BCAD. An index past the end
// means the last place, and moving an item to where it already stands still succeeds.
TEST_F(ContainerTest, MoveRotatesToTheClampedTarget) {
    EXPECT_TRUE(c.Move(items[0], 2));
    EXPECT_EQ(Names(c), "BCAD");
    EXPECT_TRUE(c.Move(items[3], 0));
    EXPECT_EQ(Names(c), "DBCA");
    EXPECT_TRUE(c.Move(items[1], 100));
    EXPECT_EQ(Names(c), "DCAB");
    EXPECT_TRUE(c.Move(items[2], 1));
    EXPECT_EQ(Names(c), "DCAB");
    auto owned = std::make_unique<Item>("Z", nullptr);
    Item* stranger = owned.get();
    EXPECT_FALSE(c.Move(stranger, 0));
}

TEST_F(ContainerTest, MoveIndexLandsBeforeTheItemThatStoodAtTo) {
    EXPECT_FALSE(c.MoveIndex(1, 1));
    // A lands before C, which stood at 2, so it ends at index 1; Move with the same numbers would
    // put it at index 2.
    EXPECT_TRUE(c.MoveIndex(0, 2));
    EXPECT_EQ(Names(c), "BACD");
}

TEST_F(ContainerTest, MoveItemBeforeAnchor) {
    // Taking A out first shifts C down by one, so a forward move has to allow for that to land
    // directly before the anchor.
    EXPECT_TRUE(c.MoveItem(items[0], items[2]));
    EXPECT_EQ(Names(c), "BACD");
    EXPECT_TRUE(c.MoveItem(items[3], items[0]));
    EXPECT_EQ(Names(c), "BDAC");
    EXPECT_FALSE(c.MoveItem(items[1], items[1]));
    auto owned = std::make_unique<Item>("Z", nullptr);
    Item* stranger = owned.get();
    EXPECT_FALSE(c.MoveItem(stranger, items[1]));
    EXPECT_TRUE(c.MoveItem(items[2], 0u));
    EXPECT_EQ(Names(c), "CBDA");
}

TEST_F(ContainerTest, MoveItemUpTheList) {
    EXPECT_TRUE(c.MoveItem(items[3], items[1]));
    EXPECT_EQ(Names(c), "ADBC");
}

TEST_F(ContainerTest, MoveIndexRefusesNullItems) {
    // Index 4 now holds a null, which is refused both as the target and as the item to move.
    c.Add(nullptr);
    EXPECT_FALSE(c.MoveIndex(0, 4));
    EXPECT_FALSE(c.MoveIndex(4, 0));
    EXPECT_EQ(c.Count(), 5);
}

TEST_F(ContainerTest, SwapAndAddAll) {
    // Swapping an item with itself counts as success, while MoveItem onto itself reports false.
    EXPECT_TRUE(c.Swap(items[0], items[0]));
    EXPECT_EQ(Names(c), "ABCD");
    EXPECT_TRUE(c.Swap(items[0], items[3]));
    EXPECT_EQ(Names(c), "DBCA");
    auto owned = std::make_unique<Item>("Z", nullptr);
    Item* stranger = owned.get();
    EXPECT_FALSE(c.Swap(items[0], stranger));

    CommonContainer<Item> view;
    // AddAll copies the pointers and leaves both ownership flags alone, so without this line the
    // two containers would destroy the same items.
    view.SetOwnsItems(false);
    CommonContainer<Item> empty;
    view.AddAll(empty);
    EXPECT_EQ(view.Count(), 0);
    view.AddAll(c);
    EXPECT_EQ(Names(view), "DBCA");
    EXPECT_EQ(c.Count(), 4);
    EXPECT_TRUE(c.OwnsItems());
    EXPECT_FALSE(view.OwnsItems());
}

TEST_F(ContainerTest, ClearDestroysInOrderAndSkipsNulls) {
    c.Insert(nullptr, 2);
    c.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.LastIndex(), -1);
}

// A derived container whose Clear does more: the base destructor must run only
// the base Clear, and the items are still destroyed through it.
struct CountingContainer : CommonContainer<Item> {
    // Leaves a mark that the derived part is gone: if the overriding Clear ran after this, it
    // would raise -1 to 0. The pointer must be set before destruction.
    ~CountingContainer() override { *calls = -1; }
    void Clear() override {
        ++*calls;
        CommonContainer<Item>::Clear();
    }
    int* calls = nullptr;
};

TEST(Container, DestructorRunsTheBaseClear) {
    std::vector<std::string> log;
    int calls = 0;
    {
        auto* d = new CountingContainer;
        d->calls = &calls;
        d->Add(new Item("P", &log));
        d->Add(new Item("Q", &log));
        CommonContainer<Item>* base = d;
        delete base;
    }
    EXPECT_EQ(calls, -1);
    EXPECT_EQ(log, (std::vector<std::string>{"P", "Q"}));
}

TEST(Iterator, EmptyContainerResyncs) {
    CommonContainer<Item> empty;
    // Begin starts at 0 even when there is nothing to point at. Get notices this, returns null and
    // moves the index to -1, after which IsFirst is false.
    auto it = empty.Begin();
    EXPECT_EQ(it.Index(), 0);
    EXPECT_TRUE(it.IsFirst());
    EXPECT_EQ(it.Get(), nullptr);
    EXPECT_EQ(it.Index(), -1);
    EXPECT_FALSE(it.IsFirst());
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.Prev());

    auto end = empty.End();
    EXPECT_EQ(end.Index(), -1);
    EXPECT_TRUE(end.IsLast());
}

TEST_F(ContainerTest, IteratorWalksAndStopsAtTheEnds) {
    auto it = c.Begin();
    std::string walked = it->name;
    while (it.Next())
        walked += it->name;
    EXPECT_EQ(walked, "ABCD");
    EXPECT_EQ(it.Index(), 3);
    EXPECT_TRUE(it.IsLast());
    // A failed step leaves the iterator where it was, so it still points at D and can walk back.
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(it.Index(), 3);

    auto first = c.Begin();
    EXPECT_FALSE(first.Prev());
    EXPECT_EQ(first.Index(), 0);
    EXPECT_TRUE(first < it);
    EXPECT_TRUE(it >= first);
    EXPECT_TRUE(first != it);
    EXPECT_TRUE(it.Prev());
    EXPECT_EQ(it->name, "C");

    CommonContainer<Item> other;
    other.SetOwnsItems(false);
    other.AddAll(c);
    // Iterators of different containers can compare equal; here both stand at index 0 on the same
    // item.
    EXPECT_TRUE(other.Begin() == c.Begin());
}

TEST_F(ContainerTest, IteratorAssignmentWritesWithoutDestroying) {
    auto at1 = c.Begin();
    at1.Next();
    auto last = c.End();
    // Assignment stores the item in the slot and does not move the iterator, so at1 stays at index
    // 1. B drops out of the container without being destroyed, and D is now held twice.
    at1 = last;  // writes D at position 1
    EXPECT_EQ(Names(c), "ADCD");
    EXPECT_EQ(at1.Index(), 1);
    EXPECT_TRUE(log.empty());

    auto at0 = c.Begin();
    at0 = items[1];
    EXPECT_EQ(Names(c), "BDCD");
    EXPECT_TRUE(log.empty());
    // Restore a sane ownership state before the container destroys its items.
    c.Items = {items[0], items[1], items[2], items[3]};
}

}  // namespace
