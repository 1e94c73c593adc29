#pragma once

// The benchmarks' view of the process's memory, from /proc/self.

#include <cstdlib>
#include <fstream>
#include <string>

// A "Vm...:" field of /proc/self/status ("VmRSS", "VmHWM") in kB; 0 when it
// cannot be read.
inline long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

// Sets the process's peak resident size back to its present size, so that
// VmHWM then tells the peak of what follows.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
