// A register saved as a PDF report, as the list windows write it: the table
// writer's page markup for N rows of ten columns (with the heading, the
// summary row and the "page X of Y" line at the foot of every page), parsed,
// laid out and written into a PDF file. Prints, for each size, the pages,
// the CPU time beside the wall time, the resident size before the job, its
// peak during the job and what the process still holds after it, and the
// longest stretch of the job in which a Cancel could not have been heard
// (the longest time between two calls of the page callback).
//
//     build/release/bench/bench_register_pdf              # 10,000, 45,000, 90,000 rows
//     build/release/bench/bench_register_pdf 90000        # one size
//     build/release/bench/bench_register_pdf --sales      # the VAT sales register, 45,000 rows
//     build/release/bench/bench_register_pdf --sales --plain-qt 45000
//                                    # the same table drawn by a plain Qt program instead
//
// With ZELMORA_BENCH_KEEP=<file> the PDF written is copied there, to look at
// its pages or compare them with another build's.
//
// Each size runs in a process of its own (the peak is that size's). With
// ZELMORA_BENCH_IN_PROCESS=1 one size runs in the bench's own process, for a
// heap profiler that follows no child (heaptrack, valgrind's massif).

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "layout/table_script_writer.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_output.h"
#include "process_memory.h"
#include "shell/services/printer_sheet.h"

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The register's columns as the sales-document register hands them over:
// numbers, dates, names with Polish letters, identifiers, amounts.
TTableScriptParams RegisterTable(int rows) {
    TTableScriptParams params;
    params.Kind = tsPDF;
    InitTableScriptParams(A4Sheet(), params);
    params.ColCount = 10;
    params.HeaderRow = true;
    params.SummaryRow = true;
    params.Title = "Rejestr dokumentów";
    params.PageNumberText = u"Strona %s z %s";
    params.PageWidthMm = 297;
    params.PageHeightMm = 210;
    params.FontSize = 8;
    params.MarginLeft = params.MarginRight = params.MarginTop = params.MarginBottom = 10;
    params.ColWidths = {0.05, 0.1, 0.1, 0.25, 0.1, 0.08, 0.08, 0.08, 0.08, 0.08};
    params.ColAligns = {2, 0, 1, 0, 0, 2, 2, 2, 2, 1};
    params.ColTypes = {2, 0, 8, 0, 0, 5, 5, 5, 5, 1};
    params.Cells.reserve(static_cast<size_t>(rows + 2) * 10);
    for (const char* heading : {"Lp.", "Numer", "Data wystawienia", "Nabywca", "NIP", "Netto",
                                "VAT", "Brutto", "Zapłacono", "Status"})
        params.Cells.emplace_back(heading);
    for (int r = 1; r <= rows; ++r) {
        const std::string n = std::to_string(r);
        params.Cells.push_back(n);
        params.Cells.push_back("FV " + n + "/2024");
        params.Cells.push_back("2024-03-" + std::to_string(10 + r % 18));
        params.Cells.push_back(r % 7 == 0 ? "Kowalski & Syn \"Łódź\" sp. j."
                                          : "Przedsiębiorstwo Żuraw nr " + n + " sp. z o.o.");
        params.Cells.push_back("725-18-01-126");
        params.Cells.push_back(n + ",00");
        params.Cells.push_back(std::to_string(r / 4) + ",60");
        params.Cells.push_back(std::to_string(r + r / 4) + ",60");
        params.Cells.push_back(std::to_string(r % 100) + ",00");
        params.Cells.push_back(r % 2 == 0 ? "zapłacony" : "");
    }
    for (int c = 0; c < 10; ++c)
        params.Cells.push_back(c == 0 ? "Razem" : c >= 5 && c <= 8 ? "123 456 789,00" : "");
    FitTableToPaper(params);
    return params;
}

