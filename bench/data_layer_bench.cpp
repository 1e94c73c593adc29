// The data layer over a synthetic database of N documents (synthetic_database.h):
// generating it, saving and loading the data file plain and ZIP-wrapped, the
// document queries, the number check and the next number, saving one 50-line
// invoice through the client, CSV imports of 10,000 customers and products,
// deleting 1,000 documents, and loading the file into a fresh process (the
// program's start). Each N runs in a child process of its own, so that its
// peak RSS is its own; each figure is the median of several runs, in
// milliseconds.
//
//   bench_data_layer [N...]        (default 1000 10000 100000)
//   bench_data_layer --make-file FILE N    (a data file of N documents)
//   bench_data_layer --on-file FILE [RUNS] (save, number check, next number)
//   bench_data_layer --lists-on-file FILE [RUNS [KIND]] (kinds 21, 11, 17, 30,
//                                          47, 15, 32; or only the one KIND, "30")
//   bench_data_layer --load-alone FILE     (one fresh load; preloaded with
//                                          the allocation counter, its calls)
//
// The data files go to $TMPDIR (or /tmp) and are removed afterwards.

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "csv_rows.h"
#include "database/db_server.h"
#include "database/document_queries.h"
#include "database/invoice_list_queries.h"
#include "database/line_list_queries.h"
#include "database/payment_queries.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "database/sales_register_query.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/network/query_request.h"
#include "framework/network/request.h"
#include "model/regular_invoice.h"
#include "support/test_database.h"
#include "synthetic_database.h"

namespace {

using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

double Milliseconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median of `runs` timings; `prepare` runs untimed before each.
double Median(int runs, const std::function<void()>& work,
              const std::function<void()>& prepare = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        times.push_back(Milliseconds(work));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct TMeasure {
    const char* Name;
    const char* Target;  // at N = 100,000
};

const TMeasure kMeasures[] = {
    {"generate (through the client)", ""},
    {"save plain, after generating", "<= 500"},
    {"save ZIP", ""},
    {"load plain", "<= 1000"},
    {"load ZIP", ""},
    {"save plain, after a load", "<= 500"},
    {"kind 21 all documents, payment state", "<= 500"},
    {"kind 11 VAT invoices, the year", ""},
    {"kind 17 receipts, the year", ""},
    {"kind 30 sales register, a quarter", "<= 300"},
    {"kind 47 payment documents", ""},
    {"kind 32 VAT invoice lines", ""},
    {"action 51/5 number check", "<= 10"},
    {"kind 25 next number", "<= 10"},
    {"save a 50-line invoice (client)", "<= 20"},
    {"CSV import 10,000 customers", "<= 1000"},
    {"CSV import 10,000 products", ""},
    {"delete 1,000 documents", ""},
    {"load plain into a fresh process", "<= 1000"},
    {"peak RSS of that process, MB", "<= 1024"},
    {"peak RSS of the whole run, MB", ""},
};

// The peak RSS in MB of this process so far.
double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// What opening the program costs: the data file loaded into an empty
// database by a process of its own, so that its peak RSS is the loaded
// database's and not the generator's. Prints the load time and the peak.
// Preloaded with the allocation counter (allocation_counter.c), it also
// prints the allocation calls the load made.
int LoadAlone(const std::string& fileName) {
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    using TCalls = unsigned long long (*)();
    const auto calls = reinterpret_cast<TCalls>(dlsym(RTLD_DEFAULT, "BenchAllocationCalls"));
    const unsigned long long before = calls != nullptr ? calls() : 0;
    const double took = Milliseconds([&] { storage.LoadFromFile(RealFileSystem(), fileName); });
    const unsigned long long made = calls != nullptr ? calls() - before : 0;
    std::printf("%.3f %.3f\n", took, PeakRssMegabytes());
    if (calls != nullptr)
        std::printf("allocation calls of the load: %llu\n", made);
    return 0;
}

// Runs LoadAlone in a new process (this program started again) `runs` times;
// the median load time and the largest peak.
std::pair<double, double> LoadInFreshProcess(const std::string& fileName, int runs) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {-1, -1};
    self[length] = '\0';
    std::vector<double> times;
    double peak = 0;
    for (int i = 0; i < runs; ++i) {
        const std::string command = std::string("'") + self + "' --load-alone '" + fileName + "'";
        FILE* child = popen(command.c_str(), "r");
        double took = -1;
        double rss = -1;
        if (child == nullptr || std::fscanf(child, "%lf %lf", &took, &rss) != 2)
            std::fprintf(stderr, "the fresh load failed\n");
        if (child != nullptr)
            pclose(child);
        times.push_back(took);
        peak = std::max(peak, rss);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], peak};
}

