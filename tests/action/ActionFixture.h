#pragma once
// Shared fixture: a running root node on the director's services, frames of exactly 1/60 s,
// and a leak check at the end.
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "scene/ActionManager.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "schedule/Scheduler.h"

namespace vt::testing {

inline constexpr float kFrame = 1.0f / 60;

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        AutoreleasePool::getInstance().clear();
        liveAtStart_ = Ref::liveObjects();
        root_ = Node::create();
        root_->onEnter();
    }

    void TearDown() override {
        root_->onExit();
        root_->cleanup();
        root_ = nullptr;
        Director::getInstance()->reset();
        AutoreleasePool::getInstance().clear();
        EXPECT_EQ(Ref::liveObjects(), liveAtStart_) << "objects leaked";
        Log::setQuiet(false);
    }

    // A running child of the root.
    Node* addNode() {
        Node* node = Node::create();
        root_->addChild(node);
        return node;
    }

    // One frame of the director's clock, including the end-of-frame pool drain.
    void frame(float dt = kFrame) {
        Director::getInstance()->getScheduler()->update(dt);
        AutoreleasePool::getInstance().clear();
        ++frameNumber_;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    static ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
    static Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }

    RefPtr<Node> root_;
    int frameNumber_ = 0;  // frames stepped so far; the first frame is 1

private:
    long liveAtStart_ = 0;
};

}  // namespace vt::testing
