// The weighted choice of shapes: tiers by score, the draw over running sums, the redraw that
// leaves one group out while keeping the running sums, and the first-launch sequence.
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "BlockWeights.h"
#include "base/Random.h"

using Tier = BlockWeights::Tier;

namespace {

// Reads the sums as the groups store them, without adding up weights, so comparing its result
// checks the stored field itself.
std::vector<int> cumulativeOf(const std::vector<WeightBlockGroup>& groups) {
    std::vector<int> sums;
    for (const WeightBlockGroup& g : groups) sums.push_back(g.cumulative);
    return sums;
}

// Calls draw the given number of times and counts each shape. A shape that never came up gets no
// key, so counts.count(shape) is 0; reading counts[shape] adds a zero entry, which is why the
// absence checks below come before the share checks.
template <typename Draw>
std::map<int, int> histogram(int draws, Draw draw) {
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[draw()];
    return counts;
}

// Within five standard deviations of the binomial expectation.
void expectShare(int count, int draws, double p) {
    // With 46000 draws and p = 1/23 the mean is 2000 and the deviation about 43.7, so a count
    // passes within roughly 220 of 2000. The extra 1 keeps some room when the deviation is very
    // small.
    double mean = draws * p;
    double sd = std::sqrt(draws * p * (1 - p));
    EXPECT_NEAR(count, mean, 5 * sd + 1) << "expected share " << p;
}

}  // namespace