// A CSV import request of `rows` rows into the store's directory.
std::vector<std::string> ImportRequest(int32_t type, const std::string& columns,
                                       const std::string& csv) {
    return {"action=15",           "objecttype=" + std::to_string(type),
            "columns=" + columns,  "csvfieldseparator=;",
            "csvincludesheaders=", "csvdata=" + Network::EncodeRequestValue(csv)};
}

std::string ProductsCsv(int rows) {
    std::string text = "Nazwa;Jm;VAT;Cena netto\r\n";
    const char* rates[] = {"23", "8", "5", "0"};
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += "\"Towar " + n + "\";szt.;" + rates[i % 4] + ";" + std::to_string(1 + i % 997) +
                "." + std::to_string(10 + i % 90) + "\r\n";
    }
    return text;
}

// Imports the rows through the request server; they replace the store's
// directory. Reports a reply that does not count every row.
void Import(const std::vector<std::string>& request, int rows) {
    std::string reply;
    TestDatabase().Server().Process(request, reply);
    if (reply.rfind(std::to_string(rows) + "\r\n", 0) != 0)
        std::fprintf(stderr, "the import did not add every row: %s\n", reply.substr(0, 80).c_str());
}

// Runs the catalogue kind through the server, as a list window does.
void Query(int32_t kind, const Lines& params) {
    TQueryRequest request;
    request.Kind = kind;
    request.Params = params;
    TestDatabase().Server().ExecuteQuery(request);
    if (request.ValueList.empty() && kind != Dbstorage::QueryKind::kNextSeqNo)
        std::fprintf(stderr, "kind %d gave no rows\n", kind);
    if (std::getenv("ZELMORA_BENCH_CELL_BYTES") != nullptr && !request.ValueList.empty())
        std::fprintf(stderr, "kind %d: %zu cells, %.1f bytes a cell\n", kind,
                     request.ValueList.size(),
                     static_cast<double>(request.ValueList.TextBytes()) /
                         static_cast<double>(request.ValueList.size()));
    // A check that two builds give the same result: FNV-1a over every
    // cell, each followed by a zero byte.
    if (std::getenv("ZELMORA_BENCH_CELL_HASH") != nullptr) {
        uint64_t hash = 14695981039346656037ull;
        const auto add = [&hash](unsigned char byte) {
            hash ^= byte;
            hash *= 1099511628211ull;
        };
        for (const std::string_view cell : request.ValueList) {
            for (const char c : cell)
                add(static_cast<unsigned char>(c));
            add(0);
        }
        std::fprintf(stderr, "kind %d: %zu cells, FNV-1a %016llx\n", kind, request.ValueList.size(),
                     static_cast<unsigned long long>(hash));
    }
}

