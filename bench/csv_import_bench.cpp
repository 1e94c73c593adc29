// A CSV import of 20,000 customers through the request server, replacing a
// directory that already holds 20,000: should stay well under a second
// (one hash lookup per row and key, no search of the stored customers).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "csv_rows.h"
#include "database/db_server.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/network/request.h"
#include "model/customer.h"
#include "support/test_database.h"

namespace {

std::vector<std::string> ImportRequest(const std::string& csv) {
    return {"action=15",
            "objecttype=2",
            "columns=422;423;424;438",
            "csvfieldseparator=;",
            "csvincludesheaders=",
            "csvdata=" + Network::EncodeRequestValue(csv)};
}

void BM_ImportCustomers(benchmark::State& state) {
    RegisterPartyClasses();
    TestDatabase().Storage().ClearAll();
    Network::TDBServer* server = &TestDatabase().Server();
    const auto count = static_cast<int>(state.range(0));
    const std::vector<std::string> request = ImportRequest(CustomersCsv(count));
    std::string reply;
    server->Process(request, reply);  // the directory the timed imports replace
    for (auto _ : state) {
        reply.clear();
        server->Process(request, reply);
        benchmark::DoNotOptimize(reply);
    }
    if (reply.rfind(std::to_string(count) + "\r\n", 0) != 0)
        state.SkipWithError("the import did not add every row");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ImportCustomers)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