// The VAT sales register of a quarter as its window hands it over: fourteen
// columns on portrait A4, two rate rows for every other document, each
// repeating its document's totals, one document of millions among them,
// and the sums row.
TTableScriptParams SalesRegisterTable(int rows) {
    TTableScriptParams params;
    params.Kind = tsPDF;
    InitTableScriptParams(A4Sheet(), params);
    params.ColCount = 14;
    params.HeaderRow = true;
    params.SummaryRow = true;
    params.Title = "Rejestr sprzedaży VAT, III kwartał 2025";
    params.PageNumberText = u"Strona %s z %s";
    params.PageWidthMm = 210;
    params.PageHeightMm = 297;
    params.FontSize = 8;
    params.MarginLeft = params.MarginRight = params.MarginTop = params.MarginBottom = 10;
    params.ColWidths = {0.035, 0.08, 0.07, 0.07, 0.12, 0.14, 0.08,
                        0.045, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06};
    params.ColAligns = {2, 0, 1, 1, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2};
    params.ColTypes = {2, 0, 8, 8, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5};
    params.Cells.reserve(static_cast<size_t>(rows + 2) * 14);
    for (const char* heading :
         {"Lp.", "Numer", "Data wystawienia", "Data sprzedaży", "Nabywca", "Adres", "NIP", "Stawka",
          "Netto", "VAT", "Brutto", "Razem netto", "Razem VAT", "Razem brutto"})
        params.Cells.emplace_back(heading);
    int document = 0;
    for (int r = 1; r <= rows; ++r) {
        const bool second =
            r > 1 && document % 2 == 0 && params.Cells[params.Cells.size() - 14 + 7] == "23%";
        if (!second)
            ++document;
        const std::string n = std::to_string(document);
        const bool large = document == rows / 3;
        params.Cells.push_back(std::to_string(r));
        params.Cells.push_back("FV/" + n + "/09/2025");
        params.Cells.push_back("2025-09-" + std::to_string(10 + document % 18));
        params.Cells.push_back("2025-09-" + std::to_string(10 + document % 18));
        params.Cells.push_back(document % 7 == 0
                                   ? "Kowalski & Syn \"Łódź\" sp. j."
                                   : "Przedsiębiorstwo Żuraw nr " + std::to_string(document % 900) +
                                         " sp. z o.o.");
        params.Cells.push_back("ul. Długa " + std::to_string(document % 200) + "/3, 31-147 Kraków");
        params.Cells.push_back("725-18-01-" + std::to_string(100 + document % 900));
        params.Cells.push_back(second ? "8%" : "23%");
        params.Cells.push_back(large ? "3 703 703,67" : std::to_string(r % 5000) + ",00");
        params.Cells.push_back(large ? "851 851,84" : std::to_string(r % 1150) + ",15");
        params.Cells.push_back(large ? "4 555 555,51"
                                     : std::to_string(r % 5000 + r % 1150) + ",15");
        params.Cells.push_back(large ? "3 703 703,67" : std::to_string(document % 9000) + ",00");
        params.Cells.push_back(large ? "851 851,84" : std::to_string(document % 2070) + ",27");
        params.Cells.push_back(large ? "4 555 555,51" : std::to_string(document % 11070) + ",27");
    }
    for (int c = 0; c < 14; ++c)
        params.Cells.push_back(c == 0 ? "Razem" : c >= 8 ? "123 456 789,00" : "");
    FitTableToPaper(params);
    return params;
}

bool salesRegister = false;
bool plainQt = false;

