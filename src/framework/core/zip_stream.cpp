#include "framework/core/zip_stream.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/core/digest.h"
#include "framework/core/storage_errors.h"

namespace {

using Dbstorage::ECorruptedStorage;

// Unpacked content beyond this is refused: the program keeps it in memory.
constexpr uint64_t kMaxUnpackedSize = uint64_t{2} << 30;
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

// Closes the reader on every way out.
struct UnzipCloser {
    unzFile file;
    ~UnzipCloser() { unzClose(file); }
};

std::string ExtractFirstEntry(const std::string& archive) {
    MemoryFile file;
    file.bytes = archive;
    zlib_filefunc64_def functions = MemoryFunctions(file);
    unzFile unzip = unzOpen2_64("", &functions);
    Check(unzip != nullptr, "The content is not a readable ZIP archive");
    UnzipCloser closer{unzip};

    Check(unzGoToFirstFile(unzip) == UNZ_OK, "The ZIP archive holds no entry");
    unz_file_info64 info{};
    Check(unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK,
          "The ZIP entry cannot be read");
    Check((info.flag & 1) == 0, "The ZIP entry is encrypted");
    Check(info.uncompressed_size <= kMaxUnpackedSize,
          "The ZIP entry claims to unpack to more than 2 GiB");
    Check(info.uncompressed_size <= kMaxExpansion * archive.size(),
          "The ZIP entry claims more content than its archive can hold");

    Check(unzOpenCurrentFile(unzip) == UNZ_OK, "The ZIP entry cannot be opened");
    std::string content;
    content.reserve(info.uncompressed_size);
    std::string piece(kPiece, '\0');
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(unzip, piece.data(), static_cast<unsigned>(piece.size()));
        if (n < 0 || content.size() + static_cast<size_t>(n) > info.uncompressed_size) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        content.append(piece.data(), static_cast<size_t>(n));
    }
    // Closing checks the CRC-32 once the whole entry was read.
    const int closed = unzCloseCurrentFile(unzip);
    Check(ok && closed == UNZ_OK && content.size() == info.uncompressed_size,
          "The ZIP entry is damaged");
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

void ZipStreamTo(TStream& source, TStream& target, std::chrono::system_clock::time_point moment) {
    const std::string archive = BuildArchive(ReadWholeStream(source), moment);
    target.SetSize(0);
    target.Seek(0);
    target.Write(archive.data(), archive.size());
}

void ZipStreamTo(TStream& source, TStream& target) {
    ZipStreamTo(source, target, std::chrono::system_clock::now());
}

void ZipStream(TStream& stream) {
    ZipStreamTo(stream, stream);
}

void UnzipStream(TStream& stream) {
    const uint64_t position = stream.Position();
    std::string content;
    try {
        content = ExtractFirstEntry(ReadWholeStream(stream));
    } catch (...) {
        stream.Seek(position);
        throw;
    }
    stream.SetSize(0);
    stream.Seek(0);
    stream.Write(content.data(), content.size());
    stream.Seek(0);
}
