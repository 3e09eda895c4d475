/*
 * Passes each allocation call on to glibc while keeping a running total of usable block sizes and
 * its highest value. A block is added once it exists and taken off before glibc gets it back,
 * because its size cannot be asked for afterwards.
 */
#include "heap_count.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>

// glibc's own allocator under the names the program's malloc replaces.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void __libc_free(void* pointer);

namespace {

// The allocator is the program's, so its count is too: one per process.
std::atomic<size_t> inUse{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> base{0};

void added(void* pointer) {
    if (pointer == nullptr) return;
    const size_t now = inUse += malloc_usable_size(pointer);
    size_t seen = peak.load();
    // A failed exchange loads the current peak into `seen`, so the loop ends once another thread
    // has recorded as much.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void removed(void* pointer) {
    if (pointer != nullptr) inUse -= malloc_usable_size(pointer);
}

}  // namespace

extern "C" void* malloc(size_t size) {
    void* pointer = __libc_malloc(size);
    added(pointer);
    return pointer;
}

extern "C" void* calloc(size_t count, size_t size) {
    void* pointer = __libc_calloc(count, size);
    added(pointer);
    return pointer;
}

extern "C" void* realloc(void* pointer, size_t size) {
    removed(pointer);
    void* moved = __libc_realloc(pointer, size);
    // A failed realloc leaves the old block alive, so it is counted again; a null result for size
    // 0 adds nothing.
    added(moved != nullptr || size == 0 ? moved : pointer);
    return moved;
}

extern "C" void free(void* pointer) {
    removed(pointer);
    __libc_free(pointer);
}

namespace heapcount {

void startPeak() {
    base = inUse.load();
    peak = inUse.load();
}

size_t peakSinceStart() { return peak.load() - base.load(); }

}  // namespace heapcount
