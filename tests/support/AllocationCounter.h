#pragma once
// AllocationCounter: counts the heap allocations of a test or benchmark program, so that it can
// prove (or report) that a stretch of code allocates nothing. Linking `vantrel_alloc_counter`
// replaces every form of the global operator new and delete (plain, array, nothrow, aligned)
// with malloc-based ones that count; nothing else changes. Counts cover all threads.
//
// Use: AllocationCounter counter; ...code...; EXPECT_EQ(counter.count(), 0u);
#include <cstdint>

namespace vt {

class AllocationCounter {
public:
    // Allocations since the program started.
    static std::uint64_t total();

    AllocationCounter() : start_(total()) {}
    // Allocations since this counter was made or last restarted.
    std::uint64_t count() const { return total() - start_; }
    void restart() { start_ = total(); }

private:
    std::uint64_t start_;
};

}  // namespace vt
