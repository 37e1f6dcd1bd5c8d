/*
 * Sends the forms of operator new below through two helpers, which count the request and then take
 * memory from malloc or aligned_alloc. A request raises two counters: an atomic one shared by all
 * threads and a plain one kept per thread, which total() and thisThread() read. The throwing forms
 * pass the result through orThrow, while the nothrow forms hand a null back to the caller. The
 * deletes count nothing and all end in free, which accepts memory from both sources.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

// The replacements live in this file alone: a compiler that saw them inline beside a caller's
// new and delete would take malloc and free for a mismatched pair.

namespace {

// Constant-initialised as well, so allocations made by other files' static initialisers are
// counted correctly.
std::atomic<std::uint64_t> gAllocations{0};
// Constant-initialised: reading it never allocates, even inside operator new.
thread_local std::uint64_t tAllocations = 0;

void count() noexcept {
    // Relaxed order is enough for a bare count. To be sure of seeing another thread's allocations,
    // a reader must first synchronise with it, by joining it for example.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
}

void* allocate(std::size_t size) noexcept {
    count();
    // malloc(0) may return null, which orThrow would report as out of memory, although operator
    // new must succeed for size 0.
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t align) noexcept {
    count();
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    // Rounds up to the next multiple: 100 bytes at alignment 64 give (100 + 63) / 64 * 64 = 128,
    // and size 0 counts as 1 and gives 64.
    return std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a);
}

void* orThrow(void* p) {
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

std::uint64_t vt::AllocationCounter::total() {
    return gAllocations.load(std::memory_order_relaxed);
}

std::uint64_t vt::AllocationCounter::thisThread() {
    return tAllocations;
}

void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return orThrow(allocateAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return orThrow(allocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
