// The first opening of the windows a bookkeeper opens in the first hour:
// the time from asking the window registry for a window the process has not
// made yet to the window shown with its events handled, the way a command
// of the main window opens it. Every window is made in a process that has
// already shown a window (the main window's part: fonts, style), with the
// Polish interface loaded and every layer's windows registered as at
// start-up. Each window is opened in a process of its own, so that none
// profits from what an earlier one loaded; prints the making and the
// showing of each, in milliseconds, and the slowest.
//
//   bench_first_open [runs]          (default 3 runs of every window)
//   bench_first_open --one <class>   (one window, one run: used by the above)

#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_application.h"
#include "support/window_services.h"
#include "synthetic_database.h"

namespace {

// The windows of the first hour: the editors, the document's payments and
// cash voucher, the discount and remarks of its lines, the product and the
// customer of the lists, the preview and the settings.
const char* const kWindows[] = {
    "TRegularInvoiceWnd", "TPaymentReceiptWnd", "TInvoicePaymentsWnd", "TDiscountWnd",
    "TInvoiceRemarksWnd", "TProductWnd",        "TCustomerWnd",        "TPrintPreviewWnd",
    "TSettingsWnd",       "TCrtInvoiceWnd",     "TReceiptWnd",         "TCurrencySelectWnd",
};

constexpr int kPolish = 0x0415;

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

int OpenOne(const std::string& className) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelmora-first-open-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    TScratchApplication application(folder.string());
    SetMyApp(&application);
    TMySettings settings;
    SetSettings(&settings);
    PrepareBenchmarkStorage();
    // Kept windows that time pauses read it to the process's end.
    static const TSystemSteadyClock steady;
    RegisterAllWindows(TestSession(), steady);
    translation::LoadEmbeddedGUILanguages();
    if (translation::TLanguageRecord* polish = translation::GUILanguages().FindByCode(kPolish))
        polish->Load();

    // What the main window leaves loaded before any command.
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    layout->addWidget(new QLabel(QStringLiteral("Zelmora")));
    layout->addWidget(new QLineEdit);
    main.show();
    QApplication::processEvents();

    const auto start = std::chrono::steady_clock::now();
    // The editors, the remarks and the settings are made with the services
    // of whoever opens them, as the program's main window hands its own.
    QWidget* window = GetWindow(className, TestWindowServices());
    const auto made = std::chrono::steady_clock::now();
    window->show();
    QApplication::processEvents();
    const auto shown = std::chrono::steady_clock::now();
    std::printf("%s %.1f %.1f\n", className.c_str(), Milliseconds(made - start),
                Milliseconds(shown - made));
    std::fflush(stdout);
    window->hide();
    DestroyKeptWindows();
    std::filesystem::remove_all(folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--one")
        return OpenOne(argv[2]);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    double slowest = 0;
    std::string slowestName;
    for (const char* className : kWindows) {
        std::vector<double> totals;
        double make = 0;
        double show = 0;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--one"), QString::fromLatin1(className)});
            child.waitForFinished(120000);
            const QStringList parts =
                QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(' ');
            if (child.exitCode() != 0 || parts.size() != 3) {
                std::printf("%-22s failed: %s\n", className,
                            child.readAllStandardError().left(400).constData());
                return 1;
            }
            make = parts[1].toDouble();
            show = parts[2].toDouble();
            totals.push_back(make + show);
        }
        std::sort(totals.begin(), totals.end());
        const double median = totals[totals.size() / 2];
        std::printf(
            "%-22s first opening: median %7.1f ms   min %7.1f   max %7.1f"
            "   (last run: made in %.1f, shown in %.1f)\n",
            className, median, totals.front(), totals.back(), make, show);
        std::fflush(stdout);
        if (median > slowest) {
            slowest = median;
            slowestName = className;
        }
    }
    std::printf("slowest: %s, %.1f ms (goal: 300 ms)\n", slowestName.c_str(), slowest);
    return 0;
}
