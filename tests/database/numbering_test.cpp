// Document numbering through action 51 of the real server: the next number
// under a numbering template (sub-action 1, kind 25) and the number of the
// last stored document of a kind (sub-action 2, kind 24), over document data
// parts stored through the client.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app_server_fixture.h"
#include "database/query_catalogue.h"
#include "framework/network/database_client.h"
#include "framework/storage/coded_error.h"
#include "model/base_document.h"
#include "model/document_kind.h"

namespace numbering_test {

using TStoredNumber = std::pair<uint32_t, std::u16string>;  // document kind, number

// Each test first stores bare document data parts, which carry just a kind and a number, through
// the client. It then asks for a number, mostly with a text request whose complete answer is
// compared, and in one test by running the query on the storage directly. The numbers stored so
// far are the input of both sub-actions, so what a test stores, and in which order, decides the
// answer it expects.
class NumberingTest : public AppServerTest {
  protected:
    // Adds to what is already stored and creates the parts one by one in list order. The tests of
    // the last stored number rely on that order.
    void StoreNumbers(const std::vector<TStoredNumber>& numbers) {
        for (const auto& [kind, number] : numbers) {
            TBasicDocumentData data;
            data.Kind = kind;
            data.Number = number;
            data.CreateWithChildren(*client, std::nullopt, std::nullopt);
        }
    }

