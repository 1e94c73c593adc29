#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace Dbstorage {

// Stored data (the data file, a backup, a packed reply) is damaged or
// cannot be read back.
class ECorruptedStorage : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A ZIP archive whose entry is packed by a method the program does not
// unpack (only stored and deflated entries are read). An ECorruptedStorage,
// so that callers that report any unreadable archive still catch it; its
// message names the method.
class EUnsupportedCompression : public ECorruptedStorage {
  public:
    explicit EUnsupportedCompression(std::string method)
        : ECorruptedStorage("The ZIP entry is packed with an unsupported compression method: " +
                            method),
          FMethod(std::move(method)) {}
    // The method's name ("bzip2", "LZMA", ...) or "method N".
    const std::string& Method() const { return FMethod; }

  private:
    std::string FMethod;
};

// An image (a data file or a backup) whose data-file id or store version id
// is one a later version of the program writes (IsLaterFormatId): not
// damaged, but beyond what this version reads. An ECorruptedStorage, so
// that every caller that refuses an unreadable image still refuses it;
// callers that tell the user why catch it first.
class ENewerDataFormat : public ECorruptedStorage {
  public:
    explicit ENewerDataFormat(std::string id)
        : ECorruptedStorage("the image was written in a later data format (" + id +
                            ") than this version reads"),
          FId(std::move(id)) {}
    // The id as the image gives it.
    const std::string& Id() const { return FId; }

  private:
    std::string FId;
};

// Content larger than a packed backup may hold (the limit of the packing,
// kMaxZipContentSize in the program): it is refused before anything is
// packed or written, so that no backup is made that could not be restored.
class ETooLargeToPack : public std::runtime_error {
  public:
    ETooLargeToPack(uint64_t size, uint64_t limit)
        : std::runtime_error("The content (" + std::to_string(size) +
                             " bytes) is larger than a packed backup may hold (" +
                             std::to_string(limit) + " bytes)"),
          FSize(size),
          FLimit(limit) {}
    uint64_t Size() const { return FSize; }
    uint64_t Limit() const { return FLimit; }

  private:
    uint64_t FSize;
    uint64_t FLimit;
};

}  // namespace Dbstorage
