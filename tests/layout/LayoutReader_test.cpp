/*
 * Feeds layout JSON to a LayoutReader and checks the node tree, timelines and button callbacks
 * that come out. The reader gets its nodes from loaders registered in a library, and offers named
 * nodes and callback names to the root layer, which records what it is given. The fixture sets up
 * a view and a running scene, because timelines and touches are driven through the Director. Tests
 * advance time by whole frames of fixed length, so key times can be counted in frames.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "layout/LayoutReader.h"
#include "layout/NodeLoaderLibrary.h"
#include "layout/TimelineManager.h"
#include "scene/Button.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

using namespace vt;

// At this step a key at 0.1 s falls on the 6th frame and one at 0.2 s on the 12th.
constexpr float kFrame = 1.0f / 60.0f;

// A layer that takes its members and callbacks the way the game's layers do.
class RecordingLayer : public Layer, public MemberAssigner, public CallbackResolver, public TimelineDelegate {
public:
    // The caller gets no reference of its own: the layer lasts until the autorelease pool lets go
    // of it, unless something retains it, such as the scene it is added to.
    static RecordingLayer* create() {
        auto* l = new RecordingLayer();
        l->init();
        l->autorelease();
        return l;
    }
    bool assignMember(Ref* target, const std::string& name, Node* node) override {
        // Takes only nodes meant for this layer, never the layer itself, and refuses an empty name
        // so that unnamed nodes leave no entry in the map.
        if (target != this || node == this || name.empty())
            return false;
        members[name] = node;
        return true;
    }
    MenuHandler resolveMenuItemCallback(Ref*, const std::string&) override { return {}; }
    ControlHandler resolveControlCallback(Ref* target, const std::string& name) override {
        // Any other name gets an empty handler, which stands for "not resolved here".
        if (target != this || name != "restartClicked")
            return {};
        // The handler holds a plain pointer to the layer, so it must not be called after the layer
        // is gone.
        return [this](Ref*, ControlEvent e) { clicks.push_back(e); };
    }
    CallFuncHandler resolveCallFuncCallback(Ref*, const std::string&) override { return {}; }
    void timelineCompleted(const std::string& name) override { completed.push_back(name); }

    std::map<std::string, Node*> members;
    std::vector<ControlEvent> clicks;
    std::vector<std::string> completed;
};

// Ties the class name used in the test layouts to RecordingLayer; the library looks it up under
// the name given at registration.
class RecordingLayerLoader : public NodeLoader {
public:
    Node* createNode(const NodeSpec&) override { return RecordingLayer::create(); }
};

// Tracks find their targets by "id" (mover) or by "name" (board). The mover has no name, so it
// never becomes a member and tests reach it as the fourth child. "pop" has no tracks and serves
// only to time its completion. The image and font named here do not have to exist for the nodes to
// be built.
const char* kLayout = R"({
  "format": "vantrel-layout", "version": 1,
  "root": { "class": "RecordingLayer", "size": [640, 1136], "children": [
    { "class": "Sprite", "name": "board", "position": [320, 600], "opacity": 128, "z": 2 },
    { "class": "Label", "name": "score", "font": "missing.fnt", "text": "12", "position": [10, 20] },
    { "class": "Button", "name": "restart", "normal": "missing.png", "callback": "restartClicked",
      "position": [100, 100], "size": [80, 40] },
    { "class": "Node", "id": "mover", "position": [0, 0] }
  ]},
  "timelines": [
    { "name": "in", "duration": 0.2, "tracks": [
      { "target": "mover", "property": "position", "keys": [
        { "t": 0, "value": [0, 0] }, { "t": 0.2, "value": [100, 50] } ] },
      { "target": "board", "property": "visible", "keys": [ { "t": 0.1, "value": false } ] } ] },
    { "name": "pop", "duration": 0.5, "tracks": [] }
  ]
})";

class LayoutReaderTest : public ::testing::Test {
protected:
    // Resets the Director first, so that no scene or view from an earlier test is still in place.
    void SetUp() override {
        Director::getInstance()->reset();
        view = GLView::create(Size(640, 1136));
        view->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
        Director::getInstance()->setOpenGLView(view.get());
        library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->registerNodeLoader("RecordingLayer", new RecordingLayerLoader());
        // Drops the reference that came with new; without this the loader would outlive the
        // library.
        library->getNodeLoader("RecordingLayer")->release();  // the library keeps it
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene.get());
        step(1);
    }
    // The pool is cleared last, to free layers that a test read but never added to the scene.
    void TearDown() override {
        scene = nullptr;
        library = nullptr;
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
    }
    // The reader is released on return, so the tree and its timeline manager must work without it.
    // The cast is valid only for layouts whose root class is RecordingLayer; a null result stays
    // null.
    RecordingLayer* read(const std::string& text) {
        RefPtr<LayoutReader> reader = LayoutReader::create(library.get());
        return static_cast<RecordingLayer*>(reader->readNodeGraphFromString(text, "test.ccbi"));
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    RefPtr<GLView> view;
    RefPtr<NodeLoaderLibrary> library;
    RefPtr<Scene> scene;
};

TEST_F(LayoutReaderTest, BuildsTreeAndHandsNamedMembersToTheRoot) {
    RecordingLayer* root = read(kLayout);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 4u);
    ASSERT_EQ(root->members.size(), 3u);
    auto* board = dynamic_cast<Sprite*>(root->members["board"]);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getPosition(), Vec2(320, 600));
    EXPECT_EQ(board->getOpacity(), 128);
    EXPECT_EQ(board->getLocalZOrder(), 2);
    EXPECT_NE(dynamic_cast<Label*>(root->members["score"]), nullptr);
    // The reader leaves the timeline manager in the root's user object; the timeline tests fetch
    // it from there.
    EXPECT_NE(dynamic_cast<TimelineManager*>(root->getUserObject()), nullptr);
}

TEST_F(LayoutReaderTest, TimelinePlaysKeysAndReportsCompletionOnce) {
    RecordingLayer* root = read(kLayout);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    auto* manager = static_cast<TimelineManager*>(root->getUserObject());
    manager->setDelegate(root);
    Node* mover = root->getChildren()[3];
    Node* board = root->members["board"];
    manager->runTimeline("in");
    // Five frames are 0.083 s: short of the board's key at 0.1 s, with the mover partway between
    // its two keys.
    step(5);
    EXPECT_TRUE(board->isVisible());
    EXPECT_GT(mover->getPositionX(), 0.0f);
    EXPECT_LT(mover->getPositionX(), 100.0f);
    // The sixth frame reaches 0.1 s and hides the board.
    step(1);
    EXPECT_FALSE(board->isVisible());
    // Twelve frames in all make 0.2 s, the full duration, so the mover must sit exactly on its
    // last key.
    step(6);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(mover->getPositionY(), 50.0f);
    ASSERT_EQ(root->completed, std::vector<std::string>{"in"});
    // Another second of frames must not report the same run again.
    step(60);
    EXPECT_EQ(root->completed.size(), 1u);
    EXPECT_EQ(manager->getLastCompletedTimelineName(), "in");
}

TEST_F(LayoutReaderTest, RestartingATimelineStopsTheFirstRun) {
    RecordingLayer* root = read(kLayout);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    auto* manager = static_cast<TimelineManager*>(root->getUserObject());
    manager->setDelegate(root);
    manager->runTimeline("pop");
    step(10);
    manager->runTimeline("pop");
    // The first run alone would have ended at frame 30, and 39 have now passed. The second run is
    // only at 29 frames, or 0.483 s, so nothing may be reported yet.
    step(29);
    EXPECT_TRUE(root->completed.empty());
    // This takes the second run to 32 frames, past its 0.5 s. A single entry shows that the first
    // run was dropped, not merely delayed.
    step(3);
    EXPECT_EQ(root->completed, std::vector<std::string>{"pop"});
}

TEST_F(LayoutReaderTest, ButtonCallbackResolvedByNameFiresOnItsControlEvent) {
    RecordingLayer* root = read(kLayout);
    ASSERT_NE(root, nullptr);
    auto* button = dynamic_cast<Button*>(root->members["restart"]);
    ASSERT_NE(button, nullptr);
    scene->addChild(root);
    step(1);
    Vec2 inside = button->convertToWorldSpace(
        Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    // Pressing alone must not fire the callback; the release with the same touch id, still inside
    // the button, does.
    view->handleTouchBeginDesign(1, inside);
    EXPECT_TRUE(root->clicks.empty());
    view->handleTouchEndDesign(1, inside);
    ASSERT_EQ(root->clicks.size(), 1u);
    EXPECT_EQ(root->clicks[0], ControlEvent::TouchUpInside);
}

TEST_F(LayoutReaderTest, BadFilesGiveNoNode) {
    // The faults go from text that is not JSON, through wrong structure and an unknown class, to
    // timelines with an unknown target, an unknown property or a value of the wrong type. One bad
    // track rejects the whole file, even when its node tree is good.
    const char* cases[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"format": "other", "root": {"class": "Node"}})",
        R"({"format": "vantrel-layout"})",
        R"({"format": "vantrel-layout", "root": {"class": "NoSuchClass"}})",
        R"({"format": "vantrel-layout", "root": {"class": "Node", "children": 3}})",
        R"({"format": "vantrel-layout", "root": {"class": "Node", "children": [7]}})",
        R"({"format": "vantrel-layout", "root": {"class": "Node"}, "timelines": [{"name": "a",
            "tracks": [{"target": "nobody", "property": "position", "keys": []}]}]})",
        R"({"format": "vantrel-layout", "root": {"class": "Node", "id": "n"}, "timelines": [{"name": "a",
            "tracks": [{"target": "n", "property": "colour", "keys": []}]}]})",
        R"({"format": "vantrel-layout", "root": {"class": "Node", "id": "n"}, "timelines": [{"name": "a",
            "tracks": [{"target": "n", "property": "position", "keys": [{"t": 0, "value": "x"}]}]}]})",
    };
    long before = Ref::liveObjects();
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read(text), nullptr);
    }
    // Nodes built before a fault was found may still wait in the pool, so it is emptied before the
    // objects are counted.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(Ref::liveObjects(), before);
}

// A node attribute of the wrong type is ignored and the default stands, unlike the structural
// faults above that reject the file. The sprite's numeric name does not make it a member, and its
// half-valid scale leaves 1.
TEST_F(LayoutReaderTest, WrongTypesReadAsAbsent) {
    RecordingLayer* root = read(R"({"format": "vantrel-layout", "root": {"class": "RecordingLayer",
        "position": "far", "opacity": [1], "visible": 1, "children": [
        {"class": "Sprite", "name": 5, "scale": [1, "a"]}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), Vec2::ZERO);
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(root->members.empty());
    EXPECT_FLOAT_EQ(root->getChildren()[0]->getScaleX(), 1.0f);
}

}  // namespace