    // The first two lines pick the action and sub-action, and the five keys after them are the
    // ones the query needs. The missing-key test counts on that layout. The default date is why
    // expected numbers show 03 for the month and 2012 for the year.
    static Lines NextNumberRequest(const std::string& kind, const std::string& prefix,
                                   const std::string& suffix, const std::string& width,
                                   const std::string& date = "2012-03-05") {
        return {"action=51",
                "exaction=1",
                "documenttype=" + kind,
                "documentdate=" + date,
                "seqnoprefix=" + prefix,
                "seqnosuffix=" + suffix,
                "seqnopadding=" + width};
    }
};

struct TNextNumberCase {
    const char* Name;
    std::vector<TStoredNumber> Stored;
    Lines Request;
    std::string Body;
};

TEST_F(NumberingTest, NextNumberTakesTheHighestMatchingNumberOfTheKind) {
    using T = NumberingTest;
    // In the first case FV/x1 has a non-digit, FA/99 another prefix and FV/50 another kind, which
    // leaves 7 and 12. The highest plus one is 13, padded to four digits as 0013. In the third
    // case the date turns the template into FV/03/ and /2012, so April's 20 stays out and 9 leads
    // to 10.
    const std::vector<TNextNumberCase> cases = {
        {"digits between prefix and suffix only, of the one kind",
         {{1, u"FV/0007"}, {1, u"FV/12"}, {1, u"FV/x1"}, {1, u"FA/99"}, {2, u"FV/50"}},
         T::NextNumberRequest("1", "FV/", "", "4"),
         "FV/0013"},
        {"nothing matches: 1, padded, between the expanded templates",
         {{1, u"FV/0007"}},
         T::NextNumberRequest("1", "FV/#MM#/", "/#YYYY#", "3"),
         "FV/03/001/2012"},
        {"numbers are matched against the templates expanded for the date",
         {{1, u"FV/03/0009/2012"}, {1, u"FV/04/0020/2012"}, {1, u"FV/03/7/2012"}},
         T::NextNumberRequest("1", "FV/#mm#/", "/#yyyy#", "0"),
         "FV/03/10/2012"},
        {"digits beyond any machine integer count as what they say",
         {{1, u"FV/2147483647"}, {1, u"FV/2147483648"}, {1, u"FV/99999999999"}},
         T::NextNumberRequest("1", "FV/", "", "1"),
         "FV/100000000000"},
        {"a number wider than the width is not cut",
         {{1, u"FV/12345"}},
         T::NextNumberRequest("1", "FV/", "", "2"),
         "FV/12346"},
        {"a width below 1 pads nothing", {}, T::NextNumberRequest("1", "FV/", "", "-3"), "FV/1"},
        {"letter case of the prefix counts",
         {{1, u"FV/0007"}},
         T::NextNumberRequest("1", "fv/", "", "4"),
         "fv/0001"},
        {"without prefix and suffix every all-digit number counts",
         {{6, u"17"}, {6, u"PRO/20"}},
         T::NextNumberRequest("6", "", "", "0"),
         "18"},
        {"document kind 0 has no number",
         {{1, u"FV/1"}},
         T::NextNumberRequest("0", "FV/", "", "4"),
         "NULL"},
        {"document kind 14 has no number", {}, T::NextNumberRequest("14", "FV/", "", "4"), "NULL"},
        {"a document type without digits is kind 0",
         {},
         T::NextNumberRequest("VAT", "", "", "1"),
         "NULL"},
    };
    for (const TNextNumberCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one storage, so leftovers would count. FV/99999999999 from the case on
        // big numbers would otherwise outrank FV/12345 in the case after it, which expects
        // FV/12346.
        storage->ClearAll();
        StoreNumbers(c.Stored);
        EXPECT_EQ(Body(c.Request), c.Body);
    }
}

// The VAT and the VAT MP invoice print "FV/..." alike: numbered in one
// series, each goes on from the other's numbers.
TEST_F(NumberingTest, KindsOfOneSeriesNumberOnFromEachOther) {
    // Kind 1 alone has 3 and goes on to 4. Kinds 1 and 2 together reach 7 and go on to 8, while
    // the 40 of kind 6 stays out of both. The last stored number of the two kinds is FV/5/2012,
    // although 7 is higher.
    StoreNumbers({{1, u"FV/3/2012"}, {2, u"FV/7/2012"}, {6, u"FV/40/2012"}, {2, u"FV/5/2012"}});
    struct Case {
        const char* Name;
        Lines Request;
        std::string Body;
    };
    Lines vatWithMp = NextNumberRequest("1", "FV/", "/#YYYY#", "0");
    vatWithMp.push_back("seriesdocumenttypes=2");
    Lines mpWithVat = NextNumberRequest("2", "FV/", "/#YYYY#", "0");
    // The list may repeat the document's own kind and end with a semicolon. The answer is the same
    // as for a list that names just the other kind.
    mpWithVat.push_back("seriesdocumenttypes=1;2;");
    Lines badSeries = NextNumberRequest("1", "FV/", "/#YYYY#", "0");
    // Kind 14 inside the series list fails the entire request, even though the entry 2 beside it
    // is valid. As the document type itself, 14 gives NULL instead.
    badSeries.push_back("seriesdocumenttypes=2;14");
    const Case cases[] = {
        {"the kind alone", NextNumberRequest("1", "FV/", "/#YYYY#", "0"), "FV/4/2012"},
        {"with the VAT MP invoices", vatWithMp, "FV/8/2012"},
        {"the VAT MP with the VAT invoices", mpWithVat, "FV/8/2012"},
        {"a series entry that names no kind", badSeries, "FAIL\r\n7\r\nInvalid request."},
        {"last of the kind alone", {"action=51", "exaction=2", "documenttype=1"}, "FV/3/2012"},
        {"last of the series",
         {"action=51", "exaction=2", "documenttype=1", "seriesdocumenttypes=2"},
         "FV/5/2012"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body(c.Request), c.Body) << c.Name;
}

TEST_F(NumberingTest, NextNumberRefusesARequestMissingAKeyBeforeAnyQuery) {
    const Lines full = NextNumberRequest("1", "FV/", "", "4");
    // Swaps the query's handler for one that fails the test when called, and keeps the handler it
    // replaces. The answer alone would not show whether the refusal came before the query.
    const Dbstorage::TQueryKind kind = storage->SetQueryKind(
        Dbstorage::QueryKind::kNextSeqNo,
        [](Dbstorage::TDBStorage&, TQueryRequest&) { ADD_FAILURE() << "the query ran"; });
    // Starts at 2 because entries 0 and 1 select the action and sub-action. The suffix in the full
    // request is empty and other tests accept that, so it is the absence of the key that is
    // refused, not an empty value.
    for (size_t missing = 2; missing < full.size(); ++missing) {
        Lines request = full;
        request.erase(request.begin() + static_cast<std::ptrdiff_t>(missing));
        EXPECT_EQ(Body(request), "FAIL\r\n7\r\nInvalid request.") << full[missing];
    }
    // Puts the former handler back, so that a later query of this kind does not reach the failing
    // one.
    storage->SetQueryKind(Dbstorage::QueryKind::kNextSeqNo, kind);
}

TEST_F(NumberingTest, LastNumberIsTheLastOfTheKindInStoreOrder) {
    StoreNumbers(
        {{1, u"FV/9/2012"}, {2, u"MP/1"}, {1, u"FV/2/2012"}, {6, u"PRO/żółw/1"}, {2, u"MP/2"}});
    // A type with nothing stored, such as 3, and the types 0 and 14 answer NULL. A request without
    // the type key is refused as invalid.
    const std::vector<std::pair<Lines, std::string>> cases = {
        {{"documenttype=1"}, "FV/2/2012"},  // the last stored, not the highest
        {{"documenttype=6"}, "PRO/żółw/1"},    {{"documenttype=3"}, "NULL"},
        {{"documenttype=0"}, "NULL"},          {{"documenttype=14"}, "NULL"},
        {{}, "FAIL\r\n7\r\nInvalid request."},
    };
    for (const auto& [keys, body] : cases) {
        Lines request = {"action=51", "exaction=2"};
        request.insert(request.end(), keys.begin(), keys.end());
        // The last case has no keys, so keys[0] must not be read for it.
        EXPECT_EQ(Body(request), body) << (keys.empty() ? "no type" : keys[0]);
    }
}

TEST_F(NumberingTest, TheClientGetsTheNumberAsUtf8) {
    StoreNumbers({{8, u"WEW/ąę/0041"}});
    // This is a reference to the client's own request object, which PostText sends. It is cleared
    // first so that no earlier keys go along.
    Network::TRequest& request = client->Request();
    request.Clear();
    request.Add("action", u"51");
    request.Add("exaction", u"1");
    request.Add("documenttype", u"8");
    request.Add("documentdate", u"2024-06-30");
    request.Add("seqnoprefix", u"WEW/ąę/");
    request.Add("seqnosuffix", u"");
    request.Add("seqnopadding", u"4");
    // The stored 0041 counts as 41, and 42 is padded to four digits again. The comparison is made
    // on UTF-8 bytes, so a prefix damaged on the way in or out would fail it.
    EXPECT_EQ(client->PostText(), "WEW/ąę/0042");
}

TEST_F(NumberingTest, NumberingKindsAddNoColumnsAndRefuseTooFewParameters) {
    StoreNumbers({{1, u"FV/1"}});
    TQueryRequest next;
    next.Kind = Dbstorage::QueryKind::kNextSeqNo;
    // Run directly, the query takes its values by position: kind, date, prefix, suffix, width.
    next.Params = {"1", "2012-03-05", "FV/", "", "2"};
    storage->RunQuery(next);
    EXPECT_TRUE(next.IdList.empty() && next.CaptionList.empty() && next.TypeList.empty());
    EXPECT_EQ(next.ValueList, (Lines{"FV/02"}));

    // The first request is one value short of the five, lacking the width. The second lacks the
    // document kind.
    const std::vector<std::pair<int32_t, Lines>> tooFew = {
        {Dbstorage::QueryKind::kNextSeqNo, {"1", "2012-03-05", "FV/", ""}},
        {Dbstorage::QueryKind::kLastSeqNo, {}},
    };
    for (const auto& [kind, params] : tooFew) {
        TQueryRequest request;
        request.Kind = kind;
        request.Params = params;
        // Caught by hand instead of with a throw assertion, because the error's code has to be
        // checked too.
        try {
            storage->RunQuery(request);
            ADD_FAILURE() << "kind " << kind << " ran";
        } catch (const Dbstorage::ECodedError& error) {
            EXPECT_EQ(error.Code(), Dbstorage::DbError::kInvalidRequest) << "kind " << kind;
        }
    }
}

// Whatever count a series has reached, the number proposed is above every
// number in use: for every kind, under a template with a prefix and a dated
// suffix, a padded one and plain numbering (no prefix or suffix), at the
// edges of 32 and 64 bits and far beyond. Each proposal is stored and the
// next asked for, as a user saving one document after another does.
TEST_F(NumberingTest, NoProposedNumberIsInUseAtAnyCountOfEveryKindAndTemplate) {
    struct TTemplate {
        const char* Prefix;
        const char* Suffix;
        const char* Width;
        // The bar marks where the counter goes: "FV/|/03/2012" splits into "FV/" and "/03/2012",
        // and a lone "|" gives two empty strings. Each entry needs one bar, and it must agree with
        // the prefix and suffix templates beside it.
        std::string Expanded;  // the prefix and suffix for 2012-03-05, "|" between
    };
    const TTemplate templates[] = {
        {"FV/", "/#MM#/#YYYY#", "0", "FV/|/03/2012"},
        {"K-", "", "6", "K-|"},
        {"", "", "0", "|"},
    };
    // Each list must be in ascending order, because the code below takes its last entry as the
    // highest count. The pairs sit at the largest signed and unsigned values of 32 and 64 bits,
    // and the last entry is a 1 with a hundred zeros.
    const std::vector<std::string> counts[] = {
        {"2147483646", "2147483647"},
        {"2147483647", "2147483648"},
        {"4294967295", "4294967296"},
        {"9223372036854775807", "9223372036854775808"},
        {"18446744073709551615", "18446744073709551616"},
        {"1" + std::string(100, '0')},
    };
    for (const TDocumentKind documentKind : kAllDocumentKinds) {
        const uint32_t kind = StoredKind(documentKind);
        for (const TTemplate& numbering : templates) {
            const size_t bar = numbering.Expanded.find('|');
            const std::string prefix = numbering.Expanded.substr(0, bar);
            const std::string suffix = numbering.Expanded.substr(bar + 1);
            for (const std::vector<std::string>& stored : counts) {
                SCOPED_TRACE("kind " + std::to_string(kind) + ", template \"" + prefix + "|" +
                             suffix + "\", last " + stored.back());
                // Without this the proposals of the previous round would count. The first list
                // leaves 2147483649 behind, and the second list, whose highest is 2147483648,
                // expects that very number next.
                storage->ClearAll();
                // Stored highest first: the highest counts, not the last.
                std::vector<std::string> inUse;
                for (auto count = stored.rbegin(); count != stored.rend(); ++count) {
                    inUse.push_back(prefix + *count + suffix);
                    // Widening byte by byte is correct here because the prefixes, suffixes and
                    // digits are all ASCII.
                    StoreNumbers(
                        {{kind, std::u16string(inUse.back().begin(), inUse.back().end())}});
                }
                for (int round = 0; round < 2; ++round) {
                    // The shortest count has ten digits, so even the width of 6 adds no zeros and
                    // the proposal can be compared with plain digits.
                    const std::string proposed = Body(NextNumberRequest(
                        std::to_string(kind), numbering.Prefix, numbering.Suffix, numbering.Width));
                    EXPECT_EQ(std::find(inUse.begin(), inUse.end(), proposed), inUse.end())
                        << proposed << " is in use";
                    EXPECT_TRUE(proposed.starts_with(prefix) && proposed.ends_with(suffix))
                        << proposed;
                    inUse.push_back(proposed);
                    // Storing the first proposal makes the second round go past it. Otherwise both
                    // rounds would be asked about the same stored numbers.
                    StoreNumbers({{kind, std::u16string(proposed.begin(), proposed.end())}});
                }
                // The two proposals go on from the highest by one each.
                std::string next = stored.back();
                // Adds one to the decimal text itself, since the counts outgrow 64 bits. A 9
                // becomes 0 and carries to the left, and the first other digit is raised and ends
                // the loop: 199 becomes 200. The condition tests before it decrements, so the
                // unsigned index stops after 0 without wrapping.
                for (size_t at = next.size(); at-- > 0;) {
                    if (next[at] != '9') {
                        ++next[at];
                        break;
                    }
                    next[at] = '0';
                    // The carry has passed the first digit, so the number grows by one: 99 became
                    // 00 and now becomes 100.
                    if (at == 0)
                        next.insert(next.begin(), '1');
                }
                // The loop appended two proposals last, so this index is the first of them, the
                // one that must be the highest stored count plus one.
                EXPECT_EQ(inUse[inUse.size() - 2], prefix + next + suffix);
            }
        }
    }
}

// The largest counter is the one whose number fills what a document number
// holds (255 bytes); beyond it no number is proposed, and the refusal says
// why and what to do, in the words of the user's language.
TEST_F(NumberingTest, BeyondTheLargestCounterNoNumberIsProposedAndTheRefusalSaysWhy) {
    // The three characters of "FV/" and 252 nines fill the 255 bytes exactly. The number below it
    // has the same length and ends in 8, so one step reaches the largest.
    const std::string largest = "FV/" + std::string(252, '9');
    const std::string belowLargest = "FV/" + std::string(251, '9') + "8";
    StoreNumbers({{1, std::u16string(belowLargest.begin(), belowLargest.end())}});
    EXPECT_EQ(Body(NextNumberRequest("1", "FV/", "", "0")), largest);
    StoreNumbers({{1, std::u16string(largest.begin(), largest.end())}});
    // One more than 252 nines has 253 digits, which would make 256 bytes with the prefix.
    const std::string refused = Body(NextNumberRequest("1", "FV/", "", "0"));
    EXPECT_TRUE(
        refused.starts_with("FAIL\r\n10\r\nThe numbering of this kind of document can go "
                            "no further under its template"))
        << refused;
    EXPECT_NE(refused.find("255 characters"), std::string::npos) << refused;
    // A stored number that fills the field with a short counter still
    // leaves room for a longer template's numbers, and a width beyond what
    // a number holds is refused before anything is padded.
    EXPECT_EQ(Body(NextNumberRequest("1", "FA/", "", "0")), "FA/1");
    EXPECT_TRUE(Body(NextNumberRequest("1", "FA/", "", "2000000000")).starts_with("FAIL\r\n10"));

    // Through the client the refusal is the database error the windows show.
    Network::TRequest& request = client->Request();
    request.Clear();
    for (const std::string& line : NextNumberRequest("1", "FV/", "", "0")) {
        // Splits at the first equals sign. The suffix line has nothing after it, so its key is
        // sent with an empty value, which the query accepts where a missing key would be refused.
        const size_t equals = line.find('=');
        request.Add(
            line.substr(0, equals),
            std::u16string(line.begin() + static_cast<std::ptrdiff_t>(equals) + 1, line.end()));
    }
    // The client turns the refusal into an exception, so reaching the line after the call means
    // that a number came back.
    try {
        client->PostText();
        ADD_FAILURE() << "a number was proposed";
    } catch (const Network::EDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("can go no further"), std::string::npos)
            << error.what();
    }
}

}  // namespace numbering_test
