#include "framework/objects/record_writer.h"

#include <algorithm>

namespace {

// The buffer of the last writer of the default piece size on this thread. A
// save writes dozens of store blocks, each through a writer of its own, and a
// fresh megabyte for each costs more than writing it once the heap is
// fragmented by a large loaded database.
thread_local std::unique_ptr<char[]> tSpareBuffer;

}  // namespace

TRecordWriter::TRecordWriter(TStream& stream, size_t piece)
    : FStream(stream), FSize(std::max<size_t>(piece, 64)) {
    if (FSize == kDefaultPiece && tSpareBuffer)
        FBuffer = std::move(tSpareBuffer);
    else
        FBuffer.reset(new char[FSize]);
    FNext = FBuffer.get();
    FEnd = FNext + FSize;
}

TRecordWriter::~TRecordWriter() {
    if (FSize == kDefaultPiece)
        tSpareBuffer = std::move(FBuffer);
}

void TRecordWriter::Flush() {
    const size_t held = static_cast<size_t>(FNext - FBuffer.get());
    if (held == 0)
        return;
    FStream.Write(FBuffer.get(), held);
    FNext = FBuffer.get();
}

void TRecordWriter::Spill() {
    Flush();
}

void TRecordWriter::PutLargeBytes(const void* data, size_t count) {
    Flush();
    if (count >= static_cast<size_t>(FEnd - FNext)) {
        FStream.Write(data, count);
        return;
    }
    std::memcpy(FNext, data, count);
    FNext += count;
}
