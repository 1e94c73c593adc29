#pragma once

// Measures the memory a piece of code takes: the peak of heap bytes
// allocated while a meter lives, above what was allocated when it began.
// Time is no unit test's measure: the benchmarks take it. The heap figure
// needs AddressSanitizer, whose allocator reports every malloc and free to
// hooks; elsewhere Available() is false and PeakBytes() is 0.

#include <atomic>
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

  private:
    static std::atomic<int64_t>& Current() {
        static std::atomic<int64_t> current{0};
        return current;
    }
    static std::atomic<int64_t>& Peak() {
        static std::atomic<int64_t> peak{0};
        return peak;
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
};
