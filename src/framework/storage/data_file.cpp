// The storage's image: writing it, checking its header and loading it all or
// nothing; the files that hold it are read and replaced through the file
// system each caller hands in.

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "framework/core/data_format_ids.h"
#include "framework/core/file_system.h"
#include "framework/core/storage_errors.h"
#include "framework/core/zip_stream.h"
#include "framework/objects/record_encoding.h"
#include "framework/storage/data_format_ids.h"
#include "framework/storage/storage_core.h"
#include "platform/files/file_bounds.h"

namespace Dbstorage {

namespace {

// The leading bytes of an image that a header reader may look at: every
// header format read (the current one, an earlier version's backup) lies
// within them.
constexpr size_t kHeaderSpan = 256;

// What a load does when memory runs out: the file asked for more than any
// real database needs, which makes it a damaged file to the caller.
[[noreturn]] void RefuseForMemory() {
    throw ECorruptedStorage("the file needs more memory than is available");
}

// The highest id in the block header at the stream's position, the position
// left where it was; 0 when no whole header follows (the block reader then
// reports the damage).
uint32_t PeekHighestId(TStream& stream) {
    const uint64_t position = stream.Position();
    if (position > stream.Size() || stream.Size() - position < kBlockHeaderSize)
        return 0;
    stream.Seek(position + kStoreVersionIdSize + 4);
    const auto highestId = ReadLittleEndian<uint32_t>(stream);
    stream.Seek(position);
    return highestId;
}

// A stream that passes what is written to it on to a file in pieces of about
// a megabyte. Only what writing an image does is allowed: appending at the
// end, and emptying the stream before anything went out. Anything else is a
// caller's error and throws std::logic_error.
class TFileOutputStream : public TStream {
  public:
    explicit TFileOutputStream(TWritableFile& file) : FFile(file) { FBuffer.reserve(kPiece); }

    uint64_t Size() const override { return FSent + FBuffer.size(); }
    uint64_t Position() const override { return Size(); }
    void SetSize(uint64_t size) override {
        if (size == Size())
            return;
        if (size != 0 || FSent != 0)
            throw std::logic_error("a file output stream only grows");
        FBuffer.clear();
    }
    void Seek(uint64_t position) override {
        if (position != Size())
            throw std::logic_error("a file output stream is written in order");
    }
    size_t Read(void*, size_t) override {
        throw std::logic_error("a file output stream cannot be read");
    }
    void Write(const void* data, size_t count) override {
        // What is held goes on before it would grow past a piece, so the
        // pieces stay about a megabyte (the records come in pieces of nearly
        // that size); a piece or more at once goes on as it is.
        if (FBuffer.size() + count > kPiece)
            Flush();
        if (count >= kPiece) {
            FFile.Write(std::string_view(static_cast<const char*>(data), count));
            FSent += count;
            return;
        }
        FBuffer.append(static_cast<const char*>(data), count);
        if (FBuffer.size() >= kPiece)
            Flush();
    }
    // Passes on what is still held.
    void Flush() {
        if (FBuffer.empty())
            return;
        FFile.Write(FBuffer);
        FSent += FBuffer.size();
        FBuffer.clear();
    }

