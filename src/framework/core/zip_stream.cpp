#include "framework/core/zip_stream.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

#include "framework/core/digest.h"
#include "framework/core/storage_errors.h"

namespace {

using Dbstorage::ECorruptedStorage;

// Deflate expands at most about 1032:1; an entry that claims more than this
// multiple of its whole archive is a lie or a bomb.
constexpr uint64_t kMaxExpansion = 1100;
constexpr size_t kPiece = 64 * 1024;

// A file for minizip held in memory.
struct MemoryFile {
    std::string bytes;
    uint64_t position = 0;
};

voidpf ZCALLBACK MemOpen(voidpf opaque, const void* /*name*/, int /*mode*/) {
    return opaque;
}

uLong ZCALLBACK MemRead(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    if (f->position >= f->bytes.size())
        return 0;
    const uLong n = static_cast<uLong>(std::min<uint64_t>(size, f->bytes.size() - f->position));
    std::memcpy(buf, f->bytes.data() + f->position, n);
    f->position += n;
    return n;
}

uLong ZCALLBACK MemWrite(voidpf /*opaque*/, voidpf stream, const void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    // The archive grows as needed: no fixed capacity to overflow.
    if (f->position + size > f->bytes.size())
        f->bytes.resize(f->position + size);
    std::memcpy(f->bytes.data() + f->position, buf, size);
    f->position += size;
    return size;
}

ZPOS64_T ZCALLBACK MemTell(voidpf /*opaque*/, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK MemSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* f = static_cast<MemoryFile*>(stream);
    uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = f->position;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = f->bytes.size();
            break;
        default:
            return -1;
    }
    if (offset > f->bytes.size() - base)
        return -1;
    f->position = base + offset;
    return 0;
}

int ZCALLBACK MemClose(voidpf /*opaque*/, voidpf /*stream*/) {
    return 0;
}

int ZCALLBACK MemError(voidpf /*opaque*/, voidpf /*stream*/) {
    return 0;
}

zlib_filefunc64_def MemoryFunctions(MemoryFile& file) {
    zlib_filefunc64_def f{};
    f.zopen64_file = MemOpen;
    f.zread_file = MemRead;
    f.zwrite_file = MemWrite;
    f.ztell64_file = MemTell;
    f.zseek64_file = MemSeek;
    f.zclose_file = MemClose;
    f.zerror_file = MemError;
    f.opaque = &file;
    return f;
}

std::tm LocalTime(std::chrono::system_clock::time_point moment, int& millis) {
    const auto since = moment.time_since_epoch();
    const auto secs = std::chrono::floor<std::chrono::seconds>(since);
    millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since - secs).count());
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

void Check(bool ok, const char* what) {
    if (!ok)
        throw ECorruptedStorage(what);
}

std::string BuildArchive(const std::string& content, std::chrono::system_clock::time_point moment) {
    MemoryFile file;
    zlib_filefunc64_def functions = MemoryFunctions(file);
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    Check(zip != nullptr, "Cannot create the ZIP archive");

    int millis = 0;
    const std::tm local = LocalTime(moment, millis);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);

    const std::string name = ZipEntryName(moment);
    const int zip64 = content.size() >= 0xFFFFFFFFu ? 1 : 0;
    bool ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, zip64) == ZIP_OK;
    for (size_t done = 0; ok && done < content.size();) {
        const unsigned n = static_cast<unsigned>(std::min(content.size() - done, kPiece));
        ok = zipWriteInFileInZip(zip, content.data() + done, n) == ZIP_OK;
        done += n;
    }
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    // zipClose also frees the writer after a failure.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    Check(ok, "Cannot write the ZIP archive");
    return std::move(file.bytes);
}

// The archive for minizip's reader: read straight from the caller's stream,
// so that an archive on disk is never copied into memory whole.
uLong ZCALLBACK StreamRead(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
    auto* source = static_cast<TStream*>(stream);
    uLong done = 0;
    while (done < size) {
        const size_t n = source->Read(static_cast<char*>(buf) + done, size - done);
        if (n == 0)
            break;
        done += static_cast<uLong>(n);
    }
    return done;
}

uLong ZCALLBACK StreamWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK StreamTell(voidpf /*opaque*/, voidpf stream) {
    return static_cast<TStream*>(stream)->Position();
}

long ZCALLBACK StreamSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* source = static_cast<TStream*>(stream);
    uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = source->Position();
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = source->Size();
            break;
        default:
            return -1;
    }
    if (base > source->Size() || offset > source->Size() - base)
        return -1;
    source->Seek(base + offset);
    return 0;
}

voidpf ZCALLBACK StreamOpen(voidpf opaque, const void* /*name*/, int /*mode*/) {
    return opaque;
}

zlib_filefunc64_def StreamFunctions(TStream& archive) {
    zlib_filefunc64_def f{};
    f.zopen64_file = StreamOpen;
    f.zread_file = StreamRead;
    f.zwrite_file = StreamWrite;
    f.ztell64_file = StreamTell;
    f.zseek64_file = StreamSeek;
    f.zclose_file = MemClose;
    f.zerror_file = MemError;
    f.opaque = &archive;
    return f;
}

}  // namespace

