/*
 * Draws from one shared engine, created on first use with a seed from random_device; seed()
 * restarts its sequence. Nothing here locks the engine.
 */
#include "Random.h"

namespace vt {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

void Random::seed(std::uint64_t s) {
    engine().seed(s);
}

int Random::intInRange(int low, int high) {
    return uniformInt(engine(), low, high);
}

int Random::uniformInt(std::mt19937_64& engine, int low, int high) {
    if (low >= high)
        return low;
    // Widened to 64 bits because the full int range has 2^32 values.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - static_cast<std::int64_t>(low)) + 1;
    // Rejects the lowest 2^64 mod span outputs so that every remainder is equally likely.
    const std::uint64_t threshold = (0 - span) % span;
    // With span 6 the threshold is 4, so outputs 0 to 3 are drawn again.
    std::uint64_t x = engine();
    while (x < threshold) x = engine();
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(x % span));
}

long Random::lrand48() {
    // Keeps the top 31 of 64 bits.
    return static_cast<long>(engine()() >> 33);
}

std::uint32_t Random::arc4random() {
    return static_cast<std::uint32_t>(engine()() >> 32);
}

}  // namespace vt
