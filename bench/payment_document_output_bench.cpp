// A cash voucher and a remittance form (two slips on plain paper) from their
// scripts to a finished vector PDF file through the PDF job (goal: each
// under 15 ms), and the remittance form's script alone.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "database/run_database.h"
#include "layout/cash_voucher_script.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "layout/remittance_form_script.h"
#include "layout/render_jobs.h"
#include "model/amount_text.h"
#include "model/payment_document.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "support/test_database.h"
#include "synthetic_database.h"

namespace {

// The real storage with the built-in currencies (PLN 1, EUR 2), which the
// amount's currency and the slip's currency boxes are read from; the
// document languages; the Polish interface.
void Prepare() {
    static const bool prepared = [] {
        Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
        storage.LoadDefaultCurrencies();
        ReleaseCurrencyDictionary(TestDatabase().Server());
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::ActivateGUILang(translation::kLangPolish);
        return true;
    }();
    (void)prepared;
}

// Make of `Script` for `document`, then (with toPdf) the PDF job writing
// the file.
template <class Script, class Document>
void PaymentDocumentToPdf(benchmark::State& state, const Document& document, bool toPdf = true) {
    EnsureGuiApp();
    Prepare();
    TMySettings settings;
    settings.GUILanguage = translation::kLangPolish;
    settings.RemittancePrintOnForm = false;
    TMySettings* previous = SetSettings(&settings);
    QTemporaryDir folder;
    const std::string file = folder.filePath("payment.pdf").toStdString();
    for (auto _ : state) {
        // The sheet of a system without printers.
        Script script(A4Sheet(), TestDatabase().Server());
        script.Document = &document;
        script.ApplySettings(settings);
        TMarkupLines lines;
        script.Make(lines);
        TPDFParams params;
        TPrintService print;  // the PDF job reads no printer
        if (toPdf && !SaveDocumentToPDF(print, lines, file, params, false))
            state.SkipWithError("the PDF was not written");
    }
    SetSettings(previous);
}

void BM_CashVoucherToPdf(benchmark::State& state) {
    TPaymentReceipt voucher;
    voucher.GetData()->Number = u"KP 7/2026";
    voucher.GetData()->Agreement = u"Zapłata za fakturę FV 12/2026";
    voucher.SetCurrency(1);
    voucher.SetRecipientText(u"Piekarnia \"Pod Kłosem\" s.c., ul. Długa 5, 31-147 Kraków");
    voucher.SetRemitterText(u"Jan Żółkiewski & Syn, Rynek 1, 00-001 Warszawa");
    voucher.SetAmount(12345600);
    PaymentDocumentToPdf<TPaymentReceiptScript>(state, voucher);
}
BENCHMARK(BM_CashVoucherToPdf)->Unit(benchmark::kMillisecond);

void FillForm(TRemittanceForm& form) {
    form.GetData()->Agreement = u"Zapłata za FV 12/2026";
    form.SetCurrency(1);
    form.SetRecipientText(u"Piekarnia \"Pod Kłosem\" s.c.\r\nul. Długa 5, 31-147 Kraków");
    form.SetRemitterText(u"Jan Żółkiewski & Syn\r\nRynek 1, 00-001 Warszawa");
    form.SetAmount(12345600);
    form.SetRecipientAccount(u"PL 61 1090 1014 0000 0712 1981 2874");
    form.SetRemitterAccount(u"27 1140 2004 0000 3002 0135 5387");
}

void BM_RemittanceFormToPdf(benchmark::State& state) {
    TRemittanceForm form;
    FillForm(form);
    PaymentDocumentToPdf<TRemittanceFormScript>(state, form);
}
BENCHMARK(BM_RemittanceFormToPdf)->Unit(benchmark::kMillisecond);

// The script alone: both slips' templates filled.
void BM_MakeRemittanceForm(benchmark::State& state) {
    TRemittanceForm form;
    FillForm(form);
    PaymentDocumentToPdf<TRemittanceFormScript>(state, form, false);
}
BENCHMARK(BM_MakeRemittanceForm)->Unit(benchmark::kMicrosecond);

}  // namespace
