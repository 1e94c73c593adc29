#pragma once

// Whole streams wrapped in a one-entry ZIP archive (deflate, no encryption, no
// comment; stored entries of other writers are read too). The entry is named by MD5Hex of the
// packing moment written as "ddmmyyyy hhnnsszzz" in local time; readers never look at the name.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/stream.h"

// True when the stream starts with the local-header signature 50 4B 03 04.
// Only the signature is looked at. The position is left where it was. Never
// throws.
bool IsZipStream(TStream& stream);

// The most content an archive is written with or unpacked to: 2 GiB, as the
// program holds an unpacked backup in memory. Each function below takes the
// limit it works to (`limit`, this unless its caller gives a lower one: a
// test shows the refusal without gigabytes).
inline constexpr uint64_t kMaxZipContentSize = uint64_t{2} << 30;

// Packs the whole source (from position 0) into an archive and replaces the
// target's content with it; the target's position is then at its end (the
// source's too). Source and target may be the same stream. Throws
// Dbstorage::ETooLargeToPack, before anything is read, for a source larger
// than `limit` (its archive could not be unpacked), and
// Dbstorage::ECorruptedStorage when the archive cannot be built; the target
// is then left as it was.
void ZipStreamTo(TStream& source, TStream& target);
void ZipStreamTo(TStream& source, TStream& target, std::chrono::system_clock::time_point moment,
                 uint64_t limit = kMaxZipContentSize);
void ZipStream(TStream& stream, uint64_t limit = kMaxZipContentSize);

// The name of a ZIP compression method ("stored", "deflate", "bzip2",
// "LZMA", ... or "method N"). The readers below unpack stored (0) and
// deflated (8) entries; any other is refused with
// Dbstorage::EUnsupportedCompression, which names the method.
std::string ZipMethodName(unsigned method);

// Replaces the stream's content with the first entry of the archive it holds
// and sets the position to 0; other entries are ignored. Throws
// Dbstorage::ECorruptedStorage, leaving the stream as it was, when the content
// is no readable archive, the entry is packed by another method than stored
// or deflate (Dbstorage::EUnsupportedCompression), encrypted, damaged (sizes or CRC-32 do
// not check out) or claims to unpack to more than `limit` or to more than a
// deflate stream can expand its own archive to. A memory stream ends up
// holding the content once, never a second copy beside it.
void UnzipStream(TStream& stream, uint64_t limit = kMaxZipContentSize);

// The content of the first entry of the archive that `archive` holds (read
// from where it likes; the position is left anywhere), unpacked a piece at a
// time. When `inspectHead` is given, it gets the first `headSize` bytes of
// the content (all of it when shorter) as soon as they are out, before room
// for the rest is taken, and throws to refuse the content: a bomb whose head
// is no valid image costs a few bytes. Throws Dbstorage::ECorruptedStorage as
// UnzipStream does, also when the memory for the content cannot be had
// (never std::bad_alloc); what `inspectHead` throws passes through.
std::string UnzipFirstEntry(TStream& archive, size_t headSize = 0,
                            const std::function<void(std::string_view head)>& inspectHead = {},
                            uint64_t limit = kMaxZipContentSize);

// The first `count` bytes of the first entry's content (fewer when it is
// shorter), unpacking no more than those: reading the header of a backup
// never unpacks the backup. The CRC-32 is not checked (the rest is not read).
// Throws Dbstorage::ECorruptedStorage when the archive cannot be read.
std::string UnzipHead(TStream& archive, size_t count, uint64_t limit = kMaxZipContentSize);

// The entry name for a packing moment: MD5Hex of "ddmmyyyy hhnnsszzz".
std::string ZipEntryName(std::chrono::system_clock::time_point moment);

namespace zip_detail {
class TFirstEntry;
}

// The content of the first entry of an archive, unpacked only as far as it is
// read: a reader that stops where its data ends never unpacks what a bomb
// adds after it. The unpacked bytes are kept (in room that grows by doubling,
// never by the size the archive claims), so any position already read can be
// read again. `archive` must outlive the stream.
class TUnzippedStream : public TStream {
  public:
    // Opens the first entry. Throws Dbstorage::EUnsupportedCompression for a
    // method other than stored or deflated, Dbstorage::ECorruptedStorage as
    // UnzipStream does for an archive that cannot be read, an encrypted entry
    // or a claim beyond `limit` or a deflate stream's reach.
    explicit TUnzippedStream(TStream& archive, uint64_t limit = kMaxZipContentSize);
    ~TUnzippedStream() override;
    TUnzippedStream(const TUnzippedStream&) = delete;
    TUnzippedStream& operator=(const TUnzippedStream&) = delete;

    // The size the archive claims for the content: no byte beyond it is
    // ever unpacked.
    uint64_t Size() const override;
    uint64_t Position() const override { return FPosition; }
    void Seek(uint64_t position) override { FPosition = position; }
    // Unpacks as far as the read reaches, a piece at a time. Throws
    // Dbstorage::ECorruptedStorage when the entry's data is damaged or runs
    // on beyond its claim; a content shorter than its claim reads short.
    size_t Read(void* buffer, size_t count) override;
    // The content is read only: std::logic_error.
    void SetSize(uint64_t size) override;
    void Write(const void* data, size_t count) override;

    // How many bytes of the content have been unpacked so far.
    uint64_t Unpacked() const { return FContent.size(); }
    // Checks that the content ends at the position, where the data read from
    // it declares its end: throws Dbstorage::ECorruptedStorage when more
    // bytes come (at most one more piece is unpacked to find out), or when
    // the content ends there but its size or CRC-32 does not check out.
    void CheckEndsHere();

  private:
    void Fill(uint64_t size);

    std::unique_ptr<zip_detail::TFirstEntry> FEntry;
    std::string FContent;
    uint64_t FPosition = 0;
    bool FEnded = false;
    bool FChecked = false;
};

// TUnzippedStream::CheckEndsHere when `stream` is one; any other stream ends
// where its bytes do, and nothing is checked.
void CheckUnzippedEndsHere(TStream& stream);