  private:
    static constexpr size_t kPiece = size_t{1} << 20;
    TWritableFile& FFile;
    std::string FBuffer;
    uint64_t FSent = 0;
};

}  // namespace

void TDBStorageCore::WriteHeader(TStream& stream, TDateTime savedAt) const {
    if (FDataFileId.size() != kDataFileIdSize)
        throw std::logic_error("the data-file id must have 14 characters: \"" + FDataFileId + "\"");
    stream.SetSize(0);
    stream.Seek(0);
    stream.Write(FDataFileId.data(), FDataFileId.size());
    WriteLittleEndian<double>(stream, savedAt);
}

void TDBStorageCore::WriteStores(TStream& stream) const {
    for (const auto& store : FStores) {
        if (!store->FileName().empty())
            store->WriteBlock(stream);
    }
}

void TDBStorageCore::SaveToStream(TStream& stream, bool compress, TDateTime savedAt) const {
    WriteHeader(stream, savedAt);
    WriteStores(stream);
    if (compress)
        ZipStream(stream, MaxPackedContentSize());
}

namespace {

// A file the readers would refuse (past the bound of data files) is never
// written: the file it would replace stays.
void RequireReadableBack(const std::string& fileName, uint64_t size) {
    if (size > files::kDataFileMaxBytes)
        throw EFileError::TooLarge("Cannot write", fileName, files::kDataFileMaxBytes);
}

}  // namespace

void TDBStorageCore::SaveToFile(TFileSystem& fileSystem, const std::string& fileName, bool compress,
                                TDateTime savedAt) const {
    if (!compress) {
        // Straight to the file: an image of a large database is a hundred
        // megabytes that would otherwise be built in fresh memory first.
        WriteFileAtomically(fileSystem, fileName, [this, &fileName, savedAt](TWritableFile& file) {
            TFileOutputStream image(file);
            SaveToStream(image, false, savedAt);
            image.Flush();
            RequireReadableBack(fileName, image.Size());
            FImageSizeHint = image.Size();
        });
        return;
    }
    TMemoryStream image;
    // An image grown by doubling is copied again and again, and every copy
    // touches fresh memory; a database rarely changes much between saves.
    image.Reserve(FImageSizeHint + FImageSizeHint / 8);
    SaveToStream(image, compress, savedAt);
    RequireReadableBack(fileName, image.Size());
    WriteFileAtomically(fileSystem, fileName, image.Bytes());
}

namespace {

// Thrown by TComparingStream at the first byte that differs, to stop the
// writing of the image there.
struct TImageDiffers {};

// A stream that checks what is written to it against an image already
// written, from its start, instead of keeping it; the header after the
// data-file id (the save time, the application's additions) is passed over. Only what writing an
// image does is allowed, as for TFileOutputStream.
class TComparingStream : public TStream {
  public:
    TComparingStream(TStream& written, uint64_t headerSize)
        : FWritten(written), FHeaderSize(headerSize) {
        FWritten.Seek(0);
    }

    uint64_t Size() const override { return FCompared; }
    uint64_t Position() const override { return FCompared; }
    void SetSize(uint64_t size) override {
        if (size == FCompared)
            return;
        if (size != 0 || FCompared != 0)
            throw std::logic_error("a comparing stream only grows");
    }
    void Seek(uint64_t position) override {
        if (position != FCompared)
            throw std::logic_error("a comparing stream is written in order");
    }
    size_t Read(void*, size_t) override {
        throw std::logic_error("a comparing stream cannot be read");
    }
    void Write(const void* data, size_t count) override {
        const auto* bytes = static_cast<const char*>(data);
        while (count > 0) {
            const size_t piece = std::min(count, FBuffer.size());
            if (FWritten.Read(FBuffer.data(), piece) != piece)
                throw TImageDiffers{};
            if (FCompared >= FHeaderSize) {
                // Past the header: a whole image of a large database is
                // compared at exit, so the bytes go in one comparison.
                if (std::memcmp(FBuffer.data(), bytes, piece) != 0)
                    throw TImageDiffers{};
            } else {
                for (size_t i = 0; i < piece; ++i) {
                    const uint64_t at = FCompared + i;
                    const bool passedOver = at >= kDataFileIdSize && at < FHeaderSize;
                    if (!passedOver && FBuffer[i] != bytes[i])
                        throw TImageDiffers{};
                }
            }
            FCompared += piece;
            bytes += piece;
            count -= piece;
        }
    }

