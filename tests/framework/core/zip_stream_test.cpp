#include "framework/core/zip_stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <zlib.h>

#include "framework/core/digest.h"
#include "framework/core/file_system.h"
#include "framework/core/storage_errors.h"
#include "platform/files/file_bounds.h"
#include "support/allocation_meter.h"
#include "support/zip_bomb.h"

namespace {

namespace fs = std::filesystem;
using Dbstorage::ECorruptedStorage;

// A scratch folder for handing archives to an independent ZIP reader.
class ZipFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zipXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs a Python script with the folder as its working directory; returns
    // its exit code.
    int Python(const std::string& script) {
        Write("check.py", script);
        const std::string command = "cd '" + dir_.string() + "' && python3 check.py > out.txt 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

std::string Payload(size_t size, bool random) {
    std::string bytes(size, '\0');
    std::mt19937 gen(1234);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = random ? static_cast<char>(gen() & 0xFF) : "faktura VAT "[i % 12];
    return bytes;
}

std::chrono::system_clock::time_point LocalMoment(int y, int mo, int d, int h, int mi, int s,
                                                  int ms) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(ms);
}

TEST(IsZipStream, LooksOnlyAtTheSignatureAndKeepsThePosition) {
    const struct {
        std::string bytes;
        bool zip;
    } cases[] = {
        {"", false},
        {"PK\x03", false},
        {std::string("PK\x05\x06", 4) + std::string(18, '\0'), false},
        {"PK\x03\x04", true},
        {"PK\x03\x04 damaged but signed", true},
        {"xPK\x03\x04", false},
        {"PK\x03\x05", false},
    };
    for (const auto& c : cases) {
        for (const uint64_t position : {uint64_t{0}, uint64_t{2}, uint64_t{c.bytes.size()}}) {
            TMemoryStream stream(c.bytes);
            stream.Seek(position);
            EXPECT_EQ(IsZipStream(stream), c.zip) << c.bytes;
            EXPECT_EQ(stream.Position(), position);
            EXPECT_EQ(stream.Bytes(), c.bytes);
        }
    }
}

// The real limit, with a sparse file one byte beyond 2 GiB: refused at
// once, none of it read (the file takes no room on the disk).
TEST_F(ZipFiles, AFileBeyondTwoGiBIsRefusedWithoutReadingIt) {
    const fs::path path = dir_ / "large.dat";
    std::ofstream(path, std::ios::binary).put('x');
    fs::resize_file(path, (uint64_t{2} << 30) + 1);
    const std::unique_ptr<TReadableFile> file =
        RealFileSystem().OpenForReading(path.string(), files::kDataFileMaxBytes);
    TFileInputStream source(*file);
    TMemoryStream target;
    EXPECT_THROW(ZipStreamTo(source, target), Dbstorage::ETooLargeToPack);
    EXPECT_EQ(target.Size(), 0u);
    EXPECT_EQ(source.Position(), 0u);
}

TEST(ZipEntryName, IsTheDigestOfThePackingMoment) {
    const auto moment = LocalMoment(2012, 3, 5, 14, 7, 9, 250);
    EXPECT_EQ(ZipEntryName(moment), MD5Hex("05032012 140709250"));
    EXPECT_EQ(ZipEntryName(LocalMoment(2024, 12, 31, 23, 59, 59, 7)), MD5Hex("31122024 235959007"));
    EXPECT_NE(ZipEntryName(moment), ZipEntryName(moment + std::chrono::milliseconds(1)));
}

// Packs payloads of several sizes, checks each archive with Python's zipfile
// (one deflated, unencrypted entry named by the packing moment, no comment,
// CRC and content right) and unpacks it again.
TEST_F(ZipFiles, PackedArchivesAreRealOneEntryZipsAndUnpackUnchanged) {
    const auto moment = LocalMoment(2012, 3, 5, 14, 7, 9, 250);
    const struct {
        size_t size;
        bool random;
    } cases[] = {{0, false}, {1024, false}, {1025, false}, {1025, true}, {5'000'000, true}};
    for (const auto& c : cases) {
        const std::string payload = Payload(c.size, c.random);
        TMemoryStream stream(payload);
        stream.Seek(payload.size() / 2);
        ZipStreamTo(stream, stream, moment);
        EXPECT_TRUE(IsZipStream(stream));
        EXPECT_EQ(stream.Position(), stream.Size());
        if (c.random && c.size > 0) {
            EXPECT_GT(stream.Size(), payload.size()) << "incompressible content grows";
        }

        Write("packed.zip", stream.Bytes());
        Write("payload.bin", payload);
        EXPECT_EQ(Python(R"(
import hashlib, zipfile
z = zipfile.ZipFile('packed.zip')
assert z.testzip() is None
infos = z.infolist()
assert len(infos) == 1, infos
i = infos[0]
assert i.compress_type == zipfile.ZIP_DEFLATED
assert i.flag_bits & 1 == 0
assert i.filename == hashlib.md5(b'05032012 140709250').hexdigest().upper(), i.filename
assert z.comment == b''
assert i.date_time == (2012, 3, 5, 14, 7, 8), i.date_time
assert z.read(i) == open('payload.bin', 'rb').read()
)"),
                  0)
            << c.size << ": " << Read("out.txt");

        UnzipStream(stream);
        EXPECT_EQ(stream.Position(), 0u);
        EXPECT_TRUE(stream.Bytes() == payload) << c.size;
    }
}

TEST(ZipStream, SeparateTargetAndMomentsThatDiffer) {
    const std::string payload = Payload(3000, false);
    TMemoryStream source(payload), first("old content"), second;
    source.Seek(7);
    const auto moment = LocalMoment(2012, 3, 5, 14, 7, 9, 250);
    ZipStreamTo(source, first, moment);
    ZipStreamTo(source, second, moment + std::chrono::seconds(1));
    EXPECT_EQ(source.Bytes(), payload);
    EXPECT_NE(first.Bytes(), second.Bytes());
    EXPECT_NE(first.Bytes().find(ZipEntryName(moment)), std::string::npos);
    for (TMemoryStream* s : {&first, &second}) {
        UnzipStream(*s);
        EXPECT_TRUE(s->Bytes() == payload);
    }

    TMemoryStream now(payload);
    ZipStream(now);
    EXPECT_TRUE(IsZipStream(now));
    UnzipStream(now);
    EXPECT_TRUE(now.Bytes() == payload);
}

// Archives written by another writer: several entries, a stored entry.
TEST_F(ZipFiles, ForeignArchivesGiveTheirFirstEntry) {
    ASSERT_EQ(Python(R"(
import zipfile
with zipfile.ZipFile('multi.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('first.dat', b'first entry ' * 100)
    z.writestr('second.dat', b'second entry')
with zipfile.ZipFile('stored.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('a', b'stored bytes')
)"),
              0)
        << Read("out.txt");
    std::string first;
    for (int i = 0; i < 100; ++i)
        first += "first entry ";
    const struct {
        const char* file;
        std::string content;
    } cases[] = {{"multi.zip", first}, {"stored.zip", "stored bytes"}};
    for (const auto& c : cases) {
        TMemoryStream stream(Read(c.file));
        UnzipStream(stream);
        EXPECT_TRUE(stream.Bytes() == c.content) << c.file;
        EXPECT_EQ(stream.Position(), 0u);
    }
}

void PutLE32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sets the compressed and uncompressed sizes in the local and central headers.
std::string WithSizes(std::string archive, uint32_t compressed, uint32_t uncompressed) {
    PutLE32(archive, 18, compressed);
    PutLE32(archive, 22, uncompressed);
    const size_t central = archive.find(std::string("PK\x01\x02", 4));
    PutLE32(archive, central + 20, compressed);
    PutLE32(archive, central + 24, uncompressed);
    return archive;
}

// What is packed is what unpacks: content up to the limit packs and comes
// back whole, one byte more is refused before anything is packed, the
// target left as it was.
TEST(ZipStream, ContentBeyondWhatUnpacksIsRefusedBeforePacking) {
    const uint64_t limit = 4096;
    for (const size_t size : {size_t{4095}, size_t{4096}, size_t{4097}, size_t{70000}}) {
        SCOPED_TRACE(size);
        const std::string payload = Payload(size, true);
        TMemoryStream source(payload);
        TMemoryStream target(std::string("old"));
        if (size > 4096) {
            try {
                ZipStreamTo(source, target, std::chrono::system_clock::now(), limit);
                ADD_FAILURE() << "packed";
            } catch (const Dbstorage::ETooLargeToPack& error) {
                EXPECT_EQ(error.Size(), size);
                EXPECT_EQ(error.Limit(), 4096u);
            }
            EXPECT_EQ(target.Bytes(), "old");
            continue;
        }
        ZipStreamTo(source, target, std::chrono::system_clock::now(), limit);
        TMemoryStream copy(target.Bytes());
        UnzipStream(target, limit);
        EXPECT_TRUE(target.Bytes() == payload);
        // A reader held to a lower limit refuses what was packed within this one.
        EXPECT_THROW(UnzipStream(copy, size - 1), ECorruptedStorage);
    }
    // Without a limit given, the program's 2 GiB hold.
    EXPECT_EQ(kMaxZipContentSize, uint64_t{2} << 30);
}

TEST(UnzipStream, DamagedArchivesRaiseAndLeaveTheStreamAlone) {
    const std::string payload = Payload(20000, false);
    TMemoryStream packed(payload);
    ZipStream(packed);
    const std::string good = packed.Bytes();
    const uint32_t compressed =
        static_cast<uint32_t>(good[18] & 0xFF) | static_cast<uint32_t>(good[19] & 0xFF) << 8;

    std::string flipped = good;
    const size_t data = 30 + 32;  // local header and entry name
    flipped[data + 20] = static_cast<char>(flipped[data + 20] ^ 0x55);
    std::string encrypted = good;
    encrypted[6] = static_cast<char>(encrypted[6] | 1);
    encrypted[good.find(std::string("PK\x01\x02", 4)) + 8] |= 1;
    const std::string emptyArchive = std::string("PK\x05\x06", 4) + std::string(18, '\0');

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"plain text", "not an archive at all"},
        {"empty", ""},
        {"signature only", "PK\x03\x04 and garbage after the signature"},
        {"no entries", emptyArchive},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"end record cut", good.substr(0, good.size() - 12)},
        {"flipped data byte", flipped},
        {"encrypted flag", encrypted},
        {"claims 3 GiB", WithSizes(good, compressed, 3u << 30)},
        {"claims a bomb's ratio", WithSizes(good, compressed, 1500 * uint32_t(good.size()))},
        {"claims less than it holds", WithSizes(good, compressed, 100)},
        {"claims more than it holds", WithSizes(good, compressed, 20001)},
    };
    for (const auto& c : cases) {
        TMemoryStream stream(c.bytes);
        stream.Seek(c.bytes.size() / 3);
        EXPECT_THROW(UnzipStream(stream), ECorruptedStorage) << c.what;
        EXPECT_TRUE(stream.Bytes() == c.bytes) << c.what;
        EXPECT_EQ(stream.Position(), c.bytes.size() / 3) << c.what;
    }
}

