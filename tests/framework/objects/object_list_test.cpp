// Object lists against the in-process peer: loading through the list's query
// and the direct load, the edits kept in memory and replayed with the owner,
// copies, and which elements the list destroys (run under the sanitizers).

#include "framework/objects/object_list.h"
#include "framework/network/database_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/network/database_error.h"
#include "list_test_objects.h"

namespace {

// The elements of Items flagged new, and those flagged deleted.
int32_t NewCount(const TBasicObjectList& list) {
    int32_t count = 0;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        count += list.GetItem(i)->IsNew ? 1 : 0;
    return count;
}

int32_t DeletedCount(const TBasicObjectList& list) {
    int32_t count = 0;
    // GetCount and GetItem take in elements flagged deleted; GetActiveCount and GetActiveItem pass
    // over them.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        count += list.GetItem(i)->IsDeleted ? 1 : 0;
    return count;
}

using Lines = std::vector<std::string>;
using Network::EDatabaseError;

class ObjectListTest : public ::testing::Test {
  protected:
    ObjectListTest() {
        server.Tables[kLinesQuery] = IdTable({"4", "9", "12"});
        StoreLine(server, 4, u"chair", 15);
        StoreLine(server, 9, u"table", 15);
        StoreLine(server, 12, u"lamp", 15);
        auto head = std::make_unique<TListHead>();
        head->Id = 15;
        head->Number = u"FV 1/2024";
        server.Stored[{ObjectType::kRegularInvoice, 15}] = std::move(head);
    }
    // The test body's locals are gone by now, so a line still counted has leaked. The lines in
    // server.Stored are plain TTestItem objects and never enter the count.
    ~ObjectListTest() override { EXPECT_EQ(TCountedLine::Live, 0) << "lines outlived their list"; }

    // A head loaded from the peer: id 15 and the three stored lines.
    std::unique_ptr<TListHead> LoadedHead() {
        auto head = std::make_unique<TListHead>();
        head->Id = 15;
        head->LoadFrom(server, 0);
        // The logs are emptied after the load so that a test sees only the traffic it causes
        // itself.
        server.Requests.clear();
        server.Queries.clear();
        server.Loaded.clear();
        return head;
    }

    // The cast is unchecked: the element must be a TTestItem, as the counted lines built here are.
    static std::u16string Product(TBasicDataObject* line) {
        return static_cast<TTestItem*>(line)->Product.GetText();
    }