  private:
    TStream& FWritten;
    uint64_t FHeaderSize;
    uint64_t FCompared = 0;
    std::string FBuffer = std::string(size_t{1} << 16, '\0');
};

// Whether `image` holds exactly what `core` writes now (the header after
// the data-file id aside), and ends there.
bool ImageMatches(const TDBStorageCore& core, TStream& image) {
    TComparingStream comparing(image, core.ImageHeaderSize());
    try {
        // The save time is passed over in the comparison.
        core.SaveToStream(comparing, false, 0.0);
    } catch (const TImageDiffers&) {
        return false;
    }
    char more = 0;
    return image.Read(&more, 1) == 0;
}

}  // namespace

bool TDBStorageCore::FileHoldsImage(TFileSystem& fileSystem, const std::string& fileName) const {
    try {
        const std::unique_ptr<TReadableFile> file =
            fileSystem.OpenForReading(fileName, files::kDataFileMaxBytes);
        TFileInputStream stream(*file);
        if (!IsZipStream(stream))
            return ImageMatches(*this, stream);
        TUnzippedStream unzipped(stream, MaxPackedContentSize());
        if (!ImageMatches(*this, unzipped))
            return false;
        unzipped.CheckEndsHere();
        return true;
    } catch (const std::exception&) {
        // Unreadable or damaged (also too large for memory): it cannot stand
        // for the database.
        return false;
    }
}

void TDBStorageCore::ReadHeader(TStream& stream, TArchiveInformation& information) {
    information = TArchiveInformation{};
    if (stream.Size() < kArchiveHeaderSize)
        throw ECorruptedStorage("the image is shorter than its header");
    stream.Seek(0);
    std::string id(kDataFileIdSize, '\0');
    stream.Read(id.data(), id.size());
    if (!IsKnownDataFileId(id, FVersionDataFileId)) {
        if (IsLaterFormatId(id, FVersionDataFileId))
            throw ENewerDataFormat(id);
        throw ECorruptedStorage("unknown data-file id");
    }
    const auto saveTime = ReadLittleEndian<double>(stream);
    information.DataFileId = std::move(id);
    information.SaveTime = saveTime;
}

void TDBStorageCore::ReadHeaderFromFile(TFileSystem& fileSystem, const std::string& fileName,
                                        TArchiveInformation& information) {
    const std::unique_ptr<TReadableFile> file =
        fileSystem.OpenForReading(fileName, files::kDataFileMaxBytes);
    TFileInputStream stream(*file);
    std::string head;
    if (IsZipStream(stream)) {
        // Only the head is unpacked: a backup is never unpacked whole to
        // show its date.
        head = UnzipHead(stream, kHeaderSpan, MaxPackedContentSize());
    } else {
        head.resize(static_cast<size_t>(std::min<uint64_t>(kHeaderSpan, stream.Size())));
        stream.Seek(0);
        head.resize(stream.Read(head.data(), head.size()));
    }
    TMemoryStream image(std::move(head));
    ReadHeader(image, information);
}

void TDBStorageCore::LoadFromStream(TStream& stream) {
    if (stream.Size() == 0)
        return;
    TArchiveInformation information;
    ReadHeader(stream, information);
    TStoreList copies;
    try {
        CreateEmptyStores(copies);
        // Each store's id index holds a slot per id up to the highest id of
        // its block; bounding their sum bounds what a damaged image can make
        // the load allocate, far above what a real database reaches.
        uint64_t highestIds = 0;
        for (const auto& copy : copies) {
            if (FileCarriesStore(copy->SinceId(), information.DataFileId, FVersionDataFileId)) {
                highestIds += PeekHighestId(stream);
                if (highestIds > kMaxObjectId)
                    throw ECorruptedStorage(
                        "the highest ids of the stores add up beyond any database");
            }
            copy->ReadBlock(stream, information.DataFileId, FormatIds());
        }
        // The blocks declare where the image ends; a packed image is checked
        // to end there (and its CRC-32) before anything is replaced.
        CheckUnzippedEndsHere(stream);
    } catch (const std::bad_alloc&) {
        RefuseForMemory();
    }
    AdoptStores(copies);
}

void TDBStorageCore::LoadFromFile(TFileSystem& fileSystem, const std::string& fileName) {
    const std::unique_ptr<TReadableFile> file =
        fileSystem.OpenForReading(fileName, files::kDataFileMaxBytes);
    TFileInputStream stream(*file);
    try {
        if (IsZipStream(stream)) {
            // The archive is unpacked only as far as the image's header and
            // blocks are read, and the load refuses an image that goes on
            // beyond its last block: a valid header followed by a gigabyte
            // of zeros costs a piece of them, not the gigabyte.
            TUnzippedStream image(stream, MaxPackedContentSize());
            LoadFromStream(image);
            FImageSizeHint = image.Size();
            return;
        }
        // A plain image is read whole, at once, into memory that the stores
        // keep their records in where they lie: a record of the current
        // form is not copied again, and the blocks of an older form give
        // their pages back as soon as they are converted.
        const uint64_t size = file->Size();
        if (size > std::numeric_limits<size_t>::max())
            RefuseForMemory();
        auto image = std::make_shared<TLoadedImage>(static_cast<size_t>(size));
        image->Shorten(file->ReadAt(0, image->Data(), image->Size()));
        TImageStream imageStream(std::move(image));
        LoadFromStream(imageStream);
        FImageSizeHint = imageStream.Size();
    } catch (const std::bad_alloc&) {
        RefuseForMemory();
    }
}

void TDBStorageCore::CreateEmptyStores(TStoreList& stores) const {
    for (const auto& store : FStores) {
        if (store->FileName().empty())
            continue;
        auto copy = std::make_unique<TGlobalContainer>(store->Type(), nullptr, store->SinceId());
        copy->SetFileName(store->FileName());
        copy->SetHasDirectory(store->HasDirectory());
        copy->SetDirectoryStore(store->DirectoryStore());
        copy->SetKeyFields(store->KeyFields());
        for (int32_t i = 0; i < store->IndexCount(); ++i)
            copy->AddIndex(store->IndexAt(i)->FieldId());
        stores.push_back(std::move(copy));
    }
}

void TDBStorageCore::TakeStoresFrom(TDBStorageCore& source) {
    if (&source == this)
        return;
    TStoreList taken;
    source.CreateEmptyStores(taken);
    // The empty copies show the shape of the source's stores: a mismatch is
    // found before either storage changes.
    std::vector<size_t> places;
    for (size_t i = 0; i < FStores.size(); ++i) {
        if (!FStores[i]->FileName().empty())
            places.push_back(i);
    }
    if (taken.size() != places.size())
        throw std::invalid_argument("the two storages do not hold the same stores");
    for (size_t k = 0; k < places.size(); ++k) {
        if (taken[k]->Type() != FStores[places[k]]->Type())
            throw std::invalid_argument("the two storages do not hold the same stores");
    }
    // Nothing below allocates: swap each of the source's stores with its
    // empty copy, then let this storage adopt them.
    size_t k = 0;
    for (size_t i = 0; i < source.FStores.size(); ++i) {
        if (source.FStores[i]->FileName().empty())
            continue;
        std::swap(source.FStores[i], taken[k]);
        source.FStores[i]->SetOwner(&source);
        source.FStoreIndex.Set(static_cast<uint32_t>(source.FStores[i]->Type()),
                               source.FStores[i].get());
        ++k;
    }
    AdoptStores(taken);
    FImageSizeHint = source.FImageSizeHint;
}

void TDBStorageCore::AdoptStores(TStoreList& stores) {
    std::vector<size_t> places;
    for (size_t i = 0; i < FStores.size(); ++i) {
        if (!FStores[i]->FileName().empty())
            places.push_back(i);
    }
    if (stores.size() != places.size())
        throw std::invalid_argument("the loaded stores do not match the storage's stores");
    for (size_t k = 0; k < places.size(); ++k) {
        if (stores[k] == nullptr || stores[k]->Type() != FStores[places[k]]->Type())
            throw std::invalid_argument("the loaded stores do not match the storage's stores");
    }
    ++FStoresGeneration;
    NoteChange();
    for (size_t k = 0; k < places.size(); ++k) {
        TGlobalContainer* copy = stores[k].get();
        copy->SetOwner(this);
        FStores[places[k]] = std::move(stores[k]);
        FStoreIndex.Set(static_cast<uint32_t>(copy->Type()), copy);
    }
    stores.clear();
}

}  // namespace Dbstorage
