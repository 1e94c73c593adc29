#pragma once

// One batch run of the document lists (printing or saving documents one
// after another): on the GUI thread, the list window disabled and marked
// busy, a modeless progress window whose abort flag is read before each
// row, pending events processed after each document, and the clean-up
// (busy cleared, window enabled, progress window hidden) however the run
// ends. At the end one warning names the incomplete documents' problem and
// one names the documents that could not be printed or saved.

#include <functional>
#include <string>
#include <vector>

#include "shell/toolkit/window_registry.h"

class QWidget;
class TProgressWnd;
class TSelectRecord;
class TSelectResultFrame;
struct TApplicationServices;

// The kept window of the class (the run's progress and options windows);
// throws EWindowNotRegistered also when the kept one is of another class.
template <typename TWindow>
TWindow& KeptWindow(const char* className) {
    auto* window = GetWindowAs<TWindow>(className);
    if (window == nullptr)
        throw EWindowNotRegistered(className);
    return *window;
}
// The same for an options window that reads the services: made with
// `services` (those of the list that runs it).
template <typename TWindow>
TWindow& KeptWindow(const char* className, const TApplicationServices& services) {
    auto* window = GetWindowAs<TWindow>(className, services);
    if (window == nullptr)
        throw EWindowNotRegistered(className);
    return *window;
}

// What became of one row of a run.
enum class TBatchRowResult {
    kDone,        // handed to the output (its failure is noted in Failed)
    kIncomplete,  // not output: its contents are incomplete
    kSkipped,     // not a document of the run: no progress step
};

struct TDocumentBatchRun {
    QWidget* Window = nullptr;  // disabled during the run; the progress window's parent
    bool* Busy = nullptr;       // set during the run
    TProgressWnd* Progress = nullptr;
    TSelectResultFrame* Frame = nullptr;
    // Every visible row, or only the selected ones.
    bool AllRows = false;
    // The section of CantPrintIncomplete and CantPrintOrSaveSome.
    const char* Section = "";
    // The numbers of the documents whose output failed; cleared when the
    // run starts, named in the warning at its end.
    std::vector<std::u16string>* Failed = nullptr;
};

// Runs `each` on every row of the run in display order until the progress
// window's abort flag or the `abort` argument is set. What `each` throws
// ends the run (after the clean-up) and passes to the caller, without the
// end-of-run warnings. Throws std::invalid_argument when a field is null.
void RunDocumentBatch(
    const TDocumentBatchRun& run,
    const std::function<TBatchRowResult(const TSelectRecord&, bool& abort)>& each);
