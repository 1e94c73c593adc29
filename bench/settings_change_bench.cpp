// The end of every command (every handled event, every wait of an event
// loop) compares the settings' stored form with the one the settings file
// holds, so that a change of any setting is written whichever window made
// it. The comparison must cost far less than a frame even on a slow
// machine: goal well under 1 ms for settings with the built-in message
// templates, five accounts and a long footer.

#include <benchmark/benchmark.h>

#include <string>

#include "shell/settings/my_settings.h"

namespace {

void BM_SettingsStoredFormCompared(benchmark::State& state) {
    TMySettings settings;
    settings.Name = "Zakład Usługowy \"Pod Lipą\" Spółka z ograniczoną odpowiedzialnością";
    settings.Address = "ul. Długa 12/4\n00-950 Warszawa";
    for (int account = 0; account < 5; ++account)
        settings.Accounts.push_back("PL61 1090 1014 0000 0712 1981 287" + std::to_string(account));
    settings.AdFooter = std::string(2000, 'x');
    const std::string held = settings.StoredForm();
    for (auto _ : state) {
        const bool same = settings.StoredForm() == held;
        benchmark::DoNotOptimize(same);
    }
    state.counters["form_kB"] = static_cast<double>(held.size()) / 1024;
}
BENCHMARK(BM_SettingsStoredFormCompared)->Unit(benchmark::kMicrosecond);

}  // namespace
