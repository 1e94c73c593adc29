#pragma once

// A list's header filter pick list opened and closed several times in the
// benchmarks: the click on the column's funnel to the list shown, then the
// list closed with Cancel.

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "lists/list_header_multifilter_wnd.h"
#include "lists/list_multifilter_picker_wnd.h"
#include "lists/select_result_frame.h"
#include "process_memory.h"
#include "synthetic_result.h"

// The process's CPU time, ms.
inline double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Opens the pick list of the column's header filter `runs` times and prints
// the wall and CPU time of each opening, the resident size before the
// first, the peak while the lists were open and what is held once the last
// one closed. The frame shows its rows with header filters on. Answers 1
// when the column has no header filter.
inline int MeasurePickListOpenings(TSelectResultFrame& frame, uint32_t fieldId, int runs,
                                   const char* column) {
    const TListFilter* filter = frame.GetHeaderFilter(fieldId);
    auto* funnel =
        filter != nullptr ? qobject_cast<TListHeaderMultifilterWnd*>(filter->Window) : nullptr;
    if (funnel == nullptr) {
        std::printf("the %s column has no header filter\n", column);
        return 1;
    }
    const long before = StatusKb("VmRSS");
    ResetPeak();
    TFigure open;
    int listed = 0;
    for (int run = 0; run < runs; ++run) {
        // The click returns once the modal list is closed: the timer, run by
        // the list's own event loop once it is shown, notes the time then.
        const double cpu0 = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        QTimer::singleShot(0, [&] {
            TListMultifilterPickerWnd* picker = TListMultifilterPickerWnd::Shared();
            open.Wall.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            open.Cpu.push_back(ProcessCpuMs() - cpu0);
            listed = picker->findChild<QAbstractItemView*>("List")->model()->rowCount();
            picker->reject();
        });
        funnel->SpeedButton->click();
        QApplication::processEvents();
    }
    const long peak = StatusKb("VmHWM");
    const long after = StatusKb("VmRSS");
    std::printf("the %s column's pick list, %d rows, %d values listed (ms)\n", column,
                frame.GetRowCount(), listed);
    std::printf("                                                 wall      cpu\n");
    for (size_t k = 0; k < open.Wall.size(); ++k)
        std::printf("  opening %zu                                %8.2f %8.2f\n", k + 1,
                    open.Wall[k], open.Cpu[k]);
    std::printf("  resident MB: before %ld, peak while open %ld (+%ld), after closing %ld (+%ld)\n",
                before / 1024, peak / 1024, (peak - before) / 1024, after / 1024,
                (after - before) / 1024);
    return 0;
}