std::map<std::string, double> MeasureAt(int documents) {
    std::map<std::string, double> figures;
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    figures["generate (through the client)"] =
        Milliseconds([&] { FillSyntheticDatabase(storage, documents); });

    const int runs = documents >= 100'000 ? 3 : 5;
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string plain = folder + "/zelmora-bench-" + std::to_string(getpid()) + ".dat";
    const std::string zipped = plain + ".bck";
    figures["save plain, after generating"] =
        Median(runs, [&] { storage.SaveToFile(RealFileSystem(), plain, false, Now()); });
    figures["save ZIP"] =
        Median(runs, [&] { storage.SaveToFile(RealFileSystem(), zipped, true, Now()); });
    figures["load ZIP"] = Median(runs, [&] { storage.LoadFromFile(RealFileSystem(), zipped); });
    figures["load plain"] = Median(runs, [&] { storage.LoadFromFile(RealFileSystem(), plain); });
    // The usual case: the objects of each store lie together as a load
    // built them, not spread between the other stores' as generating left
    // them.
    figures["save plain, after a load"] =
        Median(runs, [&] { storage.SaveToFile(RealFileSystem(), plain, false, Now()); });

    using namespace Dbstorage::QueryKind;
    const Lines year = {"2024-01-01", "2024-12-31", "1"};
    const Lines quarter = {"2024-01-01", "2024-03-31", "1", "1", "1", "1", "1", "1", "1", "1"};
    figures["kind 21 all documents, payment state"] = Median(runs, [] {
        Query(kAllDocuments, {"", "", "", "1"});
    });
    figures["kind 11 VAT invoices, the year"] = Median(runs, [&] { Query(kVatInvoices, year); });
    figures["kind 17 receipts, the year"] = Median(runs, [&] { Query(kReceipts, year); });
    figures["kind 30 sales register, a quarter"] =
        Median(runs, [&] { Query(kSalesRegister, quarter); });
    figures["kind 47 payment documents"] = Median(runs, [] { Query(kPaymentDocuments, {}); });
    figures["kind 32 VAT invoice lines"] = Median(runs, [] {
        Query(kVatInvoiceLines, {"", "", "1"});
    });

    const Lines check = {"action=51", "exaction=5", "referentialdocumentid=1",
                         "referentialobjecttype=15", "referentialseqno=FV 1/2024"};
    figures["action 51/5 number check"] = Median(runs * 3, [&] {
        std::string reply;
        TestDatabase().Server().Process(check, reply);
    });
    figures["kind 25 next number"] = Median(runs * 3, [] {
        Query(kNextSeqNo, {"1", "2024-06-30", "FV ", "/#YYYY#", "4"});
    });

    // What the two answer, for the record.
    {
        std::string reply;
        TestDatabase().Server().Process(check, reply);
        TQueryRequest next;
        next.Kind = kNextSeqNo;
        next.Params = {"1", "2024-06-30", "FV ", "/#YYYY#", "4"};
        TestDatabase().Server().ExecuteQuery(next);
        std::fprintf(stderr, "N = %d: number check %s, next number %s\n", documents,
                     reply.substr(0, reply.find('\r')).c_str(),
                     next.ValueList.empty() ? "-" : std::string(next.ValueList[0]).c_str());
    }

    std::vector<uint32_t> created;
    figures["save a 50-line invoice (client)"] = Median(runs * 3, [&] {
        TRegularInvoice invoice;
        BuildSyntheticInvoice(invoice, documents + static_cast<int>(created.size()) + 1, 50);
        created.push_back(
            invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt));
    });

    const std::vector<std::string> customers =
        ImportRequest(ObjectType::kCustomer, "422;423;424;438", CustomersCsv(10'000));
    figures["CSV import 10,000 customers"] = Median(runs, [&] { Import(customers, 10'000); });
    const std::vector<std::string> products =
        ImportRequest(ObjectType::kProduct, "462;464;468;466", ProductsCsv(10'000));
    figures["CSV import 10,000 products"] = Median(runs, [&] { Import(products, 10'000); });

    // The first 1,000 VAT invoices, each with its parts, lines and payments;
    // the database is loaded afresh before each run.
    std::vector<uint32_t> invoices;
    for (const TBasicDataObject* invoice :
         storage.GetStore(ObjectType::kRegularInvoice)->Objects()) {
        if (invoices.size() < 1000)
            invoices.push_back(invoice->Id);
    }
    figures["delete 1,000 documents"] = Median(
        runs,
        [&] {
            TBasicDataObject::DeleteObjects(TestDatabase().Client(), ObjectType::kRegularInvoice,
                                            invoices);
        },
        [&] { storage.LoadFromFile(RealFileSystem(), plain); });
    figures["peak RSS of the whole run, MB"] = PeakRssMegabytes();
    const auto [freshLoad, freshPeak] = LoadInFreshProcess(plain, runs);
    figures["load plain into a fresh process"] = freshLoad;
    figures["peak RSS of that process, MB"] = freshPeak;
    std::filesystem::remove(plain);
    std::filesystem::remove(zipped);
    return figures;
}

// Generates N documents and saves them to FILE, for --on-file.
int MakeFile(const std::string& fileName, int documents) {
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    FillSyntheticDatabase(storage, documents);
    storage.SaveToFile(RealFileSystem(), fileName, false, Now());
    return 0;
}

// The save after a load, the number check and the next number on a data file
// made once: the figures that move most under a busy machine, measured many
// times without generating the database again. Prints the median and the
// fastest run of each.
int OnFile(const std::string& fileName, int runs) {
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    storage.LoadFromFile(RealFileSystem(), fileName);
    const std::string copy = fileName + ".copy-" + std::to_string(getpid());
    auto report = [](const char* name, std::vector<double> times) {
        std::sort(times.begin(), times.end());
        std::printf("%-40s median %8.1f   fastest %8.1f   (%zu runs)\n", name,
                    times[times.size() / 2], times.front(), times.size());
    };
    std::vector<double> saves;
    for (int i = 0; i < runs; ++i)
        saves.push_back(
            Milliseconds([&] { storage.SaveToFile(RealFileSystem(), copy, false, Now()); }));
    report("save plain, after a load", saves);
    std::filesystem::remove(copy);
    const Lines check = {"action=51", "exaction=5", "referentialdocumentid=1",
                         "referentialobjecttype=15", "referentialseqno=FV 1/2024"};
    std::vector<double> checks, nexts;
    for (int i = 0; i < runs * 3; ++i) {
        checks.push_back(Milliseconds([&] {
            std::string reply;
            TestDatabase().Server().Process(check, reply);
        }));
        nexts.push_back(Milliseconds([] {
            Query(Dbstorage::QueryKind::kNextSeqNo, {"1", "2024-06-30", "FV ", "/#YYYY#", "4"});
        }));
    }
    report("action 51/5 number check", checks);
    report("kind 25 next number", nexts);
    return 0;
}

// The document lists on a data file made once, as --on-file does for the
// save: many runs of each, so that two builds can be compared side by side
// on a shared machine. Prints the median and the fastest run of each; with
// a kind ("30") only that list runs, for a profile of it alone.
int ListsOnFile(const std::string& fileName, int runs, const std::string& only) {
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    storage.LoadFromFile(RealFileSystem(), fileName);
    using namespace Dbstorage::QueryKind;
    const Lines year = {"2024-01-01", "2024-12-31", "1"};
    const Lines quarter = {"2024-01-01", "2024-03-31", "1", "1", "1", "1", "1", "1", "1", "1"};
    const Lines everyDate = {"1900-01-01", "2099-12-31", "1", "1", "1", "1", "1", "1", "1", "1"};
    const std::pair<const char*, std::function<void()>> lists[] = {
        {"kind 21 all documents, payment state",
         [] {
             Query(kAllDocuments, {"", "", "", "1"});
         }},
        {"kind 11 VAT invoices, the year", [&] { Query(kVatInvoices, year); }},
        {"kind 17 receipts, the year", [&] { Query(kReceipts, year); }},
        {"kind 30 sales register, a quarter", [&] { Query(kSalesRegister, quarter); }},
        {"kind 30 sales register, every date", [&] { Query(kSalesRegister, everyDate); }},
        {"kind 47 payment documents", [] { Query(kPaymentDocuments, {}); }},
        {"kind 15 RR invoices, the year", [&] { Query(kRRInvoices, year); }},
        {"kind 32 VAT invoice lines, the year", [&] { Query(kVatInvoiceLines, year); }},
    };
    for (const auto& [name, run] : lists) {
        if (!only.empty() && std::string(name).rfind("kind " + only + " ", 0) != 0)
            continue;
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(Milliseconds(run));
        std::sort(times.begin(), times.end());
        std::printf("%-40s median %8.1f   fastest %8.1f   (%zu runs)\n", name,
                    times[times.size() / 2], times.front(), times.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load-alone")
        return LoadAlone(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--make-file")
        return MakeFile(argv[2], std::stoi(argv[3]));
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--on-file")
        return OnFile(argv[2], argc == 4 ? std::stoi(argv[3]) : 15);
    if (argc >= 3 && argc <= 5 && std::string(argv[1]) == "--lists-on-file")
        return ListsOnFile(argv[2], argc >= 4 ? std::stoi(argv[3]) : 7, argc == 5 ? argv[4] : "");
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::stoi(argv[i]));
    if (sizes.empty())
        sizes = {1'000, 10'000, 100'000};

    std::vector<std::map<std::string, double>> columns;
    for (int documents : sizes) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            FILE* out = fdopen(pipeEnds[1], "w");
            for (const auto& [name, value] : MeasureAt(documents))
                std::fprintf(out, "%s\t%.3f\n", name.c_str(), value);
            std::fclose(out);
            _exit(0);
        }
        close(pipeEnds[1]);
        FILE* in = fdopen(pipeEnds[0], "r");
        std::map<std::string, double> figures;
        char line[512];
        while (std::fgets(line, sizeof line, in) != nullptr) {
            const std::string text(line);
            const size_t tab = text.find('\t');
            if (tab != std::string::npos)
                figures[text.substr(0, tab)] = std::stod(text.substr(tab + 1));
        }
        std::fclose(in);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "N = %d: the measuring process failed\n", documents);
        columns.push_back(std::move(figures));
    }

    std::printf("%-40s", "ms (median), N documents =");
    for (int documents : sizes)
        std::printf(" %12d", documents);
    std::printf("   target at 100,000\n");
    for (const TMeasure& measure : kMeasures) {
        std::printf("%-40s", measure.Name);
        for (const auto& figures : columns) {
            const auto found = figures.find(measure.Name);
            if (found == figures.end())
                std::printf(" %12s", "-");
            else
                std::printf(" %12.1f", found->second);
        }
        std::printf("   %s\n", measure.Target);
    }
    return 0;
}