    // Member order matters. The counting class is registered after the general test classes and so
    // replaces their creator for lines; destruction runs backwards and restores that creator
    // first. The client points to the server, so it must be declared after it.
    TTestClassesRegistered classes;
    TClassRegistered lines{ObjectType::kRegInvoiceRecord,
                           [](bool) { return std::make_unique<TCountedLine>(); }};
    TInProcessServer server;
    // What the test's objects post through: the test's server answers.
    Network::TDatabaseClient client{&server};
};

TEST_F(ObjectListTest, LoadRunsTheQueryWithTheOwnersIdAndTypeThenLoadsEachElementInOrder) {
    // The ids come in the order 9, 4, so a list that sorted its elements by id would fail.
    server.Tables[kLinesQuery] = IdTable({"9", "4"});
    TListHead head;
    head.Id = 15;
    head.LoadFrom(server, 0);

    ASSERT_EQ(server.Queries.size(), 1u);
    EXPECT_EQ(server.Queries[0].Kind, kLinesQuery);
    // The two parameters are the head's id and its type code, which are both 15 here.
    EXPECT_EQ(server.Queries[0].Params, (Lines{"15", "15"}));
    EXPECT_EQ(head.Number.GetText(), u"FV 1/2024");
    ASSERT_EQ(head.Lines->GetCount(), 2);
    EXPECT_EQ(head.Lines->GetItem(0)->Id, 9u);
    EXPECT_EQ(head.Lines->GetItem(1)->Id, 4u);
    EXPECT_EQ(Product(head.Lines->GetItem(0)), u"table");
    EXPECT_EQ(Product(head.Lines->GetItem(1)), u"chair");
    // Each pair is a type and an id: the head itself first, then its lines in the order of the
    // query answer.
    const std::vector<std::pair<uint32_t, uint32_t>> loaded = {{15, 15}, {14, 9}, {14, 4}};
    EXPECT_EQ(server.Loaded, loaded);
    EXPECT_EQ(head.Lines->GetItem(0)->GetParent(), head.Lines);
    EXPECT_FALSE(head.Lines->GetItem(0)->IsNew);
}

TEST_F(ObjectListTest, AListWithoutOwnerRunsItsQueryWithTheConditionsItHas) {
    // Without an owner there is no id or type to put into the query, so the two dates reach the
    // peer unchanged.
    TBasicObjectList list(ObjectType::kRegInvoiceRecord, nullptr, 0);
    list.GetSelectQuery()->SetQuery(kLinesQuery);
    const Lines conditions = {"2024-01-01", "2024-01-31"};
    list.GetSelectQuery()->SetConditions(&conditions);
    list.LoadFrom(server, 0);
    EXPECT_EQ(server.Queries.at(0).Params, conditions);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ObjectListTest, ALoadErrorKeepsTheElementsAddedSoFar) {
    // The query still answers with id 9, but its direct load now finds nothing and fails.
    server.Stored.erase({ObjectType::kRegInvoiceRecord, 9});
    TListHead head;
    head.Id = 15;
    EXPECT_THROW(head.Lines->LoadFrom(server, 0), EDatabaseError);
    // All three elements are present although the second one failed: they are added with their ids
    // before any content is fetched. The first is already filled and the second has only its id.
    ASSERT_EQ(head.Lines->GetCount(), 3);
    EXPECT_EQ(Product(head.Lines->GetItem(0)), u"chair");
    EXPECT_EQ(head.Lines->GetItem(1)->Id, 9u);
}

TEST_F(ObjectListTest, ReloadingDestroysTheElementsOfTheLoadBefore) {
    auto head = LoadedHead();
    EXPECT_EQ(TCountedLine::Live, 3);
    // If old elements stayed alive, three reloads would bring the count from 3 to 12.
    for (int i = 0; i < 3; ++i)
        head->Lines->LoadFrom(server, 0);
    EXPECT_EQ(TCountedLine::Live, 3);
    EXPECT_EQ(head->Lines->GetChildCount(), 3);
    head->Lines->ClearItems();
    EXPECT_EQ(TCountedLine::Live, 0);
    EXPECT_EQ(head->Lines->GetChildCount(), 0);
}

TEST_F(ObjectListTest, RemoveFlagsAStoredElementAndDropsANewOneWithoutFreeingIt) {
    auto head = LoadedHead();
    TBasicObjectList& list = *head->Lines;
    TBasicDataObject* second = list.GetItem(1);
    // A stored element must stay in the list, flagged, because the later save still has to send
    // its deletion to the server.
    EXPECT_TRUE(list.Remove(second));
    EXPECT_TRUE(second->IsDeleted);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetActiveCount(), 2);
    EXPECT_EQ(DeletedCount(list), 1);
    // Active indexes skip the flagged element, so active index 1 is item 2. An index past the last
    // active element gives null.
    EXPECT_EQ(list.GetActiveItem(1), list.GetItem(2));
    EXPECT_EQ(list.GetActiveItem(2), nullptr);
    EXPECT_EQ(list.FindById(9), second);

    TBasicDataObject* added = list.AddNew();
    // AddNew does not set IsNew itself. The flag decides what Remove does: a new element is
    // unknown to the server and can simply leave the list.
    added->IsNew = true;
    EXPECT_EQ(NewCount(list), 1);
    EXPECT_TRUE(list.Remove(added));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.IndexOfItem(added), -1);
    // The dropped element is still a child of the list, so pointers to it stay valid until the
    // list destroys its children.
    EXPECT_EQ(added->GetParent(), &list);
    EXPECT_EQ(list.GetChildCount(), 4);
    EXPECT_EQ(TCountedLine::Live, 4);

    TCountedLine stranger;
    // An element the list does not hold is refused and its flag left alone.
    EXPECT_FALSE(list.Remove(&stranger));
    EXPECT_FALSE(stranger.IsDeleted);
}