constexpr uint64_t kMiB = uint64_t{1} << 20;

// The most memory refusing a bomb may take: the refusal takes a few
// kilobytes, unpacking the bomb a gibibyte.
constexpr uint64_t kMaxRefusalBytes = 50 * kMiB;

// A stream over another that counts the bytes read through it: how much of
// an archive a reader took, however it moved about in it.
class TReadCountingStream : public TStream {
  public:
    explicit TReadCountingStream(TStream& inner) : FInner(inner) {}

    uint64_t Size() const override { return FInner.Size(); }
    void SetSize(uint64_t size) override { FInner.SetSize(size); }
    uint64_t Position() const override { return FInner.Position(); }
    void Seek(uint64_t position) override { FInner.Seek(position); }
    size_t Read(void* buffer, size_t count) override {
        const size_t n = FInner.Read(buffer, count);
        FBytesRead += n;
        return n;
    }
    void Write(const void* data, size_t count) override { FInner.Write(data, count); }

    uint64_t BytesRead() const { return FBytesRead; }

  private:
    TStream& FInner;
    uint64_t FBytesRead = 0;
};

// A reader that stops after the head reads the archive's end, where it looks
// for the directory (up to 64 KiB back, as a comment may stand there), and
// the first pieces of the packed data: 128 KiB at most. Unpacking the whole
// content reads all of the packed data, the megabytes of a bomb.
constexpr uint64_t kMaxHeadRead = 128 * 1024;

