/*
 * Covers the scene tree: drawing order, lookup, transforms, inherited opacity and colour, and how
 * nodes live and die. Drawing is judged by the batches and quads that reach the renderer, so a
 * node's state passes through a whole frame before it is checked. Schedules and actions advance
 * only while their node is in a running scene, and removal with cleanup discards schedules. The
 * later tests change the tree while it is being drawn, updated or left, then restart and compare
 * the live-object count with the baseline to find leaked nodes.
 */
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace vt {
namespace {

using test::SceneTest;

class NodeTest : public SceneTest {};

// Children by z-order then arrival; z < 0 drawn before the parent.
TEST_F(NodeTest, DrawsByZOrderThenArrival) {
    struct Case {
        std::vector<int> zOrders;    // in order of addition
        std::vector<int> drawOrder;  // indexes of children, -1 for the parent itself
    };
    // In the third case children 0 and 2 have z-order -1 and come before the parent, in order of
    // addition; then come the parent, child 3 at z-order 0 and child 1 at z-order 1.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {-1, 0, 1, 2}},
        {{2, 1, 0}, {-1, 2, 1, 0}},
        {{-1, 1, -1, 0}, {0, 2, -1, 3, 1}},
        {{5, -5, 5, -5}, {1, 3, -1, 0, 2}},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        RefPtr<Texture2D> parentTexture = solidTexture();
        Sprite* parent = Sprite::createWithTexture(parentTexture.get());
        scene->addChild(parent);
        std::vector<RefPtr<Texture2D>> textures;
        for (int z : c.zOrders) {
            // A texture of its own for each sprite keeps every draw in a separate batch and lets
            // the batch's texture tell which node was drawn.
            textures.push_back(solidTexture());
            parent->addChild(Sprite::createWithTexture(textures.back().get()), z);
        }
        // Serves the first case, when nothing is running, as well as the later ones, where it also
        // releases the previous case's tree.
        director()->replaceScene(scene);
        frame();
        ASSERT_EQ(renderer.batches().size(), c.drawOrder.size());
        for (std::size_t i = 0; i < c.drawOrder.size(); ++i) {
            int expected = c.drawOrder[i];
            Texture2D* want = expected < 0 ? parentTexture.get() : textures[std::size_t(expected)].get();
            EXPECT_EQ(renderer.batches()[i].texture, want) << "position " << i;
        }
    }
}

TEST_F(NodeTest, ChangingZOrderMakesTheNodeTheLatestArrival) {
    Scene* scene = Scene::create();
    RefPtr<Texture2D> a = solidTexture(), b = solidTexture(), c = solidTexture();
    Sprite* first = Sprite::createWithTexture(a.get());
    scene->addChild(first, 1);
    scene->addChild(Sprite::createWithTexture(b.get()), 1);
    scene->addChild(Sprite::createWithTexture(c.get()), 2);
    director()->runWithScene(scene);
    frame();
    // Moves the first sprite to the z-order where the third already is. A change of z-order counts
    // as a new arrival, so it is drawn after that sprite although it was added to the scene
    // earlier.
    first->setLocalZOrder(2);
    frame();
    ASSERT_EQ(renderer.batches().size(), 3u);
    EXPECT_EQ(renderer.batches()[0].texture, b.get());
    EXPECT_EQ(renderer.batches()[1].texture, c.get());
    EXPECT_EQ(renderer.batches()[2].texture, a.get());
}

TEST_F(NodeTest, FindsChildrenByTagAndNameAndRetainsTheUserObject) {
    RefPtr<Node> parent = Node::create();
    Node* tagged = Node::create();
    Node* named = Node::create();
    parent->addChild(tagged, 0, 7);
    parent->addChild(named, 0, std::string("cell"));
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    EXPECT_EQ(parent->getChildByName("cell"), named);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // An empty name matches nothing, even though one of the children was given no name.
    EXPECT_EQ(parent->getChildByName(""), nullptr);

    Node* object = Node::create();
    tagged->setUserObject(object);
    int marker = 0;
    tagged->setUserData(&marker);
    // Drops the references left over from create(), so the counts below show just what the parents
    // and the user-object slot hold.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(object->getReferenceCount(), 1u);  // only the user-object slot holds it
    EXPECT_EQ(tagged->getUserData(), &marker);

    // A node with a parent cannot be added twice.
    RefPtr<Node> other = Node::create();
    // The refused call changes neither side: the node keeps its first parent and the second parent
    // stays empty.
    other->addChild(tagged);
    EXPECT_EQ(tagged->getParent(), parent.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);

    parent->removeChildByTag(7);
    parent->removeChild(named);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The RefPtrs must let go before the count, or the two parents would still be alive and look
    // like leaks.
    parent = nullptr;
    other = nullptr;
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(Ref::liveObjects(), baseline);
}

TEST_F(NodeTest, TransformsAndConvertsPoints) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        Vec2 local, world;  // local point and where it lands in the world
    };
    // Positive rotation turns clockwise, and scale and rotation both work about the anchor. In
    // "scaled about anchor" the point is (5, 5) from the anchor, becomes (10, 15) and lands at
    // (110, 115). In "turn about anchor" the point is 10 to the right of the anchor and ends up 10
    // below it, at (50, 40).
    const std::vector<Case> cases = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {0, 0}, {10, 20}},
        {"centre anchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {50, 25}, {10, 20}},
        {"scaled about anchor", {100, 100}, {0.5f, 0.5f}, {10, 10}, 2, 3, 0, {10, 10}, {110, 115}},
        {"quarter turn clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"turn about anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 90, {20, 10}, {50, 40}},
        {"scaled and turned", {5, 5}, {0, 0}, {10, 10}, 2, 2, 180, {1, 1}, {3, 3}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> parent = Node::create();
        // The offset parent shows that conversion goes through the whole chain of ancestors; a
        // node that used its own transform alone would miss by (1000, 2000).
        parent->setPosition(1000, 2000);
        Node* node = Node::create();
        parent->addChild(node);
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        Vec2 world = node->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.world.x + 1000, 1e-3) << c.name;
        EXPECT_NEAR(world.y, c.world.y + 2000, 1e-3) << c.name;
        // The inverse transform must give back the starting point, through the parent's offset as
        // well.
        Vec2 back = node->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.name;
        EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.name;
    }
}

TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    node->setScale(2);
    // Scaled by 2, the node is 40 x 20 around its anchor at (100, 100), so the box starts at (80,
    // 90). A quarter turn swaps the sides, and a box of 20 x 40 around the same point starts at
    // (90, 80).
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 90, 40, 20));
    node->setRotation(90);
    Rect turned = node->getBoundingBox();
    EXPECT_NEAR(turned.origin.x, 90, 1e-3);
    EXPECT_NEAR(turned.origin.y, 80, 1e-3);
    EXPECT_NEAR(turned.size.width, 20, 1e-3);
    EXPECT_NEAR(turned.size.height, 40, 1e-3);
}

TEST_F(NodeTest, DrawnQuadsFollowTheWorldTransformAfterParentsMove) {
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    RefPtr<Texture2D> texture = solidTexture(10, 10);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    holder->addChild(sprite);
    scene->addChild(holder);
    director()->runWithScene(scene);
    frame();
    ASSERT_EQ(renderer.quads().size(), 1u);
    // The 10 x 10 sprite is centred on its position, so its lower left corner is at (-5, -5) while
    // the holder sits at the origin.
    EXPECT_EQ(renderer.quads()[0].bl.position, Vec2(-5, -5));
    holder->setPosition(100, 0);  // only the parent is dirty; the child must still follow
    frame();
    EXPECT_EQ(renderer.quads()[0].bl.position, Vec2(95, -5));
}

TEST_F(NodeTest, HiddenSubtreesCatchUpWithMovesMadeWhileHidden) {
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    RefPtr<Texture2D> texture = solidTexture(10, 10);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    holder->addChild(sprite);
    scene->addChild(holder);
    director()->runWithScene(scene);
    frame();
    // The order matters: the sprite is hidden before its holder moves, so the frame that brings
    // the holder up to date passes the sprite by. The sprite has to keep track of the missed
    // change until it is shown again, and then appear at 50 - 5 = 45.
    sprite->setVisible(false);
    holder->setPosition(50, 0);
    frame();
    EXPECT_EQ(renderer.quadsLastFrame(), 0u);
    frame();  // the parent is clean again by now
    sprite->setVisible(true);
    frame();
    ASSERT_EQ(renderer.quads().size(), 1u);
    EXPECT_EQ(renderer.quads()[0].bl.position, Vec2(45, -5));
}