TEST_F(ObjectListTest, ItemsOwnsNothingUnlessAskedWhileChildrenOwnEverything) {
    auto head = LoadedHead();
    TBasicObjectList& list = *head->Lines;
    EXPECT_FALSE(list.ItemsOwned());
    TBasicDataObject* first = list.GetItem(0);
    // DeleteItem takes the element out of the list without flagging it, so no deletion would be
    // sent for it later. It remains a child, and a second call finds nothing to take out.
    EXPECT_TRUE(list.DeleteItem(first));
    EXPECT_EQ(first->GetParent(), &list);
    EXPECT_EQ(TCountedLine::Live, 3);
    EXPECT_FALSE(list.DeleteItem(first));

    list.SetItemsOwned(true);
    // With ItemsOwned set, the same call destroys the element. The two children left are the one
    // taken out earlier and the one still listed.
    EXPECT_TRUE(list.DeleteItem(list.GetItem(0)));
    EXPECT_EQ(TCountedLine::Live, 2);
    EXPECT_EQ(list.GetChildCount(), 2);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(ObjectListTest, AnElementTakenOverByAnotherListIsNotDestroyedByTheFirst) {
    auto head = LoadedHead();
    TBasicObjectList other(ObjectType::kRegInvoiceRecord, nullptr, 0);
    TBasicDataObject* moved = head->Lines->GetItem(0);
    // AddItem makes the new list the parent. Clearing the first list then destroys only the two
    // lines it still owns.
    ASSERT_TRUE(other.AddItem(moved));
    head->Lines->ClearItems();
    EXPECT_EQ(TCountedLine::Live, 1);
    EXPECT_EQ(other.GetItem(0), moved);
    EXPECT_EQ(moved->GetParent(), &other);

    TTestTerms wrongType;
    // A refused element is not taken over. This one lives on the stack, so a list that adopted it
    // would delete memory it must not.
    EXPECT_FALSE(other.AddItem(&wrongType));
    EXPECT_EQ(other.GetCount(), 1);
}

TEST_F(ObjectListTest, SavingTheOwnerReplaysTheEditsInElementOrder) {
    auto head = LoadedHead();
    TBasicObjectList& list = *head->Lines;
    list.Remove(list.GetItem(1));  // 9 deleted; 4 and 12 stay loaded
    list.DeleteItem(list.GetItem(0));
    TBasicDataObject* added = list.InsertNew(0);
    added->IsNew = true;
    static_cast<TTestItem*>(added)->Product = u"desk";
    ASSERT_EQ(list.GetCount(), 3);  // new, 9 deleted, 12 loaded

    TSmartColsRange all;
    // Column 0 acts as all columns here: the requests below carry 3631 and 3632 although neither
    // was included by number.
    all.Include(0);
    head->SetChangedColumns(all);  // reaches the elements through the list
    head->SaveWithChildren(client, false, std::nullopt);

    // The owner goes first, then the elements by position: action 4 creates, 8 deletes and 5
    // updates. The new line gets the head's id in its owner column 3631.
    const std::vector<Lines> expected = {
        {"action=5", "objecttype=15", "id=15", "3641=FV 1/2024"},
        {"action=4", "objecttype=14", "3631=15", "3632=desk"},
        {"action=8", "objecttype=14", "id=9"},
        {"action=5", "objecttype=14", "id=12", "dismiss=", "3631=15", "3632=lamp"},
    };
    EXPECT_EQ(server.Requests, expected);
    EXPECT_FALSE(added->IsNew);
    EXPECT_EQ(added->Id, 1u);
    // The deletion was sent, but the element stays in the list with its flag, so the count is
    // still 3.
    EXPECT_TRUE(list.GetItem(1)->IsDeleted);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ObjectListTest, CreatingTheOwnerCreatesOnlyTheNewElementsWithItsId) {
    server.LastId = 40;
    TListHead head;
    TBasicDataObject* first = head.Lines->AddNew();
    first->IsNew = true;
    TBasicDataObject* kept = head.Lines->AddNew();  // not flagged new: not created
    auto* made = new TCountedLine();
    made->Product = u"shelf";
    // From here the list is the parent and destroys the line; the test must not delete it.
    ASSERT_TRUE(head.Lines->AddItem(made));
    made->IsNew = true;

    // The head must be created before its lines, because they carry its new id in column 3631.
    EXPECT_EQ(head.CreateWithChildren(client, std::nullopt, std::nullopt), 41u);
    const std::vector<Lines> expected = {
        {"action=4", "objecttype=15", "3641="},
        {"action=4", "objecttype=14", "3631=41", "3632="},
        {"action=4", "objecttype=14", "3631=41", "3632=shelf"},
    };
    EXPECT_EQ(server.Requests, expected);
    EXPECT_EQ(made->Id, 43u);
    EXPECT_FALSE(first->IsNew || made->IsNew);
    EXPECT_EQ(kept->Id, 0u);
}

TEST_F(ObjectListTest, AFailedRequestStopsTheReplayAndKeepsWhatWasDone) {
    auto head = LoadedHead();
    TBasicObjectList& list = *head->Lines;
    TBasicDataObject* added = list.InsertNew(0);
    added->IsNew = true;
    list.Remove(list.GetItem(1));  // 4
    // This handler replaces the peer's usual answers, so it must hand out the new ids itself. Only
    // deletions fail.
    server.Answer = [this](const Network::TPostArray& request, Network::TReplyWriter& writer) {
        if (request.GetInteger("action") == 8)
            writer.WriteFail(5, u"Obiekt nie istnieje.");
        else
            writer.WriteText("id=" + std::to_string(++server.LastId));
    };

    try {
        list.SaveWithChildren(client, true, std::nullopt);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "Obiekt nie istnieje.");
    }
    // The list holds the new line, then 4, 9 and 12. The creation succeeds, the deletion of 4
    // fails, and nothing is sent for 9 and 12.
    ASSERT_EQ(server.Requests.size(), 2u);
    EXPECT_EQ(server.Action(1), 8);
    EXPECT_FALSE(added->IsNew);
    EXPECT_TRUE(list.GetItem(1)->IsDeleted);
}

