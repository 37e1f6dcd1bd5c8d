#pragma once
// The one random source of the game. Seedable, so a seeded run repeats exactly; the game's
// lrand48() and arc4random() draws come from here.
//
// The engine (mt19937_64) is fully specified by the standard, but the standard distributions are
// not: libstdc++ and libc++ turn the same engine output into different numbers. Every ranged draw
// therefore goes through uniformInt(), so one seed deals the same game on every standard library.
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

    // Uniform over [low, high] from any 64-bit engine, the same on every standard library;
    // low >= high gives low without drawing. Other random sources (the autoplayer, the monkey)
    // draw through this too.
    static int uniformInt(std::mt19937_64& engine, int low, int high);

private:
    static std::mt19937_64& engine();
};

}  // namespace vt
