#pragma once
// BlockWeights: the weighted choice of shapes, free of any node so it can be reasoned about and
// tested on its own. Five tiers chosen by the current score; a draw picks a group with
// probability weight / total (ties between a draw and a running sum go to the earlier group),
// then a shape of that group uniformly. Also holds the 27-shape first-launch sequence.
// All draws come from vt::Random, so a seeded run repeats.
#include <array>
#include <vector>

#include "WeightBlockGroup.h"

class BlockWeights {
public:
    enum class Tier { A, B, C, D, E };
    static constexpr int SCRIPTED_COUNT = 27;

    // A below 1000 (negative scores too), B to 1999, C to 2999, D to 3999, E from 4000.
    static Tier tierForScore(int score);
    // The groups of `tier` in position order, `cumulative` filled in.
    static std::vector<WeightBlockGroup> groupsForTier(Tier tier);
    static std::vector<WeightBlockGroup> groupsForScore(int score) {
        return groupsForTier(tierForScore(score));
    }
    // Recomputes the running sums from the front.
    static void accumulate(std::vector<WeightBlockGroup>& groups);

    // Position of the first group whose `cumulative` >= r; groups.size() when none.
    static std::size_t groupForDraw(const std::vector<WeightBlockGroup>& groups, int r);
    // A shape drawn by weight. An empty list (no tier has one) logs and yields shape 0.
    static int drawShape(const std::vector<WeightBlockGroup>& groups);
    // Position of the first group holding `shape`; groups.size() when no group does.
    static int groupIndexOf(const std::vector<WeightBlockGroup>& groups, int shape);
    // A shape drawn from the groups that do not hold `shape`. The kept groups keep their running
    // sums, so a left-out group's weight passes to the kept group after it.
    static int drawShapeExcept(const std::vector<WeightBlockGroup>& groups, int shape);

    static const std::array<int, SCRIPTED_COUNT>& scriptedSequence();
};