TEST_F(NodeTest, ANodeKeptOnlyByItsActionsDiesCleanly) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    frame();
    Node* orphan = Node::create();
    scene->addChild(orphan);
    // Long enough to be unfinished whenever the test ends, so the action keeps its hold on the
    // node.
    orphan->runAction(DelayTime::create(100));
    orphan->scheduleUpdate();
    orphan->removeFromParentAndCleanup(false);  // paused, held by the action manager alone
    frame();
    // The frame has drained the pool and the parent has let go, so the one reference left is the
    // action manager's. A scheduled update therefore holds no reference of its own.
    EXPECT_EQ(orphan->getReferenceCount(), 1u);
    // The restart has to release paused actions too, or the node would outlive the scene it once
    // belonged to.
    restart();
    EXPECT_EQ(Ref::liveObjects(), baseline);
}

TEST_F(NodeTest, CascadesOpacityAndColourOnlyWhenEnabled) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);
    grandchild->setOpacity(128);

    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade yet

    // Switching the cascade on updates the child at once: 128 * 128 / 255 is 64 after rounding.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    // Three factors of 128 multiply along the chain: 128, then 64, then 32. Once the parent goes
    // back to 255, one factor falls away and 64 remains.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 32);
    parent->setOpacity(255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    // A node added under a cascading parent takes its value at once.
    Node* late = Node::create();
    child->addChild(late);
    // Its own opacity is still full, so it shows exactly what the child displays, 128.
    EXPECT_EQ(late->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B{255, 0, 128});
    child->setColor(Color3B{128, 255, 255});
    // Each channel is multiplied by the parent's and divided by 255: 128 * 255 gives 128, 255 * 0
    // gives 0 and 255 * 128 gives 128. The child's own colour is kept, so it returns when the
    // cascade is switched off.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

// Counts update() calls so the test can see when the scheduler runs the node.
class Ticker : public Node {
public:
    // init() runs before the node is handed out, and the result is autoreleased; a caller that
    // wants it to survive the frame must hold it or add it to a parent.
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void update(float) override { ++ticks; }
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    int ticks = 0, enters = 0, exits = 0;
};

TEST_F(NodeTest, UpdatesRunOnlyWhileTheNodeIsRunning) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    frame();

    // The test's own reference carries the ticker through its spells outside the scene, when no
    // parent holds it.
    RefPtr<Ticker> ticker = Ticker::create();
    Ticker* child = Ticker::create();
    // The child schedules nothing; its enter and exit counters show that the parent passes both
    // events down the tree.
    ticker->addChild(child);
    ticker->scheduleUpdate();
    frame();
    EXPECT_EQ(ticker->ticks, 0);  // not in a running scene yet

    scene->addChild(ticker.get());
    // The scene is already running, so adding the ticker makes the subtree enter at once, before
    // another frame.
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->enters, 1);
    frame();
    EXPECT_EQ(ticker->ticks, 1);

    ticker->removeFromParentAndCleanup(false);
    EXPECT_EQ(child->exits, 1);
    frame();
    EXPECT_EQ(ticker->ticks, 1);  // paused while out of the scene

    scene->addChild(ticker.get());
    frame();
    EXPECT_EQ(ticker->ticks, 2);  // resumed, because no cleanup happened

    ticker->removeFromParent();  // with cleanup: the schedule is gone
    scene->addChild(ticker.get());
    frame();
    EXPECT_EQ(ticker->ticks, 2);
}

