#pragma once

// The external calculators: six separate programs that may lie beside the
// executable (MyApp()->GetDirectory()), each under a fixed file name, and the
// desktop's own calculator found on PATH. None ships with Zelmora: the main
// window offers only those present (IsCalcAvailable), so a command never
// points at a missing program.
//
// A calculator this program started is not started again while its process
// runs; another program's window cannot be raised on every Linux desktop, so
// "activating" a running calculator only answers that it runs. GUI thread
// only.

#include <cstdint>
#include <string>

enum EnumCalcVerifType {
    cvCivilLawWages = 0,
    cvLabourLawWages = 1,
    cvCivilLawInterest = 2,
    cvTaxLawInterest = 3,
    cvDepreciation = 4,
    cvNumberVerifier = 5,
    cvDesktopCalculator = 6,
};

// The desktop calculators looked for on PATH, in the order of preference.
extern const char* const kDesktopCalculators[6];

// The full path of the first desktop calculator found as an executable file
// in the folders of `pathVariable` (a PATH value, ":"-separated; empty
// folders skipped); empty when none is.
std::string FindDesktopCalculator(const std::string& pathVariable);

// The program file of a kind: its bare name, and its full path. For the
// desktop calculator, the one FindDesktopCalculator finds on this process's
// PATH (both empty when none is).
std::string CalcFileName(EnumCalcVerifType kind);
std::string CalcPath(EnumCalcVerifType kind);
// True when the kind's program exists as an executable file.
bool IsCalcAvailable(EnumCalcVerifType kind);

// True when the calculator that this program last started for the kind still
// runs (its process id names the same program).
bool IsCalcRunning(EnumCalcVerifType kind);
// Whether it runs; nothing else can be done for another program's window.
bool ActivateCalc(EnumCalcVerifType kind);
// Starts the calculator detached, without a shell and without arguments,
// unless it runs already; true when it runs now. A missing program, or one that cannot be started,
// shows CALCULATORS/ErrorCannotRun with the full path and answers false.
bool RunCalc(EnumCalcVerifType kind);
