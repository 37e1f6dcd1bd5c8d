// The widgets the engine puts on the board layer: tutorial pictures, finger and tips by frame
// class, the layout's score labels with the wide-screen shift, the loaded pieces and cells, and
// the lesson animations of initGuide.
#include "GameEngineTestSupport.h"
#include "GameUtil.h"
#include "Layers/PlayLayerLoaders.h"
#include "scene/Label.h"

namespace enginetest {
namespace {

class WidgetsTest : public EngineTest {
protected:
    explicit WidgetsTest(vt::Size frame = {640, 1136}) : EngineTest(frame) {}

    // Replaces the attached layer by a fresh one (the old one and its widgets go away).
    PlayCoreLayer* replaceLayer(PlayCoreLayer* next) {
        // The engine lets go of the old layer before that layer leaves the scene, and gets the new
        // one once it is in the scene. The fixture's layer member moves along, so later checks
        // against layer mean the new one.
        engine->setLayer(nullptr);
        layer->removeFromParent();
        layer = next;
        scene->addChild(layer);
        engine->setLayer(layer);
        return layer;
    }
    // The loader is registered first because the layout names its root by class. The cast gives
    // null if the root is anything else, so callers assert on the result. The returned layer is in
    // no scene yet; replaceLayer puts it there.
    PlayCoreLayer* loadPlayLayout(const char* file = "res/ccbi/gameLayer.ccbi") {
        GameUtil::getInstance()->setNodeLoaderLibrary({{"PlayCoreLayer", PlayCoreLayerLoader::loader()}});
        return dynamic_cast<PlayCoreLayer*>(GameUtil::getInstance()->getNodeFromCCB(file, nullptr));
    }
};

// Expected places for one frame size. The arrays are indexed by lesson number minus one;
// fingerLower is the height where a gesture starts and fingerUpper the height it reaches after one
// second. When tall is set, pictureY is not read.
struct PictureCase {
    vt::Size frame;
    bool tall;
    float tipY[3];
    float fingerLower[3];
    float fingerUpper[3];
    float pictureY;  // centre of the plain lesson picture: its banner covers the score panel
};

class WidgetFrames : public WidgetsTest, public testing::WithParamInterface<PictureCase> {
protected:
    // The frame size has to reach the base fixture in the constructor, because the widgets are
    // placed by it before the test body runs.
    WidgetFrames() : WidgetsTest(GetParam().frame) {}
};

TEST_P(WidgetFrames, PicturesFingerAndTipsAreMadeHiddenAtTheirPlaces) {
    const PictureCase& c = GetParam();
    for (int i = 0; i < 3; ++i) {
        vt::Sprite* picture = engine->guideImages[i];
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getParent(), layer);
        EXPECT_FALSE(picture->isVisible());
        EXPECT_EQ(picture->getLocalZOrder(), 20);
        // The tall picture hangs by its lower left corner at the origin. The plain one hangs by
        // its centre, so 320 is half its width, and on the 640 x 1136 frame 568 is half its
        // height.
        if (c.tall) {
            EXPECT_EQ(picture->getAnchorPoint(), vt::Vec2(0, 0));
            EXPECT_EQ(picture->getPosition(), vt::Vec2(0, 0));
            EXPECT_EQ(picture->getContentSize(), vt::Size(640, 1386)) << "the tall picture";
        } else {
            EXPECT_EQ(picture->getAnchorPoint(), vt::Vec2(0.5f, 0.5f));
            EXPECT_EQ(picture->getPosition(), vt::Vec2(320, c.pictureY));
            EXPECT_EQ(picture->getContentSize(), vt::Size(640, 1136));
        }
        vt::Sprite* tip = engine->guideTips[i];
        ASSERT_NE(tip, nullptr);
        EXPECT_FALSE(tip->isVisible());
        // Pictures are at 20, tips at 21 and the finger at 50, so a tip lies over its picture and
        // the finger over both.
        EXPECT_EQ(tip->getLocalZOrder(), 21);
        EXPECT_FLOAT_EQ(tip->getPositionY(), c.tipY[i]);
    }
    EXPECT_FLOAT_EQ(engine->guideTips[0]->getPositionX(), 282);
    EXPECT_FLOAT_EQ(engine->guideTips[1]->getPositionX(), 319);
    EXPECT_FLOAT_EQ(engine->guideTips[2]->getPositionX(), 356);
    ASSERT_NE(engine->guideFinger, nullptr);
    EXPECT_EQ(engine->guideFinger->getPosition(), vt::Vec2(320, 573));
    EXPECT_FLOAT_EQ(engine->guideFinger->getScale(), 0.25f);
    EXPECT_EQ(engine->guideFinger->getLocalZOrder(), 50);
    EXPECT_FALSE(engine->guideFinger->isVisible());

