#pragma once

// The records of a CSV file read a piece at a time, for an import: the file
// is never held whole, nor its rows. Lines end at CR LF, LF or a lone CR
// alike (files of every system, an old Mac export among them; the break
// after the last line ends it rather than opening another); each line is
// checked and brought from the file's code page to UTF-8, and the lines are
// gathered into records (a quoted value may span lines, and keeps the very
// breaks that stood in it) and decoded.
//
// TCsvFileReader is plain code on one thread. TCsvBackgroundReader runs one
// on a thread of its own and hands the records over in batches, at most a
// few batches ahead of the consumer: that thread touches only the file, the
// reader and the queue (under its mutex), never the database, the
// translations or a widget.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/textconv/csv.h"

class TReadableFile;

namespace Dataexchange {

// A line of the file an import must refuse, with what is wrong and where;
// the text for the user is made from it on the thread that shows it
// (CsvLineFaultText), since the reading thread looks up no translation.
class ECsvLineFault : public std::runtime_error {
  public:
    enum class TKind {
        // A NUL byte: the conversions would end the text there.
        Nul,
        // A byte that begins no UTF-8 character, in a file read as UTF-8.
        NotUtf8,
        // A line, or a record's lines together, longer than kMaxCsvRecordBytes
        // (a quote never closed, or no line break at all).
        TooLong,
    };
    ECsvLineFault(TKind kind, int64_t line, size_t byte);

    TKind Kind;
    // From 1; for TooLong the record's first line.
    int64_t Line;
    // From 1 within the line; 0 for TooLong.
    size_t Byte;
};

// The longest record an import reads: far beyond any real row.
inline constexpr size_t kMaxCsvRecordBytes = 16u << 20;

// One decoded record and the line (from 1) it starts on.
struct TCsvRecord {
    int64_t Line = 0;
    std::vector<std::string> Values;
};

class TCsvFileReader {
  public:
    // Reads `file` (taken over) in the code page (codepages.h), with the
    // separator, `pieceSize` bytes at a time.
    TCsvFileReader(std::unique_ptr<TReadableFile> file, uint8_t codePage, char separator,
                   size_t pieceSize = 1u << 20);
    ~TCsvFileReader();
    TCsvFileReader(const TCsvFileReader&) = delete;
    TCsvFileReader& operator=(const TCsvFileReader&) = delete;

    // The next record (an empty line gives a record without values); false
    // after the last. Throws ECsvLineFault for a line that must be refused,
    // EFileError when the file cannot be read.
    bool Next(TCsvRecord& record);

    // The file's size when it was opened, and the bytes of the lines read
    // so far (of the piece read ahead, only those).
    uint64_t Size() const { return FSize; }
    uint64_t BytesRead() const { return FOffset - (FPiece.size() - FPosition); }

  private:
    // The next line without its break, checked and in UTF-8, and the break
    // that ended it ("" for a last line without one); false at the end of
    // the file.
    bool NextLine(std::string& line, std::string& lineBreak);
    bool ReadPiece();

    std::unique_ptr<TReadableFile> FFile;
    uint8_t FCodePage;
    size_t FPieceSize;
    uint64_t FSize = 0;
    uint64_t FOffset = 0;
    std::string FPiece;
    size_t FPosition = 0;
    bool FEnd = false;
    int64_t FLine = 0;
    int64_t FRecordLine = 0;
    char FSeparator;
    textconv::TCsvRecordLines FRecord;
    // The break of each line of FRecord.
    std::vector<std::string> FBreaks;
};

// A batch of records and how far the file was read when it was made.
struct TCsvRecordBatch {
    std::vector<TCsvRecord> Records;
    uint64_t BytesRead = 0;
};

class TCsvBackgroundReader {
  public:
    // `ready` is called on the reading thread after each batch is queued and
    // once when the reading ends (the last records read, a fault, or a
    // stop); it must only post a note to the consuming thread.
    TCsvBackgroundReader(std::unique_ptr<TCsvFileReader> reader, std::function<void()> ready,
                         size_t batchRecords = 1000, size_t queuedBatches = 4);
    // Stops and joins the thread.
    ~TCsvBackgroundReader();
    TCsvBackgroundReader(const TCsvBackgroundReader&) = delete;
    TCsvBackgroundReader& operator=(const TCsvBackgroundReader&) = delete;

    // Starts the thread; once.
    void Start();
    // Asks the thread to stop after the record it reads and waits for it;
    // the queued batches are dropped. Safe to call more than once.
    void Stop();
    // Moves the oldest queued batch into `batch`; false when none is queued.
    // Once the reading ended with a fault and every batch before it was
    // taken, throws that fault (ECsvLineFault, EFileError, ...), once.
    bool Take(TCsvRecordBatch& batch);
    // The reading ended and every batch was taken (the fault included).
    bool Done() const;
    uint64_t Size() const { return FSize; }

  private:
    void Run();

    std::unique_ptr<TCsvFileReader> FReader;
    std::function<void()> FReady;
    const size_t FBatchRecords;
    const size_t FQueuedBatches;
    const uint64_t FSize;

    mutable std::mutex FMutex;
    std::condition_variable FRoom;
    std::deque<TCsvRecordBatch> FQueue;
    bool FStop = false;
    bool FEnded = false;
    std::exception_ptr FFault;
    std::thread FThread;
};

}  // namespace Dataexchange