void ExpectOnlyTheHeadWasRead(const TReadCountingStream& archive, const char* what) {
    EXPECT_GT(archive.Size(), 1000 * 1024u) << what;
    EXPECT_GT(archive.BytesRead(), 0u) << what;
    EXPECT_LT(archive.BytesRead(), kMaxHeadRead) << what;
}

// A claim past the bound, or past what deflate could unpack from the
// archive's few bytes, is refused by the claim alone, before room is taken
// for it (the reading would refuse it too, but only after reserving it).
TEST(UnzipStream, AClaimNoArchiveCanHoldIsRefusedBeforeRoomIsTaken) {
    TMemoryStream packed(Payload(20000, false));
    ZipStream(packed);
    const std::string good = packed.Bytes();
    const uint32_t compressed =
        static_cast<uint32_t>(good[18] & 0xFF) | static_cast<uint32_t>(good[19] & 0xFF) << 8;
    const struct {
        const char* what;
        uint32_t claimed;
        uint64_t bound;
    } claims[] = {
        {"3 GiB, past the bound", 3u << 30, kMaxZipContentSize},
        {"1 GiB, past what its bytes can unpack to", 1u << 30, kMaxZipContentSize},
        {"its true size, past a bound set lower", 20000, 19999},
    };
    for (const auto& c : claims) {
        TMemoryStream stream(WithSizes(good, compressed, c.claimed));
        TAllocationMeter meter;
        EXPECT_THROW(UnzipStream(stream, c.bound), ECorruptedStorage) << c.what;
        EXPECT_LT(meter.PeakBytes(), kMaxRefusalBytes) << c.what;
    }
}

