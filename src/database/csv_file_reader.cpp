#include "database/csv_file_reader.h"

#include <algorithm>
#include <utility>

#include "framework/core/file_system.h"
#include "framework/core/text_conversion.h"
#include "platform/textconv/codepages.h"
#include "platform/textconv/unicode.h"

namespace Dataexchange {

namespace {

constexpr uint8_t kUtf8 = 12;

std::string FaultSummary(ECsvLineFault::TKind kind, int64_t line, size_t byte) {
    const char* what = kind == ECsvLineFault::TKind::Nul       ? "a NUL byte"
                       : kind == ECsvLineFault::TKind::NotUtf8 ? "a byte that is no UTF-8"
                                                               : "a record too long";
    return "CSV line " + std::to_string(line) + ": " + what + " at byte " + std::to_string(byte);
}

}  // namespace

ECsvLineFault::ECsvLineFault(TKind kind, int64_t line, size_t byte)
    : std::runtime_error(FaultSummary(kind, line, byte)), Kind(kind), Line(line), Byte(byte) {}

// --- TCsvFileReader ---

TCsvFileReader::TCsvFileReader(std::unique_ptr<TReadableFile> file, uint8_t codePage,
                               char separator, size_t pieceSize)
    : FFile(std::move(file)),
      FCodePage(codePage),
      FPieceSize(pieceSize == 0 ? 1 : pieceSize),
      FSize(FFile->Size()),
      FSeparator(separator),
      FRecord(separator) {}

TCsvFileReader::~TCsvFileReader() = default;

bool TCsvFileReader::ReadPiece() {
    if (FEnd)
        return false;
    // The file is read up to the size it had when it was opened: lines
    // written to it during the import are no part of it.
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(FPieceSize, FSize - std::min(FOffset, FSize)));
    FPiece.resize(want);
    const size_t read = want == 0 ? 0 : FFile->ReadAt(FOffset, FPiece.data(), want);
    FPiece.resize(read);
    FPosition = 0;
    FOffset += read;
    FEnd = read == 0;
    return !FEnd;
}

bool TCsvFileReader::NextLine(std::string& line, std::string& lineBreak) {
    line.clear();
    lineBreak.clear();
    for (;;) {
        const size_t at = FPiece.find_first_of("\r\n", FPosition);
        if (at != std::string::npos) {
            line.append(FPiece, FPosition, at - FPosition);
            FPosition = at + 1;
            lineBreak = FPiece[at];
            // A CR with an LF after it is one break, in one piece or two.
            if (lineBreak == "\r") {
                if (FPosition == FPiece.size())
                    ReadPiece();
                if (FPosition < FPiece.size() && FPiece[FPosition] == '\n') {
                    ++FPosition;
                    lineBreak = "\r\n";
                }
            }
            break;
        }
        line.append(FPiece, FPosition, std::string::npos);
        FPosition = FPiece.size();
        // A file without line breaks must not be gathered whole.
        if (line.size() > kMaxCsvRecordBytes)
            throw ECsvLineFault(ECsvLineFault::TKind::TooLong, FLine + 1, 0);
        if (!ReadPiece()) {
            if (line.empty())
                return false;
            break;
        }
    }
    ++FLine;
    // The conversions stop at a NUL, so the rest of the file would be lost
    // without a word.
    const size_t nul = line.find('\0');
    if (nul != std::string::npos)
        throw ECsvLineFault(ECsvLineFault::TKind::Nul, FLine, nul + 1);
    if (FCodePage == kUtf8) {
        // An invalid byte would become U+FFFD: the text would change unseen.
        const size_t invalid = textconv::FindInvalidUtf8(line);
        if (invalid != std::string::npos)
            throw ECsvLineFault(ECsvLineFault::TKind::NotUtf8, FLine, invalid + 1);
    } else {
        // Every code page offered is one byte a character with LF as 10, so a
        // line converts alone as it would within the whole text.
        line = textconv::Utf16ToUtf8(textconv::ConvertToUnicode(line, FCodePage));
    }
    return true;
}

