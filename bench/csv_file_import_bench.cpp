// A CSV import of a generated customers file (1,000,000 rows by default)
// into an empty customers table, the way the exchange window does it, each
// way in a child process of its own: the time, the peak memory the import
// added to the process (peak RSS during the import less the RSS before it),
// what the process still holds afterwards (the rows in the database: their
// records, slots and id tables) and the bytes of the rows' records as a
// save writes them.
//
//   bench_csv_file_import [rows] [file|request]...
//
// "file": the file read in pieces on a thread of its own into rows kept
// apart from the database, committed at the end (TCsvFileImport). "request":
// the whole file read, cut into lines and posted as one import request, as
// the window did before.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "csv_rows.h"
#include "database/csv_exchange.h"
#include "database/db_server.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/file_system.h"
#include "framework/core/stream.h"
#include "framework/storage/global_container.h"
#include "model/customer.h"
#include "platform/files/file_bounds.h"
#include "process_memory.h"

#if __has_include("database/csv_file_import.h")
#include "database/csv_file_import.h"
#include "support/test_database.h"
#define ZELMORA_HAS_FILE_IMPORT 1
#endif

namespace {

// The lines of a file as the exchange window cut them.
std::vector<std::string> WindowLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        size_t length = end - start;
        if (length > 0 && bytes[start + length - 1] == '\r')
            --length;
        lines.push_back(bytes.substr(start, length));
        start = next;
    }
    return lines;
}

int32_t ImportByRequest(const Dataexchange::TCsvExchangeItem& item, const std::string& path) {
    const std::string bytes = RealFileSystem().ReadFile(path, files::kCsvFileMaxBytes);
    return item.Import(TestDatabase().Client(), WindowLines(bytes));
}

// The seconds of the last step, which the window takes in one piece.
double commitSeconds = 0;

#ifdef ZELMORA_HAS_FILE_IMPORT
int32_t ImportFile(const Dataexchange::TCsvExchangeItem& item, const std::string& path) {
    Dataexchange::TCsvFileImport import(RealFileSystem(), TestDatabase().Server(), item, path,
                                        [] {});
    import.Start();
    for (;;) {
        switch (import.Step(std::chrono::milliseconds(25))) {
            case Dataexchange::TCsvFileImport::TStep::AllRead: {
                const auto start = std::chrono::steady_clock::now();
                const int32_t added = import.Commit();
                commitSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                return added;
            }
            case Dataexchange::TCsvFileImport::TStep::Waiting:
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                break;
            case Dataexchange::TCsvFileImport::TStep::More:
                break;
        }
    }
}
#endif

// One import in a child process; prints its line.
void Measure(const std::string& way, const std::string& path, int rows) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    RegisterPartyClasses();
    TestDatabase().Storage().ClearAll();
    Dataexchange::TCsvExchangeUtility utility;
    utility.FieldSeparator = ';';
    utility.DecimalSeparator = ',';
    utility.HeadingRow = true;
    utility.CodePage = Dataexchange::kUtf8CodePage;
    Dataexchange::TCsvExchangeItem* item = utility.AddItem(2);
    for (uint32_t id : {422u, 423u, 424u, 438u})
        item->AddColumn(id);

    const long before = StatusKb("VmRSS");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    int32_t added = 0;
    try {
        if (way == "request") {
            added = ImportByRequest(*item, path);
        } else {
#ifdef ZELMORA_HAS_FILE_IMPORT
            added = ImportFile(*item, path);
#else
            std::printf("%-8s not in this build\n", way.c_str());
            std::_Exit(0);
#endif
        }
    } catch (const std::exception& error) {
        std::printf("%-8s failed: %s\n", way.c_str(), error.what());
        std::_Exit(1);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = StatusKb("VmHWM");
    // What the process holds once the allocator gave back what it could.
    malloc_trim(0);
    const long after = StatusKb("VmRSS");
    // The records of the customers and of their directory, as a save writes them.
    const Dbstorage::TGlobalContainer& store = *TestDatabase().Storage().GetStore(2);
    TMemoryStream records;
    store.WriteObjects(records);
    TestDatabase().Storage().GetStore(store.DirectoryStore())->WriteObjects(records);
    std::printf(
        "%-8s %9d rows  %6.2f s  peak added %7.1f MB  held after %6.1f MB  "
        "records %5.1f MB%s\n",
        way.c_str(), added, seconds, (peak - before) / 1024.0, (after - before) / 1024.0,
        static_cast<double>(records.Size()) / (1024.0 * 1024.0),
        added == rows ? "" : "  (not every row)");
    if (commitSeconds > 0)
        std::printf("%-8s of which the commit (the window takes it in 25 ms slices) %.2f s\n", "",
                    commitSeconds);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    int rows = 1000000;
    std::vector<std::string> ways;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "file" || argument == "request")
            ways.push_back(argument);
        else
            rows = std::atoi(argument.c_str());
    }
    if (ways.empty())
        ways = {"file", "request"};
    const std::string path =
        (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : "/tmp") +
        "/zelmora_bench_customers_" + std::to_string(getpid()) + ".csv";
    {
        std::ofstream out(path, std::ios::binary);
        out << CustomersCsv(rows);
    }
    std::ifstream sized(path, std::ios::binary | std::ios::ate);
    std::printf("%d customers, file of %.1f MB\n", rows,
                static_cast<double>(sized.tellg()) / (1024.0 * 1024.0));
    for (const std::string& way : ways)
        Measure(way, path, rows);
    std::remove(path.c_str());
    return 0;
}