// Takes the last score of a tier and the first of the next, so a boundary that moves by one point
// fails. A negative score falls into the lowest tier, and the highest has no upper end in the
// cases. D and E both have 12 groups and differ here by their totals, 34 and 36.
TEST(WeightTiers, ScoreBoundaries) {
    struct Case {
        int score;
        Tier tier;
        std::size_t groups;
        int total;
    } cases[] = {
        {-50, Tier::A, 9, 23},   {0, Tier::A, 9, 23},     {999, Tier::A, 9, 23},     {1000, Tier::B, 10, 27},
        {1999, Tier::B, 10, 27}, {2000, Tier::C, 11, 31}, {2999, Tier::C, 11, 31},   {3000, Tier::D, 12, 34},
        {3999, Tier::D, 12, 34}, {4000, Tier::E, 12, 36}, {100000, Tier::E, 12, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(BlockWeights::tierForScore(c.score), c.tier);
        auto groups = BlockWeights::groupsForScore(c.score);
        EXPECT_EQ(groups.size(), c.groups);
        EXPECT_EQ(groups.back().cumulative, c.total);
        // The last running sum is the upper end of the draw, so it must equal the weights added
        // up; a weight changed without its sums would shift the chances.
        int weights = 0;
        for (const auto& g : groups) weights += g.weight;
        EXPECT_EQ(weights, c.total);
    }
}

// The steps between neighbouring sums are the weights: 1, 4, 3, 4, 1, 3, 5, 1 and 1, together 23.
TEST(WeightTiers, TierARunningSums) {
    EXPECT_EQ(cumulativeOf(BlockWeights::groupsForTier(Tier::A)),
              (std::vector<int>{1, 5, 8, 12, 13, 16, 21, 22, 23}));
}

TEST(WeightTiers, GroupPositionsOfShapes) {
    struct Case {
        Tier tier;
        int shape;
        int position;
    } cases[] = {
        {Tier::A, 9, 6},  {Tier::B, 9, 6},   {Tier::C, 9, 6},  {Tier::D, 9, 6},  {Tier::E, 9, 6},
        {Tier::A, 10, 9}, {Tier::E, 10, 12}, {Tier::A, 19, 1}, {Tier::B, 12, 9}, {Tier::C, 23, 10},
        {Tier::D, 8, 5},  {Tier::E, 15, 11}, {Tier::A, 29, 9}, {Tier::C, 29, 0}, {Tier::A, 0, 8},
    };
    // A position equal to the number of groups means that no group holds the shape: tier A has 9
    // groups, so 9 for shapes 10 and 29 is a miss. In tier B, with 10 groups, 9 for shape 12 is
    // the last group.
    for (const Case& c : cases) {
        EXPECT_EQ(BlockWeights::groupIndexOf(BlockWeights::groupsForTier(c.tier), c.shape), c.position)
            << "shape " << c.shape;
    }
}

TEST(WeightTiers, ShapesNeverDrawnByWeight) {
    for (Tier tier : {Tier::A, Tier::B, Tier::C, Tier::D, Tier::E}) {
        auto groups = BlockWeights::groupsForTier(tier);
        for (int shape : {10, 13, 16, 18, 20, 21, 22, 26, 28})
            EXPECT_EQ(BlockWeights::groupIndexOf(groups, shape), static_cast<int>(groups.size()));
    }
}

TEST(WeightDraw, DrawsFallToTheFirstGroupAtOrAboveThem) {
    auto groups = BlockWeights::groupsForTier(Tier::A);
    struct Case {
        int r;
        std::size_t group;
    } cases[] = {{1, 0}, {2, 1}, {5, 1}, {6, 2}, {17, 6}, {21, 6}, {22, 7}, {23, 8}, {24, 9}};
    // Draws count from 1. For 17 the sums up to 16 are too small and 21 is the first that reaches
    // it, so group 6 takes 17 to 21. A draw of 24 lies above the total of 23 and gives the group
    // count, 9, instead of a valid index.
    for (const Case& c : cases) EXPECT_EQ(BlockWeights::groupForDraw(groups, c.r), c.group) << c.r;
}

TEST(WeightDraw, TierAFollowsTheWeights) {
    // The fixed seed repeats the same sample on each run, so the tolerance cannot fail by chance
    // now and then.
    vt::Random::seed(7);
    auto groups = BlockWeights::groupsForTier(Tier::A);
    const int draws = 46000;
    auto counts = histogram(draws, [&] { return BlockWeights::drawShape(groups); });
    // Shape -> chance: group weight / 23, split evenly within the group.
    std::map<int, double> expected = {{30, 1 / 23.0}, {14, 2 / 23.0}, {19, 2 / 23.0}, {4, 3 / 23.0},
                                      {1, 2 / 23.0},  {2, 2 / 23.0},  {25, 1 / 23.0}, {6, 1.5 / 23},
                                      {7, 1.5 / 23},  {9, 5 / 23.0},  {24, 1 / 23.0}, {0, 1 / 23.0}};
    // A shape missing from the expected table would take draws away from this sum, so the
    // comparison with the full number of draws finds it.
    int seen = 0;
    for (const auto& [shape, p] : expected) {
        SCOPED_TRACE(shape);
        expectShare(counts[shape], draws, p);
        seen += counts[shape];
    }
    EXPECT_EQ(seen, draws);  // nothing outside the tier
}

TEST(WeightDraw, LeavingOutTheSquareGivesItsWeightToTheSquareOfNine) {
    vt::Random::seed(2024);
    auto groups = BlockWeights::groupsForTier(Tier::A);
    const int draws = 23000;
    // The sums stay as they are, so draws 17 to 21, which belonged to shape 9, pass on to the next
    // group, whose sum is 22. That group then answers 6 of 23 draws, while groups elsewhere, such
    // as those of shapes 0 and 30, keep their 1 in 23.
    auto counts = histogram(draws, [&] { return BlockWeights::drawShapeExcept(groups, 9); });
    EXPECT_EQ(counts.count(9), 0u);
    expectShare(counts[24], draws, 6 / 23.0);  // draws 17 to 22
    expectShare(counts[0], draws, 1 / 23.0);
    expectShare(counts[30], draws, 1 / 23.0);
}

TEST(WeightDraw, LeavingOutTheLastGroupDrawsOverTheSmallerTotal) {
    vt::Random::seed(99);
    auto groups = BlockWeights::groupsForTier(Tier::A);
    const int draws = 22000;
    // Shape 0 is in the last group, which has no later group to take its draws. The range
    // therefore ends at 22, and the other groups keep their weights over that smaller total: 5 in
    // 22 for shape 9.
    auto counts = histogram(draws, [&] { return BlockWeights::drawShapeExcept(groups, 0); });
    EXPECT_EQ(counts.count(0), 0u);
    expectShare(counts[24], draws, 1 / 22.0);
    expectShare(counts[9], draws, 5 / 22.0);
}

TEST(WeightDraw, ShapeInNoGroupLeavesTheDrawWhole) {
    auto groups = BlockWeights::groupsForTier(Tier::C);
    vt::Random::seed(5);
    std::vector<int> plain, except;
    for (int i = 0; i < 200; ++i) plain.push_back(BlockWeights::drawShape(groups));
    // Seeding again restarts the same random numbers. The two lists can only agree over 200 draws
    // if the excepting draw also uses up as many numbers per shape as the plain one.
    vt::Random::seed(5);
    for (int i = 0; i < 200; ++i) except.push_back(BlockWeights::drawShapeExcept(groups, 13));
    EXPECT_EQ(plain, except);
}

TEST(WeightDraw, EmptyListYieldsShapeZero) {
    // Shape 0 is also a real shape of tier A, so the value alone does not tell a caller that the
    // list was empty.
    EXPECT_EQ(BlockWeights::drawShape({}), 0);
    EXPECT_EQ(BlockWeights::drawShapeExcept({}, 3), 0);
}

TEST(WeightDraw, SeededDrawsRepeat) {
    auto groups = BlockWeights::groupsForTier(Tier::E);
    auto run = [&] {
        vt::Random::seed(31337);
        std::vector<int> shapes;
        for (int i = 0; i < 50; ++i) shapes.push_back(BlockWeights::drawShape(groups));
        return shapes;
    };
    EXPECT_EQ(run(), run());
}

TEST(ScriptedSequence, NineTrays) {
    const auto& sequence = BlockWeights::scriptedSequence();
    std::vector<std::vector<int>> trays;
    // Each tray takes three entries in a row, so the sequence length must be a multiple of three;
    // nine trays make 27.
    for (std::size_t i = 0; i < sequence.size(); i += 3)
        trays.push_back({sequence[i], sequence[i + 1], sequence[i + 2]});
    EXPECT_EQ(trays, (std::vector<std::vector<int>>{{9, 25, 3},
                                                    {1, 6, 0},
                                                    {9, 2, 1},
                                                    {24, 1, 9},
                                                    {14, 2, 6},
                                                    {4, 0, 9},
                                                    {19, 4, 1},
                                                    {8, 25, 1},
                                                    {4, 9, 2}}));
}
