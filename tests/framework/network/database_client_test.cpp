/*
 * Checks what the database client makes of a server's reply: a returned text, a filled list, or an
 * EDatabaseError with a code kept in LastError. The fixture ties a client to an in-process server.
 * Tests push raw reply bytes into RawReplies before a post, or leave the server to answer OK by
 * itself, and then look at the result, at the recorded Requests or at the calls of the meta
 * handlers. Well-formed bytes come from TReplyWriter, which adds the check line; some broken ones
 * are spelled out by hand.
 */
#include "framework/network/database_client.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/stream.h"
#include "framework/network/reply.h"
#include "support/in_process_server.h"

namespace {

using Network::EDatabaseError;
using Network::TDatabaseClient;
using Network::TReplyWriter;
using Lines = std::vector<std::string>;

const std::string kMalformed = "Nieprawidłowa odpowiedź serwera.";

// A well-formed reply of the given body.
std::string Reply(const std::string& body) {
    std::string bytes;
    // The writer appends to the string it is given, so the bytes outlive this temporary.
    TReplyWriter(bytes).WriteText(body);
    return bytes;
}

// The message of the EDatabaseError that `post` throws; fails the test when
// it throws nothing.
template <class F>
std::string DatabaseErrorOf(F&& post) {
    // Only EDatabaseError is caught; an exception of another type leaves the helper and fails the
    // test with its own message.
    try {
        post();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    // FAIL() returns without a value and would not compile in a function that returns a string.
    ADD_FAILURE() << "no EDatabaseError";
    return {};
}

class DatabaseClientTest : public ::testing::Test {
  protected:
    TInProcessServer server;
    // Declared after the server because members are built in order and destroyed in reverse: the
    // client holds the server's address.
    TDatabaseClient client{&server};
};

TEST_F(DatabaseClientTest, PostTextJoinsTheBodyLinesWithoutAFinalBreak) {
    struct Case {
        std::string body;
        std::string text;
    };
    // An empty body is still a good reply, since Reply adds its check line; a reply of no bytes at
    // all is malformed.
    const Case cases[] = {
        {"OK", "OK"},
        {"id=5\r\nsecond", "id=5\r\nsecond"},
        {"", ""},
        {"zażółć", "zażółć"},
    };
    for (const Case& c : cases) {
        server.RawReplies.push_back(Reply(c.body));
        EXPECT_EQ(client.PostText(), c.text) << c.body;
    }
}

TEST_F(DatabaseClientTest, PostToStringsReplacesWhatTheListHeld) {
    server.RawReplies.push_back(Reply("one\r\ntwo"));
    // Longer than the reply, so both appending and overwriting only the first entries would show.
    Lines out = {"old 1", "old 2", "old 3"};
    client.PostToStrings(out);
    EXPECT_EQ(out, (Lines{"one", "two"}));
}

TEST_F(DatabaseClientTest, PostsTheCurrentRequestOrAnExplicitOneLeavingTheCurrentAlone) {
    client.Request().Clear();
    client.Request().Add("action", u"10");
    // The break is posted as %0D%0A, which keeps the parameter on one line of the recorded
    // request.
    client.Request().Add("note", u"a\r\nb");
    client.PostText();

    Network::TRequest other;
    other.Add("action", u"7");
    client.PostText(&other);

    ASSERT_EQ(server.Requests.size(), 2u);
    EXPECT_EQ(server.Requests[0], (Lines{"action=10", "note=a%0D%0Ab"}));
    EXPECT_EQ(server.Requests[1], (Lines{"action=7"}));
    EXPECT_EQ(client.Request().Count(), 2);  // kept after the posts
}

TEST_F(DatabaseClientTest, AFailReplyRaisesItsMessageAndKeepsItsCodeUntilTheNextFail) {
    std::string fail;
    TReplyWriter(fail).WriteFail(23, u"Obiekt już istnieje.");
    server.RawReplies.push_back(fail);
    EXPECT_EQ(DatabaseErrorOf([&] { client.PostText(); }), "Obiekt już istnieje.");
    EXPECT_EQ(client.LastError(), 23);

    server.RawReplies.push_back(Reply("OK"));
    EXPECT_EQ(client.PostText(), "OK");
    server.RawReplies.push_back("OK\r\n00000000000000000000000000000000");
    EXPECT_EQ(DatabaseErrorOf([&] { client.PostText(); }), kMalformed);
    // Neither the good reply nor the malformed one touched the code, so it is still the 23 of the
    // first failure.
    EXPECT_EQ(client.LastError(), 23);

    std::string fail7;
    TReplyWriter(fail7).WriteFail(7, u"Invalid request.");
    server.RawReplies.push_back(fail7);
    EXPECT_EQ(DatabaseErrorOf([&] { client.PostText(); }), "Invalid request.");
    EXPECT_EQ(client.LastError(), 7);
}

TEST_F(DatabaseClientTest, MalformedRepliesRaiseTheFixedText) {
    // The first three have no matching check line. The last two get a right one from Reply, so it
    // is their meta block that is refused.
    const std::string cases[] = {
        "",
        "OK",
        "OK\r\nE0AA021E21DDDBD6D8CECEC71E9CF565",  // one digit off
        Reply("a\r\n</meta>"),                     // a closing line without an opening one
        Reply("<meta>\r\n<root>\r\n</meta>"),      // the block is no XML document
    };
    for (const std::string& reply : cases) {
        server.RawReplies.push_back(reply);
        EXPECT_EQ(DatabaseErrorOf([&] { client.PostText(); }), kMalformed) << reply;
        EXPECT_EQ(client.LastError(), 0);
    }
}

TEST_F(DatabaseClientTest, TheMetaBlockRunsTheReloadsInItsOrderBeforeTheBodyOrFailure) {
    std::vector<std::string> calls;
    client.SetMetaHandlers([&] { calls.push_back("dicts"); }, [&] { calls.push_back("lists"); });

    // Gives lists, then dicts: the handlers follow the order of the elements, not that of
    // SetMetaHandlers. The unknown element and the nested one start nothing, and the block is cut
    // from the returned text.
    server.RawReplies.push_back(
        Reply("OK\r\n<meta>\r\n<updatelists/><other/><updatedicts/>\r\n"
              "<x><updatedicts/></x>\r\n </meta>"));
    EXPECT_EQ(client.PostText(), "OK");
    EXPECT_EQ(calls, (Lines{"lists", "dicts"}));  // only the root's own children count

    calls.clear();
    // With the block cut off, three lines remain and form the failure. The handler runs although
    // the post ends in a throw.
    server.RawReplies.push_back(
        Reply("FAIL\r\n14\r\nObject does not exist.\r\n<meta>\r\n<updatedicts/>\r\n</meta>"));
    EXPECT_EQ(DatabaseErrorOf([&] { client.PostText(); }), "Object does not exist.");
    EXPECT_EQ(calls, (Lines{"dicts"}));
    EXPECT_EQ(client.LastError(), 14);
}

TEST_F(DatabaseClientTest, AnExceptionOfTheServerPassesThroughUnchanged) {
    server.Answer = [](const Network::TPostArray&, TReplyWriter&) {
        throw std::runtime_error("storage exploded");
    };
    EXPECT_THROW(
        {
            try {
                client.PostText();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "storage exploded");
                // EXPECT_THROW also accepts types derived from std::runtime_error, so this rules
                // out a wrapped exception.
                EXPECT_EQ(dynamic_cast<const EDatabaseError*>(&e), nullptr);
                // Thrown again so that EXPECT_THROW sees it.
                throw;
            }
        },
        std::runtime_error);
}

// A client posts to the server it was given, whichever server was made
// last or another client posts to; a server put in its place takes the
// posts from then on.
TEST(DatabaseClientServer, EachClientPostsToItsOwnServer) {
    TInProcessServer given;
    TInProcessServer runs;
    TDatabaseClient client(&given);
    EXPECT_EQ(client.PostText(), "OK");
    EXPECT_EQ(given.Requests.size(), 1u);
    TDatabaseClient runsClient(&runs);
    EXPECT_EQ(runsClient.PostText(), "OK");
    EXPECT_EQ(runs.Requests.size(), 1u);
    EXPECT_EQ(given.Requests.size(), 1u);

    // SetServer returns the server it replaces. The next post raises the count of runs from 1 to 2
    // and leaves given at 1.
    EXPECT_EQ(client.SetServer(&runs), &given);
    EXPECT_EQ(client.Server(), &runs);
    client.PostText();
    EXPECT_EQ(runs.Requests.size(), 2u);
    EXPECT_EQ(given.Requests.size(), 1u);
}

}  // namespace
