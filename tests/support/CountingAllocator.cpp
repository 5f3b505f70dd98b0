/*
 * Replaces the global operator new and delete so that tests can count allocations and watch them
 * as they happen. The forms of new lead through AllocateOrThrow or AllocateNoThrow to Allocate,
 * which counts, notifies the thread's observer and takes the memory from the C heap. One counter
 * is shared by all threads; the other counter, the observer and its guard belong to each thread.
 * The forms of delete go straight to free and leave the counts alone, so the totals only grow and
 * callers compare two readings.
 */
#include "support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed order is enough: the increments must not get lost, but no other data is published
// through the counter.
std::atomic<std::size_t> g_allocations{0};
thread_local std::size_t t_allocations = 0;
thread_local test::AllocationObserver t_observer = nullptr;
thread_local bool t_observing = false;

// Returns null on failure. Counting comes before the allocation, so a failed attempt counts too,
// and so does each retry after the new-handler. The observer gets the requested size, even 0, and
// must not throw, since this function is noexcept.
void* Allocate(std::size_t size, std::size_t alignment) noexcept {
    if (!t_observing) {  // the observer's own allocations go unseen
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        ++t_allocations;
        if (t_observer) {
            t_observing = true;
            t_observer(size);
            t_observing = false;
        }
    }
    if (size == 0) size = 1;  // every new returns a distinct pointer
    // malloc already aligns for max_align_t. Larger alignments need posix_memalign, whose blocks
    // may also be released with free.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* memory = nullptr;
    return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

// Throwing forms: retry through the new-handler as the standard ones do.
void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    // Ends with memory, with bad_alloc once no handler is set, or with whatever the handler
    // throws. The handler is read anew each round because it may replace or remove itself.
    for (;;) {
        if (void* memory = Allocate(size, alignment)) return memory;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Goes through the throwing path so that the new-handler gets its chance here too, then turns an
// exception into null.
void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept {
    try {
        return AllocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

constexpr std::size_t kDefault = alignof(std::max_align_t);
std::size_t Aligned(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

}  // namespace

namespace test {
std::size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
std::size_t ThreadAllocationCount() { return t_allocations; }
void SetThreadAllocationObserver(AllocationObserver observer) { t_observer = observer; }
}  // namespace test

void* operator new(std::size_t size) { return AllocateOrThrow(size, kDefault); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kDefault); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, kDefault); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, kDefault); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, Aligned(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, Aligned(alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(size, Aligned(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(size, Aligned(alignment));
}

// One free serves each form below, as both allocation paths yield blocks it accepts. Size and
// alignment are not needed, and a null pointer does nothing.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
