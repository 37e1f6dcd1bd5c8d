#pragma once
// The one random source of the game. Seedable, so a seeded run repeats exactly; the game's
// lrand48() and arc4random() draws come from here.
#include <cstdint>
#include <random>

namespace vt {

class Random {
public:
    static void seed(std::uint64_t seed);
    // Uniform over the closed range [low, high]; low > high gives low.
    static int intInRange(int low, int high);
    // Non-negative, uniform over [0, 2^31), like lrand48().
    static long lrand48();
    // Uniform over the whole 32-bit range, like arc4random().
    static std::uint32_t arc4random();

private:
    static std::mt19937_64& engine();
};

}  // namespace vt
