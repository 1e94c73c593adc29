// Objects built on several threads at once, and rate downloads into the
// same tables while another thread reads them: the registries and
// tables they share must give every thread the same answers. Run under
// ThreadSanitizer (preset "tsan"), any unguarded access is reported.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/data_format_ids.h"
#include "framework/core/stream.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_type_codes.h"
#include "model/model_registration.h"
#include "platform/rates/rate_download.h"
#include "platform/rates/rate_table.h"
#include "support/rate_server_folder.h"

namespace {

constexpr int kThreads = 4;

// Every concrete object, built with its parts, written as a record, read back
// into a fresh object and written again: both records of each type.
std::vector<std::string> BuildEveryObject(const std::string& format) {
    std::vector<std::string> records;
    for (uint32_t type = ObjectType::kFirst; type <= ObjectType::kLast; ++type) {
        std::unique_ptr<TBasicDataObject> object = CreateDataObject(type, false);
        if (object == nullptr)
            continue;
        object->Id = type;
        TMemoryStream written;
        object->WriteRecord(written);
        std::unique_ptr<TBasicDataObject> copy = CreateDataObject(type, true);
        written.Seek(0);
        copy->ReadRecord(written, format);
        TMemoryStream again;
        copy->WriteRecord(again);
        records.push_back(std::to_string(type) + ":" + written.Bytes());
        records.push_back(std::to_string(type) + ":" + again.Bytes());
    }
    return records;
}

// The classes are registered once at start-up; the properties of each field
// are first built on the worker threads, all at once.
TEST(SharedRegistries, ObjectsBuiltOnSeveralThreadsAtOnceComeOutTheSame) {
    RegisterModelClasses();
    const std::string format = std::string(kNewestDataFormatId);
    std::vector<std::vector<std::string>> records(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < 3; ++round)
                records[static_cast<size_t>(t)] = BuildEveryObject(format);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_GT(records[0].size(), 40u);
    for (size_t i = 0; i < records[0].size(); i += 2)
        EXPECT_EQ(records[0][i], records[0][i + 1]) << "type " << records[0][i].substr(0, 3);
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(records[static_cast<size_t>(t)], records[0]) << "thread " << t;
}

constexpr rates::TDate kSunday{std::chrono::year{2007}, std::chrono::month{4},
                               std::chrono::day{15}};

// Several downloads into one set of tables while another thread reads
// them: every read sees no tables or both tables of the date, whole.
TEST(SharedRateTables, DownloadsOnSeveralThreadsWhileAnotherThreadReads) {
    testsupport::TRateServerFolder folder;
    rates::TRateTables tables;
    std::atomic<bool> downloading{true};
    std::atomic<int> failures{0};
    std::atomic<int> wrongReads{0};

    // The reader's last pass starts after every download ended, so it runs
    // at least once whatever the threads' order, and that pass must see both
    // tables.
    bool lastSawBoth = false;
    std::thread reader([&] {
        for (bool last = false; !last;) {
            last = !downloading.load();
            const std::vector<rates::TRateTable> snapshot = tables.Snapshot();
            if (!snapshot.empty()) {
                const int eur = rates::FindCurrencyByCode(snapshot[0], "EUR");
                const bool whole = snapshot.size() == 2 && snapshot[0].number == "73/A/NBP/2007" &&
                                   snapshot[1].number == "15/B/NBP/2007" && eur >= 0 &&
                                   snapshot[0].positions[static_cast<size_t>(eur)].rate == 3.8410;
                if (!whole)
                    ++wrongReads;
            }
            // The calls one at a time: each sees the tables at one moment.
            const double rate = tables.GetCurrencyRate(0, tables.FindCurrencyByCode(0, "EUR"));
            if (rate != 0 && rate != 3.8410)
                ++wrongReads;
            const std::optional<rates::TRateTable> b = tables.Table(1);
            if (b && b->number != "15/B/NBP/2007")
                ++wrongReads;
            if (last)
                lastSawBoth = snapshot.size() == 2 && rate == 3.8410 && b.has_value();
        }
    });
    std::vector<std::thread> downloads;
    for (int t = 0; t < kThreads - 1; ++t) {
        downloads.emplace_back([&] {
            rates::TRateDownload download(tables, folder.Address());
            for (int round = 0; round < 4; ++round) {
                if (!download.DoUpdate(0, kSunday))
                    ++failures;
            }
        });
    }
    for (std::thread& thread : downloads)
        thread.join();
    downloading = false;
    reader.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(wrongReads.load(), 0);
    EXPECT_TRUE(lastSawBoth);
    ASSERT_EQ(tables.Snapshot().size(), 2u);
    EXPECT_EQ(tables.Table(0)->number, "73/A/NBP/2007");
    tables.ReplaceAllFromURLs({});
}

}  // namespace
