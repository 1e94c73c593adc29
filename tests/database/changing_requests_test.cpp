// Every kind of request the server answers, each run where it has something
// to do: a request that changes stored data renews the storage's change
// stamp (what the data file's writes follow), also when it changes stored
// objects in place where the storage cannot see it (the currencies'
// defaults, the rates); one that only reads, abandons an edit, or updates
// rates the currencies hold already or could not fetch changes neither the
// data nor the stamp, so nothing is written for it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "request_kinds.h"

namespace changing_requests_test {

namespace Action = Network::Action;

using ChangingRequests = RequestKindsFixture;

TEST_F(ChangingRequests, TheTableNamesEveryActionAndServiceOfTheServer) {
    std::set<int32_t> actions;
    std::set<int32_t> services;
    for (const TRequestKind& kind : Kinds()) {
        actions.insert(kind.Action);
        if (kind.Action == Action::kExtended)
            services.insert(kind.Service);
    }
    for (const int32_t action : server->Actions())
        EXPECT_TRUE(actions.contains(action)) << "action " << action << " is not in the table";
    for (const int32_t code : server->ExtendedActions())
        EXPECT_TRUE(services.contains(code)) << "service " << code << " is not in the table";
}

TEST_F(ChangingRequests, EveryChangeRenewsTheStampAndNoReadDoes) {
    for (const TRequestKind& kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        EXPECT_EQ(kind.Action != Action::kExtended ? Network::ActionMayChangeData(kind.Action)
                                                   : Network::ServiceCountsAsChange(kind.Service),
                  kind.Changes && !kind.ChangeToldByService)
            << "counted as a change by its kind";
        const std::string before = Image();
        const uint64_t stamp = server->ChangeStamp();
        const std::string reply = kind.Post();
        EXPECT_EQ(reply.rfind("FAIL", 0), std::string::npos) << reply;
        if (kind.Changes) {
            EXPECT_TRUE(Image() != before) << "the request had nothing to change";
            EXPECT_NE(server->ChangeStamp(), stamp);
        } else {
            EXPECT_TRUE(Image() == before) << "a request that only reads changed the data";
            EXPECT_EQ(server->ChangeStamp(), stamp);
        }
    }
}

}  // namespace changing_requests_test
