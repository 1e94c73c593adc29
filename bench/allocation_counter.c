/* Counts calls to the allocation functions of the process it is preloaded
   into, for the benchmarks that report how many a step makes:

     LD_PRELOAD=build/release/bench/libbench_allocation_counter.so \
         build/release/bench/bench_data_layer --load-alone FILE

   A benchmark finds BenchAllocationCalls with dlsym and reads it before
   and after the step; at exit the process's total goes to standard error.
   Every call goes on to the C library's own allocator. */

#include <stddef.h>
#include <stdio.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static unsigned long long calls;

unsigned long long BenchAllocationCalls(void) {
    return calls;
}

void* malloc(size_t size) {
    ++calls;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    ++calls;
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    ++calls;
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
    ++calls;
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    ++calls;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
    ++calls;
    *block = __libc_memalign(alignment, size);
    return *block != NULL ? 0 : 12; /* ENOMEM */
}

__attribute__((destructor)) static void ReportAllocationCalls(void) {
    fprintf(stderr, "allocation calls of the process: %llu\n", calls);
}
