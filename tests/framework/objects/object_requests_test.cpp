// What objects send to the database engine, in which order, and how they read
// the answers; the engine is a small server in the same process that answers
// in the real reply protocol.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "framework/network/database_client.h"
#include "object_test_support.h"
#include "support/in_process_server.h"
#include "test_objects.h"

namespace {

using Lines = std::vector<std::string>;
using Network::EDatabaseError;

// Frames the body with the reply writer, so a case varies the text inside a well-formed reply and
// not the protocol bytes around it.
std::string Reply(const std::string& body) {
    std::string bytes;
    Network::TReplyWriter(bytes).WriteText(body);
    return bytes;
}

// GoogleTest builds a new fixture for each test, so recorded requests and the server's id counter
// do not carry over. The client is given the server's address, so the server has to stay declared
// before it: members are built in order and destroyed in reverse.
class ObjectRequestsTest : public ::testing::Test {
  protected:
    TTestClassesRegistered classes;
    TInProcessServer server;
    // What the test's objects post through: the test's server answers.
    Network::TDatabaseClient client{&server};
};

// The ids show the order: terms 1, part A 2, part B 3, head 4, items 5 and 6. A part goes before
// its owner because the owner's request carries the part's id in a link column (3611=1, 3642=2,
// 3643=3); the items go last because they carry the head's id (3631=4).
TEST_F(ObjectRequestsTest, ATreeIsCreatedPartsFirstThenTheHeadThenItsLists) {
    TTestHead head;
    head.Number = u"FV/ż";
    head.Rate = 0.5;
    // The CR LF travels as %0D%0A, which keeps the value on one line of the request.
    head.A->Note = u"line 1\r\nline 2";
    head.A->Terms->Name = u"net 14";
    // The amount is held in ten-thousandths: 123450 / 10000 is sent as 12.345.
    head.B->Amount = 123450;
    head.Items->AddItem(u"chair");
    head.Items->AddItem(u"table");

    EXPECT_EQ(head.CreateWithChildren(client, std::nullopt, std::nullopt), 4u);

    const std::vector<Lines> expected = {
        {"action=4", "objecttype=10", "3601=net 14", "3602=14"},
        {"action=4", "objecttype=6", "3611=1", "3612=line 1%0D%0Aline 2", "3613=1899-12-30"},
        {"action=4", "objecttype=8", "3621=12.345", "3622=0"},
        {"action=4", "objecttype=15", "3641=FV/ż", "3642=2", "3643=3", "3644=0.5", "3645=0"},
        {"action=4", "objecttype=14", "3631=4", "3632=chair"},
        {"action=4", "objecttype=14", "3631=4", "3632=table"},
    };
    EXPECT_EQ(server.Requests, expected);
    EXPECT_EQ(head.Id, 4u);
    EXPECT_EQ(head.A->Id, 2u);
    EXPECT_EQ(head.A->Terms->Id, 1u);
    EXPECT_EQ(head.B->Id, 3u);
    // A new part's id lands in its owner's link column as well as in the part; saving a tree takes
    // the part ids from those columns.
    EXPECT_EQ(head.PartALink.GetValue(), 2u);
    EXPECT_EQ(head.A->TermsLink.GetValue(), 1u);
    EXPECT_EQ(head.Items->GetChildAt(1)->Id, 6u);
}

// A create sends every value whatever is marked as changed; the marks decide just the
// duplicationcolumns line. Column 0 stands for all columns (3601;3602), and 77, which the object
// does not have, is left out. Whether the dictionary lines appear depends on the optional being
// set and not on its number: 0 still gives dictsaveparam=0.
TEST_F(ObjectRequestsTest, CreateItemsForDuplicateCheckAndDictionary) {
    struct Case {
        const char* name;
        TSmartColsRange changed;
        std::optional<TDuplicateCheck> duplicates;
        std::optional<int32_t> dictionary;
        Lines lines;
    };
    const Case cases[] = {
        {"plain",
         {},
         std::nullopt,
         std::nullopt,
         {"action=4", "objecttype=10", "3601=", "3602=14"}},
        {"check, nothing changed",
         {},
         TDuplicateCheck{1, 1},
         std::nullopt,
         {"action=4", "objecttype=10", "duplicates=1", "duplicationparam=1",
          "duplicationcolumns=", "3601=", "3602=14"}},
        {"check, every column",
         Columns({0}),
         TDuplicateCheck{2, 0},
         0,
         {"action=4", "objecttype=10", "duplicates=2", "duplicationparam=0",
          "duplicationcolumns=3601;3602", "savetodictionary=", "dictsaveparam=0",
          "3601=", "3602=14"}},
        {"check, one column",
         Columns({3602, 77}),
         TDuplicateCheck{-1, 3},
         -5,
         {"action=4", "objecttype=10", "duplicates=-1", "duplicationparam=3",
          "duplicationcolumns=3602", "savetodictionary=", "dictsaveparam=-5", "3601=", "3602=14"}},
    };
    for (const Case& c : cases) {
        TTestTerms terms;
        terms.ChangedColumns = c.changed;
        // The lines are read from the client's request and not from the server's log. The client
        // is shared by all cases, so each build has to start an empty request or lines of the case
        // before would show up here.
        terms.BuildCreateRequest(client, c.duplicates, c.dictionary);
        Lines lines;
        client.Request().WriteLines(lines);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// The columns sent are the changed ones minus the excluded ones, so exclusion wins: {3641, 3645}
// without {3641} leaves 3645. A set dismiss flag is a line with an empty value, a cleared one is
// no line at all, and with no changed column the request still goes out with its id.
TEST_F(ObjectRequestsTest, SaveSendsTheChangedColumnsButNotTheExcludedOnes) {
    struct Case {
        const char* name;
        TSmartColsRange changed;
        TSmartColsRange excluded;
        bool dismiss;
        std::optional<TDuplicateCheck> duplicates;
        Lines lines;
    };
    const Case cases[] = {
        {"every column but one",
         Columns({0}),
         Columns({3644}),
         false,
         std::nullopt,
         {"action=5", "objecttype=15", "id=42", "3641=FV/1", "3642=7", "3643=8", "3645=0"}},
        {"nothing changed",
         {},
         {},
         true,
         std::nullopt,
         {"action=5", "objecttype=15", "id=42", "dismiss="}},
        {"two columns, one excluded",
         Columns({3641, 3645}),
         Columns({3641}),
         true,
         TDuplicateCheck{1, 1},
         {"action=5", "objecttype=15", "id=42", "duplicates=1", "duplicationparam=1",
          "dismiss=", "3645=0"}},
    };
    for (const Case& c : cases) {
        TTestHead head(true);
        head.Id = 42;
        head.Number = u"FV/1";
        head.PartALink = 7;
        head.PartBLink = 8;
        head.ChangedColumns = c.changed;
        head.ExcludedColumns = c.excluded;
        head.BuildSaveRequest(client, c.dismiss, c.duplicates);
        Lines lines;
        client.Request().WriteLines(lines);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(ObjectRequestsTest, ATreeIsSavedHeadFirstWithThePartIdsTakenFromTheLinkColumns) {
    TTestHead head;
    head.Id = 40;
    head.PartALink = 41;
    head.PartBLink = 0xFFFFFFFF;  // written "-1", read back as the same bits
    // Part A and its terms get no Id here, just links; the save has to copy 41 and 43 from the
    // link columns into the parts before it posts them.
    head.A->TermsLink = 43;
    // An item has no link column in the head, so its id must be set on the item itself.
    head.Items->AddItem(u"chair")->Id = 50;
    head.SetChangedColumns(Columns({0}));

    head.SaveWithChildren(client, false, TDuplicateCheck{1, 1});

    // Head, part A, its terms, part B and one item. This must be an ASSERT because the checks
    // below index the requests.
    ASSERT_EQ(server.Requests.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> order = {
        {"15", "40"}, {"6", "41"}, {"10", "43"}, {"8", "-1"}, {"14", "50"}};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(server.Action(i), 5);
        EXPECT_EQ(server.Value(i, "objecttype"), order[i].first) << i;
        EXPECT_EQ(server.Value(i, "id"), order[i].second) << i;
    }
    // Only the head carries the caller's duplicate check and dismiss flag;
    // the parts are always saved with dismiss and without a check.
    EXPECT_EQ(server.Value(0, "duplicates"), "1");
    // Five lines for action, objecttype, id, duplicates and duplicationparam, plus the five
    // columns 3641 to 3645; dismiss was passed as false and adds none.
    EXPECT_EQ(server.Requests[0].size(), 10u);
    EXPECT_EQ(server.Requests[1], (Lines{"action=5", "objecttype=6", "id=41", "dismiss=", "3611=43",
                                         "3612=", "3613=1899-12-30"}));
    EXPECT_EQ(head.A->Terms->Id, 43u);
    EXPECT_EQ(head.B->Id, 0xFFFFFFFFu);
}

// The number is everything between the first equals sign and the end of that line: "x=y=7" leaves
// "y=7" and fails, while text after a CR LF is ignored. It must fit 32 bits: 4294967295 passes,
// 4294967296 does not, and -1 is taken as the same bits as 4294967295. Blanks, a plus sign and
// trailing letters are refused.
TEST_F(ObjectRequestsTest, TheCreateAnswerMustHoldANumberAfterItsFirstEquals) {
    struct Case {
        std::string body;
        bool ok;
        uint32_t id;
    };
    const Case cases[] = {
        {"id=12", true, 12},
        {"id=12\r\nmore", true, 12},
        {"x=y=7", false, 0},
        {"id=4294967295", true, 4294967295u},
        {"id=-1", true, 4294967295u},
        {"id=", false, 0},
        {"id=12a", false, 0},
        {"id= 12", false, 0},
        {"id=+12", false, 0},
        {"id=4294967296", false, 0},
        {"12", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        TTestTerms terms;
        // A value no case answers with, so a failed create can be seen to leave the id alone.
        terms.Id = 99;
        server.RawReplies.push_back(Reply(c.body));
        if (c.ok) {
            EXPECT_EQ(terms.CreateWithChildren(client, std::nullopt, std::nullopt), c.id) << c.body;
            EXPECT_EQ(terms.Id, c.id);
        } else {
            EXPECT_THROW(terms.CreateWithChildren(client, std::nullopt, std::nullopt),
                         EDatabaseError)
                << c.body;
            EXPECT_EQ(terms.Id, 99u) << c.body;
        }
    }
}

TEST_F(ObjectRequestsTest, ARefusedCreateStopsWithThePartsStoredSoFarKept) {
    // Refuses part B's object type and numbers the other creates, so terms and part A get ids 1
    // and 2 before the failure.
    server.Answer = [this](const Network::TPostArray& request, Network::TReplyWriter& writer) {
        if (request.GetInteger("objecttype") == ObjectType::kBasicInvoiceData)
            writer.WriteFail(23, u"Object already exists and duplicates are not allowed.");
        else
            writer.WriteText("id=" + std::to_string(++server.LastId));
    };
    TTestHead head;
    try {
        head.CreateWithChildren(client, std::nullopt, std::nullopt);
        FAIL() << "the refusal did not raise";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Object already exists and duplicates are not allowed.");
    }
    EXPECT_EQ(server.Requests.size(), 3u);  // terms, part A, part B
    // What was stored before the refusal is not undone in the objects: the link to part A stays,
    // while part B's link and the head's id remain 0.
    EXPECT_EQ(head.PartALink.GetValue(), 2u);
    EXPECT_EQ(head.PartBLink.GetValue(), 0u);
    EXPECT_EQ(head.Id, 0u);
    EXPECT_EQ(client.LastError(), 23);
}

// The walk is head, part A, terms, part B, items, as in a save, but the ids come from the objects'
// own Id fields: the link columns are left unset here.
TEST_F(ObjectRequestsTest, DiscardIsPostedForTheTreeAndDeletesNothing) {
    TTestHead head;
    head.Id = 40;
    head.A->Id = 41;
    head.A->Terms->Id = 42;
    head.B->Id = 43;
    head.Items->AddItem(u"chair")->Id = 44;

    head.Discard(client);

    const std::vector<Lines> expected = {
        {"action=7", "objecttype=15", "id=40"}, {"action=7", "objecttype=6", "id=41"},
        {"action=7", "objecttype=10", "id=42"}, {"action=7", "objecttype=8", "id=43"},
        {"action=7", "objecttype=14", "id=44"},
    };
    EXPECT_EQ(server.Requests, expected);
}

TEST_F(ObjectRequestsTest, DeletePostsOneRequestForTheHeadOnly) {
    TTestHead head;
    head.Id = 40;
    head.Delete(client);
    EXPECT_EQ(server.Requests, (std::vector<Lines>{{"action=8", "objecttype=15", "id=40"}}));

    server.Requests.clear();
    // Ids are joined with semicolons into one request in the order given. An empty list is not
    // skipped: it posts a request with an empty id.
    TBasicDataObject::DeleteObjects(client, ObjectType::kProduct, {5, 999, 7});
    TBasicDataObject::DeleteObjects(client, ObjectType::kProduct, {});
    const std::vector<Lines> bulk = {{"action=8", "objecttype=3", "id=5;999;7"},
                                     {"action=8", "objecttype=3", "id="}};
    EXPECT_EQ(server.Requests, bulk);
}

// A transient head silences its whole tree, parts and items included. A transient part is passed
// over when its owner is created, and the owner's link to it stays 0.
TEST_F(ObjectRequestsTest, TransientObjectsAreNeverSentNorCreatedAsParts) {
    TTestHead head;
    head.Transient = true;
    head.Id = 40;
    head.Discard(client);
    head.Delete(client);
    head.SaveWithChildren(client, true, std::nullopt);
    EXPECT_TRUE(server.Requests.empty());

    TTestHead other;
    other.B->Transient = true;
    other.CreateWithChildren(client, std::nullopt, std::nullopt);
    for (size_t i = 0; i < server.Requests.size(); ++i)
        EXPECT_NE(server.Value(i, "objecttype"), "8");
    EXPECT_EQ(other.PartBLink.GetValue(), 0u);
}

TEST_F(ObjectRequestsTest, LoadFillsTheTreeOverTheDirectPath) {
    auto storedHead = std::make_unique<TTestHead>(true);
    storedHead->Id = 40;
    storedHead->Number = u"FV/9";
    storedHead->PartALink = 41;
    storedHead->PartBLink = 43;
    auto storedA = std::make_unique<TTestPartA>(nullptr, 0, true);
    storedA->Id = 41;
    storedA->TermsLink = 42;
    storedA->Note = u"stored";
    auto storedTerms = std::make_unique<TTestTerms>();
    storedTerms->Id = 42;
    storedTerms->Days = 30;
    // Stored objects are keyed by object type and id, the same pair the load asks for. The store
    // takes ownership, so the local pointers are empty from here on.
    server.Stored[{15, 40}] = std::move(storedHead);
    server.Stored[{6, 41}] = std::move(storedA);
    server.Stored[{10, 42}] = std::move(storedTerms);

    TTestHead head;
    head.Id = 40;
    // The failure comes after the head, part A and the terms were read, and what they loaded is
    // kept. Part B already has its id from the link, and the request for it is in the order below
    // although it failed.
    EXPECT_THROW(head.LoadFrom(server, 0), EDatabaseError);  // part B (43) is not stored
    const std::vector<std::pair<uint32_t, uint32_t>> order = {{15, 40}, {6, 41}, {10, 42}, {8, 43}};
    EXPECT_EQ(server.Loaded, order);
    EXPECT_EQ(head.Number.GetText(), u"FV/9");
    EXPECT_EQ(head.A->Note.GetText(), u"stored");
    EXPECT_EQ(head.A->Terms->Days.GetValue(), 30);
    EXPECT_EQ(head.B->Id, 43u);
    EXPECT_TRUE(server.Requests.empty());  // no request text on this path
}

TEST_F(ObjectRequestsTest, MarkAllChangedMakesEverySaveOfTheTreeCarryAllItsValues) {
    TTestHead head;
    head.Id = 40;
    head.PartALink = 41;
    head.A->TermsLink = 43;
    head.Items->AddItem(u"chair")->Id = 50;
    // Only one column was marked before.
    head.SetChangedColumns(Columns({3641}));

    head.MarkAllChanged();
    head.SaveWithChildren(client, false, std::nullopt);

    // Part B is among the five although its link was never set: a save does not skip a part whose
    // link is 0.
    ASSERT_EQ(server.Requests.size(), 5u);
    EXPECT_TRUE(head.ChangedColumns.Contains(0));
    EXPECT_TRUE(head.A->ChangedColumns.Contains(0));
    EXPECT_TRUE(head.A->Terms->ChangedColumns.Contains(0));
    // The head's request carries every value of the head, not only the
    // column marked before; the part A request carries all of its own.
    size_t values = 0;
    // Value lines begin with a numeric field id, while action, objecttype, id and dismiss begin
    // with a letter, so a leading digit picks out the values. The cast is needed because isdigit
    // is undefined for negative char values.
    for (const std::string& line : server.Requests[0]) {
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            ++values;
    }
    EXPECT_EQ(values, static_cast<size_t>(head.GetPropertyCount()));
    EXPECT_EQ(server.Requests[1], (Lines{"action=5", "objecttype=6", "id=41", "dismiss=", "3611=43",
                                         "3612=", "3613=1899-12-30"}));
}

}  // namespace
