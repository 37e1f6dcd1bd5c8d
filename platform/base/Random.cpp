#include "Random.h"

namespace vt {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

void Random::seed(std::uint64_t s) { engine().seed(s); }

int Random::intInRange(int low, int high) {
    if (low >= high) return low;
    std::uniform_int_distribution<int> d(low, high);
    return d(engine());
}

long Random::lrand48() { return static_cast<long>(engine()() >> 33); }

std::uint32_t Random::arc4random() { return static_cast<std::uint32_t>(engine()() >> 32); }

}  // namespace vt
