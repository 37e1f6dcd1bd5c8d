#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace vt {
namespace {

struct alignas(64) Wide {
    char bytes[64];
};

// Keeps the optimiser from removing a new/delete pair it can see whole.
template <class T>
T* escape(T* p) {
    asm volatile("" : : "g"(p) : "memory");
    return p;
}

// Every form of operator new counts once: a form left out would let a benchmark or a
// no-allocation test miss the allocations made through it.
TEST(AllocationCounter, CountsEveryFormOfNewOnce) {
    struct Form {
        const char* name;
        std::function<void()> allocateAndFree;
    };
    const std::vector<Form> forms = {
        {"new", [] { delete escape(new int(1)); }},
        {"new[]", [] { delete[] escape(new int[3]); }},
        {"nothrow new", [] { delete escape(new (std::nothrow) int(1)); }},
        {"nothrow new[]", [] { delete[] escape(new (std::nothrow) int[3]); }},
        {"aligned new", [] { delete escape(new Wide); }},
        {"aligned new[]", [] { delete[] escape(new Wide[2]); }},
        {"aligned nothrow new", [] { delete escape(new (std::nothrow) Wide); }},
        {"operator new of size 0", [] { ::operator delete(escape(::operator new(0))); }},
    };
    for (const Form& form : forms) {
        AllocationCounter counter;
        form.allocateAndFree();
        EXPECT_EQ(counter.count(), 1u) << form.name;
    }
}

TEST(AllocationCounter, AlignedAllocationsAreAligned) {
    std::vector<std::unique_ptr<Wide>> kept;
    for (int i = 0; i < 8; ++i) {
        kept.push_back(std::make_unique<Wide>());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kept.back().get()) % alignof(Wide), 0u);
    }
}

TEST(AllocationCounter, CountsOtherThreadsAndRestarts) {
    AllocationCounter counter;
    std::thread worker([] {
        for (int i = 0; i < 10; ++i) delete escape(new int(i));
    });
    worker.join();
    // The thread itself may allocate its state; the ten allocations of its work always count.
    EXPECT_GE(counter.count(), 10u);
    counter.restart();
    EXPECT_EQ(counter.count(), 0u);
    std::string grown(100, 'x');  // beyond the small-string buffer
    escape(grown.data());
    EXPECT_EQ(counter.count(), 1u);
}

// A counter of its own thread misses what another thread allocates meanwhile, and still sees
// its own thread's allocations: it proves a thread allocates nothing while it hands work to another.
TEST(AllocationCounter, CountsOtherThreadsOnlyWhenAsked) {
    std::atomic<bool> go{false};
    std::thread worker([&go] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 10; ++i) delete escape(new int(i));
    });
    // Made once the thread is (making it allocates on this thread).
    AllocationCounter all;
    AllocationCounter mine(AllocationCounter::Threads::This);
    go = true;
    worker.join();
    EXPECT_GE(all.count(), 10u);
    EXPECT_EQ(mine.count(), 0u);
    std::string grown(100, 'x');
    escape(grown.data());
    EXPECT_EQ(mine.count(), 1u);
    mine.restart();
    EXPECT_EQ(mine.count(), 0u);
}

TEST(AllocationCounter, WorkWithoutTheHeapCountsNothing) {
    std::vector<int> reserved;
    reserved.reserve(64);
    AllocationCounter counter;
    for (int i = 0; i < 64; ++i) reserved.push_back(i);
    escape(reserved.data());
    EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
}  // namespace vt
