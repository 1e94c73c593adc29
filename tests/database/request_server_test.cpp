// The application's request server answering raw request lines over the real
// storage: dispatch, the reply forms and bytes of every object action, the
// duplicate and directory keys, the refusals with their texts, action 51 and
// the two direct paths.

#include <gtest/gtest.h>

#include <stdexcept>

#include "app_server_fixture.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "framework/network/query_request.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/storage/coded_error.h"

namespace request_server_test {

using Network::EDatabaseError;

// The create request a customer sends, as lines.
Lines CreateLines(TBasicDataObject& object, const Lines& extra = {}) {
    // This client only builds the request, and nothing is sent. The extra lines go last, after
    // those of the object.
    Network::TDatabaseClient client;
    object.BuildCreateRequest(client, std::nullopt, std::nullopt);
    Lines lines;
    client.Request().WriteLines(lines, -1);
    lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
}

// The left side is copied, so one create request can serve several times with different keys
// added. The right side has to be written as Lines{...}, since a bare braced list cannot be an
// operand.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Give the key with its equals sign: "438=" takes just that key, while "43" would take 437 and 438
// alike.
Lines Without(Lines lines, const std::string& prefix) {
    std::erase_if(lines, [&](const std::string& l) { return l.starts_with(prefix); });
    return lines;
}

// Results are checked in two places: in the answer and, through Customer and Count, in the storage
// itself. Raw is compared with Reply(body), the full answer, and Body with the body alone.
class RequestServerTest : public AppServerTest {
  protected:
    // Stores a customer through a create request; its id.
    uint32_t AddCustomer(const char16_t* name, const char16_t* vatId = u"",
                         const Lines& extra = {}) {
        TCustomer customer;
        customer.Name = name;
        customer.VatId = vatId;
        const std::string body = Body(CreateLines(customer, extra));
        // EXPECT only records the failure. After a refusal the text from the fourth character on
        // starts with the L of FAIL, which stoul cannot read, so it throws and the test ends there
        // instead of going on with a false id.
        EXPECT_TRUE(body.starts_with("id=")) << body;
        return static_cast<uint32_t>(std::stoul(body.substr(3)));
    }
    // The cast is not checked at run time; it relies on store 2 holding customers.
    const TCustomer* Customer(uint32_t id) const {
        return static_cast<const TCustomer*>(storage->GetStore(2)->Get(id));
    }
    int32_t Count(int32_t type) const { return storage->Count(type); }
};

TEST_F(RequestServerTest, DispatchAndRefusals) {
    struct Case {
        const char* name;
        Lines request;
        std::string body;
    };
    // A type without a store gives 5 where the action goes to a store (8 and 11), and 12 where an
    // object has to be built first (4 and 6). Code 7 stands for a missing key, 13 for a number
    // that no action or service has: exaction 15 is served and lacks its keys, 16 is not served.
    // In "3a" the digit selects action 3, and the 7 comes from the select, which was given no
    // query.
    const std::vector<Case> cases = {
        {"no action", {}, "FAIL\r\n7\r\nInvalid request."},
        {"action without a digit", {"action=x"}, "FAIL\r\n13\r\nUnknow action type."},
        {"unknown action", {"action=99"}, "FAIL\r\n13\r\nUnknow action type."},
        {"only digits count: 3 then a letter is a select",
         {"action=3a"},
         "FAIL\r\n7\r\nInvalid request."},
        {"discard answers OK, any case of the name", {"Action=7", "objecttype=2", "id=5"}, "OK"},
        {"discard without id", {"action=7", "objecttype=2"}, "FAIL\r\n7\r\nInvalid request."},
        {"10 is no action",
         {"action=10", "objecttype=2", "id=1"},
         "FAIL\r\n13\r\nUnknow action type."},
        {"exists, not stored", {"action=11", "objecttype=2", "id=1"}, "NO"},
        {"exists, no store",
         {"action=11", "objecttype=40", "id=1"},
         "FAIL\r\n5\r\nDatabase server is down or request is invalid."},
        {"count", {"action=14", "objecttype=2"}, "0"},
        {"delete, no store",
         {"action=8", "objecttype=41", "id=1"},
         "FAIL\r\n5\r\nDatabase server is down or request is invalid."},
        {"create of a type no class builds",
         {"action=4", "objecttype=47"},
         "FAIL\r\n12\r\nUnknown object type."},
        {"load of a type no class builds",
         {"action=6", "objecttype=0", "id=1"},
         "FAIL\r\n12\r\nUnknown object type."},
        {"save of an id not stored",
         {"action=5", "objecttype=2", "id=3", "422=x"},
         "FAIL\r\n14\r\nObject does not exist."},
        {"load of an id not stored",
         {"action=6", "objecttype=2", "id=3"},
         "FAIL\r\n14\r\nObject does not exist."},
        {"unknown query kind",
         {"action=3", "query=0"},
         "FAIL\r\n22\r\nRequested query does not exist."},
        {"action 51 without exaction", {"action=51"}, "FAIL\r\n13\r\nUnknow action type."},
        {"exaction 0", {"action=51", "exaction=0"}, "FAIL\r\n13\r\nUnknow action type."},
        {"exaction 15 without its keys",
         {"action=51", "exaction=15"},
         "FAIL\r\n7\r\nInvalid request."},
        {"exaction 16", {"action=51", "exaction=16"}, "FAIL\r\n13\r\nUnknow action type."},
    };
    for (const Case& c : cases) {
        // Puts the name of the case into a failure message, since the comparison below is the same
        // line for each case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Raw(c.request), Reply(c.body));
    }
    // None of the cases may leave an object behind, the refused create and save included.
    for (int32_t type : {2, 3, 11, 18})
        EXPECT_EQ(Count(type), 0);
}

TEST_F(RequestServerTest, ErrorTextsFollowTheGuiLanguageAndCodesOutsideTheTableAreEmpty) {
    // A known code gives its text, while 0 and 26 give an empty text and no error.
    EXPECT_EQ(server->GetErrorText(23), u"Object already exists and duplicates are not allowed.");
    EXPECT_EQ(server->GetErrorText(0), u"");
    EXPECT_EQ(server->GetErrorText(26), u"");
    // The text is looked up when the refusal is written, so the same server answers in Polish
    // right after this load.
    translation::GUILanguages().FindByCode(translation::kLangPolish)->Load();
    EXPECT_EQ(Raw({"action=6", "objecttype=2", "id=3"}),
              Reply("FAIL\r\n14\r\nObiekt nie istnieje."));
    // The other tests compare with English texts, so English has to be loaded again. EXPECT lets
    // the test reach this line even when the comparison above fails.
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
}

TEST_F(RequestServerTest, CreateNeedsEveryPropertyAndStoresTheRawUtf8Values) {
    TCustomer customer;
    // Quotes, an ampersand, Polish letters and, in the remarks, a line break would each show a
    // value that was escaped or encoded on its way to the storage.
    customer.Name = u"Zakład \"Łuk\" & syn";
    customer.Remarks = u"first\r\nsecond";
    // 0.125 is an exact binary fraction, so the check below can ask for equality.
    customer.Discount = 0.125;
    const Lines lines = CreateLines(customer);

    // One missing property refuses the request as a whole: nothing is stored, and the next create
    // still gets id 1.
    EXPECT_EQ(Raw(Without(lines, "438=")), Reply("FAIL\r\n7\r\nInvalid request."));
    EXPECT_EQ(Count(2), 0);

    EXPECT_EQ(Raw(lines), Reply("id=1"));
    ASSERT_NE(Customer(1), nullptr);
    EXPECT_EQ(Customer(1)->Name.GetText(), u"Zakład \"Łuk\" & syn");
    EXPECT_EQ(Customer(1)->Remarks.GetText(), u"first\r\nsecond");
    EXPECT_EQ(Customer(1)->Discount.GetValue(), 0.125);
    // The same lines make a second customer, because without the duplicate keys no match is looked
    // for.
    EXPECT_EQ(Raw(lines), Reply("id=2"));
}

TEST_F(RequestServerTest, SaveChangesOnlyTheColumnsSent) {
    const uint32_t id = AddCustomer(u"Old");
    const std::string idLine = "id=" + std::to_string(id);
    // Two saves with one column each: 437 sets the discount to 0.5, then 422 sets the name. The
    // discount must still be 0.5 after the second save.
    ASSERT_EQ(Body({"action=5", "objecttype=2", idLine, "437=0.5"}), "OK");
    // The escapes %0D%0A are decoded, so the stored name holds a real CR LF.
    ASSERT_EQ(Raw({"action=5", "objecttype=2", idLine, "422=New%0D%0Aname"}), Reply("OK"));
    EXPECT_EQ(Customer(id)->Name.GetText(), u"New\r\nname");
    EXPECT_EQ(Customer(id)->Discount.GetValue(), 0.5);
    EXPECT_EQ(Customer(id)->IdDate.GetUTF8Text(), "1899-12-30");  // the null date
    EXPECT_EQ(Count(2), 1);
}

TEST_F(RequestServerTest, DeleteTakesTheListedIdsAndSkipsThoseNotStored) {
    // Ids are given from 1 in the order of the creates, so the seven phrases get 1 to 7.
    for (int i = 1; i <= 7; ++i)
        ASSERT_EQ(Body({"action=4", "objecttype=11", "382=1", "383=p" + std::to_string(i)}),
                  "id=" + std::to_string(i));
    // Phrases 5 and 7 go, and 999 is passed over without turning the answer into a refusal, which
    // leaves 7 - 2 = 5 phrases.
    EXPECT_EQ(Raw({"action=8", "objecttype=11", "id=5;999;7"}), Reply("OK"));
    std::vector<uint32_t> left;
    // Reads the store itself, so the check covers which phrases are left and also their order.
    for (const TBasicDataObject* phrase : storage->GetStore(11)->Objects())
        left.push_back(phrase->Id);
    EXPECT_EQ(left, (std::vector<uint32_t>{1, 2, 3, 4, 6}));
    EXPECT_EQ(Body({"action=11", "objecttype=11", "id=6"}), "YES");
    EXPECT_EQ(Body({"action=11", "objecttype=11", "id=7"}), "NO");
    EXPECT_EQ(Body({"action=14", "objecttype=11"}), "5");
    // A key that belongs to creating directory entries does not change a count.
    EXPECT_EQ(Body({"action=14", "objecttype=11", "dictsaveparam=1"}), "5");
}

TEST_F(RequestServerTest, DuplicatesAreHandledOnlyWhenBothKeysArePresent) {
    const Lines listed = {"savetodictionary=", "dictsaveparam=0"};
    AddCustomer(u"Alfa", u"1112223344", listed);
    ASSERT_EQ(Count(ObjectType::kCustomersDirItem),
              1);  // the directory entry, also for the value 0

    // Shares the VAT number with the first customer but not the name, so the match cannot come
    // from the name, and a merge shows as a changed name.
    TCustomer same;
    same.Name = u"Alfa again";
    same.VatId = u"1112223344";
    const Lines create = CreateLines(same);

    // With both keys present, the value 1 refuses the create once a match is stored, and the count
    // stays at 1.
    EXPECT_EQ(Raw(create + Lines{"duplicates=1", "duplicationparam=1"}),
              Reply("FAIL\r\n23\r\nObject already exists and duplicates are not allowed."));
    EXPECT_EQ(Count(2), 1);
    // Without the second key there is no search at all.
    EXPECT_EQ(Body(create + Lines{"duplicates=1"}), "id=2");
    EXPECT_EQ(Count(2), 2);
    // Merge: the first one found takes the values, nothing new is stored.
    EXPECT_EQ(Body(create + Lines{"duplicates=3", "duplicationparam=0", "duplicationcolumns=422"}),
              "id=1");
    // The merge answered with the id of the customer it changed, and column 422 carried the new
    // name into it.
    EXPECT_EQ(Count(2), 2);
    EXPECT_EQ(Customer(1)->Name.GetText(), u"Alfa again");
    // Replace: every same customer goes, the new one comes under a new id.
    EXPECT_EQ(Body(create + Lines{"duplicates=2", "duplicationparam=0"}), "id=3");
    // Both matching customers went and one came: 2 - 2 + 1 = 1. Their ids are not given out again,
    // hence 3.
    EXPECT_EQ(Count(2), 1);
    EXPECT_NE(Customer(3), nullptr);
}

TEST_F(RequestServerTest, DirectoryEntriesOnlyForStoresThatKeepOne) {
    EXPECT_EQ(Count(ObjectType::kCustomersDirItem), 0);
    TCurrency currency;
    currency.IsoCode = u"XTS";
    // Both directory keys are present, but currencies keep no directory: the create succeeds and
    // the keys have no effect.
    EXPECT_EQ(Body(CreateLines(currency, {"savetodictionary=", "dictsaveparam=0"})), "id=1");
    EXPECT_EQ(Count(18), 1);
    AddCustomer(u"Beta", u"", {"savetodictionary="});  // one key alone adds no entry
    EXPECT_EQ(Count(ObjectType::kCustomersDirItem), 0);
}

TEST_F(RequestServerTest, ObjectAnswerLayoutWithEntities) {
    // The break sent as %0D%0A comes back as two character references. An XML parser turns a
    // literal break inside an attribute into a space, so the references are what preserves it.
    ASSERT_EQ(Body({"action=4", "objecttype=11", "382=2", "383=a & \"b\" <c>%0D%0Ad"}), "id=1");
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<object>\r\n<record>\r\n"
        "<fld column=\"382\" value=\"2\" />\r\n"
        "<fld column=\"383\" value=\"a &amp; &quot;b&quot; &lt;c&gt;&#13;&#10;d\" />\r\n"
        "</record>\r\n</object>";
    EXPECT_EQ(Raw({"action=6", "objecttype=11", "id=1"}), Reply(xml));
}

TEST_F(RequestServerTest, SelectAnswerLayoutWithTextBreaksAsCrLf) {
    // A lone CR and a lone LF go in, and each comes back as CR LF. The ampersand of the second
    // phrase is written as it is, unlike in the object answer.
    Body({"action=4", "objecttype=11", "382=3", "383=one\rtwo\nthree"});
    Body({"action=4", "objecttype=11", "382=4", "383=a & b"});
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<select>\r\n<columns>\r\n"
        "<column symbol=\"381\" type=\"3\" alias=\"\" />\r\n"
        "<column symbol=\"382\" type=\"3\" alias=\"\" />\r\n"
        "<column symbol=\"383\" type=\"10\" alias=\"\" />\r\n"
        "</columns>\r\n"
        "<record><fld value=\"1\" /><fld value=\"3\" /><fld value=\"one\r\ntwo\r\nthree\" />"
        "</record>\r\n"
        "<record><fld value=\"2\" /><fld value=\"4\" /><fld value=\"a & b\" /></record>\r\n"
        "</select>";
    // The records begin with the ids 1 and 2, as column 381 is listed first. The key 0 in the
    // request leaves the answer unchanged.
    EXPECT_EQ(Raw({"action=3", "query=1", "0=ignored"}), Reply(xml));
}

TEST_F(RequestServerTest, KeysOfOneRequestAreNotSeenByTheNext) {
    // This request supplies an id. If its keys were kept, the next one would be answered OK
    // instead of being refused.
    EXPECT_EQ(Body({"action=7", "objecttype=2", "id=1"}), "OK");
    EXPECT_EQ(Body({"action=7", "objecttype=2"}), "FAIL\r\n7\r\nInvalid request.");
}

TEST_F(RequestServerTest, ServicesOfAction51AreDispatchedBySubCode) {
    // The handler below fills this through a reference, so it has to be replaced before the vector
    // goes out of scope.
    std::vector<std::string> seen;
    // SetExtendedAction returns the handler it replaces, which is kept so that it can be put back.
    // In the requests below, sub-code 3 reaches this handler, 13 the settling one and 2 the one
    // for the last number.
    const auto previous = server->SetExtendedAction(
        Network::ExAction::kRestoreDefaultCurrencies, [&](Network::TDBServer& s) {
            // Leaves the handler when the key is missing, so the lines after it run only for a
            // complete request: of the two calls below, one is recorded in seen.
            s.RequireKeys({"ratesdate"});
            seen.push_back(s.Params().GetString("ratesdate"));
            s.WriteText(std::string_view("done"));
        });
    const auto settle =
        server->SetExtendedAction(Network::ExAction::kSettleDocuments, [](Network::TDBServer& s) {
            // Count leaves by an exception, so WriteOK is not reached, and the server turns the
            // coded error into the reply with 5.
            s.Storage().Count(99);  // no such store: a coded refusal
            s.WriteOK();
        });
    const auto lastSeqNo =
        server->SetExtendedAction(Network::ExAction::kLastSeqNo,
                                  [](Network::TDBServer&) { throw std::runtime_error("boom"); });

    EXPECT_EQ(Body({"action=51", "exaction=3", "ratesdate=2024-05-06"}), "done");
    EXPECT_EQ(Body({"action=51", "exaction=3"}), "FAIL\r\n7\r\nInvalid request.");
    EXPECT_EQ(Body({"action=51", "exaction=13"}),
              "FAIL\r\n5\r\nDatabase server is down or request is invalid.");
    std::string reply;
    // An exception without a code is not turned into a reply but leaves Process, so the test calls
    // Process directly and expects the throw.
    EXPECT_THROW(server->Process({"action=51", "exaction=2"}, reply), std::runtime_error);
    EXPECT_EQ(seen, (Lines{"2024-05-06"}));

    server->SetExtendedAction(Network::ExAction::kRestoreDefaultCurrencies, previous);
    // A null handler takes the service away, and its sub-code is then refused as unknown, while
    // the other two get their former handlers back.
    server->SetExtendedAction(Network::ExAction::kSettleDocuments, nullptr);
    server->SetExtendedAction(Network::ExAction::kLastSeqNo, lastSeqNo);
    EXPECT_EQ(Body({"action=51", "exaction=3"}), "OK");  // the currency restore is back
    EXPECT_EQ(Body({"action=51", "exaction=13"}), "FAIL\r\n13\r\nUnknow action type.");
    // The server is the one every test of the binary asks: settling is back
    // for the tests that run after this one.
    server->SetExtendedAction(Network::ExAction::kSettleDocuments, settle);
}

TEST_F(RequestServerTest, DirectPathsRaiseTheTextOfTheCode) {
    TMemoDictItem phrase;
    // No phrase is stored, so id 4 cannot be found. The direct call takes the object instead of
    // request lines, and the refusal arrives as an exception with the text that code 14 has in a
    // reply.
    phrase.Id = 4;
    try {
        server->LoadObject(&phrase);
        // Marks the test as failed without ending it, so the query below is tried as well.
        ADD_FAILURE() << "no exception";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Object does not exist.");
    }
    TQueryRequest request;
    // Kind 99 does not exist; the text is the one that a request with query=0 gets under code 22.
    request.Kind = 99;
    try {
        server->ExecuteQuery(request);
        ADD_FAILURE() << "no exception";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Requested query does not exist.");
    }
}

}  // namespace request_server_test