TEST(UnzipFirstEntry, TheBombBuilderMakesArchivesThatUnpackToTheirZeros) {
    TMemoryStream archive(zip_bomb::ZipOfZeros(32 * kMiB, 32 * kMiB));
    EXPECT_LT(archive.Size(), 40000u);
    EXPECT_EQ(UnzipFirstEntry(archive), std::string(32 * kMiB, '\0'));
    TMemoryStream lying(zip_bomb::ZipOfZeros(16 * kMiB, 16 * kMiB + 1));
    EXPECT_THROW(UnzipFirstEntry(lying), ECorruptedStorage);
}

// Bombs of zeros, one honest about its size and one that claims 2 GiB: the
// head is refused as soon as its bytes are out, before room for the rest is
// taken or the rest unpacked (the rest of the archive is never read).
TEST(UnzipFirstEntry, ABombIsRefusedByItsHeadReadingAPieceOfTheArchiveInKilobytes) {
    const struct {
        const char* what;
        uint64_t size;
        uint64_t claimed;
    } bombs[] = {{"1 GiB of zeros", 1024 * kMiB, 1024 * kMiB},
                 {"claims 2 GiB", 2032 * kMiB, 2048 * kMiB}};
    for (const auto& bomb : bombs) {
        TMemoryStream bytes(zip_bomb::ZipOfZeros(bomb.size, bomb.claimed));
        TReadCountingStream archive(bytes);
        std::string seen;
        TAllocationMeter meter;
        EXPECT_THROW(UnzipFirstEntry(archive, 22,
                                     [&seen](std::string_view head) {
                                         seen = head;
                                         if (head.find_first_not_of('\0') == std::string::npos)
                                             throw ECorruptedStorage("no header");
                                     }),
                     ECorruptedStorage)
            << bomb.what;
        ExpectOnlyTheHeadWasRead(archive, bomb.what);
        EXPECT_LT(meter.PeakBytes(), kMaxRefusalBytes) << bomb.what;
        EXPECT_EQ(seen, std::string(22, '\0')) << bomb.what;
    }
}

