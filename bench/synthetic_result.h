#pragma once

// The synthetic result the result-list benchmarks show: rows x 20 columns of
// mixed types (id, four short texts, two two-line long texts, four money
// columns, two numbers, two dates with a tenth of them null, a date-time, a
// time, a boolean, an integer, a coded text), the same for every run (a
// fixed random seed). And the timing helpers the benchmarks share.

#include <functional>
#include <memory>
#include <vector>

class TSelectResult;

// The result of `rows` records; its column ids are 1 to 20 in order.
std::unique_ptr<TSelectResult> MakeSyntheticResult(int rows);

// Wall-clock and CPU (the GUI thread's) milliseconds of each run of a figure.
struct TFigure {
    std::vector<double> Wall, Cpu;
};

// Runs the work once, noting its wall-clock and CPU milliseconds.
void Ms(TFigure& figure, const std::function<void()>& work);

// The median of the values (the upper one of an even count); values not empty.
double Median(std::vector<double> values);
