// Saving a new 50-line VAT invoice through the sales-document editor base
// (a minimal editor on TInvoiceBaseWnd, shown on the offscreen platform)
// over a synthetic database of N documents (synthetic_database.h): the
// validation, the number check, the insert with the automatic remittance
// form, full payment and cash voucher, the customer's copy into its list and
// the write of the whole data file. Opening the editor on the invoice (its
// number proposal and item grid) is not timed. Prints the median and the
// spread of the saves for each N, and the median of the data file's write
// alone, in milliseconds.
//
//   bench_editor [N...]    (default 10000 100000)
//
// The data file goes to a folder under $TMPDIR (or /tmp), removed afterwards.

#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/test_invoice_wnd.h"
#include "framework/core/my_application.h"
#include "model/regular_invoice.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "support/scratch_application.h"
#include "support/window_services.h"
#include "synthetic_database.h"

namespace {

constexpr int kLines = 50;
constexpr int kSaves = 15;

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void Measure(Dbstorage::TDBStorage& storage, int documents) {
    const auto fillStart = std::chrono::steady_clock::now();
    FillSyntheticDatabase(storage, documents);
    const double fill = Milliseconds(std::chrono::steady_clock::now() - fillStart);

    TTestInvoiceWnd editor;
    editor.show();
    std::vector<double> times;
    for (int i = 0; i <= kSaves; ++i) {
        TRegularInvoice invoice;
        BuildSyntheticInvoice(invoice, 900'000 + i, kLines);
        invoice.GetInvoiceData()->PaymentInfoKept = true;
        editor.GivenObject = &invoice;
        editor.StoredId = 0;
        editor.SetMode(2);
        const auto start = std::chrono::steady_clock::now();
        const bool saved = editor.SaveObject(true);
        const double elapsed = Milliseconds(std::chrono::steady_clock::now() - start);
        editor.GivenObject = nullptr;
        editor.CurrentObject = nullptr;
        if (!saved) {
            std::printf("N = %d: the save failed\n", documents);
            return;
        }
        if (i > 0)  // the first save warms the caches
            times.push_back(elapsed);
    }
    std::sort(times.begin(), times.end());
    // The data file's part of it: the write alone, as often.
    std::vector<double> writes;
    for (int i = 0; i < kSaves; ++i) {
        const auto start = std::chrono::steady_clock::now();
        SaveData(TestWindowServices(), true);
        writes.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(writes.begin(), writes.end());
    std::printf(
        "N = %7d   save of a 50-line invoice: median %7.1f ms   min %7.1f   max %7.1f"
        "   of which the data file: median %7.1f ms   (database built in %.1f s)\n",
        documents, times[times.size() / 2], times.front(), times.back(), writes[writes.size() / 2],
        fill / 1000.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::stoi(argv[i]));
    if (sizes.empty())
        sizes = {10'000, 100'000};

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zelmora-editor-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    TScratchApplication application(folder.string());
    SetMyApp(&application);
    TMySettings settings;
    settings.SerialNoMode = 2;
    settings.RemittanceAutoCreate = true;
    settings.RemittanceAutoCreateOption = 4;
    settings.PaymentReceiptAutoCreate = true;
    settings.PaymentReceiptAutoCreateOption = 2;
    SetSettings(&settings);

    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    for (int documents : sizes)
        Measure(storage, documents);
    std::filesystem::remove_all(folder);
    return 0;
}
