#include "framework/core/stream.h"

#include <algorithm>
#include <cstring>

void TMemoryStream::SetSize(uint64_t size) {
    bytes_.resize(size);
    position_ = std::min(position_, size);
}

void TMemoryStream::Reserve(uint64_t capacity) {
    bytes_.reserve(capacity);
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    if (position_ >= bytes_.size())
        return 0;
    const size_t n = std::min<uint64_t>(count, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

void TMemoryStream::Write(const void* data, size_t count) {
    if (count == 0)
        return;
    // Appending is how an image is built, a few bytes at a time: append grows
    // the capacity by doubling and copies once, where resizing first would
    // also fill the new bytes with zeros.
    if (position_ == bytes_.size()) {
        bytes_.append(static_cast<const char*>(data), count);
        position_ += count;
        return;
    }
    if (position_ + count > bytes_.size())
        bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, data, count);
    position_ += count;
}

std::string ReadWholeStream(TStream& stream) {
    std::string bytes;
    stream.Seek(0);
    bytes.resize(stream.Size());
    size_t got = 0;
    while (got < bytes.size()) {
        const size_t n = stream.Read(bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}
