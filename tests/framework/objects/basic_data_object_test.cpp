// The object tree, property lookup, column sets and copies of persistent
// objects.

#include "framework/objects/basic_data_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "object_test_support.h"
#include "test_objects.h"

namespace {

// A bare object of a type code, for tree shapes.
struct TNode : TBasicDataObject {
    // A nonzero link makes the node a child that its parent owns. With the default 0 it only knows
    // its parent, and whoever created it must delete it.
    explicit TNode(TObjectTypeCode type, TBasicDataObject* parent = nullptr, int32_t link = 0)
        : TBasicDataObject(type, parent, link) {}
};

TEST(ObjectConstruction, StartsUnstoredWritableAndModified) {
    TTestHead head;
    EXPECT_EQ(head.Id, 0u);
    EXPECT_EQ(head.TypeId, 15);
    EXPECT_FALSE(head.IsNew || head.IsDeleted || head.Transient);
    EXPECT_TRUE(head.IsModified);
    EXPECT_EQ(head.LinkColumn, 0);
    EXPECT_EQ(head.GetPropertyCount(), 5);
    // A, B and Items. The terms under A are not counted, because the count covers direct children
    // only.
    EXPECT_EQ(head.GetChildCount(), 3);
    EXPECT_EQ(head.A->LinkColumn, 3642);
    EXPECT_EQ(head.A->GetParent(), &head);
    // The flag builds a head without its parts; later tests use it to copy the head's own
    // properties alone or to set up a tree of another shape.
    EXPECT_EQ(TTestHead(true).GetChildCount(), 0);
}

TEST(ObjectTree, AParentWithoutLinkColumnIsKnownButDoesNotOwn) {
    TNode parent(2);
    auto* loose = new TNode(3, &parent, 0);
    EXPECT_EQ(loose->GetParent(), &parent);
    EXPECT_FALSE(parent.HasChildLinkedBy(0));
    delete loose;  // the parent never destroys it
}

TEST(ObjectTree, SetParentMovesTheChildWithoutDestroyingIt) {
    TNode first(2);
    TNode second(2);
    auto* child = new TNode(3, &first, 7);

    // Setting the parent it already has must not list the child a second time.
    child->SetParent(&first);
    EXPECT_EQ(first.GetChildCount(), 1);

    child->SetParent(&second);
    EXPECT_EQ(first.GetChildCount(), 0);
    EXPECT_EQ(second.GetChildAt(0), child);
    EXPECT_EQ(child->LinkColumn, 7);

    // A null parent takes the child out of the tree and hands ownership back to the test, which
    // therefore has to delete it.
    child->SetParent(nullptr);
    EXPECT_EQ(second.GetChildCount(), 0);
    EXPECT_EQ(child->GetParent(), nullptr);
    delete child;
}

TEST(ObjectTree, FindChildCountsMatchesPerSubtree) {
    // X(5) { P(5), Q(5) }, Z(6) { R(5) }, Y(5)
    TNode root(2);
    auto* x = new TNode(5, &root, 1);
    auto* p = new TNode(5, x, 1);
    auto* q = new TNode(5, x, 2);
    auto* z = new TNode(6, &root, 2);
    auto* r = new TNode(5, z, 1);
    auto* y = new TNode(5, &root, 3);

    struct Case {
        TObjectTypeCode type;
        int32_t n;
        bool deep;
        TBasicDataObject* found;
    };
    // A deep search counts afresh inside each subtree. For type 5 with n 1, x is match 0 of the
    // root; inside x the count restarts, p is 0 and q is 1, so q is found before the root gets to
    // y. One running count would give p. With n 2 no level has three matches of its own: the root
    // has two, x two and z one.
    const Case cases[] = {
        {5, 0, false, x}, {5, 1, false, y}, {5, 2, false, nullptr}, {5, 0, true, x},
        {5, 1, true, q},  {6, 0, true, z},  {5, 2, true, nullptr},  {7, 0, true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root.FindChild(c.type, c.n, c.deep), c.found) << c.type << " " << c.n;
    (void)p;
    (void)r;
}

TEST(ObjectTree, HasChildLinkedByKnowsPartsAndTheListOwnersColumn) {
    TTestHead head;
    TTestItem* item = head.Items->AddItem(u"chair");
    EXPECT_TRUE(head.HasChildLinkedBy(3642));
    EXPECT_TRUE(head.HasChildLinkedBy(3643));
    EXPECT_FALSE(head.HasChildLinkedBy(3631));  // the list's own column is not a part link
    EXPECT_FALSE(head.HasChildLinkedBy(3641));
    // The item answers for 3631 because its parent list carries that column; the head, one level
    // higher, does not take it for the link of a part.
    EXPECT_TRUE(item->HasChildLinkedBy(3631));
    EXPECT_FALSE(item->HasChildLinkedBy(3632));
}

TEST(ObjectProperties, RegistrationAndLookupByColumn) {
    TNode object(2);
    // Each property registers itself with its owner on construction, so the AddProperty calls
    // below add nothing and only report the existing index. Both share column 3651, and the lookup
    // gives the one registered first.
    TIntegerProperty first(&object, 1, 3651);
    TIntegerProperty second(&object, 2, 3651);
    EXPECT_EQ(object.AddProperty(&second), 1);
    EXPECT_EQ(object.AddProperty(&first), 0);
    EXPECT_EQ(object.GetPropertyCount(), 2);
    EXPECT_EQ(object.GetProperty(3651), &first);
    EXPECT_EQ(object.IndexOf(3651), 0);
    EXPECT_EQ(object.GetProperty(3652), nullptr);
    EXPECT_EQ(object.IndexOf(3652), -1);
}

// Registration skips the search for a property above the last one while the
// list is in address order; any other order must still find every property
// already registered and keep the registration order.
TEST(ObjectProperties, RegisteringTwiceInAnyAddressOrderAddsOnce) {
    // Built without an owner, the properties stay unregistered, which leaves the order of
    // registration to the loops below.
    std::vector<std::unique_ptr<TIntegerProperty>> owned;
    for (int i = 0; i < 5; ++i)
        owned.push_back(std::make_unique<TIntegerProperty>(nullptr, i, 3651));
    std::vector<TIntegerProperty*> ascending;
    for (const auto& property : owned)
        ascending.push_back(property.get());
    // Separate allocations need not come in address order, so the pointers are sorted first.
    // std::less is used because it orders unrelated pointers reliably, which the plain < operator
    // does not promise.
    std::sort(ascending.begin(), ascending.end(), std::less<>());
    // The numbers are positions in address order. In {0, 2, 1, 3, 4}, once 1 is added, property 2
    // lies above the last one though it is already registered; comparing with the last one alone
    // would add it twice.
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {0, 2, 1, 3, 4}, {1, 2, 3, 4, 0}, {3, 4, 0, 1, 2}};
    for (const auto& order : orders) {
        TNode object(2);
        for (size_t k = 0; k < order.size(); ++k) {
            TIntegerProperty* property = ascending[static_cast<size_t>(order[k])];
            EXPECT_EQ(object.AddProperty(property), static_cast<int32_t>(k));
            // The one just added, and every one before it, comes back with its
            // index.
            for (size_t j = 0; j <= k; ++j)
                EXPECT_EQ(object.AddProperty(ascending[static_cast<size_t>(order[j])]),
                          static_cast<int32_t>(j));
        }
        ASSERT_EQ(object.GetPropertyCount(), 5);
        for (size_t k = 0; k < order.size(); ++k)
            EXPECT_EQ(object.GetPropertyAt(static_cast<int32_t>(k)),
                      ascending[static_cast<size_t>(order[k])]);
    }
}

TEST(ObjectProperties, FieldValuesInPropertyOrder) {
    TTestTerms terms;
    std::vector<TBasicDataObject::TDBField> fields;
    terms.GetFieldValues(fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].Column, 3601);
    EXPECT_EQ(fields[1].Column, 3602);
    // A freshly built object already has a value here, and it is handed over as text, not as a
    // number.
    EXPECT_EQ(fields[1].Value, u"14");
}

