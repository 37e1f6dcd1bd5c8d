// The dispatcher reuses its events and lists from one dispatch to the next; these are the cases
// where a reused buffer could leak from one dispatch into another.
#include <memory>

#include "EventFixture.h"
#include "event/EventCustom.h"
#include "event/EventListenerCustom.h"

namespace vt::test {
namespace {

using DispatchReuse = EventFixture;

// The outer callback sends "inner" before it looks at its own event. If both shared one buffer, it
// would then find the name "inner", the data of the inner event and the stop flag set.
TEST_F(DispatchReuse, NestedCustomEventsKeepTheirOwnNameDataAndStop) {
    // Only the addresses are compared; two variables make the two payloads distinguishable.
    int outerData = 1, innerData = 2;
    dispatcher().addCustomEventListener("inner", [this, &innerData](EventCustom* e) {
        EXPECT_EQ(e->getUserData(), &innerData);
        calls.push_back("inner:" + e->getEventName());
        // Keeps "inner:late" out of every expected list. That the stop does not spread outwards
        // shows in "outer:second" still being called.
        e->stopPropagation();
    });
    dispatcher().addCustomEventListener("inner", [this](EventCustom*) { calls.push_back("inner:late"); });
    auto* first = EventListenerCustom::create("outer", [this, &outerData, &innerData](EventCustom* e) {
        dispatcher().dispatchCustomEvent("inner", &innerData);
        // Same name again, nested deeper than the event in hand.
        calls.push_back("outer:" + e->getEventName());
        EXPECT_EQ(e->getUserData(), &outerData);
        EXPECT_FALSE(e->isStopped());
    });
    ASSERT_TRUE(dispatcher().addEventListenerWithFixedPriority(first, 1));
    dispatcher().addCustomEventListener("outer", [this](EventCustom*) { calls.push_back("outer:second"); });

    EXPECT_EQ(sendCustom("outer", &outerData), (Calls{"inner:inner", "outer:outer", "outer:second"}));
    // A stopped event leaves nothing behind for the next one with the same buffers.
    EXPECT_EQ(sendCustom("inner", &innerData), (Calls{"inner:inner"}));
    EXPECT_EQ(sendCustom("outer", &outerData), (Calls{"inner:inner", "outer:outer", "outer:second"}));
}

TEST_F(DispatchReuse, LongNamesAfterShortOnesAndBack) {
    // A hundred characters do not fit the in-place buffer of the usual std::string
    // implementations, so the lengths 1, 100, 2, 100 make a reused name grow, shrink and grow
    // again.
    const std::string longName(100, 'x');
    for (const std::string& name : {std::string("a"), longName, std::string("bb"), longName}) {
        dispatcher().addCustomEventListener(name,
                                            [this](EventCustom* e) { calls.push_back(e->getEventName()); });
        EXPECT_EQ(sendCustom(name), (Calls{name}));
        // The long name comes up twice. Without this removal its second turn would find two
        // listeners and log the name twice.
        dispatcher().removeCustomEventListeners(name);
    }
}

TEST_F(DispatchReuse, ObserverReplacingItselfDuringItsCallFinishesSafely) {
    // The observer stays set until TearDown, after this function's locals are gone, so the
    // closures share ownership of the log.
    auto seen = std::make_shared<std::vector<std::string>>();
    // A capture too big for the function's own storage, so a freed one would show.
    const std::string tag(64, 'o');
    dispatcher().setCustomEventObserver([seen, tag](const std::string& name, void*) {
        dispatcher().setCustomEventObserver(
            [seen](const std::string& later, void*) { seen->push_back("new:" + later); });
        // Runs after the replacement and reads both captures, so the old closure must outlive its
        // own removal. The first three letters of the tag give "ooo".
        seen->push_back(tag.substr(0, 3) + ":" + name);
    });
    dispatcher().dispatchCustomEvent("one");
    dispatcher().dispatchCustomEvent("two");
    // The old observer finishes "one", and the new one starts with "two". Neither name has a
    // listener, so the observer hears events that nobody else does.
    EXPECT_EQ(*seen, (Calls{"ooo:one", "new:two"}));
}

TEST_F(DispatchReuse, PausingForATargetReachesItsSubtreeOnlyWhenRecursive) {
    Node* parent = addNode(0);
    Node* child = addNode(0, parent);
    Node* grandchild = addNode(0, child);
    Node* sibling = addNode(0);
    // The callback is empty because no event is sent here; only the state of the listeners is
    // checked.
    auto listen = [](Node* node) {
        auto* l = EventListenerCustom::create("e", [](EventCustom*) {});
        EXPECT_TRUE(dispatcher().addEventListenerWithSceneGraphPriority(l, node));
        return l;
    };
    EventListener* onParent = listen(parent);
    EventListener* onChild = listen(child);
    EventListener* onGrandchild = listen(grandchild);
    EventListener* onSibling = listen(sibling);
    // Reads the flags afresh at each call, in the order parent, child, grandchild, sibling.
    auto paused = [&] {
        return std::vector<bool>{onParent->isPaused(), onChild->isPaused(), onGrandchild->isPaused(),
                                 onSibling->isPaused()};
    };

    dispatcher().pauseEventListenersForTarget(parent);
    EXPECT_EQ(paused(), (std::vector<bool>{true, false, false, false}));
    // Recursion goes down from the child only; the parent is still paused from the call before.
    dispatcher().pauseEventListenersForTarget(child, true);
    EXPECT_EQ(paused(), (std::vector<bool>{true, true, true, false}));
    // One recursive resume from the top undoes both pauses, whichever node they were made on.
    dispatcher().resumeEventListenersForTarget(parent, true);
    EXPECT_EQ(paused(), (std::vector<bool>{false, false, false, false}));
    dispatcher().removeEventListenersForTarget(child, true);
    // Four listeners less those of the child and the grandchild leave two, the ones checked below.
    EXPECT_EQ(dispatcher().getListenerCount(), 2u);
    EXPECT_TRUE(onParent->isRegistered());
    EXPECT_TRUE(onSibling->isRegistered());
}

}  // namespace
}  // namespace vt::test
