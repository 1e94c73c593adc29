// Deleting many objects from a store: each delete should cost the same
// whatever the object's place in the list, so deleting a whole store in list
// order, or every other object, grows linearly with the store. Writing and
// loading the whole image are linear in the number of objects too. A
// backup that is a ZIP bomb is refused from its head, in milliseconds.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/storage_errors.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/global_container.h"
#include "framework/storage/storage_core.h"
#include "support/zip_bomb.h"

namespace {

class TLine : public TBasicDataObject {
  public:
    TLine() : TBasicDataObject(ObjectType::kRegInvoiceRecord) {}
    TUnsignedIntegerProperty Owner{this, 0, 212};
};

void FillStore(Dbstorage::TGlobalContainer& store, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        auto line = std::make_unique<TLine>();
        line->Owner = static_cast<uint32_t>(i / 10 + 1);
        store.Insert(std::move(line));
    }
}

void BM_DeleteWholeStoreInListOrder(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Dbstorage::TGlobalContainer store(ObjectType::kRegInvoiceRecord, nullptr, "");
        store.AddIndex(212);
        FillStore(store, state.range(0));
        state.ResumeTiming();
        for (uint32_t id = 1; id <= static_cast<uint32_t>(state.range(0)); ++id)
            store.Delete(store.Get(id));
        benchmark::DoNotOptimize(store.Count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteWholeStoreInListOrder)->RangeMultiplier(4)->Range(4096, 262144)->Complexity();

void BM_DeleteEveryOtherThenWalk(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Dbstorage::TGlobalContainer store(ObjectType::kRegInvoiceRecord, nullptr, "");
        FillStore(store, state.range(0));
        state.ResumeTiming();
        for (uint32_t id = 2; id <= static_cast<uint32_t>(state.range(0)); id += 2)
            store.Delete(store.Get(id));
        uint64_t sum = 0;
        for (int32_t i = 0; i < store.Count(); ++i)
            sum += store.GetItem(i)->Id;
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteEveryOtherThenWalk)->RangeMultiplier(4)->Range(4096, 262144)->Complexity();

// A storage whose one store holds `count` lines.
std::unique_ptr<Dbstorage::TDBStorageCore> LineStorage(int64_t count) {
    RegisterDataObjectClass(ObjectType::kRegInvoiceRecord,
                            [](bool) { return std::make_unique<TLine>(); });
    auto storage = std::make_unique<Dbstorage::TDBStorageCore>();
    storage->SetStorageVersionId("FV192VRK11");
    storage->SetDataFileId("FV191VRK11_BCK");
    storage->AddStore(ObjectType::kRegInvoiceRecord, "", "Data\\lines.dat", false, 0, {})
        ->AddIndex(212);
    FillStore(*storage->GetStore(ObjectType::kRegInvoiceRecord), count);
    return storage;
}

void BM_SaveImage(benchmark::State& state) {
    const auto storage = LineStorage(state.range(0));
    TMemoryStream image;
    for (auto _ : state) {
        storage->SaveToStream(image, false, Now());
        benchmark::DoNotOptimize(image.Size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.Size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveImage)->RangeMultiplier(4)->Range(4096, 262144)->Complexity();

void BM_LoadImage(benchmark::State& state) {
    const auto storage = LineStorage(state.range(0));
    TMemoryStream image;
    storage->SaveToStream(image, false, Now());
    for (auto _ : state) {
        image.Seek(0);
        storage->LoadFromStream(image);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.Size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadImage)->RangeMultiplier(4)->Range(4096, 262144)->Complexity();

// A backup that unpacks to a gibibyte of zeros, or claims 2 GiB (the
// arguments: its size and its claim in MiB), loaded and its header read:
// each is refused as soon as the content's first bytes are out, so the two
// take milliseconds where unpacking the zeros takes seconds.
void BM_RefuseZipBombBackup(benchmark::State& state) {
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    const auto storage = LineStorage(16);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zelmora_bomb_bench_" + std::to_string(::getpid()) + ".bck"))
                                 .string();
    std::ofstream(path, std::ios::binary) << zip_bomb::ZipOfZeros(
        static_cast<uint64_t>(state.range(0)) * kMiB, static_cast<uint64_t>(state.range(1)) * kMiB);
    Dbstorage::TArchiveInformation information;
    for (auto _ : state) {
        try {
            storage->LoadFromFile(RealFileSystem(), path);
            state.SkipWithError("the bomb was loaded");
            break;
        } catch (const Dbstorage::ECorruptedStorage&) {
        }
        try {
            storage->ReadHeaderFromFile(RealFileSystem(), path, information);
            state.SkipWithError("the bomb's header was read");
            break;
        } catch (const Dbstorage::ECorruptedStorage&) {
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_RefuseZipBombBackup)
    ->Args({1024, 1024})
    ->Args({2032, 2048})
    ->Unit(benchmark::kMillisecond);

}  // namespace