TEST_F(ObjectListTest, CopyAsNewMakesNewElementsWithoutTheDeletedOnesAndZeroesTheLink) {
    auto source = LoadedHead();
    source->Lines->Remove(source->Lines->GetItem(0));
    TBasicObjectList copy(ObjectType::kRegInvoiceRecord, nullptr, 0);
    copy.AddNew();  // replaced by the copy

    // The link column of the source decides what is zeroed: copy has none itself, yet its lines
    // lose owner 15, because source->Lines was built with column 3631.
    ASSERT_TRUE(copy.CopyAsNew(*source->Lines, false));
    ASSERT_EQ(copy.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        auto* line = static_cast<TTestItem*>(copy.GetItem(i));
        EXPECT_TRUE(line->IsNew);
        EXPECT_EQ(line->Id, 0u);
        EXPECT_EQ(line->Owner.GetUTF8Text(), "0");
        EXPECT_EQ(line->GetParent(), &copy);
    }
    EXPECT_EQ(Product(copy.GetItem(0)), u"table");
    EXPECT_EQ(Product(copy.GetItem(1)), u"lamp");
    // Three lines of the source, the flagged one included, and two copies; the element added
    // before the copy is destroyed.
    EXPECT_EQ(TCountedLine::Live, 5);

    // From a list without a link column the copies keep their owner value.
    TBasicObjectList again(ObjectType::kRegInvoiceRecord, nullptr, 0);
    static_cast<TTestItem*>(copy.GetItem(0))->Owner = 15;
    ASSERT_TRUE(again.CopyAsNew(copy, false));
    EXPECT_EQ(static_cast<TTestItem*>(again.GetItem(0))->Owner.GetUTF8Text(), "15");
}

TEST_F(ObjectListTest, AssignCopiesIdentityAndCopyContentReplacesTheStoredElements) {
    auto source = LoadedHead();
    auto target = LoadedHead();
    TBasicObjectList& list = *target->Lines;
    TBasicDataObject* fresh = list.AddNew();
    fresh->IsNew = true;

    TTestTerms notAList;
    EXPECT_FALSE(list.Assign(notAList, false));
    EXPECT_FALSE(list.CopyContent(notAList, false));
    TBasicObjectList otherType(ObjectType::kPaymentTerms, nullptr, 0);
    EXPECT_FALSE(list.CopyAsNew(otherType, false));
    // The refused calls change nothing: three loaded lines and the fresh one are still there.
    EXPECT_EQ(list.GetCount(), 4);

    source->Lines->Remove(source->Lines->GetItem(2));
    ASSERT_TRUE(list.CopyContent(*source->Lines, false));
    // The three stored ones wait for deletion, the new one is gone, two
    // copies of the source's content are new.
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(DeletedCount(list), 3);
    EXPECT_EQ(NewCount(list), 2);
    EXPECT_EQ(list.IndexOfItem(fresh), -1);
    EXPECT_EQ(Product(list.GetItem(4)), u"table");
    EXPECT_EQ(list.GetItem(4)->Id, 0u);

    // Unlike CopyContent, Assign keeps nothing of the old list and takes over the ids, so the two
    // elements count as stored, not new.
    ASSERT_TRUE(list.Assign(*source->Lines, false));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(1)->Id, 9u);
    EXPECT_FALSE(list.GetItem(1)->IsNew);
}