    // The lessons' finger paths: start, then the target after 1 s, turned after 2 s.
    const float x[3][2] = {{340, 320}, {340, 340}, {350, 365}};
    const float turn[3] = {20, 20, 15};
    // The three lessons run one after another on the same engine and share one finger. Nothing
    // here puts the finger back between them, so initGuide itself has to return it to the start of
    // the next path.
    for (int lesson = 1; lesson <= 3; ++lesson) {
        const int i = lesson - 1;
        engine->initGuide(lesson);
        vt::Sprite* finger = engine->guideFinger;
        EXPECT_TRUE(engine->guideImages[i]->isVisible());
        EXPECT_TRUE(engine->guideTips[i]->isVisible());
        EXPECT_TRUE(finger->isVisible());
        // Checked before a frame has run, as the first step would already move the finger away
        // from its start.
        EXPECT_EQ(finger->getPosition(), vt::Vec2(x[i][0], c.fingerLower[i])) << "lesson " << lesson;
        runtime->stepFrames(60);
        EXPECT_NEAR(finger->getPositionX(), x[i][1], 0.01f) << "lesson " << lesson;
        EXPECT_NEAR(finger->getPositionY(), c.fingerUpper[i], 0.01f) << "lesson " << lesson;
        // The fades are checked with a margin of five steps of opacity, so a frame more or less at
        // the turning point does not matter.
        EXPECT_GT(engine->guideTips[i]->getOpacity(), 250) << "the tip has faded in";
        runtime->stepFrames(60);
        EXPECT_NEAR(finger->getRotation(), turn[i], 0.01f);
        EXPECT_LT(engine->guideTips[i]->getOpacity(), 5) << "and out again";
        // The test clears away the picture and tip by hand, and stops the tip's actions so that a
        // running fade does not go on beside the next lesson.
        engine->guideImages[i]->setVisible(false);
        engine->guideTips[i]->stopAllActions();
        engine->guideTips[i]->setVisible(false);
    }
}

// The three rows differ by fixed amounts. Against the 640 x 1136 row, the 1080 x 2160 row has tips
// and upper finger places 70 higher and lower finger places 50 higher; the 1125 x 2436 row has
// them 130 and 100 higher.
INSTANTIATE_TEST_SUITE_P(
    Frames, WidgetFrames,
    testing::Values(PictureCase{{1125, 2436}, true, {736, 776, 738}, {280, 260, 275}, {698, 730, 778}, 0},
                    PictureCase{{1080, 2160}, false, {676, 716, 678}, {230, 210, 225}, {638, 670, 718}, 638},
                    PictureCase{{640, 1136}, false, {606, 646, 608}, {180, 160, 175}, {568, 600, 648}, 568}));

TEST_F(WidgetsTest, LessonFourPointsTheFingerAtCellFortyFiveAndNothingElseIsShown) {
    engine->initGuide(3);
    // Half a second leaves lesson three's finger still on its way up. Lesson four must hide that
    // picture and tip and start from its own place, whatever the earlier gesture had reached.
    runtime->stepFrames(30);  // mid-gesture
    engine->initGuide(4);
    vt::Sprite* finger = engine->guideFinger;
    EXPECT_FALSE(engine->guideImages[2]->isVisible());
    EXPECT_FALSE(engine->guideTips[2]->isVisible());
    EXPECT_TRUE(finger->isVisible());
    EXPECT_FLOAT_EQ(finger->getRotation(), 0);
    // Cells are 74.5 apart, and 5.5 steps lead to the middle of column 5 and row 5, counted from
    // 0. The start is then 0.4 of a step to the right and half a step down: x = 21 + 409.75 + 29.8
    // = 460.55 and y = 348 + 409.75 - 37.25 = 720.5.
    const vt::Vec2 start(21 + 5.5f * 74.5f + 29.8f, 348 + 5.5f * 74.5f - 37.25f);
    EXPECT_NEAR(finger->getPositionX(), start.x, 0.01f);
    EXPECT_NEAR(finger->getPositionY(), start.y, 0.01f);
    runtime->stepFrames(60);
    EXPECT_NEAR(finger->getPositionY(), start.y + 74.5f, 0.01f) << "one row up in 1 s";
    runtime->stepFrames(60);
    EXPECT_NEAR(finger->getRotation(), 15, 0.01f);
    // These 1.1 seconds bring the finger back down and upright, 186 frames after the lesson began.
    runtime->stepFrames(66);
    EXPECT_NEAR(finger->getPositionY(), start.y, 0.01f);
    EXPECT_NEAR(finger->getRotation(), 0, 0.01f);

    // Other lessons do nothing.
    finger->setVisible(false);
    // The finger was hidden just before, so a number next to the valid range 1 to 4 that started a
    // gesture would show it again.
    engine->initGuide(0);
    engine->initGuide(5);
    EXPECT_FALSE(finger->isVisible());
}

TEST_F(WidgetsTest, AttachingTwiceAddsNothingTwiceAndALaterLayerGetsItsOwnPictures) {
    // Sets up one piece in tray place 2, one hint and one board cell. Row 0, column 5 becomes
    // boardUnits[5], so each kind of widget has something to attach.
    engine->applyGameConfig(
        R"({"game":{"isNew":false,"isSaveGame":false,"mute":false,"_scoreBest":0,"_score":0,"_scoreCurrent":0,)"
        R"("_level":0,"isOver":false},"blocks":[{"index":2,"indexBlock":9,"color":3}],)"
        R"("indexes":[{"index":5,"value":1}],"boards":[{"color":2,"row":0,"column":5}]})");
    engine->initUiWidget();
    ASSERT_EQ(engine->trayBlocks[2]->getParent(), layer);
    EXPECT_EQ(engine->trayBlocks[2]->getLocalZOrder(), 10);
    EXPECT_EQ(engine->hintBlocks[2]->getParent(), layer);
    EXPECT_EQ(engine->boardUnits[5]->getParent(), layer);
    EXPECT_EQ(engine->boardUnits[5]->getLocalZOrder(), 10);
    // Counted after the first attach, so the difference shows only what the second one adds. The
    // points label is made anew on each call and the earlier one stays a child, hence one more and
    // not the same number.
    const std::size_t children = layer->getChildrenCount();
    engine->initUiWidget();
    EXPECT_EQ(layer->getChildrenCount(), children + 1) << "only a new points label";
    EXPECT_FALSE(engine->labelGotScore->isVisible());
    EXPECT_EQ(engine->labelGotScore->getPosition(), vt::Vec2(355, 100));
    EXPECT_EQ(engine->labelGotScore->getLocalZOrder(), 20);

    // The first layer goes (its widgets with it); the next one gets fresh pictures.
    engine->cleanGameDataAndUI();
    replaceLayer(PlayCoreLayer::create());
    runtime->stepFrame();
    ASSERT_NE(engine->guideFinger, nullptr);
    // Comparing with layer, which now names the new layer, tells fresh pictures from pointers left
    // over from the old one.
    EXPECT_EQ(engine->guideFinger->getParent(), layer);
    for (vt::Sprite* picture : engine->guideImages) EXPECT_EQ(picture->getParent(), layer);
    for (vt::Sprite* tip : engine->guideTips) EXPECT_EQ(tip->getParent(), layer);
}

TEST_F(WidgetsTest, ScoreLabelsFromTheLayoutShowTheScores) {
    engine->_scoreBest = 1234;
    engine->_scoreCurrent = 56;
    PlayCoreLayer* loaded = loadPlayLayout();
    ASSERT_NE(loaded, nullptr);
    vt::Label* best = loaded->getLabel("BestScoreLabel");
    vt::Label* current = loaded->getLabel("CurrentScoreLabel");
    ASSERT_NE(best, nullptr);
    ASSERT_NE(current, nullptr);
    // The places are copied before the engine gets the layer, because attaching is the step that
    // may move the labels.
    const vt::Vec2 bestAt = best->getPosition();
    const vt::Vec2 currentAt = current->getPosition();
    replaceLayer(loaded);
    EXPECT_EQ(engine->labelBestScore, best);
    EXPECT_EQ(engine->labelCurrentScore, current);
    EXPECT_EQ(best->getString(), "1234");
    EXPECT_EQ(current->getString(), "56");
    EXPECT_EQ(best->getPosition(), bestAt) << "no shift without a horizontal offset";
    EXPECT_EQ(current->getPosition(), currentAt);
    EXPECT_FALSE(engine->labelsShifted);
}

TEST_F(WidgetsTest, WideScreensShiftTheLabelsApartOnceAndLaterLayersFollow) {
    // Set by hand, since the fixture's default frame gives no horizontal offset.
    engine->offsetX = 40;
    PlayCoreLayer* loaded = loadPlayLayout();
    ASSERT_NE(loaded, nullptr);
    const vt::Vec2 bestAt = loaded->getLabel("BestScoreLabel")->getPosition();
    const vt::Vec2 currentAt = loaded->getLabel("CurrentScoreLabel")->getPosition();
    replaceLayer(loaded);
    EXPECT_TRUE(engine->labelsShifted);
    // The labels move by 30 in opposite directions, not by the offset of 40.
    EXPECT_EQ(engine->labelBestScore->getPosition(), bestAt + vt::Vec2(30, 0));
    EXPECT_EQ(engine->labelCurrentScore->getPosition(), currentAt - vt::Vec2(30, 0));
    // Shifting on every attach would leave the best score 60 from its layout place after this
    // call.
    engine->initUiWidget();
    EXPECT_EQ(engine->labelBestScore->getPosition(), bestAt + vt::Vec2(30, 0)) << "once";

    // A later layout's labels are written to the stored places.
    PlayCoreLayer* next = loadPlayLayout();
    ASSERT_NE(next, nullptr);
    replaceLayer(next);
    // The new labels come from the file at their unshifted places, so the engine has to write the
    // stored ones to them although labelsShifted is already set.
    EXPECT_EQ(next->getLabel("BestScoreLabel")->getPosition(), bestAt + vt::Vec2(30, 0));
    EXPECT_EQ(next->getLabel("CurrentScoreLabel")->getPosition(), currentAt - vt::Vec2(30, 0));
    // The points label follows the offset itself: 40 + 355 = 395, against 355 without an offset.
    EXPECT_FLOAT_EQ(engine->labelGotScore->getPositionX(), 40 + 355);
}

TEST_F(WidgetsTest, ALayerWithoutScoreLabelsIsFine) {
    engine->offsetX = 40;
    engine->_scoreBest = 9;
    engine->initUiWidget();
    EXPECT_EQ(engine->labelBestScore, nullptr);
    EXPECT_EQ(engine->labelCurrentScore, nullptr);
    // The flag stays false because no label was moved.
    EXPECT_FALSE(engine->labelsShifted);
    // There is nothing to compare here; the call has to get through a frame with both label
    // pointers null.
    engine->updateScore(FRAME);
}

}  // namespace
}  // namespace enginetest
