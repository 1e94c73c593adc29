#include "framework/objects/record_writer.h"

#include <algorithm>

TRecordWriter::TRecordWriter(TStream& stream, size_t piece)
    : FStream(stream), FBuffer(new char[std::max<size_t>(piece, 64)]) {
    FNext = FBuffer.get();
    FEnd = FNext + std::max<size_t>(piece, 64);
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
