// The record writer: the same bytes as the stream writes, in the same order,
// whatever the piece size, and nothing written before a piece is full or the
// writer is flushed.

#include <gtest/gtest.h>

#include <string>

#include "framework/core/stream.h"
#include "framework/objects/record_encoding.h"
#include "framework/objects/record_writer.h"

namespace {

// Counts the writes that reach it.
class TCountingStream : public TMemoryStream {
  public:
    void Write(const void* data, size_t count) override {
        ++Writes;
        TMemoryStream::Write(data, count);
    }
    int Writes = 0;
};

TEST(RecordWriter, WritesTheBytesOfTheStreamWritersAcrossPieces) {
    const std::string text(100, 'x');
    for (size_t piece : {size_t{64}, size_t{70}, size_t{1} << 20}) {
        TMemoryStream expected;
        TCountingStream got;
        got.Write("head", 4);  // the writer goes on at the stream's position
        expected.Write("head", 4);
        TRecordWriter writer(got, piece);
        for (int i = 0; i < 40; ++i) {
            WriteLittleEndian<uint32_t>(expected, 0x01020304u + i);
            writer.PutLittleEndian<uint32_t>(0x01020304u + i);
            WriteLittleEndian<double>(expected, -1.5 * i);
            writer.PutLittleEndian<double>(-1.5 * i);
            WriteLittleEndian<uint8_t>(expected, static_cast<uint8_t>(i));
            writer.PutLittleEndian<uint8_t>(static_cast<uint8_t>(i));
            const int64_t amount = -12345678901LL * i;
            WriteLittleEndian<int64_t>(expected, amount);
            writer.PutFixed<8>(&amount);
            // A text longer than a small piece goes out in one block.
            const size_t length = static_cast<size_t>(i) * 3 % 101;
            expected.Write(text.data(), length);
            writer.PutBytes(text.data(), length);
        }
        writer.Flush();
        EXPECT_EQ(got.Bytes(), expected.Bytes()) << piece;
        writer.Flush();  // nothing held: nothing written
        EXPECT_EQ(got.Bytes(), expected.Bytes()) << piece;
    }
}

TEST(RecordWriter, HoldsWhatIsWrittenUntilAPieceIsFullOrItIsFlushed) {
    TCountingStream stream;
    {
        TRecordWriter writer(stream, 64);
        for (int i = 0; i < 8; ++i)
            writer.PutLittleEndian<uint64_t>(i);  // 64 bytes: full, not yet out
        EXPECT_EQ(stream.Writes, 0);
        writer.PutLittleEndian<uint8_t>(1);  // no room: the piece goes out
        EXPECT_EQ(stream.Writes, 1);
        EXPECT_EQ(stream.Size(), 64u);
        writer.Flush();
        EXPECT_EQ(stream.Size(), 65u);
        writer.PutLittleEndian<uint32_t>(7);
    }
    // Left without a flush (as when a save fails half way): the rest is
    // dropped, not written.
    EXPECT_EQ(stream.Size(), 65u);
}

}  // namespace
