/*
 * A ring of events and a reward counter share one mutex and one flag, drainArranged_, which lets
 * only the first caller after an idle spell ask for a drain. take() keeps the flag set while work
 * remains, so its caller must arrange the next drain itself. takeRewards() and discard() leave the
 * flag alone, so a drain once asked for must still reach take().
 */
#include "bridge/HostEventQueue.h"

#include <algorithm>

bool HostEventQueue::push(Event event) {
    std::lock_guard lock(mutex_);
    if (size_ == CAPACITY) {
        ++dropped_;
    } else {
        // The tail wraps: head_ 250 and size_ 10 give slot 4.
        ring_[(head_ + size_) % CAPACITY] = event;
        ++size_;
    }
    return askForDrain();
}

bool HostEventQueue::addReward(bool byMainThread) {
    std::lock_guard lock(mutex_);
    ++rewards_;
    return byMainThread && askForDrain();
}

// Called with the mutex held.
bool HostEventQueue::askForDrain() {
    if (drainArranged_)
        return false;
    drainArranged_ = true;
    return true;
}

HostEventQueue::Batch HostEventQueue::take() {
    std::lock_guard lock(mutex_);
    Batch batch;
    batch.count = std::min(size_, BATCH);
    for (std::size_t i = 0; i < batch.count; ++i) batch.events[i] = ring_[(head_ + i) % CAPACITY];
    head_ = (head_ + batch.count) % CAPACITY;
    size_ -= batch.count;
    batch.dropped = dropped_;
    dropped_ = 0;
    // Rewards counted since the caller took them also need the next drain.
    batch.more = size_ > 0 || rewards_ > 0;
    drainArranged_ = batch.more;
    return batch;
}

long long HostEventQueue::takeRewards() {
    std::lock_guard lock(mutex_);
    const long long taken = rewards_;
    rewards_ = 0;
    return taken;
}

std::size_t HostEventQueue::discard(Event kind) {
    std::lock_guard lock(mutex_);
    // kept never passes i, so compacting in place overwrites only slots already read and survivors
    // keep their order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        const Event e = ring_[(head_ + i) % CAPACITY];
        if (e != kind)
            ring_[(head_ + kept++) % CAPACITY] = e;
    }
    const std::size_t removed = size_ - kept;
    size_ = kept;
    return removed;
}

std::size_t HostEventQueue::size() const {
    std::lock_guard lock(mutex_);
    return size_;
}