// The same table drawn by a plain Qt program, for comparison: the cells
// painted straight onto a PDF writer row by row, each wrapped in its column
// as the page markup wraps it, the heading repeated at the top of every page
// and the title with "page X of Y" at its foot (the page count counted first,
// by measuring the rows' heights). Nothing but the table's texts is kept.
// Answers the pages written.
int DrawPlainTable(const TTableScriptParams& params, const QString& file) {
    QPdfWriter writer(file);
    writer.setPageSize(
        QPageSize(QSizeF(params.PageWidthMm, params.PageHeightMm), QPageSize::Millimeter));
    writer.setPageMargins(
        QMarginsF(params.MarginLeft, params.MarginTop, params.MarginRight, params.MarginBottom),
        QPageLayout::Millimeter);
    writer.setResolution(300);
    QFont font(QString::fromStdString(params.FontFace));
    font.setPointSizeF(params.TableFontSize > 0 ? params.TableFontSize : params.FontSize);
    QFont bold = font;
    bold.setBold(true);
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
    const int width = area.width();
    const int columns = params.ColCount;
    const int rows = static_cast<int>(params.Cells.size()) / columns;
    const QFontMetrics metrics(font, &writer);
    const int pad = metrics.averageCharWidth() / 2;
    // Each column as wide as its widest word needs, and the rest of the
    // width shared out by the columns' shares, as a table layout does.
    std::vector<int> least(static_cast<size_t>(columns), 0);
    double total = 0;
    for (int c = 0; c < columns; ++c)
        total += params.ColWidths[static_cast<size_t>(c)];
    for (size_t i = 0; i < params.Cells.size(); ++i) {
        int& widest = least[i % static_cast<size_t>(columns)];
        for (const QString& word : QString::fromStdString(params.Cells[i]).split(u' '))
            widest = std::max(widest, metrics.horizontalAdvance(word) + 2 * pad);
    }
    int spare = width;
    for (const int w : least)
        spare -= w;
    std::vector<int> lefts(static_cast<size_t>(columns) + 1, 0);
    for (int c = 0; c < columns; ++c)
        lefts[static_cast<size_t>(c) + 1] =
            lefts[static_cast<size_t>(c)] + least[static_cast<size_t>(c)] +
            std::max(0, static_cast<int>(spare * params.ColWidths[static_cast<size_t>(c)] / total));
    const int foot = metrics.height() * 2;
    const auto flags = [&](int c) {
        const int align = params.ColAligns[static_cast<size_t>(c)];
        return Qt::TextWordWrap | (align == 2   ? Qt::AlignRight
                                   : align == 1 ? Qt::AlignHCenter
                                                : Qt::AlignLeft);
    };
    const auto cell = [&](int r, int c) {
        return QString::fromStdString(
            params.Cells[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                         static_cast<size_t>(c)]);
    };
    const auto rowHeight = [&](int r, const QFontMetrics& m) {
        int height = m.height();
        for (int c = 0; c < columns; ++c) {
            const QRect box(
                0, 0, lefts[static_cast<size_t>(c) + 1] - lefts[static_cast<size_t>(c)] - 2 * pad,
                1 << 20);
            height = std::max(height, m.boundingRect(box, flags(c), cell(r, c)).height());
        }
        return height + 2 * pad;
    };
    const QFontMetrics boldMetrics(bold, &writer);
    const int heading = rowHeight(0, boldMetrics);
    const int room = area.height() - foot;
    // The page count first: the rows' heights alone.
    int pages = 1;
    for (int r = 1, y = heading; r < rows; ++r) {
        const int height = rowHeight(r, r == rows - 1 ? boldMetrics : metrics);
        if (y + height > room) {
            ++pages;
            y = heading;
        }
        y += height;
    }
    QPainter painter(&writer);
    painter.setPen(QPen(Qt::black, 1));
    int page = 1;
    int y = 0;
    const auto drawRow = [&](int r, int height, const QFont& f) {
        painter.setFont(f);
        for (int c = 0; c < columns; ++c) {
            const QRect box(lefts[static_cast<size_t>(c)], y,
                            lefts[static_cast<size_t>(c) + 1] - lefts[static_cast<size_t>(c)],
                            height);
            painter.drawRect(box);
            painter.drawText(box.adjusted(pad, pad, -pad, -pad), flags(c), cell(r, c));
        }
        y += height;
    };
    const auto drawFoot = [&] {
        // "Strona %s z %s": the page's number, then the count.
        QString number = QString::fromStdU16String(params.PageNumberText);
        number.replace(number.indexOf("%s"), 2, QString::number(page));
        number.replace(number.indexOf("%s"), 2, QString::number(pages));
        painter.setFont(font);
        painter.drawText(QRect(0, area.height() - foot / 2, width, foot / 2), Qt::AlignCenter,
                         QString::fromStdString(params.Title) + "  " + number);
    };
    drawRow(0, heading, bold);
    for (int r = 1; r < rows; ++r) {
        const bool last = r == rows - 1;
        const int height = rowHeight(r, last ? boldMetrics : metrics);
        if (y + height > room) {
            drawFoot();
            writer.newPage();
            ++page;
            y = 0;
            drawRow(0, heading, bold);
        }
        drawRow(r, height, last ? bold : font);
    }
    drawFoot();
    painter.end();
    return pages;
}

