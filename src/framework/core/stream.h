#pragma once

// Seekable byte streams with a position and a size that can be set.

#include <cstddef>
#include <cstdint>
#include <string>

class TStream {
  public:
    virtual ~TStream() = default;

    virtual uint64_t Size() const = 0;
    // Cuts or extends (with zero bytes) the content; a position beyond the
    // new end moves to the end.
    virtual void SetSize(uint64_t size) = 0;
    virtual uint64_t Position() const = 0;
    // Any position is allowed; reading there gives nothing, writing there
    // first fills the gap with zero bytes.
    virtual void Seek(uint64_t position) = 0;
    // Reads up to `count` bytes at the position and moves past them; returns
    // how many were read (0 at the end).
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes at the position, growing the stream as needed.
    virtual void Write(const void* data, size_t count) = 0;
};

// A stream held in memory.
class TMemoryStream : public TStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    uint64_t Size() const override { return bytes_.size(); }
    void SetSize(uint64_t size) override;
    uint64_t Position() const override { return position_; }
    void Seek(uint64_t position) override { position_ = position; }
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* data, size_t count) override;

    // Makes room for `capacity` bytes at once, so that writing up to that
    // size moves no byte again; the content stays as it is.
    void Reserve(uint64_t capacity);

    // The whole content, whatever the position.
    const std::string& Bytes() const { return bytes_; }
    // Replaces the content by `bytes` without copying them; the position
    // goes to 0.
    void Assign(std::string bytes) {
        bytes_ = std::move(bytes);
        position_ = 0;
    }

  private:
    std::string bytes_;
    uint64_t position_ = 0;
};

// The whole content of the stream from position 0; the position is left at
// the end.
std::string ReadWholeStream(TStream& stream);
