// Stepped frames stop at the first frame after the game asked to end, whichever frame asked.
#include <gtest/gtest.h>

#include <vector>

#include "app/SteppedFrames.h"
#include "scene/Director.h"

using vt::Director;
using vt::SteppedFrames;

TEST(SteppedFrames, RunsFramesOfASixtiethUntilTheGameAsksToEnd) {
    struct Case {
        const char* what;
        unsigned asked;
        int endsInFrame;  // the frame (from 1) that asks to end; 0: none does
        bool endedBefore;
        unsigned ran;
    };
    const Case cases[] = {
        {"every frame asked for", 5, 0, false, 5},          {"none asked for", 0, 0, false, 0},
        {"the second frame ends the game", 5, 2, false, 2}, {"the last frame ends the game", 3, 3, false, 3},
        {"the game had already ended", 4, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance()->reset();
        if (c.endedBefore)
            Director::getInstance()->end();
        std::vector<float> steps;
        const unsigned ran = SteppedFrames::run(c.asked, [&](float seconds) {
            steps.push_back(seconds);
            if (int(steps.size()) == c.endsInFrame)
                Director::getInstance()->end();
        });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(steps, std::vector<float>(c.ran, 1.0f / 60.0f));
    }
    Director::getInstance()->reset();
}
