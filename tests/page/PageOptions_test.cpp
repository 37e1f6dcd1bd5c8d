// The page's address as options: what each key sets, and that no address, however broken,
// keeps the game from starting with its defaults.
#include <gtest/gtest.h>

#include "PageOptions.h"

namespace {

// The leading "?" is optional, a key without a value counts as true, an empty pair between two "&"
// is skipped, and keys are percent-decoded: "fr%61me" is "frame".
TEST(PageOptions, EachKeySetsItsOption) {
    struct Case {
        const char* query;
        bool testMode;
        float width, height;
        long long seed;  // -1: none
        bool verbose;
    } cases[] = {
        {"", false, 640, 1136, -1, false},
        {"?", false, 640, 1136, -1, false},
        {"?test=1", true, 640, 1136, -1, false},
        {"?test", true, 640, 1136, -1, false},
        {"?test=0&verbose=true", false, 640, 1136, -1, true},
        {"test=1&seed=42", true, 640, 1136, 42, false},
        {"?frame=1125x2436&seed=7", false, 1125, 2436, 7, false},
        {"?frame=1080x2160&&test=true", true, 1080, 2160, -1, false},
        {"?fr%61me=720x1280", false, 720, 1280, -1, false},
        {"?seed=18446744073709551615", false, 640, 1136, -1, false},  // the largest seed; checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const PageOptions page = PageOptions::fromQuery(c.query);
        EXPECT_EQ(page.testMode, c.testMode);
        EXPECT_EQ(page.game.frameWidth, c.width);
        EXPECT_EQ(page.game.frameHeight, c.height);
        // The largest seed, 2^64 - 1, does not fit a long long, so its row says -1 to skip this
        // check and the line after the loop compares it as unsigned.
        if (c.seed >= 0) {
            ASSERT_TRUE(page.game.seed.has_value());
            EXPECT_EQ(*page.game.seed, std::uint64_t(c.seed));
        }
        EXPECT_EQ(page.game.verbose, c.verbose);
        // These hold for each query in the table: no key used here changes the directories or
        // makes the game headless.
        EXPECT_EQ(page.game.resources, PageOptions::CONTENT_DIR);
        EXPECT_EQ(page.game.dataDir, PageOptions::DATA_DIR);
        EXPECT_FALSE(page.game.headless);
    }
    EXPECT_EQ(*PageOptions::fromQuery("?seed=18446744073709551615").game.seed, 18446744073709551615ull);
}

// Covers missing, zero, negative, oversized and trailing parts, a seed above 2^64 - 1, words that
// are not booleans, unknown keys and broken percent escapes. The defaults must come back whole,
// with no half-read value such as 12 from "12abc".
TEST(PageOptions, ValuesThatCannotBeUsedKeepTheDefaults) {
    for (const char* query :
         {"?frame=640", "?frame=0x1136", "?frame=640x", "?frame=9000x9000", "?frame=-640x1136",
          "?frame=640x1136x2", "?seed=", "?seed=-3", "?seed=12abc", "?seed=99999999999999999999",
          "?test=maybe", "?verbose=2", "?unknown=1", "?%zz=1", "?frame=%"}) {
        SCOPED_TRACE(query);
        const PageOptions page = PageOptions::fromQuery(query);
        EXPECT_FALSE(page.testMode);
        EXPECT_EQ(page.game.frameWidth, 640);
        EXPECT_EQ(page.game.frameHeight, 1136);
        EXPECT_FALSE(page.game.seed.has_value());
        EXPECT_FALSE(page.game.verbose);
    }
    // One bad value spoils only itself.
    const PageOptions page = PageOptions::fromQuery("?frame=oops&test=1&seed=5");
    // Both keys stand after the bad one, so parsing must go on past it.
    EXPECT_TRUE(page.testMode);
    EXPECT_EQ(*page.game.seed, 5u);
}

}  // namespace