TEST_F(ObjectListTest, DeleteSendsOneRequestForAllElements) {
    TBasicObjectList empty(ObjectType::kRegInvoiceRecord, nullptr, 0);
    empty.Delete(client);
    EXPECT_TRUE(server.Requests.empty());

    auto head = LoadedHead();
    TBasicDataObject* added = head->Lines->AddNew();
    // Transient elements are left out of the request, so id 9 is missing from the ids below.
    head->Lines->GetItem(1)->Transient = true;
    head->Lines->Delete(client);
    ASSERT_EQ(server.Requests.size(), 1u);
    // The ids are joined with semicolons in list order. The added line was never saved and goes
    // along with id 0.
    EXPECT_EQ(server.Requests[0], (Lines{"action=8", "objecttype=14", "id=4;12;0"}));

    server.Requests.clear();
    for (int32_t i = 0; i < head->Lines->GetCount(); ++i)
        head->Lines->GetItem(i)->Transient = true;
    head->Lines->Delete(client);
    EXPECT_TRUE(server.Requests.empty());
    EXPECT_NE(added, nullptr);
}

TEST_F(ObjectListTest, ColumnSetsGoToTheElementsAndCollectingUsesAPrototype) {
    auto head = LoadedHead();
    TBasicObjectList& list = *head->Lines;
    TSmartColsRange changed;
    changed.Include(3632);
    list.SetChangedColumns(changed);
    for (int32_t i = 0; i < list.GetCount(); ++i)
        EXPECT_TRUE(list.GetItem(i)->ChangedColumns.Contains(3632));

    TSmartColsRange skip;
    skip.Include(3631);
    list.SetSkipColumns(skip);
    std::vector<uint32_t> columns;
    std::vector<uint32_t> types;
    // With 3631 skipped, only the product column is left. The list builds one line to ask for its
    // columns and destroys it again, so the live count does not change.
    list.CollectRetrieveColumns(columns, types);
    EXPECT_EQ(columns, (std::vector<uint32_t>{3632}));
    EXPECT_EQ(types, (std::vector<uint32_t>{14}));
    EXPECT_EQ(TCountedLine::Live, 3);  // the prototype is gone

    // Both vectors carry over between calls: type 14 is already in types, so the second call stops
    // before adding its columns again.
    list.CollectRetrieveColumns(columns, types);  // a type already visited adds nothing
    EXPECT_EQ(columns.size(), 1u);
}

TEST_F(ObjectListTest, RemoveAllDropsNewElementsAndFlagsTheOthers) {
    auto head = LoadedHead();
    TBasicObjectList& list = *head->Lines;
    list.AddNew()->IsNew = true;
    // The new lines sit at index 1 and at the end. Dropping the one at index 1 moves the stored
    // lines behind it, and these must still all be flagged.
    list.InsertNew(1)->IsNew = true;
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(DeletedCount(list), 3);
    EXPECT_EQ(list.GetActiveCount(), 0);
    EXPECT_EQ(list.GetActiveItem(0), nullptr);
    // The two dropped lines remain children until the list is destroyed: 3 + 2 = 5.
    EXPECT_EQ(list.GetChildCount(), 5);
}

}  // namespace

namespace {

// The select query is made on first use; a query id given before that is
// the made query's, and one given after goes to it directly.
TEST(ObjectListQuery, TheQueryIdHoldsWhetherGivenBeforeOrAfterTheQueryIsMade) {
    TBasicObjectList early(ObjectType::kRegInvoiceRecord, nullptr, 0);
    early.SetSelectQueryId(6);
    TSelectQuery* query = early.GetSelectQuery();
    EXPECT_EQ(query->QueryId, 6);
    // Later calls return the same query object, so a pointer to it stays usable and sees the id
    // change below.
    EXPECT_EQ(early.GetSelectQuery(), query);
    early.SetSelectQueryId(31);
    EXPECT_EQ(query->QueryId, 31);

    TBasicObjectList unset(ObjectType::kRegInvoiceRecord, nullptr, 0);
    // Without an id from the list, the query keeps the value a default-built TSelectQuery has.
    EXPECT_EQ(unset.GetSelectQuery()->QueryId, TSelectQuery().QueryId);
}

}  // namespace
