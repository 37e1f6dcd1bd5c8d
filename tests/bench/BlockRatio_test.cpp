#include "BlockRatio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Game and reference blocks taking turns as the bench runs them: a game block, then the
// reference block that follows it.
BlockRatio turns(const std::vector<std::vector<double>>& gameBlocks,
                 const std::vector<std::vector<double>>& referenceBlocks, std::size_t block) {
    BlockRatio r(gameBlocks.size() * block, block);
    for (std::size_t b = 0; b < gameBlocks.size(); ++b) {
        EXPECT_FALSE(r.referenceDue());
        for (double ms : gameBlocks[b]) r.addGame(ms);
        if (b < referenceBlocks.size()) {
            EXPECT_TRUE(r.referenceDue());
            for (double ms : referenceBlocks[b]) r.addReference(ms);
        }
    }
    return r;
}

TEST(BlockRatio, RatioOfMediansAndTheBlocksSpread) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> game, reference;
        double ratio, p25, p75;
        std::size_t pairs;
    };
    const Case cases[] = {
        {"steady", {{2, 2}, {2, 2}, {2, 2}}, {{1, 1}, {1, 1}, {1, 1}}, 2.0, 2.0, 2.0, 3},
        // Load that triples both sides half-way: every pair still says 2, the spread stays nil.
        {"load comes", {{2, 2}, {2, 2}, {6, 6}, {6, 6}}, {{1, 1}, {1, 1}, {3, 3}, {3, 3}}, 2.0, 2.0, 2.0, 4},
        // One block of the game hit by a burst: the medians ignore it, the spread shows it.
        {"one noisy block",
         {{2, 2}, {2, 2}, {8, 8}, {2, 2}},
         {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
         2.0,
         2.0,
         2.0,
         4},
        {"spread", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 2.0, 1.0, 3.0, 4},
        // A last game block with no reference block after it is left out of both sides.
        {"unpaired tail", {{3, 3}, {3, 3}, {90, 90}}, {{1, 1}, {1, 1}}, 3.0, 3.0, 3.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BlockRatio r = turns(c.game, c.reference, 2);
        EXPECT_EQ(r.pairs(), c.pairs);
        EXPECT_DOUBLE_EQ(r.ratioOfMedians(), c.ratio);
        EXPECT_DOUBLE_EQ(r.blockRatioQuantile(0.25), c.p25);
        EXPECT_DOUBLE_EQ(r.blockRatioQuantile(0.75), c.p75);
    }
}

TEST(BlockRatio, NoPairNoRatio) {
    BlockRatio r(4, 2);
    EXPECT_TRUE(std::isnan(r.ratioOfMedians()));
    r.addGame(1);
    EXPECT_FALSE(r.referenceDue());
    EXPECT_TRUE(std::isnan(r.blockRatioQuantile(0.5)));
    EXPECT_EQ(r.pairs(), 0u);
}

TEST(BlockRatio, GameSideFullAfterItsFrames) {
    BlockRatio r(4, 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(r.gameFull());
        r.addGame(1);
    }
    EXPECT_TRUE(r.gameFull());
    EXPECT_EQ(BlockRatio(4, 0).blockFrames(), 1u);  // a block of nothing would never pair
}

TEST(BlockRatio, NearestRankQuantiles) {
    const std::vector<double> v{5, 1, 4, 2, 3};
    EXPECT_DOUBLE_EQ(BlockRatio::quantile(v, 0.0), 1);
    EXPECT_DOUBLE_EQ(BlockRatio::quantile(v, 0.25), 2);
    EXPECT_DOUBLE_EQ(BlockRatio::quantile(v, 0.5), 3);
    EXPECT_DOUBLE_EQ(BlockRatio::quantile(v, 0.99), 5);
    EXPECT_DOUBLE_EQ(BlockRatio::quantile(v, 1.0), 5);
    EXPECT_TRUE(std::isnan(BlockRatio::quantile({}, 0.5)));
}

}  // namespace
