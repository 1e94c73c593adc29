// Writing the markup of a sales document: Make of a correction note, with the
// language switch, in the settings' default look. Goal: under 1 ms.

#include <benchmark/benchmark.h>

#include "layout/invoice_script.h"
#include "layout/printer_page.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"

namespace {

void LoadLanguages() {
    static const bool loaded = [] {
        translation::LoadEmbeddedGUILanguages();
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::ActivateGUILang(translation::kLangPolish);
        return true;
    }();
    (void)loaded;
}

void BM_MakeCorrectionNote(benchmark::State& state) {
    LoadLanguages();
    TMySettings settings;
    settings.GUILanguage = translation::kLangPolish;
    TMySettings* previous = SetSettings(&settings);
    // The A4 sheet of a system without printers: no print system asked.
    const auto hadPrinter = ForceSystemHasPrinter(false);
    TCrtNote note;
    note.GetData()->Number = u"NK 3/2026";
    note.GetData()->Language = translation::kLangEnglish;
    TCrtDocumentData& corrected = *note.GetCorrectedData();
    corrected.Number = u"FV 117/2026";
    corrected.GetSeller()->Name = u"Piekarnia \"Pod Kłosem\" s.c.";
    corrected.GetSeller()->Address = u"ul. Długa 5\r\n31-147 Kraków";
    corrected.GetPurchaser()->Name = u"Jan Żółkiewski & Syn";
    *note.GetIncorrectContent() = u"Nabywca: Jan Żółkiewski <i Syn>";
    *note.GetCorrectedContent() = u"Nabywca: Jan Żółkiewski & Syn";
    TMarkupLines lines;
    for (auto _ : state) {
        TInvoiceScript script;
        script.Document = &note;
        script.PrintMode = 1;
        script.ApplySettings(settings);
        script.Make(lines);
        benchmark::DoNotOptimize(lines.data());
    }
    ForceSystemHasPrinter(hadPrinter);
    SetSettings(previous);
}
BENCHMARK(BM_MakeCorrectionNote)->Unit(benchmark::kMicrosecond);

}  // namespace