bool TCsvFileReader::Next(TCsvRecord& record) {
    std::string line;
    std::string lineBreak;
    while (NextLine(line, lineBreak)) {
        if (FRecord.Empty())
            FRecordLine = FLine;
        FBreaks.push_back(lineBreak);
        const bool ends = FRecord.Add(std::move(line));
        if (FRecord.Bytes() > kMaxCsvRecordBytes)
            throw ECsvLineFault(ECsvLineFault::TKind::TooLong, FRecordLine, 0);
        if (ends)
            break;
    }
    if (FRecord.Empty())
        return false;
    // A quote never closed runs to the end of the text, which the import
    // has always read as ending with a line break: the value ends with it.
    if (!FRecord.Closed()) {
        FRecord.Add(std::string());
        FBreaks.emplace_back();
    }
    // An empty line is no record at all, not one record of one empty value.
    int index = 0;
    if (FRecord.Lines().front().empty())
        record.Values.clear();
    else
        textconv::CsvDecodeRecord(FRecord.Lines(), FBreaks, index, record.Values, FSeparator);
    record.Line = FRecordLine;
    FRecord.Clear();
    FBreaks.clear();
    return true;
}

// --- TCsvBackgroundReader ---

TCsvBackgroundReader::TCsvBackgroundReader(std::unique_ptr<TCsvFileReader> reader,
                                           std::function<void()> ready, size_t batchRecords,
                                           size_t queuedBatches)
    : FReader(std::move(reader)),
      FReady(std::move(ready)),
      FBatchRecords(batchRecords == 0 ? 1 : batchRecords),
      FQueuedBatches(queuedBatches == 0 ? 1 : queuedBatches),
      FSize(FReader->Size()) {}

TCsvBackgroundReader::~TCsvBackgroundReader() {
    Stop();
}

void TCsvBackgroundReader::Start() {
    if (FThread.joinable())
        return;
    FThread = std::thread([this] { Run(); });
}

void TCsvBackgroundReader::Stop() {
    {
        const std::lock_guard lock(FMutex);
        FStop = true;
        FQueue.clear();
    }
    FRoom.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TCsvBackgroundReader::Run() {
    TCsvRecordBatch batch;
    try {
        TCsvRecord record;
        for (bool more = true; more;) {
            {
                const std::lock_guard lock(FMutex);
                if (FStop)
                    break;
            }
            more = FReader->Next(record);
            if (more)
                batch.Records.push_back(std::move(record));
            if (batch.Records.size() < FBatchRecords && (more || batch.Records.empty()))
                continue;
            batch.BytesRead = FReader->BytesRead();
            {
                std::unique_lock lock(FMutex);
                FRoom.wait(lock, [&] { return FStop || FQueue.size() < FQueuedBatches; });
                if (FStop)
                    break;
                FQueue.push_back(std::move(batch));
            }
            batch = TCsvRecordBatch();
            FReady();
        }
    } catch (...) {
        const std::lock_guard lock(FMutex);
        FFault = std::current_exception();
        // The records before the fault go first, one batch beyond the room.
        if (!FStop && !batch.Records.empty()) {
            batch.BytesRead = FReader->BytesRead();
            FQueue.push_back(std::move(batch));
        }
    }
    {
        const std::lock_guard lock(FMutex);
        FEnded = true;
    }
    FReady();
}

bool TCsvBackgroundReader::Take(TCsvRecordBatch& batch) {
    std::unique_lock lock(FMutex);
    if (!FQueue.empty()) {
        batch = std::move(FQueue.front());
        FQueue.pop_front();
        lock.unlock();
        FRoom.notify_all();
        return true;
    }
    if (FEnded && FFault) {
        const std::exception_ptr fault = std::exchange(FFault, nullptr);
        lock.unlock();
        std::rethrow_exception(fault);
    }
    return false;
}

bool TCsvBackgroundReader::Done() const {
    const std::lock_guard lock(FMutex);
    return FEnded && FQueue.empty() && FFault == nullptr;
}

}  // namespace Dataexchange
