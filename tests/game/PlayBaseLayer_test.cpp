/*
 * Checks how a play layer finds its named children, runs timeline callbacks and claims touches,
 * under a director that is driven by hand. A layer comes either from a small in-memory layout,
 * which gives it named members and a timeline, or from a plain create(), which gives it neither.
 * Tests put their layers into the fixture's scene and step frames of fixed length, so callbacks
 * arrive at repeatable times, while touches go straight to the view. The director and the
 * autorelease pool are shared by the process, so tear-down resets both.
 */
#include <gtest/gtest.h>

#include "GameUtil.h"
#include "Layers/PlayBaseLayer.h"
#include "Layers/PlayLayerLoaders.h"
#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "layout/LayoutReader.h"
#include "layout/TimelineManager.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

using namespace vt;

// The unnamed sprite is there to be left out of the members. The timeline has no tracks, so it
// only lasts 0.1 s, about six frames at 1/60 s, and then ends.
const char* kLayout = R"({"format": "vantrel-layout", "version": 1,
  "root": {"class": "PlayBaseLayer", "size": [200, 100], "position": [100, 100], "children": [
    {"class": "Label", "name": "score", "font": "none.fnt", "text": "0"},
    {"class": "Sprite", "name": "picture"},
    {"class": "Sprite", "name": ""}]},
  "timelines": [{"name": "pop", "duration": 0.1, "tracks": []}]})";

class PlayBaseLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        view = GLView::create(Size(640, 1136));
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
        Director::getInstance()->setOpenGLView(view.get());
        GameUtil::getInstance()->setNodeLoaderLibrary({{"PlayBaseLayer", PlayBaseLayerLoader::loader()}});
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene.get());
        step(1);
    }
    // The fixture lets go of its scene before the director is reset, and the pool is cleared last
    // so that no waiting object carries over to the next test.
    void TearDown() override {
        scene = nullptr;
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
    }
    // Returns null if the root did not come out as a PlayBaseLayer, so callers assert first. The
    // pointer is not an owning one: the layer stays alive through the scene it was added to.
    PlayBaseLayer* load() {
        NodeLoaderLibrary* library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->registerNodeLoader("PlayBaseLayer", PlayBaseLayerLoader::loader());
        RefPtr<LayoutReader> reader = LayoutReader::create(library);
        auto* layer = dynamic_cast<PlayBaseLayer*>(reader->readNodeGraphFromString(kLayout, "base.ccbi"));
        if (layer)
            scene->addChild(layer);
        return layer;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    RefPtr<GLView> view;
    RefPtr<Scene> scene;
};

// A lookup has to match both name and type: a name held by the other type gives null, just as an
// unknown name does. A layer is neither a label nor a sprite, so assignMember refuses it.
TEST_F(PlayBaseLayerTest, MembersAreLookedUpByNameAndType) {
    PlayBaseLayer* layer = load();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getMembers().size(), 2u);  // the empty name is not stored
    EXPECT_NE(layer->getLabel("score"), nullptr);
    EXPECT_EQ(layer->getSprite("score"), nullptr);
    EXPECT_NE(layer->getSprite("picture"), nullptr);
    EXPECT_EQ(layer->getLabel("picture"), nullptr);
    EXPECT_EQ(layer->getSprite("never"), nullptr);
    EXPECT_FALSE(layer->assignMember(layer, "self", layer));
}

TEST_F(PlayBaseLayerTest, SecondCallbackForARunningTimelineIsDropped) {
    PlayBaseLayer* layer = load();
    ASSERT_NE(layer, nullptr);
    int first = 0, second = 0;
    layer->startAnimation("pop", [&] { ++first; });
    // No frame has run since the first start, so the timeline is still running here.
    layer->startAnimation("pop", [&] { ++second; });
    step(20);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(PlayBaseLayerTest, CallbackThatRestartsItsTimelineIsNotCalledAgain) {
    PlayBaseLayer* layer = load();
    ASSERT_NE(layer, nullptr);
    int calls = 0;
    layer->startAnimation("pop", [&] {
        ++calls;
        // Adds 100 rather than 1, so a wrong call of the inner callback would show as 101 and not
        // pass for a repeat of the outer one.
        layer->startAnimation("pop", [&] { calls += 100; });
    });
    step(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(PlayBaseLayerTest, LayerWithoutTimelinesNeverCallsBack) {
    PlayBaseLayer* layer = PlayBaseLayer::create();
    scene->addChild(layer);
    bool called = false;
    layer->startAnimation("pop", [&] { called = true; });
    step(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(layer->defaultAnimationManager(), nullptr);
}

TEST_F(PlayBaseLayerTest, HiddenLayerKeepsItsCallbackWaiting) {
    PlayBaseLayer* layer = load();
    ASSERT_NE(layer, nullptr);
    // Removal drops the scene's hold on the layer; this reference keeps it alive for the frames
    // that follow.
    RefPtr<PlayBaseLayer> keep = layer;
    bool called = false;
    layer->startAnimation("pop", [&] { called = true; });
    layer->removeFromParentAndCleanup(false);
    step(20);
    EXPECT_FALSE(called);
}

TEST_F(PlayBaseLayerTest, SwallowTouchWithoutHitTestClaimsTouchesFarAway) {
    PlayBaseLayer* below = PlayBaseLayer::create();
    PlayBaseLayer* top = PlayBaseLayer::create();
    top->setContentSize(Size(10, 10));
    scene->addChild(below, 0);
    scene->addChild(top, 1);
    int belowBegan = 0, topBegan = 0, topEnded = 0;
    below->addSingleTouchListener([&](Touch*, Event*) { return ++belowBegan, true; }, {}, {}, {}, false);
    top->addSwallowTouch([&](Touch*, Event*) { ++topBegan; }, [&](Touch*, Event*) { ++topEnded; }, false);
    // Far outside the 10 x 10 top layer, so only a claim made without a hit test can keep the
    // touch from the layer below.
    view->handleTouchBeginDesign(1, Vec2(600, 1000));
    view->handleTouchEndDesign(1, Vec2(600, 1000));
    EXPECT_EQ(topBegan, 1);
    EXPECT_EQ(topEnded, 1);
    EXPECT_EQ(belowBegan, 0);
}

TEST_F(PlayBaseLayerTest, SwallowTouchWithHitTestLetsMissesThrough) {
    PlayBaseLayer* below = PlayBaseLayer::create();
    PlayBaseLayer* top = PlayBaseLayer::create();
    top->setContentSize(Size(100, 100));
    // Position 50 plus size 100 puts the far edge at 150, so x = 151 is the first whole unit
    // outside.
    top->setPosition(Vec2(50, 50));
    scene->addChild(below, 0);
    scene->addChild(top, 1);
    int belowBegan = 0, topBegan = 0;
    below->addSingleTouchListener([&](Touch*, Event*) { return ++belowBegan, true; }, {}, {}, {}, false);
    top->addSwallowTouch([&](Touch*, Event*) { ++topBegan; }, {}, true);
    view->handleTouchBeginDesign(1, Vec2(150, 150));  // on the far edge: inside
    view->handleTouchEndDesign(1, Vec2(150, 150));
    view->handleTouchBeginDesign(2, Vec2(151, 150));
    view->handleTouchEndDesign(2, Vec2(151, 150));
    // The began callback runs for the miss too; the hit test decides only whether the touch goes
    // on to the layer below.
    EXPECT_EQ(topBegan, 2);
    EXPECT_EQ(belowBegan, 1);
}

}  // namespace
