/*
 * Drives the director frame by frame and checks when scenes change, what each frame runs and
 * releases, and which settings are accepted. Scenes log their life-cycle calls into a journal
 * owned by the fixture, so a test can compare the exact order of events. A replacement is only a
 * request until the next frame carries it out, whereas the first scene enters at once. Counts of
 * live objects, taken after a frame has drained the autorelease pool, show whether old scenes were
 * really freed.
 */
#include "scene/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "action/CallFunc.h"
#include "render/NullRenderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace vt {
namespace {

using test::SceneTest;

// Writes its life-cycle calls into a shared journal.
class JournalScene : public Scene {
public:
    // The journal pointer must be set before the scene can enter, exit or die, because those
    // methods use it without a null check. The result is autoreleased, so a scene that is not
    // handed to the director goes with the next drain of the pool.
    static JournalScene* create(std::vector<std::string>* journal, const std::string& name) {
        auto* scene = new JournalScene();
        scene->init();
        scene->journal_ = journal;
        scene->name_ = name;
        scene->autorelease();
        return scene;
    }
    // Logs after the base call, once the scene has entered. The exit and cleanup entries are
    // written before their base calls, so they mark the start of that work.
    void onEnter() override {
        Scene::onEnter();
        journal_->push_back(name_ + " enter");
    }
    void onExit() override {
        journal_->push_back(name_ + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        journal_->push_back(name_ + " cleanup");
        Scene::cleanup();
    }
    ~JournalScene() override { journal_->push_back(name_ + " destroyed"); }

private:
    // Borrowed from the fixture. The destructor writes through it, so the vector has to outlive
    // the scene.
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

class DirectorTest : public SceneTest {
protected:
    // Outlives the scenes, which the tear-down releases.
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, ReplacingTheSceneReleasesTheOldSceneAndItsChildren) {
    JournalScene* first = JournalScene::create(&journal, "first");
    RefPtr<Texture2D> texture = solidTexture();
    for (int i = 0; i < 10; ++i) first->addChild(Sprite::createWithTexture(texture.get()));
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);  // the first scene runs at once
    frame();
    EXPECT_EQ(director()->getRunningScene(), first);
    // Taken after a frame, when the pool has dropped its creation references and the scene is held
    // by the director alone.
    long withFirst = Ref::liveObjects();

    JournalScene* second = JournalScene::create(&journal, "second");
    director()->replaceScene(second);
    frame();
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(journal, (std::vector<std::string>{"first enter", "first exit", "first cleanup",
                                                 "first destroyed", "second enter"}));
    // Eleven objects go, the first scene and its ten sprites, and one arrives, the second scene.
    // The shared texture stays in both counts because the test holds it.
    EXPECT_EQ(Ref::liveObjects(), withFirst - 11 + 1);

    restart();
    EXPECT_EQ(journal.back(), "second destroyed");
    EXPECT_EQ(Ref::liveObjects(), baseline + 1);  // the texture the test holds
}

TEST_F(DirectorTest, AReplaceRequestedDuringAFrameWaitsForTheSafePoint) {
    JournalScene* first = JournalScene::create(&journal, "first");
    director()->runWithScene(first);
    frame();
    Scene* seenInCallback = nullptr;
    // The callback runs inside the frame, with the first scene still current. In the journal
    // "callback done" comes before "first exit", which shows that the request waited for the
    // callback to return.
    first->runAction(CallFunc::create([&] {
        director()->replaceScene(JournalScene::create(&journal, "second"));
        seenInCallback = director()->getRunningScene();
        journal.push_back("callback done");
    }));
    frame();
    EXPECT_EQ(seenInCallback, first);
    EXPECT_EQ(journal, (std::vector<std::string>{"first enter", "callback done", "first exit",
                                                 "first cleanup", "first destroyed", "second enter"}));
}

TEST_F(DirectorTest, TwoReplacementsInOneFrameKeepTheLast) {
    director()->runWithScene(JournalScene::create(&journal, "a"));
    EXPECT_EQ(journal, (std::vector<std::string>{"a enter"}));  // the first scene runs at once
    journal.clear();
    director()->replaceScene(JournalScene::create(&journal, "b"));
    // Overrides the pending request for "b", which is then destroyed without ever entering. The
    // checks count entries and do not compare the whole journal, so the moment of that destruction
    // is left open.
    director()->replaceScene(JournalScene::create(&journal, "c"));
    frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b enter"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c enter"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b destroyed"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a destroyed"), 1);
    director()->replaceScene(nullptr);  // refused
    frame();
    EXPECT_NE(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, FrameLoopCountsDrainsAndStops) {
    director()->runWithScene(Scene::create());
    frame();
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);

    Node::create();  // pending in the pool until the frame ends
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 1u);
    frame();
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
    EXPECT_EQ(Ref::liveObjects(), baseline + 1);  // only the scene

    // While stopped, a frame neither runs actions nor adds to the total. The new action therefore
    // waits, and runs once in the first frame after the restart, the third one rendered.
    director()->stopAnimation();
    EXPECT_TRUE(director()->isAnimationStopped());
    int calls = 0;
    director()->getRunningScene()->runAction(CallFunc::create([&] { ++calls; }));
    frame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    director()->startAnimation();
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(renderer.framesRendered(), 3u);
}

TEST_F(DirectorTest, ValidatesIntervalAndScaleAndReadsSizesFromTheView) {
    director()->setAnimationInterval(1.0 / 30);
    // Zero and negative intervals are refused and the last valid value stays, as does the scale
    // factor of 2 when zero is offered.
    director()->setAnimationInterval(0);
    director()->setAnimationInterval(-1);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    director()->setContentScaleFactor(2);
    director()->setContentScaleFactor(0);
    EXPECT_EQ(director()->getContentScaleFactor(), 2);

    director()->getOpenGLView()->setFrameSize(1080, 2160);
    // The scale is 2160 / 1136, about 1.9014, so the 1080-pixel width shows 1080 / 1.9014 = 568
    // design units. The window size follows the visible area, not the requested 640.
    director()->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(director()->getVisibleSize(), Size(568, 1136));
    EXPECT_EQ(director()->getWinSize(), Size(568, 1136));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    director()->reset();
    EXPECT_EQ(director()->getContentScaleFactor(), 1);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
}

// Remembers the clear colour it was given, as a GL renderer does.
class ClearColourRenderer : public NullRenderer {
public:
    void setClearColor(Color4F colour) override { clear = colour; }
    // No real colour has negative components, so a renderer that was given no colour cannot pass
    // by chance.
    Color4F clear{-1, -1, -1, -1};
};

// A renderer made after the game chose its clear colour (a phone's new GL context) clears alike.
TEST_F(DirectorTest, EveryRendererGetsTheClearColourWheneverItArrives) {
    ClearColourRenderer first, later;
    director()->setRenderer(&first);
    director()->setClearColor(Color4F{0.12f, 0.14f, 0.3f, 1});
    EXPECT_FLOAT_EQ(first.clear.b, 0.3f);
    // No colour is set after this line, so the director must remember the earlier one and hand it
    // to the newcomer.
    director()->setRenderer(&later);
    EXPECT_FLOAT_EQ(later.clear.r, 0.12f);
    EXPECT_FLOAT_EQ(later.clear.g, 0.14f);
    EXPECT_FLOAT_EQ(later.clear.b, 0.3f);
    EXPECT_FLOAT_EQ(later.clear.a, 1.0f);
    // Puts the fixture's renderer back before the two local ones go out of scope, so that the
    // tear-down does not meet a director pointing at a dead object.
    director()->setRenderer(&renderer);
}

}  // namespace
}  // namespace vt