TEST(ObjectColumnSets, SettersReachEveryChildAndChangedColumnsSkipLists) {
    TTestHead head;
    TTestItem* item = head.Items->AddItem(u"chair");
    head.SetChangedColumns(Columns({3641}));
    head.SetExcludedColumns(Columns({3644}));
    head.SetSkipColumns(Columns({3612}));
    head.SetRetrieveColumns(TRetrieveColsRange(Columns({3641})));
    // The terms lie two levels below the head and the item lies inside the list, so finding the
    // columns in both shows that the setters go down through parts and lists alike.
    for (TBasicDataObject* o :
         {static_cast<TBasicDataObject*>(head.A->Terms), static_cast<TBasicDataObject*>(item)}) {
        EXPECT_TRUE(o->ChangedColumns.Contains(3641));
        EXPECT_TRUE(o->ExcludedColumns.Contains(3644));
        EXPECT_TRUE(o->SkipColumns.Contains(3612));
        EXPECT_TRUE(o->RetrieveColumns.Contains(3641));
    }

    // The empty set wipes the marks made above from the whole tree; otherwise 3641 would turn up
    // in the result below.
    head.SetChangedColumns({});
    head.A->Terms->ChangedColumns.Include(3602);
    item->ChangedColumns.Include(3632);
    head.Items->ChangedColumns.Include(3631);
    // Gathers the marks of the head and its parts. 3602 comes up from the terms, while 3631 on the
    // list and 3632 on its item stay out.
    const TSmartColsRange all = head.GetChangedColumns();
    std::vector<uint32_t> columns;
    all.GetColumns(columns);
    EXPECT_EQ(columns, (std::vector<uint32_t>{3602}));
}