int RunOne(int rows) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "bench_register_pdf";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("register.pdf"));

    const long rssBefore = StatusKb("VmRSS");
    ResetPeak();
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    int pages = 0;
    double longestGap = 0.0, longestGapCpu = 0.0;
    bool written = false;
    if (plainQt) {
        const TTableScriptParams params =
            salesRegister ? SalesRegisterTable(rows) : RegisterTable(rows);
        pages = DrawPlainTable(params, file);
        written = pages > 0;
    } else {
        std::string markup;
        {
            TTableScriptParams params =
                salesRegister ? SalesRegisterTable(rows) : RegisterTable(rows);
            MakeTableScript(params);
            for (std::size_t i = 0; i < params.Output.size(); ++i) {
                if (i > 0)
                    markup += "\r\n";
                markup += params.Output[i];
            }
        }
        const double cpuMarkup = CpuSeconds() - cpu0;
        const bool phases = std::getenv("ZELMORA_BENCH_PHASES") != nullptr;
        const long peakMarkup = StatusKb("VmHWM");
        // As the output jobs do: the tree is built in the markup's own bytes,
        // which go with the parse. (Assigning an empty string would keep
        // them: a string keeps its buffer when given one that needs none.)
        const pagemarkup::TMarkupDocument document = [&] {
            std::string bytes = std::move(markup);
            return pagemarkup::TMarkupDocument::ParseInPlace(bytes);
        }();
        const double cpuParse = CpuSeconds() - cpu0 - cpuMarkup;
        if (phases)
            std::printf(
                "  table writer %.2f s, parse %.2f s (CPU); peak %ld MB with the markup "
                "written, %ld MB with the tree parsed\n",
                cpuMarkup, cpuParse, peakMarkup / 1024, StatusKb("VmHWM") / 1024);
        pagemarkup::TPdfPageParams page;
        page.landscape = !salesRegister;
        auto last = std::chrono::steady_clock::now();
        double lastCpu = CpuSeconds();
        written = pagemarkup::WritePdfPages(document, file, page, [&](int current, int count) {
            const auto now = std::chrono::steady_clock::now();
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - last).count());
            last = now;
            const double nowCpu = CpuSeconds();
            longestGapCpu = std::max(longestGapCpu, nowCpu - lastCpu);
            lastCpu = nowCpu;
            if (current > 0)
                pages = count;
            return true;
        });
    }
    // What the process holds after the job: the program's output jobs give
    // the freed memory back to the system at their end.
    const long heldBeforeTrim = StatusKb("VmRSS");
    malloc_trim(0);
    const double cpu = CpuSeconds() - cpu0;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const long peak = StatusKb("VmHWM");
    if (const char* keep = std::getenv("ZELMORA_BENCH_KEEP"); keep != nullptr && written) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(file, QString::fromLocal8Bit(keep));
    }
    const long held = StatusKb("VmRSS");
    std::printf(
        "rows %6d  pages %5d  cpu %6.2f s  wall %6.2f s  rss before %5ld MB  peak %5ld MB  "
        "held after %5ld MB (%ld MB untrimmed)  longest without a cancel check %5.2f s (CPU %4.2f "
        "s)  file %s %lld kB\n",
        rows, pages, cpu, wall, rssBefore / 1024, peak / 1024, held / 1024, heldBeforeTrim / 1024,
        longestGap, longestGapCpu, written ? "written" : "NOT written",
        static_cast<long long>(QFile(file).size() / 1024));
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {10000, 45000, 90000};
    int arg = 1;
    if (argc > arg && std::string(argv[arg]) == "--sales") {
        salesRegister = true;
        sizes = {45000};
        ++arg;
    }
    if (argc > arg && std::string(argv[arg]) == "--plain-qt") {
        plainQt = true;
        ++arg;
    }
    if (argc > arg)
        sizes = {std::atoi(argv[arg])};
    int failed = 0;
    if (std::getenv("ZELMORA_BENCH_IN_PROCESS") != nullptr && sizes.size() == 1)
        return RunOne(sizes.front());
    for (const int rows : sizes) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int rc = RunOne(rows);
            std::fflush(stdout);
            _exit(rc);
        }
        int status = 0;
        waitpid(child, &status, 0);
        failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return failed == 0 ? 0 : 1;
}
