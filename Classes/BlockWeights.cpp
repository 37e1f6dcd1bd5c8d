/*
 * Turns a score into a table of weighted shape groups and draws shapes from it. The score picks a
 * tier, the tier a list of groups, and accumulate gives each group the sum of the weights up to
 * and including its own. A draw then takes a random number and searches those sums for the first
 * that reaches it. The sums must be filled in before any draw, because the last one is the upper
 * bound of the random number.
 */
#include "BlockWeights.h"

#include "base/Log.h"
#include "base/Random.h"

BlockWeights::Tier BlockWeights::tierForScore(int score) {
    if (score < 1000)
        return Tier::A;
    if (score < 2000)
        return Tier::B;
    // For whole scores this is the same bound as < 3000, so 3000 is the first score of tier D.
    if (score <= 2999)
        return Tier::C;
    if (score < 4000)
        return Tier::D;
    return Tier::E;
}

std::vector<WeightBlockGroup> BlockWeights::groupsForTier(Tier tier) {
    // Later tiers bring in longer bars, larger corners and more four-cell shapes.
    std::vector<WeightBlockGroup> groups;
    switch (tier) {
        case Tier::A:
            // Each entry is a weight and the shapes that share it. These weights add up to 23, so
            // the group of 14 and 19 comes up 4 times in 23, and each of the two shapes 2 times in
            // 23.
            groups = {{1, {30}},   {4, {14, 19}}, {3, {4}},  {4, {1, 2}}, {1, {25}},
                      {3, {6, 7}}, {5, {9}},      {1, {24}}, {1, {0}}};
            break;
        case Tier::B:
            groups = {{2, {30}},   {5, {14, 19}}, {5, {3, 4}}, {4, {1, 2}}, {1, {25}},
                      {3, {6, 7}}, {4, {9}},      {1, {24}},   {1, {0}},    {1, {12}}};
            break;
        case Tier::C:
            groups = {{2, {29, 30}}, {5, {14, 19}}, {5, {3, 4}}, {4, {1, 2}},   {1, {25}}, {3, {6, 7}},
                      {5, {9}},      {2, {24}},     {1, {0}},    {2, {11, 12}}, {1, {23}}};
            break;
        case Tier::D:
            groups = {{2, {29, 30}}, {5, {14, 19}},     {5, {3, 4}}, {4, {1, 2}},
                      {2, {25, 27}}, {4, {5, 6, 7, 8}}, {5, {9}},    {2, {24}},
                      {1, {0}},      {2, {11, 12}},     {1, {23}},   {1, {17}}};
            break;
        case Tier::E:
            groups = {{2, {29, 30}}, {5, {14, 19}},     {5, {3, 4}}, {4, {1, 2}},
                      {2, {25, 27}}, {4, {5, 6, 7, 8}}, {5, {9}},    {3, {24}},
                      {1, {0}},      {2, {11, 12}},     {1, {23}},   {2, {15, 17}}};
            break;
    }
    accumulate(groups);
    return groups;
}

void BlockWeights::accumulate(std::vector<WeightBlockGroup>& groups) {
    int sum = 0;
    for (WeightBlockGroup& group : groups) {
        sum += group.weight;
        group.cumulative = sum;
    }
}

std::size_t BlockWeights::groupForDraw(const std::vector<WeightBlockGroup>& groups, int r) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The tier A sums run 1, 5, 8, 12 and so on: a draw of 6 passes 1 and 5 and stops at 8,
        // the third group.
        if (groups[i].cumulative >= r)
            return i;
    }
    return groups.size();
}

namespace {

// Group by a draw over the running sums, then a shape of it uniformly.
int drawFrom(const std::vector<WeightBlockGroup>& groups) {
    if (groups.empty()) {
        vt::log("BlockWeights: no weight groups to draw from, using shape 0");
        return 0;
    }
    // Starting at 1 gives each group of a full list exactly as many draws as its weight; a 0 would
    // fall to the first group as an extra one.
    int r = vt::Random::intInRange(1, groups.back().cumulative);
    std::size_t g = BlockWeights::groupForDraw(groups, r);
    // The index test has to come first, since g may lie one past the end. A group without shapes
    // would give the draw below an upper bound of -1.
    if (g == groups.size() || groups[g].shapes.empty()) {
        vt::log("BlockWeights: draw %d found no shape, using shape 0", r);
        return 0;
    }
    const std::vector<int>& shapes = groups[g].shapes;
    int k = vt::Random::intInRange(0, static_cast<int>(shapes.size()) - 1);
    return shapes[k];
}

}  // namespace

int BlockWeights::drawShape(const std::vector<WeightBlockGroup>& groups) {
    return drawFrom(groups);
}

int BlockWeights::groupIndexOf(const std::vector<WeightBlockGroup>& groups, int shape) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].contains(shape))
            return static_cast<int>(i);
    }
    return static_cast<int>(groups.size());
}

int BlockWeights::drawShapeExcept(const std::vector<WeightBlockGroup>& groups, int shape) {
    // Copies keep their running sums from the full list on purpose: the weight of the left-out
    // group goes to the kept group after it.
    if (groups.empty())
        return drawFrom(groups);
    std::vector<WeightBlockGroup> kept;
    kept.reserve(groups.size());
    for (const WeightBlockGroup& group : groups) {
        // The whole group goes, not just the shape. In tier A, leaving out shape 4 removes the sum
        // 8, so draws 6 to 12 all reach the group of 1 and 2, which then has 7 chances in 23
        // instead of 4.
        if (!group.contains(shape))
            kept.push_back(group);
    }
    if (kept.empty()) {
        vt::log("BlockWeights: every group holds shape %d, drawing from all groups", shape);
        return drawFrom(groups);
    }
    // When the last group is the one left out, as for shape 0 in tier A, the bound drops from 23
    // to 22 and no other group gains its weight.
    return drawFrom(kept);
}

const std::array<int, BlockWeights::SCRIPTED_COUNT>& BlockWeights::scriptedSequence() {
    // Nine gentle trays for a first game.
    static const std::array<int, SCRIPTED_COUNT> sequence = {9, 25, 3, 1, 6,  0, 9, 2, 1,  24, 1, 9, 14, 2,
                                                             6, 4,  0, 9, 19, 4, 1, 8, 25, 1,  4, 9, 2};
    return sequence;
}