namespace zip_detail {

// The first entry of an archive, open for reading; closes the reader on
// every way out.
class TFirstEntry {
  public:
    TFirstEntry(TStream& archive, uint64_t limit) {
        zlib_filefunc64_def functions = StreamFunctions(archive);
        FReader.reset(unzOpen2_64("", &functions));
        FUnzip = FReader.get();
        Check(FUnzip != nullptr, "The content is not a readable ZIP archive");
        Check(unzGoToFirstFile(FUnzip) == UNZ_OK, "The ZIP archive holds no entry");
        unz_file_info64 info{};
        Check(unzGetCurrentFileInfo64(FUnzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK,
              "The ZIP entry cannot be read");
        Check((info.flag & 1) == 0, "The ZIP entry is encrypted");
        // The reader unpacks stored and deflated entries; it would hand out
        // any other method's packed bytes as they are.
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            throw Dbstorage::EUnsupportedCompression(
                ZipMethodName(static_cast<unsigned>(info.compression_method)));
        Check(info.uncompressed_size <= limit, "The ZIP entry claims to unpack to more than 2 GiB");
        Check(info.uncompressed_size <= kMaxExpansion * archive.Size(),
              "The ZIP entry claims more content than its archive can hold");
        Check(unzOpenCurrentFile(FUnzip) == UNZ_OK, "The ZIP entry cannot be opened");
        FOpen = true;
        FClaimed = info.uncompressed_size;
    }
    ~TFirstEntry() {
        if (FOpen)
            unzCloseCurrentFile(FUnzip);
    }
    TFirstEntry(const TFirstEntry&) = delete;
    TFirstEntry& operator=(const TFirstEntry&) = delete;

    // The unpacked size the archive claims (checked against the bytes that
    // come out).
    uint64_t Claimed() const { return FClaimed; }

    // Appends up to `count` further bytes of the content to `content`;
    // returns how many (0 at its end). More bytes than claimed are damage.
    size_t ReadInto(std::string& content, size_t count) {
        const size_t before = content.size();
        content.resize(before + count);
        const int n =
            unzReadCurrentFile(FUnzip, content.data() + before, static_cast<unsigned>(count));
        content.resize(before + static_cast<size_t>(std::max(n, 0)));
        Check(n >= 0 && content.size() <= FClaimed, "The ZIP entry is damaged");
        return static_cast<size_t>(n);
    }

    // Closes the entry, which checks the CRC-32 once the whole entry was
    // read; `total` is how many bytes came out.
    void Finish(uint64_t total) {
        FOpen = false;
        Check(unzCloseCurrentFile(FUnzip) == UNZ_OK && total == FClaimed,
              "The ZIP entry is damaged");
    }

  private:
    // Closes the reader also when the constructor throws after opening it.
    std::unique_ptr<void, decltype(&unzClose)> FReader{nullptr, unzClose};
    unzFile FUnzip = nullptr;
    bool FOpen = false;
    uint64_t FClaimed = 0;
};

}  // namespace zip_detail

namespace {

using zip_detail::TFirstEntry;

std::string ExtractFirstEntry(TStream& archive, size_t headSize,
                              const std::function<void(std::string_view)>& inspectHead,
                              uint64_t limit) {
    TFirstEntry entry(archive, limit);
    std::string content;
    // The head comes out first and is looked at before room for the rest is
    // taken: a bomb of zeros is refused after a few bytes, not gigabytes.
    while (content.size() < headSize && entry.ReadInto(content, headSize - content.size()) > 0) {
    }
    if (inspectHead)
        inspectHead(content);
    // The claim is bounded by the expansion check; the pages of the reserved
    // room are touched only as the content fills them. One byte more than
    // claimed gives the read that finds an entry longer than its claim room
    // without moving the content.
    content.reserve(entry.Claimed() + 1);
    while (entry.ReadInto(content,
                          std::min<uint64_t>(kPiece, entry.Claimed() - content.size() + 1)) > 0) {
    }
    entry.Finish(content.size());
    return content;
}

}  // namespace

std::string ZipEntryName(std::chrono::system_clock::time_point moment) {
    int millis = 0;
    const std::tm t = LocalTime(moment, millis);
    char text[96];
    std::snprintf(text, sizeof text, "%02d%02d%04d %02d%02d%02d%03d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, millis);
    return MD5Hex(text);
}

bool IsZipStream(TStream& stream) {
    const uint64_t position = stream.Position();
    bool result = false;
    if (stream.Size() >= 4) {
        unsigned char head[4] = {};
        stream.Seek(0);
        result = stream.Read(head, 4) == 4 && head[0] == 0x50 && head[1] == 0x4B &&
                 head[2] == 0x03 && head[3] == 0x04;
    }
    stream.Seek(position);
    return result;
}

void ZipStreamTo(TStream& source, TStream& target, std::chrono::system_clock::time_point moment,
                 uint64_t limit) {
    // What the readers would refuse is never written.
    if (source.Size() > limit)
        throw Dbstorage::ETooLargeToPack(source.Size(), limit);
    const std::string archive = BuildArchive(ReadWholeStream(source), moment);
    target.SetSize(0);
    target.Seek(0);
    target.Write(archive.data(), archive.size());
}

void ZipStreamTo(TStream& source, TStream& target) {
    ZipStreamTo(source, target, std::chrono::system_clock::now());
}

void ZipStream(TStream& stream, uint64_t limit) {
    ZipStreamTo(stream, stream, std::chrono::system_clock::now(), limit);
}

void UnzipStream(TStream& stream, uint64_t limit) {
    const uint64_t position = stream.Position();
    std::string content;
    try {
        content = UnzipFirstEntry(stream, 0, {}, limit);
    } catch (...) {
        stream.Seek(position);
        throw;
    }
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
        // Handing the bytes over keeps a single copy of the content.
        memory->Assign(std::move(content));
    } else {
        stream.SetSize(0);
        stream.Seek(0);
        stream.Write(content.data(), content.size());
    }
    stream.Seek(0);
}

std::string UnzipFirstEntry(TStream& archive, size_t headSize,
                            const std::function<void(std::string_view head)>& inspectHead,
                            uint64_t limit) {
    try {
        return ExtractFirstEntry(archive, headSize, inspectHead, limit);
    } catch (const std::bad_alloc&) {
        throw ECorruptedStorage("The ZIP entry is larger than the memory available");
    } catch (const std::length_error&) {
        throw ECorruptedStorage("The ZIP entry is larger than the memory available");
    }
}

std::string UnzipHead(TStream& archive, size_t count, uint64_t limit) {
    TFirstEntry entry(archive, limit);
    std::string head;
    while (head.size() < count && entry.ReadInto(head, count - head.size()) > 0) {
    }
    return head;
}

std::string ZipMethodName(unsigned method) {
    switch (method) {
        case 0:
            return "stored";
        case 1:
            return "shrunk";
        case 6:
            return "imploded";
        case 8:
            return "deflate";
        case 9:
            return "deflate64";
        case 12:
            return "bzip2";
        case 14:
            return "LZMA";
        case 93:
            return "Zstandard";
        case 95:
            return "XZ";
        case 98:
            return "PPMd";
        case 99:
            return "AES encryption";
        default:
            return "method " + std::to_string(method);
    }
}

TUnzippedStream::TUnzippedStream(TStream& archive, uint64_t limit)
    : FEntry(std::make_unique<zip_detail::TFirstEntry>(archive, limit)) {}

TUnzippedStream::~TUnzippedStream() = default;

uint64_t TUnzippedStream::Size() const {
    return FEntry->Claimed();
}

void TUnzippedStream::Fill(uint64_t size) {
    size = std::min(size, FEntry->Claimed());
    try {
        // One byte beyond the claim at the end finds an entry longer than
        // its claim; nothing beyond that is unpacked.
        while (!FEnded && FContent.size() < size) {
            const uint64_t room = FEntry->Claimed() - FContent.size() + 1;
            if (FEntry->ReadInto(FContent, static_cast<size_t>(std::min<uint64_t>(kPiece, room))) ==
                0)
                FEnded = true;
        }
    } catch (const std::bad_alloc&) {
        throw ECorruptedStorage("The ZIP entry is larger than the memory available");
    } catch (const std::length_error&) {
        throw ECorruptedStorage("The ZIP entry is larger than the memory available");
    }
}

size_t TUnzippedStream::Read(void* buffer, size_t count) {
    if (FPosition >= Size() || count == 0)
        return 0;
    Fill(FPosition + std::min<uint64_t>(count, Size() - FPosition));
    if (FPosition >= FContent.size())
        return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, FContent.size() - FPosition));
    std::memcpy(buffer, FContent.data() + FPosition, n);
    FPosition += n;
    return n;
}

void TUnzippedStream::SetSize(uint64_t) {
    throw std::logic_error("an unzipped stream cannot change its size");
}

void TUnzippedStream::Write(const void*, size_t) {
    throw std::logic_error("an unzipped stream cannot be written");
}

void TUnzippedStream::CheckEndsHere() {
    if (FChecked && FContent.size() == FPosition)
        return;
    if (FContent.size() < FPosition)
        Fill(FPosition);
    if (FContent.size() != FPosition)
        throw ECorruptedStorage(FContent.size() > FPosition
                                    ? "The ZIP entry holds more bytes than its data declares"
                                    : "The ZIP entry is damaged");
    // One byte more finds the end, or bytes that the data does not declare:
    // nothing past that one is unpacked.
    if (!FEnded && FEntry->ReadInto(FContent, 1) != 0)
        throw ECorruptedStorage("The ZIP entry holds more bytes than its data declares");
    FEnded = true;
    // Closing the entry checks its size and CRC-32.
    FEntry->Finish(FContent.size());
    FChecked = true;
}

void CheckUnzippedEndsHere(TStream& stream) {
    if (auto* unzipped = dynamic_cast<TUnzippedStream*>(&stream))
        unzipped->CheckEndsHere();
}