TEST(ObjectColumnSets, CollectRetrieveColumnsTakesEachTypeOnce) {
    TTestHead head;
    head.Items->AddItem(u"chair");
    head.A->SkipColumns.Include(3612);
    head.B->RetrieveColumns.Include(3622);
    std::vector<uint32_t> columns;
    // The terms' type is entered as already seen, so their columns 3601 and 3602 are not collected
    // although the terms hang under A.
    std::vector<uint32_t> types = {ObjectType::kPaymentTerms};
    head.CollectRetrieveColumns(columns, types);
    EXPECT_EQ(types, (std::vector<uint32_t>{10, 15, 6, 8, 14}));
    // The head gives all five of its columns, A leaves out 3612 because it is in its SkipColumns,
    // and B gives only the 3622 named in its RetrieveColumns. The item's columns do not appear.
    EXPECT_EQ(columns, (std::vector<uint32_t>{3641, 3642, 3643, 3644, 3645, 3611, 3613, 3622}));
}

// A filled head with parts: id 7, number "FV/1", links 5 and 6.
void Fill(TTestHead& head) {
    head.Id = 7;
    head.Number = u"FV/1";
    head.PartALink = 5;
    head.PartBLink = 6;
    head.Rate = 0.23;
    head.Kind = 3;
    head.A->Id = 5;
    head.A->Note = u"note";
    head.A->Terms->Days = 30;
    head.B->Amount = 990000;
    // The flag and the two sets tell the kinds of copy apart: Assign takes them over, CopyAsNew
    // leaves them empty and CopyContent does not touch the target's own.
    head.IsNew = true;
    head.ChangedColumns.Include(3641);
    head.SkipColumns.Include(3644);
}

