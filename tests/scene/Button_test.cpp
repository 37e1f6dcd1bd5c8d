/*
 * Feeds touches to a live button through the view and checks what the player would see and what
 * the game would hear. Touches enter in design coordinates, and the button's listener appends each
 * reported phase to `events`. The picture is judged from outside, by rendering a frame and reading
 * the texture of the last batch. The fixture has the scene running and one frame drawn before a
 * test body starts.
 */
#include "scene/Button.h"

#include <gtest/gtest.h>

#include <vector>

#include "SceneTestSupport.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace vt {
namespace {

using test::SceneTest;
using Type = Button::TouchEventType;

class ButtonTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = Scene::create();
        // 40 x 20 pictures, centred at (100, 100): bounds x 80..120, y 90..110.
        button = Button::create("button_normal.png", "button_pressed.png", "button_disabled.png");
        button->setPosition(100, 100);
        button->addTouchEventListener([this](Ref* sender, Type type) {
            EXPECT_EQ(sender, button);
            events.push_back(type);
        });
        scene->addChild(button);
        director()->runWithScene(scene);
        frame();
    }
    GLView* view() { return director()->getOpenGLView(); }
    // Renders first, so the batch list reflects the button's present state and not the previous
    // frame's. The button is the sole picture in the fixture's scene, so the last batch is its
    // own; null means nothing was drawn.
    Texture2D* shownTexture() {
        frame();
        return renderer.batches().empty() ? nullptr : renderer.batches().back().texture;
    }

    Scene* scene = nullptr;
    Button* button = nullptr;
    std::vector<Type> events;
};

TEST_F(ButtonTest, ShowsThePressedPictureWhileHeldAndReportsTheRelease) {
    Texture2D* normal = shownTexture();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(40, 20));

    view()->handleTouchBeginDesign(1, Vec2(110, 105));
    EXPECT_TRUE(button->isHighlighted());
    Texture2D* pressed = shownTexture();
    EXPECT_NE(pressed, normal);
    EXPECT_EQ(renderer.quadsLastFrame(), 1u);  // one picture at a time

    // (112, 106) still lies within x 80..120 and y 90..110, so the release counts as ENDED and not
    // as CANCELED.
    view()->handleTouchMoveDesign(1, Vec2(112, 106));
    view()->handleTouchEndDesign(1, Vec2(112, 106));
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));
    EXPECT_EQ(shownTexture(), normal);
}

TEST_F(ButtonTest, ReleasingOutsideCancels) {
    view()->handleTouchBeginDesign(1, Vec2(100, 100));
    // Leaving the bounds drops the highlight, yet the move is still reported; the outcome is
    // decided by where the finger is lifted.
    view()->handleTouchMoveDesign(1, Vec2(300, 300));
    EXPECT_FALSE(button->isHighlighted());
    view()->handleTouchEndDesign(1, Vec2(300, 300));
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::CANCELED}));
}

TEST_F(ButtonTest, IgnoresTouchesOutsideWhenDisabledOrHidden) {
    // x = 79 is one unit left of the edge at 80, while y is well inside, so the horizontal bound
    // alone rejects this touch.
    view()->handleTouchBeginDesign(1, Vec2(79, 100));
    view()->handleTouchEndDesign(1, Vec2(79, 100));
    EXPECT_TRUE(events.empty());

    button->setEnabled(false);
    Texture2D* disabled = shownTexture();
    view()->handleTouchBeginDesign(2, Vec2(100, 100));
    view()->handleTouchEndDesign(2, Vec2(100, 100));
    EXPECT_TRUE(events.empty());
    button->setEnabled(true);
    EXPECT_NE(shownTexture(), disabled);

    // Hides the scene and not the button, so the button has to take its ancestors' visibility into
    // account.
    button->getParent()->setVisible(false);
    view()->handleTouchBeginDesign(3, Vec2(100, 100));
    view()->handleTouchEndDesign(3, Vec2(100, 100));
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, SwallowsTheTouchesItClaims) {
    int behind = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++behind;
        return true;
    };
    // At z-order -1 the background lies behind the button, so its listener comes second. That
    // listener does no hit test and would claim whatever reaches it.
    Node* background = Node::create();
    scene->addChild(background, -1);
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, background);
    view()->handleTouchBeginDesign(1, Vec2(100, 100));
    view()->handleTouchEndDesign(1, Vec2(100, 100));
    EXPECT_EQ(behind, 0);
    // (10, 10) misses the button and reaches the background. This proves that the listener was
    // live, so the earlier zero came from swallowing.
    view()->handleTouchBeginDesign(1, Vec2(10, 10));
    EXPECT_EQ(behind, 1);
}

TEST_F(ButtonTest, AHandlerMayRemoveTheButton) {
    button->addTouchEventListener([this](Ref*, Type type) {
        events.push_back(type);
        // The removal happens while the touch is still being delivered, so the button's own code
        // is on the call stack when its parent lets go of it.
        if (type == Type::ENDED)
            button->removeFromParent();
    });
    view()->handleTouchBeginDesign(1, Vec2(100, 100));
    view()->handleTouchEndDesign(1, Vec2(100, 100));
    EXPECT_EQ(events.back(), Type::ENDED);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frame();
    restart();
    EXPECT_EQ(Ref::liveObjects(), baseline);
}

TEST_F(ButtonTest, MissingPicturesStillMakeAButton) {
    Button* broken = Button::create("no_such_picture.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size::ZERO);
    scene->addChild(broken);
    frame();
}

}  // namespace
}  // namespace vt
