#pragma once
// AllocationCounter: counts the heap allocations of a test or benchmark program, so that it can
// prove (or report) that a stretch of code allocates nothing. Linking `vantrel_alloc_counter`
// replaces every form of the global operator new and delete (plain, array, nothrow, aligned)
// with malloc-based ones that count; nothing else changes. A counter covers all threads, or
// only the thread that made it (work handed to other threads, such as the file writer's, left out).
//
// Use: AllocationCounter counter; ...code...; EXPECT_EQ(counter.count(), 0u);
#include <cstdint>

namespace vt {

class AllocationCounter {
public:
    enum class Threads { All, This };

    // Allocations since the program started, by every thread.
    static std::uint64_t total();
    // Allocations since the calling thread started, by it alone.
    static std::uint64_t thisThread();

    explicit AllocationCounter(Threads threads = Threads::All) : threads_(threads), start_(now()) {}
    // Allocations since this counter was made or last restarted (by the thread that made it,
    // for Threads::This).
    std::uint64_t count() const { return now() - start_; }
    void restart() { start_ = now(); }

private:
    std::uint64_t now() const { return threads_ == Threads::All ? total() : thisThread(); }

    Threads threads_;
    std::uint64_t start_;
};

}  // namespace vt