TEST(ObjectCopies, CopyValuesOnlyChangedHonoursColumnZeroAndTheExcludedSet) {
    struct Case {
        const char* name;
        TSmartColsRange changed;
        TSmartColsRange excluded;
        bool number, rate, kind;
    };
    // Columns 3641, 3644 and 3645 are the number, the rate and the kind. Column 0 among the
    // changed ones stands for every column, so the first case copies all three but for the
    // excluded 3644. Exclusion also beats a column listed by name, as the third case shows.
    const Case cases[] = {
        {"every column but one", Columns({0}), Columns({3644}), true, false, true},
        {"listed columns", Columns({3641, 3645}), {}, true, false, true},
        {"listed but excluded", Columns({3641}), Columns({3641}), false, false, false},
        {"nothing changed", {}, {}, false, false, false},
    };
    for (const Case& c : cases) {
        TTestHead source(true);
        source.Number = u"FV/1";
        source.Rate = 0.23;
        source.Kind = 3;
        source.ChangedColumns = c.changed;
        source.ExcludedColumns = c.excluded;
        TTestHead target(true);
        // The result is true even when no column qualifies: it tells that the type codes match,
        // not that something was copied.
        EXPECT_TRUE(target.CopyValues(source, true, true));
        EXPECT_EQ(target.Number.GetText() == u"FV/1", c.number) << c.name;
        EXPECT_EQ(target.Rate.GetValue() == 0.23, c.rate) << c.name;
        EXPECT_EQ(target.Kind.GetValue() == 3, c.kind) << c.name;
    }
}

TEST(ObjectCopies, WithoutLinksThePartAndOwnerColumnsStay) {
    TTestHead source;
    Fill(source);
    TTestItem* sourceItem = source.Items->AddItem(u"chair");
    sourceItem->Owner = 7;

    TTestHead target;
    // The source list holds one item and the target list none, which does not keep A and its terms
    // from being copied. The link columns stay 0, so the target does not end up pointing at the
    // source's parts.
    EXPECT_TRUE(target.CopyValues(source, false, false));
    EXPECT_EQ(target.Number.GetText(), u"FV/1");
    EXPECT_EQ(target.PartALink.GetValue(), 0u);
    EXPECT_EQ(target.PartBLink.GetValue(), 0u);
    EXPECT_EQ(target.A->Note.GetText(), u"note");  // children copied pairwise
    EXPECT_EQ(target.A->Terms->Days.GetValue(), 30);

    TTestItemList list(nullptr);
    // This list has no parent to give it a link column, so it is set by hand. It is what marks
    // 3631 as the item's link to its owner; Owner then stays 0 instead of taking 7, while the
    // product is copied.
    list.LinkColumn = 3631;
    TTestItem* item = list.AddItem(u"");
    item->CopyValues(*sourceItem, false, false);
    EXPECT_EQ(item->Product.GetText(), u"chair");
    EXPECT_EQ(item->Owner.GetValue(), 0u);
}

TEST(ObjectCopies, DifferentTypeCodesCopyNothing) {
    TTestTerms terms;
    terms.Days = 30;
    TTestPartB other;
    // The unary plus turns each lambda into a plain function pointer. The lambdas have different
    // types of their own, and the braced list needs a single one.
    for (auto copy :
         {+[](TBasicDataObject&t, const TBasicDataObject&s) {
              return t.CopyValues(s, false, true);
          },
          +[](TBasicDataObject&t, const TBasicDataObject&s) { return t.Assign(s, false); },
          +[](TBasicDataObject&t, const TBasicDataObject&s) { return t.CopyAsNew(s, false); },
          +[](TBasicDataObject&t, const TBasicDataObject&s) { return t.CopyContent(s, false); }}) {
        // A nonzero Id shows that a refused copy does not even reset the identity, which CopyAsNew
        // would otherwise set to 0.
        other.Id = 1;
        EXPECT_FALSE(copy(other, terms));
        EXPECT_EQ(other.Id, 1u);
        EXPECT_EQ(other.Amount.GetValue(), 0);
    }
}

TEST(ObjectCopies, AssignTakesIdentityFlagsSetsAndValuesButNotThePlaceInTheTree) {
    TTestHead source;
    Fill(source);
    TNode holder(2);
    TTestHead target;
    target.SetParent(&holder);
    target.LinkColumn = 9;

    EXPECT_TRUE(target.Assign(source, false));
    EXPECT_EQ(target.Id, 7u);
    EXPECT_TRUE(target.IsNew);
    EXPECT_TRUE(target.ChangedColumns.Contains(3641));
    EXPECT_TRUE(target.SkipColumns.Contains(3644));
    EXPECT_EQ(target.PartALink.GetValue(), 5u);
    EXPECT_EQ(target.A->Id, 5u);
    EXPECT_EQ(target.B->Amount.GetValue(), 990000);
    EXPECT_EQ(target.GetParent(), &holder);
    EXPECT_EQ(target.LinkColumn, 9);
    // Both objects are locals and target is destroyed first. Detaching it here means that neither
    // destructor has to deal with the other object.
    target.SetParent(nullptr);
}

