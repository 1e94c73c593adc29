/*
 * Builds an in-memory select result of generated rows and provides the timing helpers for the
 * benchmarks. MakeSyntheticResult first copies the column table into the result, then fills each
 * record with text cells in the same column order, all drawn from one generator with a fixed seed.
 * Ms appends one wall-clock and one CPU time per run to a figure, and Median reduces such a list
 * to a single number.
 */
#include "synthetic_result.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/select_result.h"

namespace {

struct TColumnDef {
    uint32_t Id;
    uint32_t Type;
    const char16_t* Caption;
};

// The order here has to match the cells array in MakeSyntheticResult, since cells are added by
// position and carry no column id.
const TColumnDef kColumns[] = {
    {1, 3, u"Id"},     {2, 6, u"Number"},    {3, 6, u"Customer"},  {4, 6, u"City"},
    {5, 6, u"Tax id"}, {6, 10, u"Address"},  {7, 10, u"Products"}, {8, 5, u"Net"},
    {9, 5, u"VAT"},    {10, 5, u"Gross"},    {11, 5, u"Paid"},     {12, 4, u"Quantity"},
    {13, 4, u"Rate"},  {14, 8, u"Issued"},   {15, 8, u"Due"},      {16, 7, u"Changed"},
    {17, 9, u"Time"},  {18, 1, u"Paid off"}, {19, 2, u"Copies"},   {20, 12, u"Currency"},
};

const char* const kWords[] = {"Łódź",   "Kraków", "Gdańsk", "Poznań",  "Wrocław", "Zakład",
                              "Usługi", "Handel", "Żółw",   "Ślusarz", "Ćma",     "Budowa"};

}  // namespace

std::unique_ptr<TSelectResult> MakeSyntheticResult(int rows) {
    std::mt19937 random(12345);
    auto word = [&] { return std::string(kWords[random() % std::size(kWords)]); };
    auto amount = [&] {
        // Gives 0 to 99999.99, drawn as whole cents so that no amount has more than two decimals.
        const long cents = static_cast<long>(random() % 10000000);
        return FloatToCanonicalText(cents / 100.0);
    };
    auto date = [&](bool allowNull) {
        // This date stands for null. The test short-circuits, so a column that allows no null
        // spends no draw on it.
        if (allowNull && random() % 10 == 0)
            return std::string("1899-12-30");
        char text[16];
        // Years run from 2000 to 2024, and days stop at 28 so that the date exists in every month.
        std::snprintf(text, sizeof text, "20%02u-%02u-%02u", static_cast<unsigned>(random() % 25),
                      static_cast<unsigned>(random() % 12 + 1),
                      static_cast<unsigned>(random() % 28 + 1));
        return std::string(text);
    };
    auto result = std::make_unique<TSelectResult>();
    for (const TColumnDef& column : kColumns) {
        result->ColumnIds.push_back(column.Id);
        result->ColumnTypes.push_back(column.Type);
        result->ColumnAliases.push_back(column.Caption);
    }
    for (int r = 0; r < rows; ++r) {
        TSelectRecord* record = result->AddRecord();
        // The braces evaluate the cells from first to last, so moving one changes which draws the
        // others get. Offsets such as 10 + random() % 50 keep minutes at two digits without
        // padding. Invoice numbers repeat after 1000 rows: r = 1000 gives "FV/1/2024" again.
        const std::string cells[] = {
            std::to_string(r + 1),
            "FV/" + std::to_string(r % 1000 + 1) + "/2024",
            word() + " " + word() + " Sp. z o.o.",
            word(),
            std::to_string(1000000000 + random() % 899999999),
            "ul. " + word() + " " + std::to_string(random() % 200) + "\r\n00-" +
                std::to_string(100 + random() % 899) + " " + word(),
            word() + ", " + word() + ", " + word(),
            amount(),
            amount(),
            amount(),
            amount(),
            FloatToCanonicalText((random() % 100000) / 1000.0),
            FloatToCanonicalText((random() % 24) / 100.0),
            date(false),
            date(true),
            date(false) + " 12:" + std::to_string(10 + random() % 50),
            std::to_string(10 + random() % 13) + ":" + std::to_string(10 + random() % 50),
            random() % 2 == 0 ? "0" : "1",
            std::to_string(random() % 5),
            random() % 3 == 0 ? "EUR" : "PLN",
        };
        for (const std::string& cell : cells)
            record->AddField(UTF8ToUnicode_2(cell));
    }
    return result;
}

namespace {

// The thread's CPU time, which waiting for a shared machine's cores does
// not add to.
double CpuMs() {
    // Only the calling thread is counted, so work handed to other threads shows up in the
    // wall-clock time alone. Seconds and nanoseconds are both turned into milliseconds: 2 s and
    // 500,000,000 ns give 2500.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

// Runs the work once, noting its wall-clock and CPU milliseconds.
void Ms(TFigure& figure, const std::function<void()>& work) {
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    // If the work throws, neither list is extended, so Wall and Cpu stay paired by index.
    work();
    figure.Wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    figure.Cpu.push_back(CpuMs() - cpu);
}

// Takes a copy, so sorting leaves the caller's runs in their order. For 4, 1, 3, 2 the sorted
// index 4 / 2 = 2 holds 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