TEST(UnzipFirstEntry, TheHeadIsTheWholeContentWhenShorterAndAnAcceptedHeadLeadsToAll) {
    const std::string payload = Payload(100000, true);
    TMemoryStream packed(payload);
    ZipStream(packed);
    std::string seen;
    const auto keep = [&seen](std::string_view head) { seen = head; };
    EXPECT_EQ(UnzipFirstEntry(packed, 1000, keep), payload);
    EXPECT_EQ(seen, payload.substr(0, 1000));
    EXPECT_EQ(UnzipFirstEntry(packed, 200000, keep), payload);
    EXPECT_EQ(seen, payload);
}

TEST(UnzipHead, UnpacksOnlyTheFirstBytes) {
    TMemoryStream bytes(zip_bomb::ZipOfZeros(1024 * kMiB, 1024 * kMiB));
    TReadCountingStream bomb(bytes);
    TAllocationMeter meter;
    EXPECT_EQ(UnzipHead(bomb, 256), std::string(256, '\0'));
    ExpectOnlyTheHeadWasRead(bomb, "1 GiB of zeros");
    EXPECT_LT(meter.PeakBytes(), kMaxRefusalBytes);

    TMemoryStream packed(std::string("short"));
    ZipStream(packed);
    EXPECT_EQ(UnzipHead(packed, 256), "short");
    TMemoryStream text(std::string("not an archive"));
    EXPECT_THROW(UnzipHead(text, 256), ECorruptedStorage);
}

TEST(UnzipStream, AMemoryStreamEndsUpWithTheContentAndNoSecondCopy) {
    const std::string payload = Payload(4 * kMiB, false);
    TMemoryStream packed(payload);
    ZipStream(packed);
    TAllocationMeter meter;
    UnzipStream(packed);
    EXPECT_EQ(packed.Bytes(), payload);
    EXPECT_EQ(packed.Position(), 0u);
    EXPECT_LT(meter.PeakBytes(), payload.size() + payload.size() / 2);
}

uint32_t Crc32Of(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Entries packed by a method the reader does not unpack are refused by name
// by every reader, never handed out as their packed bytes; stored entries
// are read as deflated ones are.
TEST(ZipMethods, OnlyStoredAndDeflatedEntriesAreReadAndOthersAreNamed) {
    const std::string payload = Payload(5000, true);
    const struct {
        uint16_t method;
        const char* name;
    } unsupported[] = {{12, "bzip2"},     {14, "LZMA"},  {9, "deflate64"},
                       {93, "Zstandard"}, {1, "shrunk"}, {77, "method 77"}};
    for (const auto& m : unsupported) {
        const std::string archive =
            zip_bomb::ZipOfEntry(m.method, payload, payload.size(), Crc32Of(payload));
        const auto expectNamed = [&](const std::function<void()>& read, const char* reader) {
            try {
                read();
                ADD_FAILURE() << m.name << " read by " << reader;
            } catch (const Dbstorage::EUnsupportedCompression& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find("unsupported compression"), std::string::npos) << message;
                EXPECT_NE(message.find(m.name), std::string::npos) << message;
            }
        };
        expectNamed(
            [&] {
                TMemoryStream s(archive);
                UnzipFirstEntry(s);
            },
            "UnzipFirstEntry");
        expectNamed(
            [&] {
                TMemoryStream s(archive);
                UnzipHead(s, 22);
            },
            "UnzipHead");
        expectNamed(
            [&] {
                TMemoryStream s(archive);
                UnzipStream(s);
            },
            "UnzipStream");
        expectNamed(
            [&] {
                TMemoryStream s(archive);
                TUnzippedStream u(s);
            },
            "TUnzippedStream");
    }
    TMemoryStream stored(zip_bomb::ZipOfEntry(0, payload, payload.size(), Crc32Of(payload)));
    EXPECT_EQ(UnzipFirstEntry(stored), payload);
    TUnzippedStream unzipped(stored);
    EXPECT_EQ(ReadWholeStream(unzipped), payload);
    EXPECT_NO_THROW(unzipped.CheckEndsHere());
}

