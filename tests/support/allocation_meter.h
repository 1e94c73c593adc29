#pragma once

// Measures what a piece of code costs: the peak of heap bytes allocated
// while a meter lives, above what was allocated when it began, and the CPU
// time of the calling thread (which a loaded machine does not inflate the
// way it inflates wall time). The heap figure needs AddressSanitizer, whose
// allocator reports every malloc and free to hooks; elsewhere Available() is
// false and PeakBytes() is 0.

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ZELMORA_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELMORA_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef ZELMORA_ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);
#endif

class TAllocationMeter {
  public:
    TAllocationMeter() {
        Install();
        FStart = Current().load();
        Peak().store(FStart);
        FCpuStart = ThreadCpuTime();
    }

    static bool Available() {
#ifdef ZELMORA_ALLOCATION_HOOKS
        return true;
#else
        return false;
#endif
    }

    // The most bytes that were allocated at one moment since the meter
    // began, less what was allocated then (0 when never more).
    uint64_t PeakBytes() const {
        const int64_t peak = Peak().load();
        return peak > FStart ? static_cast<uint64_t>(peak - FStart) : 0;
    }

    // The bytes allocated now, less what was allocated when the meter began
    // (negative when less is held now).
    int64_t HeldBytes() const {
        return Current().load() - FStart;
    }

    // CPU time the calling thread spent since the meter began.
    std::chrono::microseconds CpuTime() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(ThreadCpuTime() - FCpuStart);
    }

  private:
    static std::atomic<int64_t>& Current() {
        static std::atomic<int64_t> current{0};
        return current;
    }
    static std::atomic<int64_t>& Peak() {
        static std::atomic<int64_t> peak{0};
        return peak;
    }

    static std::chrono::nanoseconds ThreadCpuTime() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

#ifdef ZELMORA_ALLOCATION_HOOKS
    static void OnMalloc(const volatile void*, size_t size) {
        const int64_t now =
            Current().fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
        int64_t peak = Peak().load();
        while (now > peak && !Peak().compare_exchange_weak(peak, now)) {
        }
    }
    static void OnFree(const volatile void* pointer) {
        if (pointer != nullptr)
            Current().fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(pointer)));
    }
#endif

    static void Install() {
#ifdef ZELMORA_ALLOCATION_HOOKS
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        (void)installed;
#endif
    }

    int64_t FStart = 0;
    std::chrono::nanoseconds FCpuStart{};
};
