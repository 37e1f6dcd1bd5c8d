/*
 * Checks the queue that carries host events to the thread that drains it. Events sit in a bounded
 * ring and leave in batches, while rewards are a plain counter beside it, so a flood of events
 * cannot push a reward out. The return values of push and addReward tell the caller whether to
 * schedule a drain, and a batch's more flag tells the drain whether to go on.
 */
#include "bridge/HostEventQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Event = HostEventQueue::Event;

// Takes until a batch reports that no more is waiting. The last batch is counted too, so even an
// empty queue costs one.
std::vector<Event> drainAll(HostEventQueue& queue, std::size_t* batches = nullptr) {
    std::vector<Event> all;
    std::size_t n = 0;
    for (bool more = true; more; ++n) {
        const HostEventQueue::Batch batch = queue.take();
        EXPECT_LE(batch.count, HostEventQueue::BATCH);
        // The events array has a fixed size, and only the first count entries belong to this
        // batch.
        all.insert(all.end(), batch.events.begin(), batch.events.begin() + static_cast<long>(batch.count));
        more = batch.more;
    }
    if (batches)
        *batches = n;
    return all;
}

TEST(HostEventQueue, EventsComeOutInArrivalOrderABatchAtATime) {
    HostEventQueue queue;
    std::vector<Event> pushed;
    const Event kinds[] = {Event::AdShowed, Event::AdClicked, Event::Foreground};
    for (std::size_t i = 0; i < 40; ++i) {
        pushed.push_back(kinds[i % 3]);
        queue.push(pushed.back());
    }
    std::size_t batches = 0;
    EXPECT_EQ(drainAll(queue, &batches), pushed);
    // The batches hold 16, 16 and 8 events.
    EXPECT_EQ(batches, 3u) << "40 events, at most 16 a frame";
    EXPECT_EQ(queue.size(), 0u);
}

TEST(HostEventQueue, BeyondTheCapacityEventsAreDroppedAndCounted) {
    HostEventQueue queue;
    const std::size_t flood = 100000;
    // Even turns push AdShowed, so the two oldest events are AdShowed and AdClicked, in that
    // order.
    for (std::size_t i = 0; i < flood; ++i) queue.push(i % 2 ? Event::AdClicked : Event::AdShowed);
    EXPECT_EQ(queue.size(), HostEventQueue::CAPACITY);
    const HostEventQueue::Batch first = queue.take();
    EXPECT_EQ(first.count, HostEventQueue::BATCH);
    EXPECT_EQ(first.dropped, flood - HostEventQueue::CAPACITY);
    EXPECT_EQ(first.events[0], Event::AdShowed) << "the oldest are kept";
    EXPECT_EQ(first.events[1], Event::AdClicked);
    EXPECT_EQ(queue.take().dropped, 0u) << "each drop is reported once";
}

TEST(HostEventQueue, ADrainIsAskedForOnlyWhenNoneIsOnItsWay) {
    HostEventQueue queue;
    EXPECT_TRUE(queue.push(Event::AdShowed));
    EXPECT_FALSE(queue.push(Event::AdClicked));
    EXPECT_FALSE(queue.addReward(true)) << "the drain on its way takes the reward too";
    EXPECT_EQ(queue.takeRewards(), 1);
    // A take that leaves nothing behind ends the drain, so the next arrival has to ask for a new
    // one.
    EXPECT_FALSE(queue.take().more);
    EXPECT_TRUE(queue.addReward(true)) << "nothing pending: a new drain";
    EXPECT_FALSE(queue.push(Event::Foreground));
    const HostEventQueue::Batch batch = queue.take();
    EXPECT_TRUE(batch.more) << "the reward still waits";
    EXPECT_EQ(queue.takeRewards(), 1);
    EXPECT_FALSE(queue.take().more);
    EXPECT_FALSE(queue.addReward(false)) << "a reward its caller writes needs no drain";
    EXPECT_EQ(queue.takeRewards(), 1);
}

TEST(HostEventQueue, RewardsFromManyThreadsAreCountedNotQueued) {
    HostEventQueue queue;
    std::vector<std::thread> hosts;
    for (int t = 0; t < 8; ++t) {
        hosts.emplace_back([&] {
            for (int i = 0; i < 1250; ++i) queue.addReward(true);
        });
    }
    // 8 threads add 1250 rewards each, 10000 in all, and none takes a place in the ring.
    for (std::thread& h : hosts) h.join();
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(queue.takeRewards(), 10000);
    EXPECT_EQ(queue.takeRewards(), 0) << "taken once";
}

TEST(HostEventQueue, DiscardRemovesOneKindAndKeepsTheOrderOfTheRest) {
    HostEventQueue queue;
    // Wrapped around the ring's end, so the compaction crosses it.
    for (std::size_t i = 0; i < HostEventQueue::CAPACITY - 3; ++i) queue.push(Event::AdShowed);
    // Emptying the ring leaves its positions three short of the end, so the six events below fill
    // the last three slots and the first three.
    drainAll(queue);
    const std::vector<Event> pushed = {Event::Foreground, Event::AdShowed,   Event::Foreground,
                                       Event::AdClicked,  Event::Foreground, Event::AdShowed};
    for (Event e : pushed) queue.push(e);
    EXPECT_EQ(queue.discard(Event::Foreground), 3u);
    EXPECT_EQ(drainAll(queue), (std::vector<Event>{Event::AdShowed, Event::AdClicked, Event::AdShowed}));
}

}  // namespace