TEST_F(NodeTest, ActionsStartPausedOutsideARunningScene) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    frame();
    RefPtr<Node> node = Node::create();
    int calls = 0;
    node->runAction(CallFunc::create([&] { ++calls; }));
    frame();
    EXPECT_EQ(calls, 0);
    // The action is held but paused, so it still counts as running. It is dropped after it has
    // completed, in the first frame after the node joins the scene.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node.get());
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Draws by removing nodes from the tree while the tree is being visited.
class Saboteur : public Sprite {
public:
    static Saboteur* create(Texture2D* texture) {
        auto* s = new Saboteur();
        s->initWithTexture(texture);
        s->autorelease();
        return s;
    }
    // Draws itself first, then detaches the victims in list order. The list is cleared after the
    // loop, so the object must still exist once it has removed itself, and later draws find
    // nothing left to remove.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        Sprite::draw(renderer, nodeToWorld);
        for (Node* victim : victims) victim->removeFromParent();
        victims.clear();
    }
    // Plain pointers that keep nothing alive; the tree must still hold each victim when the draw
    // begins.
    std::vector<Node*> victims;
};

TEST_F(NodeTest, RemovingNodesDuringTheVisitIsSafe) {
    Scene* scene = Scene::create();
    RefPtr<Texture2D> texture = solidTexture();
    Node* layer = Node::create();
    scene->addChild(layer);
    Saboteur* saboteur = Saboteur::create(texture.get());
    layer->addChild(saboteur);
    Node* sibling = Sprite::createWithTexture(texture.get());
    layer->addChild(sibling);
    // Gives the sibling a child of its own, so that a whole subtree leaves the tree while the
    // visit has yet to reach it.
    sibling->addChild(Sprite::createWithTexture(texture.get()));
    // Removes its next sibling, itself and then its own parent from the scene.
    saboteur->victims = {sibling, saboteur, layer};
    director()->runWithScene(scene);
    frame();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A second visit must find no trace of the removed layer, neither in the child list nor in
    // what is drawn.
    frame();
    EXPECT_EQ(renderer.quadsLastFrame(), 0u);
    restart();
    EXPECT_EQ(Ref::liveObjects(), baseline + 1);  // the texture the test holds
}

TEST_F(NodeTest, RemovingNodesFromCallbacksIsSafe) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    b->addChild(Node::create());
    // a's callback removes b (with its running schedules), then a itself, and its parent's children.
    int bTicks = 0;
    // An interval of 0 asks for a tick in every frame, so ticks would go on piling up if the
    // schedule survived the removal.
    b->schedule([&](float) { ++bTicks; }, 0, "tick");
    // Removing `a` also discards the action sequence whose callback is running at that moment. The
    // last call then meets a scene that has no children left. The closing null pointer ends the
    // argument list of Sequence::create.
    a->runAction(Sequence::create(DelayTime::create(0.01f), CallFunc::create([&] {
                                      b->removeFromParent();
                                      a->removeFromParent();
                                      scene->removeAllChildren();
                                  }),
                                  nullptr));
    director()->runWithScene(scene);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // An upper bound, because the removal depends on when the short delay runs out. Over five
    // frames, a schedule that outlived its node would go beyond it.
    EXPECT_LE(bTicks, 2);
    restart();
    EXPECT_EQ(Ref::liveObjects(), baseline);
}

TEST_F(NodeTest, ExitCallbacksThatChangeSiblingsAreSafe) {
    // Every child removes the sibling added before it when it leaves the scene; removal runs
    // from the last child, so each exit detaches the child about to be detached next.
    class Chain : public Node {
    public:
        // With four nodes, the exit of the last removes the third, whose exit removes the second,
        // and so on. The list is thus emptied from within the first removal, and the outer loop
        // must cope with that.
        void onExit() override {
            Node::onExit();
            // `next` may have been detached already, so the parent is checked before the removal.
            if (next && next->getParent())
                next->removeFromParent();
        }
        Node* next = nullptr;
    };
    Scene* scene = Scene::create();
    std::vector<Chain*> chain;
    for (int i = 0; i < 4; ++i) {
        auto* node = new Chain();
        node->init();
        node->autorelease();
        scene->addChild(node);
        if (!chain.empty())
            node->next = chain.back();
        chain.push_back(node);
    }
    // The nodes have to be in a running scene, because the exit callbacks under test belong to
    // leaving one.
    director()->runWithScene(scene);
    frame();
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    restart();
    EXPECT_EQ(Ref::liveObjects(), baseline);
}

}  // namespace
}  // namespace vt
