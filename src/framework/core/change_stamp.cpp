/*
 * Numbers states process-wide from one atomic counter that starts at 1.
 */
#include "framework/core/change_stamp.h"

#include <atomic>

uint64_t NewChangeStamp() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}
