// The CSV import's reading thread and the thread that takes its batches:
// every record arrives once and in order while the reader waits for room in
// its short queue, a stop while it waits or reads ends it at once, and a
// refused line arrives after the batches before it. Under ThreadSanitizer
// any access to the queue outside its lock is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "database/csv_file_reader.h"
#include "framework/core/file_system.h"

namespace {

using Dataexchange::TCsvBackgroundReader;
using Dataexchange::TCsvFileReader;
using Dataexchange::TCsvRecord;
using Dataexchange::TCsvRecordBatch;

class TMemoryFile : public TReadableFile {
  public:
    explicit TMemoryFile(std::string bytes) : FBytes(std::move(bytes)) {}
    uint64_t Size() const override { return FBytes.size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
        if (offset >= FBytes.size())
            return 0;
        const size_t n = std::min<size_t>(count, FBytes.size() - offset);
        std::memcpy(buffer, FBytes.data() + offset, n);
        return n;
    }

  private:
    std::string FBytes;
};

// Rows "i;"Text i" over two lines" for i = 0..rows-1, each from line 2i+1.
std::string Rows(int rows) {
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += std::to_string(i) + ";\"Text\r\n" + std::to_string(i) + "\"\r\n";
    return text;
}

// What the posts of the reading thread wake: a count the consumer waits on.
class TNotes {
  public:
    void Post() {
        {
            const std::lock_guard lock(FMutex);
            ++FCount;
        }
        FPosted.notify_all();
    }
    void WaitBeyond(int seen) {
        std::unique_lock lock(FMutex);
        FPosted.wait_for(lock, std::chrono::milliseconds(50), [&] { return FCount > seen; });
    }
    int Count() {
        const std::lock_guard lock(FMutex);
        return FCount;
    }

  private:
    std::mutex FMutex;
    std::condition_variable FPosted;
    int FCount = 0;
};

std::unique_ptr<TCsvBackgroundReader> MakeReader(const std::string& text, TNotes& notes,
                                                 size_t batch, size_t queued) {
    return std::make_unique<TCsvBackgroundReader>(
        std::make_unique<TCsvFileReader>(std::make_unique<TMemoryFile>(text), 12, ';', 4096),
        [&notes] { notes.Post(); }, batch, queued);
}

TEST(CsvBackgroundReader, EveryRecordArrivesOnceInOrderThroughAShortQueue) {
    const int rows = 20000;
    TNotes notes;
    const auto reader = MakeReader(Rows(rows), notes, 7, 2);
    reader->Start();
    int next = 0;
    uint64_t lastBytes = 0;
    TCsvRecordBatch batch;
    while (!reader->Done()) {
        const int seen = notes.Count();
        if (!reader->Take(batch)) {
            notes.WaitBeyond(seen);
            continue;
        }
        EXPECT_GE(batch.BytesRead, lastBytes);
        lastBytes = batch.BytesRead;
        for (const TCsvRecord& record : batch.Records) {
            ASSERT_EQ(record.Line, 2 * next + 1);
            ASSERT_EQ(record.Values, (std::vector<std::string>{std::to_string(next),
                                                               "Text\r\n" + std::to_string(next)}));
            ++next;
        }
    }
    EXPECT_EQ(next, rows);
    EXPECT_EQ(lastBytes, reader->Size());
    EXPECT_FALSE(reader->Take(batch));
}

TEST(CsvBackgroundReader, AStopEndsTheReadingWhetherItWaitsForRoomOrReads) {
    for (size_t queued : {1u, 1000u}) {
        SCOPED_TRACE(queued);
        TNotes notes;
        const auto reader = MakeReader(Rows(200000), notes, 10, queued);
        reader->Start();
        // A few batches taken, then a stop from another thread.
        TCsvRecordBatch batch;
        int taken = 0;
        while (taken < 3) {
            const int seen = notes.Count();
            if (reader->Take(batch))
                ++taken;
            else
                notes.WaitBeyond(seen);
        }
        std::thread stopper([&] { reader->Stop(); });
        stopper.join();
        EXPECT_TRUE(reader->Done());
        EXPECT_FALSE(reader->Take(batch));
        reader->Stop();
    }
}

TEST(CsvBackgroundReader, ARefusedLineArrivesAfterTheBatchesBeforeIt) {
    std::string text = Rows(5000);
    text += std::string("bad;\0\r\n", 7) + Rows(10);
    TNotes notes;
    const auto reader = MakeReader(text, notes, 16, 3);
    reader->Start();
    int records = 0;
    TCsvRecordBatch batch;
    bool refused = false;
    while (!reader->Done()) {
        const int seen = notes.Count();
        try {
            if (!reader->Take(batch)) {
                notes.WaitBeyond(seen);
                continue;
            }
        } catch (const Dataexchange::ECsvLineFault& fault) {
            EXPECT_EQ(fault.Line, 10001);
            EXPECT_EQ(fault.Byte, 5u);
            refused = true;
            continue;
        }
        EXPECT_FALSE(refused);
        records += static_cast<int>(batch.Records.size());
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(records, 5000);
}

}  // namespace