// The stream unpacks as far as it is read: a reader that stops after the
// first bytes of a gibibyte of zeros costs a piece of them, and checking
// that the content ends there refuses it after one more piece at most.
TEST(TUnzippedStream, UnpacksOnlyAsFarAsItIsReadAndRefusesBytesBeyondTheData) {
    const std::string head = "a header that declares 40 bytes of data.";
    TMemoryStream bomb(zip_bomb::ZipOfZeros(1024 * kMiB, 40 + 1024 * kMiB, head));
    TAllocationMeter meter;
    TUnzippedStream stream(bomb);
    EXPECT_EQ(stream.Size(), 40 + 1024 * kMiB);
    std::string read(40, '\0');
    ASSERT_EQ(stream.Read(read.data(), read.size()), 40u);
    EXPECT_EQ(read, head);
    EXPECT_LE(stream.Unpacked(), 64 * 1024u);
    try {
        stream.CheckEndsHere();
        ADD_FAILURE() << "the zeros after the data were accepted";
    } catch (const ECorruptedStorage& e) {
        EXPECT_NE(std::string(e.what()).find("more bytes than its data declares"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_LE(stream.Unpacked(), 2 * 64 * 1024u);
    EXPECT_LT(meter.PeakBytes(), 4 * kMiB);
    // The archive was read as far as the pieces unpacked (the reader takes
    // it 16 KiB at a time): a few dozen kilobytes of its megabyte.
    EXPECT_GT(bomb.Size(), 1000 * 1024u);
    EXPECT_LT(bomb.Position(), 64 * 1024u);
}

TEST(TUnzippedStream, ReadsBackAnyPositionAndChecksTheWholeContentAtItsEnd) {
    const std::string payload = Payload(300000, true);
    TMemoryStream packed(payload);
    ZipStream(packed);
    TUnzippedStream stream(packed);
    std::string part(1000, '\0');
    stream.Seek(200000);
    ASSERT_EQ(stream.Read(part.data(), part.size()), part.size());
    EXPECT_EQ(part, payload.substr(200000, 1000));
    stream.Seek(10);
    ASSERT_EQ(stream.Read(part.data(), part.size()), part.size());
    EXPECT_EQ(part, payload.substr(10, 1000));
    // Short of the end, the rest is refused as bytes the data does not
    // declare; at the end, the content checks out.
    EXPECT_THROW(stream.CheckEndsHere(), ECorruptedStorage);
    stream.Seek(payload.size());
    EXPECT_NO_THROW(stream.CheckEndsHere());
    EXPECT_EQ(stream.Read(part.data(), part.size()), 0u);
    EXPECT_THROW(stream.Write("x", 1), std::logic_error);

    // A content whose CRC-32 does not check out is refused at its end, and
    // one that ends before its claim reads short and is refused there.
    std::string archive = packed.Bytes();
    const size_t crcAt = 14;
    archive[crcAt] = static_cast<char>(archive[crcAt] ^ 1);
    archive[archive.find(std::string("PK\x01\x02", 4)) + 16] ^= 1;
    TMemoryStream badCrc(archive);
    TUnzippedStream damaged(badCrc);
    EXPECT_EQ(ReadWholeStream(damaged), payload);
    EXPECT_THROW(damaged.CheckEndsHere(), ECorruptedStorage);

    uint32_t compressed = 0;
    for (int i = 3; i >= 0; --i)
        compressed = (compressed << 8) | static_cast<unsigned char>(packed.Bytes()[18 + i]);
    TMemoryStream longClaim(
        WithSizes(packed.Bytes(), compressed, static_cast<uint32_t>(payload.size() + 10)));
    TUnzippedStream cut(longClaim);
    EXPECT_EQ(cut.Size(), payload.size() + 10);
    EXPECT_EQ(ReadWholeStream(cut), payload);
    EXPECT_THROW(cut.CheckEndsHere(), ECorruptedStorage);
}

}  // namespace
