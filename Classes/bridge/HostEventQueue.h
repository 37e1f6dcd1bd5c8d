#pragma once
// HostEventQueue: the Java host's callbacks on their way from the host's threads to the main
// thread. It is bounded so that a host flooding us cannot stall a frame or fill the memory:
//
// - events (ad shown, ad clicked, foreground) wait in arrival order, at most CAPACITY of them;
//   one more is dropped and counted, and the main thread logs the count;
// - rewards are not queued one by one but counted, so any number of them is one settings write;
// - the main thread takes at most BATCH events a frame and leaves the rest for the next.
//
// Threading: every member may be called from any thread; they share one mutex. The caller
// decides which thread acts on what it takes (events on the main thread only).
#include <array>
#include <cstddef>
#include <mutex>

class HostEventQueue {
public:
    enum class Event { AdShowed, AdClicked, Foreground };

    static constexpr std::size_t CAPACITY = 256;
    static constexpr std::size_t BATCH = 16;

    // What the main thread takes in one frame.
    struct Batch {
        std::array<Event, BATCH> events{};
        std::size_t count = 0;
        // Events dropped since the last batch because the queue was full.
        std::size_t dropped = 0;
        // Events still waiting after this batch.
        bool more = false;
    };

    // Queues `event` (or drops it when CAPACITY are waiting). True when the caller must arrange
    // a drain: nothing was pending before, so no drain is on its way.
    bool push(Event event);
    // Counts one reward. With `byMainThread` the main thread is to write it, and true means the
    // caller must arrange a drain, as for push(); otherwise the caller writes it and gets false.
    bool addReward(bool byMainThread);

    // Up to BATCH events in arrival order. When nothing is left pending afterwards (no events,
    // no rewards), the next push or addReward asks for a drain again.
    Batch take();
    // All rewards counted so far; 0 when another thread took them first.
    long long takeRewards();
    // Removes every waiting event of this kind; returns how many.
    std::size_t discard(Event kind);

    std::size_t size() const;

private:
    bool askForDrain();

    mutable std::mutex mutex_;
    std::array<Event, CAPACITY> ring_{};
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    std::size_t dropped_ = 0;
    long long rewards_ = 0;
    bool drainArranged_ = false;
};
