#pragma once

// The external calculators: six separate programs that may lie beside the
// executable (MyApp()->GetDirectory()), each under a fixed file name. None
// ships with Zelmora, so until one is installed its command shows
// CALCULATORS/ErrorCannotRun with the program's full path.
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
};

// The program file of a kind: its bare name, and its full path.
std::string CalcFileName(EnumCalcVerifType kind);
std::string CalcPath(EnumCalcVerifType kind);

// True when the calculator that this program last started for the kind still
// runs (its process id names the same program).
bool IsCalcRunning(EnumCalcVerifType kind);
// Whether it runs; nothing else can be done for another program's window.
bool ActivateCalc(EnumCalcVerifType kind);
// Starts the calculator detached unless it runs already; true when it runs
// now. A missing program, or one that cannot be started, shows
// CALCULATORS/ErrorCannotRun with the full path and answers false.
bool RunCalc(EnumCalcVerifType kind);
// The process id of the calculator this program started for the kind (0 when
// none); for tests.
int64_t CalcProcessId(EnumCalcVerifType kind);
