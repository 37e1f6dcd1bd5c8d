/*
 * Checks the integer draw in three ways: exact values for a fixed seed, bounds and coverage of a
 * small range, and ranges that must not consume a draw. These tests pass their own engine, so they
 * do not depend on each other. The last test uses the shared game source instead, which has to be
 * seeded before its numbers can be compared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "base/Random.h"

namespace {

// The numbers a seed gives are part of the saved replays: the same seed must deal the same game
// on every standard library, so these are pinned, not just range-checked.
TEST(Random, UniformIntGivesTheSameNumbersOnEveryStandardLibrary) {
    struct Case {
        int low, high;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, 6, {1, 3, 5, 1, 6, 3}},
        {0, 99, {36, 44, 50, 57, 95, 62}},
        {-100, 100, {89, -99, 29, -29, -4, 67}},
        {INT_MIN, INT_MAX, {-1386157023, 2034717991, 371456843, -1969296558, -386333415, -2065167671}},
        {0, INT_MAX, {455418053, 86177684, 1991602473, 757401324, 1727208854, 714734420}},
    };
    // One engine serves the whole table, so each row continues where the one before stopped.
    // Reordering, adding or lengthening rows changes the expected numbers of the rows after them.
    std::mt19937_64 engine(42);
    for (const Case& c : cases) {
        std::vector<int> got;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            got.push_back(vt::Random::uniformInt(engine, c.low, c.high));
        EXPECT_EQ(got, c.expected) << "range [" << c.low << ", " << c.high << "]";
    }
}

TEST(Random, UniformIntStaysInRangeAndReachesBothEnds) {
    std::mt19937_64 engine(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = vt::Random::uniformInt(engine, -3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 4);
        seen.insert(v);
    }
    // The range -3 to 4 holds eight integers, and the bounds were asserted above, so eight
    // distinct values mean that each one turned up.
    EXPECT_EQ(seen.size(), 8u);
}

TEST(Random, EmptyOrSingleRangeGivesLowWithoutDrawing) {
    std::mt19937_64 engine(9);
    std::mt19937_64 untouched(9);
    EXPECT_EQ(vt::Random::uniformInt(engine, 5, 5), 5);
    EXPECT_EQ(vt::Random::uniformInt(engine, 5, -2), 5);
    // The twin started from the same seed and was not used, so equal next outputs show that
    // neither call above advanced the engine.
    EXPECT_EQ(engine(), untouched());
}

TEST(Random, SeedRepeatsTheGameSource) {
    vt::Random::seed(1234);
    std::vector<long> first;
    for (int i = 0; i < 4; ++i) first.push_back(vt::Random::intInRange(1, 1000) + vt::Random::lrand48());
    vt::Random::seed(1234);
    std::vector<long> second;
    for (int i = 0; i < 4; ++i) second.push_back(vt::Random::intInRange(1, 1000) + vt::Random::lrand48());
    EXPECT_EQ(first, second);
    // The game source draws through the same portable draw.
    vt::Random::seed(42);
    std::mt19937_64 engine(42);
    EXPECT_EQ(vt::Random::intInRange(1, 6), vt::Random::uniformInt(engine, 1, 6));
}

}  // namespace
