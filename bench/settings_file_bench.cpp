// The settings file read at start-up and written back at exit: a file of
// 4 MiB of blank lines between its sections (which took half a minute and
// most of a gigabyte when every line was held and every look-up scanned its
// section), and a file of many keys. Each run loads the file, reads 200
// keys, writes them and 50 new ones back and saves.
//
// A million keys ("Key123=Zakład 123" lines in one section, a 23.6 MB file)
// took seconds and over six times the file when each line was a string of
// its own and each key a node of a hash map with a lower-case copy of its
// name. Now the text read is one block the lines point into (16 bytes a
// line), the keys are filed in an open-addressing table of line numbers and
// hashes (8 bytes a slot) that compares names in place, and the large blocks
// have their pages made in a few calls instead of a fault each. Goal: the
// load well under 1 s of CPU, its peak within about three times the file.
//
// 14 December 2026, 18:50 to 18:52 UTC, release builds of this file against
// the reader before and after, alternating, load average 5 to 9 (other
// builds running). Fresh processes (`--benchmark_filter=
// BM_SettingsLoadOfManyKeys --benchmark_min_time=0` under `/usr/bin/time`):
//
//     1,000,000 keys, 23.6 MB               before                 after
//     the load, ms (first in the process)   1876, 1840, 1861       297, 284, 282
//     peak added by the load (peak_MB), MB  162.1 (all runs)       54.4 (all runs)
//     process CPU, user + sys, s            5.19, 5.27, 4.84       0.79, 0.80, 0.80
//     process peak resident, MB             196                    86
//
// The process makes the file's bytes (23.6 MB) and loads them twice (once
// for peak_MB). Two full runs each (ms per iteration, as the library
// reports):
//
//                                           before           after
//     BM_SettingsOfBlankLines               133, 122         147, 149
//     BM_SettingsOfRepeatedSections         13.3, 12.5       16.3, 15.0
//     BM_SettingsOfManyKeys/1000            0.353, 0.390     0.189, 0.177
//     BM_SettingsOfManyKeys/100000          75.3, 75.6       13.3, 13.1
//     BM_SettingsOfManyKeys/1000000         2460, 2544       443, 376
//     ..InTheirSection/1000                 0.375, 0.335     0.215, 0.120
//     ..InTheirSection/1000000              2283, 1902       484, 323
//     BM_SettingsLoadOfManyKeys/1000000     1801, 1703       192, 103
//
// The blank lines and the repeated sections, which the change leaves as
// they were, moved with the machine's load: five more runs each,
// alternating, gave 110 to 127 ms and 11.4 to 12.7 ms before, 117 to 147 ms
// and 10.9 to 15.9 ms after (a process of one run of the blank lines: 16,759
// page faults before, 12,617 after). A load later in a process is faster
// than the first: it takes pages the loads before it freed.

#include <benchmark/benchmark.h>

#include <fstream>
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
    file.reserve(static_cast<size_t>(keys) * 26);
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
BENCHMARK(BM_SettingsOfManyKeys)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The many keys read and written where they are: 200 look-ups spread over
// the section, 200 keys written anew, 50 added, and the save.
void BM_SettingsOfManyKeysInTheirSection(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string bytes = ManyKeysFile(keys);
    const int step = keys / 200;
    for (auto _ : state) {
        TIniFile file;
        file.LoadFromBytes(bytes);
        size_t read = 0;
        for (int key = 0; key < 200; ++key)
            read += file.ReadString("seller", "KEY" + std::to_string(key * step), "").size();
        for (int key = 0; key < 250; ++key)
            file.WriteString("Seller", "Key" + std::to_string(key < 200 ? key * step : keys + key),
                             "value " + std::to_string(key));
        const std::string saved = file.SaveToBytes();
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(saved.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SettingsOfManyKeysInTheirSection)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// A figure of /proc/self/status in kB, 0 where there is none.
long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

// The load alone. "peak_MB" is what the first load in the process added at
// its peak to the resident memory of the process holding the file's bytes
// (the kernel's peak is set back to the resident size first; run the case
// alone), "file_MB" the file.
void BM_SettingsLoadOfManyKeys(benchmark::State& state) {
    const std::string bytes = ManyKeysFile(static_cast<int>(state.range(0)));
    // Measured in the first run only: the allocator keeps some of what the
    // runs before freed, so that a later load may find room already made.
    static double peakAdded = -1;
    if (peakAdded < 0) {
        const long before = StatusKilobytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        TIniFile file;
        file.LoadFromBytes(bytes);
        peakAdded = static_cast<double>(StatusKilobytes("VmHWM") - before) / 1024;
    }
    for (auto _ : state) {
        TIniFile file;
        file.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(&file);
    }
    state.counters["peak_MB"] = peakAdded;
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SettingsLoadOfManyKeys)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
