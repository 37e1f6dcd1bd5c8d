// Touch and custom-event dispatch on a scene the size of a play screen: a board of 64 cells,
// a tray of three pieces, a few buttons. A drag sends one moved touch per frame, so this cost
// is paid every frame while the finger is down.
#include <benchmark/benchmark.h>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

using namespace vt;

// Hangs touch and custom-event listeners for a tree of plain nodes on the Director's shared
// dispatcher, then times the dispatch calls alone, with no frame loop. Each benchmark keeps one
// PlayScreen on its stack, so building it and tearing it down fall outside the timed loop. One
// tray piece answers true to a began touch, which gives the touch an owner. The dispatcher is
// borrowed, not owned, so the destructor has to empty it.
struct PlayScreen {
    RefPtr<Scene> scene{Scene::create()};
    // Both points are one spot, with y counted from opposite edges of a 1136-high screen: 1136 -
    // 100 = 1036.
    RefPtr<Touch> touch{Touch::create(0, Vec2(100, 100), Vec2(100, 1036))};
    EventDispatcher& dispatcher = *Director::getInstance()->getEventDispatcher();

    PlayScreen() {
        Log::setQuiet(true);
        Node* board = Node::create();
        scene->addChild(board, 0);
        for (int i = 0; i < 64; ++i) {
            Node* cell = Node::create();
            board->addChild(cell, i % 3);
            cell->addChild(Node::create());  // the cell's shine
        }
        for (int slot = 0; slot < 3; ++slot) {
            Node* piece = Node::create();
            scene->addChild(piece, 5);
            for (int c = 0; c < 5; ++c) piece->addChild(Node::create());
            // Slot 1 alone claims; the other two pieces, the four buttons and the board refuse,
            // which makes eight touch listeners.
            listen(piece, slot == 1);
        }
        for (int b = 0; b < 4; ++b) {
            Node* button = Node::create();
            scene->addChild(button, 10);
            listen(button, false);
        }
        listen(board, false);
        for (int i = 0; i < 20; ++i) dispatcher.addCustomEventListener("event_score", [](EventCustom*) {});
        scene->onEnter();
    }

    ~PlayScreen() {
        // Listeners go first, while the nodes they were registered with still exist; the scene is
        // then left and released before the Director is reset.
        dispatcher.removeAllEventListeners();
        scene->onExit();
        scene = nullptr;
        Director::getInstance()->reset();
    }

    void listen(Node* node, bool claims) {
        auto* listener = EventListenerTouchOneByOne::create();
        // There is no hit test: the flag decides. It is captured by value because the lambda
        // outlives this call.
        listener->onTouchBegan = [claims](Touch*, Event*) { return claims; };
        listener->onTouchMoved = [](Touch* t, Event*) { benchmark::DoNotOptimize(t->getDelta()); };
        listener->onTouchEnded = [](Touch*, Event*) {};
        listener->setSwallowTouches(true);
        dispatcher.addEventListenerWithSceneGraphPriority(listener, node);
    }
};

void BM_TouchMovedWhileDragging(benchmark::State& state) {
    PlayScreen screen;
    // Sent once before the loop, so the search for a claiming listener is not timed with the
    // moves.
    screen.dispatcher.dispatchTouch(EventTouch::EventCode::BEGAN, screen.touch.get());
    for (auto _ : state) {
        screen.touch->moveTo(Vec2(101, 101), Vec2(101, 1035));
        screen.dispatcher.dispatchTouch(EventTouch::EventCode::MOVED, screen.touch.get());
    }
    screen.dispatcher.dispatchTouch(EventTouch::EventCode::ENDED, screen.touch.get());
}
BENCHMARK(BM_TouchMovedWhileDragging);

void BM_TouchBeganAndEnded(benchmark::State& state) {
    PlayScreen screen;
    for (auto _ : state) {
        screen.dispatcher.dispatchTouch(EventTouch::EventCode::BEGAN, screen.touch.get());
        // Ending the touch inside the loop lets the next iteration begin a new one.
        screen.dispatcher.dispatchTouch(EventTouch::EventCode::ENDED, screen.touch.get());
    }
}
BENCHMARK(BM_TouchBeganAndEnded);

void BM_CustomEventTo20Listeners(benchmark::State& state) {
    PlayScreen screen;
    int score = 0;
    // The name must match the one registered in the constructor, or no callback runs.
    for (auto _ : state) screen.dispatcher.dispatchCustomEvent("event_score", &score);
}
BENCHMARK(BM_CustomEventTo20Listeners);

}  // namespace
