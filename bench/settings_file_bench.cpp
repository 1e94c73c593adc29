// The settings file read at start-up and written back at exit: a file of
// 4 MiB of blank lines between its sections (which took half a minute and
// most of a gigabyte when every line was held and every look-up scanned its
// section), and a file of many keys. Each run loads the file, reads 200
// keys, writes them and 50 new ones back and saves.

#include <benchmark/benchmark.h>

#include <string>

#include "shell/settings/ini_file.h"

namespace {

std::string BlankLinesFile() {
    const std::string blanks(size_t{4} << 20, '\n');
    std::string file;
    for (int section = 0; section < 4; ++section) {
        file += "[SECTION" + std::to_string(section) + "]\n";
        for (int key = 0; key < 50; ++key)
            file += "Key" + std::to_string(key) + "=value " + std::to_string(key) + "\n";
        file += blanks;
    }
    return file;
}

// A first-run file followed by 4 MiB of "[]" lines: sections that repeat a
// name (which took a minute and 400 MB when each was held as a section of
// its own). Goal: linear time, memory a small multiple of the file.
std::string RepeatedSectionsFile() {
    std::string file = "[LANGUAGES]\nGUILanguage=0\n\n[GENERAL]\nView=0\n\n";
    while (file.size() < (size_t{4} << 20))
        file += "[]\n";
    return file;
}

std::string ManyKeysFile(int keys) {
    std::string file = "[SELLER]\n";
    for (int key = 0; key < keys; ++key)
        file += "Key" + std::to_string(key) + "=Zak\xC5\x82\x61\x64 " + std::to_string(key) + "\n";
    return file;
}

void StartAndExit(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        TIniFile file;
        file.LoadFromBytes(bytes);
        size_t read = 0;
        for (int key = 0; key < 200; ++key)
            read += file.ReadString("SECTION" + std::to_string(key % 4),
                                    "Key" + std::to_string(key), "")
                        .size();
        for (int key = 0; key < 250; ++key)
            file.WriteString("SECTION" + std::to_string(key % 4), "Key" + std::to_string(key),
                             "value " + std::to_string(key));
        const std::string saved = file.SaveToBytes();
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(saved.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

void BM_SettingsOfBlankLines(benchmark::State& state) {
    StartAndExit(state, BlankLinesFile());
}
BENCHMARK(BM_SettingsOfBlankLines)->Unit(benchmark::kMillisecond);

void BM_SettingsOfRepeatedSections(benchmark::State& state) {
    StartAndExit(state, RepeatedSectionsFile());
}
BENCHMARK(BM_SettingsOfRepeatedSections)->Unit(benchmark::kMillisecond);

void BM_SettingsOfManyKeys(benchmark::State& state) {
    StartAndExit(state, ManyKeysFile(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SettingsOfManyKeys)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