TEST(ObjectCopies, AssignBetweenTreesOfDifferentShapeLeavesTheChildren) {
    TTestHead source;
    Fill(source);
    source.Items->AddItem(u"chair");
    TTestHead target(true);
    // One child stands against the source's three. Pairing them by position would set this part
    // against the source's A, which is another type, so Assign copies the head's own data and
    // leaves the children alone. The nonzero link makes target the owner of the part.
    auto* part = new TTestPartB(&target, 3643);
    EXPECT_TRUE(target.Assign(source, false));
    EXPECT_EQ(target.Id, 7u);
    EXPECT_EQ(target.Number.GetText(), u"FV/1");
    EXPECT_EQ(part->Amount.GetValue(), 0);
    EXPECT_EQ(part->Id, 0u);
}

TEST(ObjectCopies, CopyAsNewGivesAnUnstoredCopyWithEmptySets) {
    TTestHead source;
    Fill(source);
    source.IsDeleted = true;
    source.RetrieveColumns.Include(3641);
    TTestHead target;
    // Each side marks a different column, so the checks below show both that the old set of the
    // target is dropped and that the set of the source is not taken.
    target.RetrieveColumns.Include(3645);

    EXPECT_TRUE(target.CopyAsNew(source, false));
    EXPECT_EQ(target.Id, 0u);
    EXPECT_EQ(target.A->Id, 0u);
    EXPECT_FALSE(target.IsNew);
    EXPECT_FALSE(target.IsDeleted);
    EXPECT_TRUE(target.ChangedColumns.IsEmpty());
    EXPECT_TRUE(target.SkipColumns.IsEmpty());
    EXPECT_FALSE(target.RetrieveColumns.Contains(3645));
    EXPECT_FALSE(target.RetrieveColumns.Contains(3641));
    EXPECT_EQ(target.Number.GetText(), u"FV/1");
    // The link is copied as a plain value, so it still says 5 although the copied A is unstored
    // with Id 0.
    EXPECT_EQ(target.PartALink.GetValue(), 5u);
}

TEST(ObjectCopies, CopyContentKeepsIdentityAndLinks) {
    TTestHead source;
    Fill(source);
    TTestHead target;
    // 70 and 71 differ from the source's 7 and 5, so an identity or link taken over by mistake
    // would show.
    target.Id = 70;
    target.PartALink = 71;
    EXPECT_TRUE(target.CopyContent(source, false));
    EXPECT_EQ(target.Id, 70u);
    EXPECT_FALSE(target.IsNew);
    EXPECT_TRUE(target.ChangedColumns.IsEmpty());
    EXPECT_EQ(target.PartALink.GetValue(), 71u);
    EXPECT_EQ(target.Number.GetText(), u"FV/1");
    EXPECT_EQ(target.A->Terms->Days.GetValue(), 30);
}

TEST(ObjectCopies, CloneBuildsTheClassWithItsPartsThroughTheFactory) {
    // Clone has the factory build an object for the source's type code, so the test classes must
    // be registered before it is called.
    TTestClassesRegistered classes;
    TTestHead source;
    Fill(source);
    const std::unique_ptr<TBasicDataObject> copy = source.Clone();
    // The cast proves that the factory built the full class and not a bare object with the same
    // type code.
    auto* head = dynamic_cast<TTestHead*>(copy.get());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetParent(), nullptr);
    EXPECT_EQ(head->Id, 7u);
    EXPECT_EQ(head->Number.GetText(), u"FV/1");
    EXPECT_EQ(head->A->Terms->Days.GetValue(), 30);
    EXPECT_EQ(head->B->Amount.GetValue(), 990000);

    // No class can be built for this type code, and Clone then returns null, so a caller must
    // check the result before using it.
    TNode abstract(ObjectType::kBasicDocument);
    EXPECT_EQ(abstract.Clone(), nullptr);
}

}  // namespace
