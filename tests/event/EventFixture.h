#pragma once
// A running scene on the director's dispatcher, and listeners that write what they hear into
// one shared log, so a test reads the order of calls as a list of names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace vt::test {

class EventFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        scene = Scene::create();
        scene->onEnter();
    }

    void TearDown() override {
        dispatcher().removeAllEventListeners();
        dispatcher().setCustomEventObserver(nullptr);
        scene->onExit();
        scene = nullptr;
        Director::getInstance()->reset();
        Log::setQuiet(false);
    }

    static EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    // A child of `parent` (the scene by default) with a z-order.
    Node* addNode(int z, Node* parent = nullptr) {
        Node* node = Node::create();
        (parent ? parent : scene.get())->addChild(node, z);
        return node;
    }

    // A touch listener named `name` on `node`: logs each phase as "name:began" etc. and claims
    // the touch when `claims`.
    EventListenerTouchOneByOne* listenTouches(Node* node, const std::string& name, bool claims = false,
                                              bool swallows = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        fillTouchListener(listener, name, claims);
        listener->setSwallowTouches(swallows);
        EXPECT_TRUE(dispatcher().addEventListenerWithSceneGraphPriority(listener, node));
        return listener;
    }

    EventListenerTouchOneByOne* listenTouchesFixed(int priority, const std::string& name,
                                                   bool claims = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        fillTouchListener(listener, name, claims);
        EXPECT_TRUE(dispatcher().addEventListenerWithFixedPriority(listener, priority));
        return listener;
    }

    void fillTouchListener(EventListenerTouchOneByOne* listener, const std::string& name, bool claims) {
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ":cancelled"); };
    }

    // Sends one phase of `touch` and returns the calls it caused.
    std::vector<std::string> send(EventTouch::EventCode code, Touch* touch) {
        calls.clear();
        dispatcher().dispatchTouch(code, touch);
        return calls;
    }

    std::vector<std::string> sendCustom(const std::string& name, void* data = nullptr) {
        calls.clear();
        dispatcher().dispatchCustomEvent(name, data);
        return calls;
    }

    RefPtr<Scene> scene;
    std::vector<std::string> calls;
    RefPtr<Touch> touch{Touch::create(0, Vec2(10, 20), Vec2(10, 1116))};
};

using Calls = std::vector<std::string>;
using Code = EventTouch::EventCode;

}  // namespace vt::test
