/*
 * Calls per-frame updates in priority order and keyed timers when their time is up. One update
 * runs the posted functions, the action step, the updates and the timers, then merges what was
 * scheduled meanwhile. While updating_ is set, updates_ and timers_ keep their size: additions go
 * to the pending lists and removals only set a flag, so the running loops and callbacks stay
 * valid. Only posted_ is guarded by a mutex; everything else belongs to the thread that calls
 * update.
 */
#include "schedule/Scheduler.h"

#include <algorithm>
#include <limits>

#include "base/Log.h"

namespace vt {

namespace {
// Tolerance when comparing accumulated time with a delay or interval, so 1/60 s steps reach
// 0.5 s on exactly the 30th frame despite float rounding.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// The target serves purely as an identity and is never dereferenced here, so its owner has to
// unschedule it before the captured callback becomes invalid.
struct Scheduler::UpdateEntry {
    void* target = nullptr;
    std::function<void(float)> update;
    int priority = 0;
    bool paused = false;
    bool removed = false;
};

// Among timers not marked removed, target and key together identify one timer.
struct Scheduler::Timer {
    void* target = nullptr;
    std::string key;
    std::function<void(float)> callback;
    float interval = 0;
    unsigned repeat = 0;  // runs left after the next one, unless REPEAT_FOREVER
    float delay = 0;
    bool waitingForDelay = false;
    // Seconds counted towards the current delay or interval, including any surplus kept from the
    // previous run.
    double elapsed = 0;
    bool paused = false;
    bool removed = false;
};

// Constructor and destructor are defined here because destroying the owned entries needs the
// complete UpdateEntry and Timer types.
Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

// --- per-frame updates -------------------------------------------------------------------

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> update) {
    if (!target)
        return;
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->update = std::move(update);
    entry->priority = priority;
    entry->paused = paused;
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& existing : *list) {
            if (existing->target != target || existing->removed)
                continue;
            // Scheduling again at the same priority changes nothing: the first callback and its
            // paused state stay. A different priority replaces the entry, and the new one inherits
            // the old paused state instead of the argument.
            if (existing->priority == priority)
                return;
            entry->paused = existing->paused;
            existing->removed = true;
        }
    }
    // The replaced entry is already marked, so a target that changes priority during a frame gets
    // its next call from the new entry in the following frame.
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
        return;
    }
    std::erase_if(updates_, [](const auto& e) { return e->removed; });
    std::erase_if(pendingUpdates_, [](const auto& e) { return e->removed; });
    // After every entry of the same priority: equal priorities run in order of scheduling.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const auto& e) { return p < e->priority; });
    // Adding priority 0 to -1, 0, 0, 5 places it just before the 5.
    updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& entry : *list) {
            if (entry->target == target)
                entry->removed = true;
        }
    }
    // Erasing during an update would shift the indices runUpdates walks and could destroy the
    // function being executed; the mark alone stops further calls. The pending list is not being
    // walked then, so it can be erased at once.
    if (!updating_)
        std::erase_if(updates_, [](const auto& e) { return e->removed; });
    std::erase_if(pendingUpdates_, [](const auto& e) { return e->removed; });
}

// --- keyed timers ------------------------------------------------------------------------

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    // Removed timers are skipped although they may still be in the list, which makes their key
    // available again immediately.
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const auto& timer : *list) {
            if (timer->target == target && !timer->removed && timer->key == key)
                return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target) {
        log("Scheduler: schedule \"%s\" needs a callback and a target", key.c_str());
        return;
    }
    interval = std::max(0.0f, interval);
    // For a key already in use only the interval changes; callback, repeats, delay, paused state
    // and counted time stay. A timer past its delay with 0.8 s counted towards 2 s that is changed
    // to 0.5 s fires at the next update unless paused.
    if (Timer* existing = findTimer(key, target)) {
        existing->interval = interval;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    // Counts the runs after the first, so 0 runs once and 2 runs three times.
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    // A delay replaces the first interval rather than adding to it: interval 1 with delay 3 runs
    // at 3, 4 and 5 seconds. Without a delay the first run comes after one interval.
    timer->waitingForDelay = timer->delay > 0;
    timer->paused = paused;
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    // An unknown key is no error; nothing is marked.
    if (Timer* timer = findTimer(key, target))
        timer->removed = true;
    if (!updating_)
        std::erase_if(timers_, [](const auto& t) { return t->removed; });
    std::erase_if(pendingTimers_, [](const auto& t) { return t->removed; });
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& timer : *list) {
            if (timer->target == target)
                timer->removed = true;
        }
    }
    if (!updating_)
        std::erase_if(timers_, [](const auto& t) { return t->removed; });
    std::erase_if(pendingTimers_, [](const auto& t) { return t->removed; });
    unscheduleUpdate(target);
}

// Also stops callbacks that have not yet had their turn in the current frame, because the loops
// test the mark before each call. Posted functions and the action step are not affected.
void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& timer : *list) timer->removed = true;
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& entry : *list) entry->removed = true;
    }
    pendingTimers_.clear();
    pendingUpdates_.clear();
    if (!updating_) {
        timers_.clear();
        updates_.clear();
    }
}

// --- pausing -----------------------------------------------------------------------------

void Scheduler::pauseTarget(void* target) {
    // Sets a flag on the entries that exist now; anything scheduled for the target later follows
    // its own paused argument. Called from a callback, it already holds back entries whose turn is
    // still to come in this frame.
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& timer : *list) {
            if (timer->target == target)
                timer->paused = true;
        }
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& entry : *list) {
            if (entry->target == target)
                entry->paused = true;
        }
    }
}

// The counted time was frozen, not reset: a timer paused at 0.3 s of 0.5 s needs another 0.2 s.
// Pauses do not nest, so one resume undoes several.
void Scheduler::resumeTarget(void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& timer : *list) {
            if (timer->target == target)
                timer->paused = false;
        }
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& entry : *list) {
            if (entry->target == target)
                entry->paused = false;
        }
    }
}

// The first entry found that is not removed decides, with the per-frame update ahead of the
// timers. A target with nothing scheduled counts as not paused.
bool Scheduler::isTargetPaused(const void* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const auto& entry : *list) {
            if (entry->target == target && !entry->removed)
                return entry->paused;
        }
    }
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const auto& timer : *list) {
            if (timer->target == target && !timer->removed)
                return timer->paused;
        }
    }
    return false;
}

// --- other threads -----------------------------------------------------------------------

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    // Calling an empty std::function would throw in the middle of a frame.
    if (!function)
        return;
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(function));
}

void Scheduler::runPostedFunctions() {
    // The batch is taken out under the lock and run without it, so a running function can post
    // another without blocking on the mutex.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(postedMutex_);
        batch.swap(posted_);
    }
    // Functions posted while these run wait for the next frame.
    for (auto& function : batch) function();
}

// --- the frame ---------------------------------------------------------------------------

void Scheduler::update(float dt) {
    // A nested call would clear updating_ and merge the pending lists while the outer loops are
    // still walking them.
    if (updating_) {
        log("Scheduler: update called from inside a callback; ignored");
        return;
    }
    // Set before the posted functions run, so whatever they schedule also goes to the pending
    // lists and starts with the next frame.
    updating_ = true;
    runPostedFunctions();
    if (actionStep_)
        actionStep_(dt);
    runUpdates(dt);
    runTimers(dt);
    updating_ = false;
    // Must follow both loops, as it erases from and inserts into the lists they walk.
    mergePending();
}

void Scheduler::runUpdates(float dt) {
    const std::size_t count = updates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        UpdateEntry& entry = *updates_[i];
        // Tested immediately before the call, so an earlier callback can pause or remove a later
        // entry within the same frame.
        if (!entry.removed && !entry.paused)
            entry.update(dt);
    }
}

void Scheduler::runTimers(float dt) {
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& timer = *timers_[i];
        if (!timer.removed && !timer.paused)
            advance(timer, dt);
    }
}

double Scheduler::getSecondsUntilNextTimer() const {
    // A pending timer has not been merged yet, so 0 is reported instead of a computed wait.
    if (!pendingTimers_.empty())
        return 0;
    // Stays infinite when no timer is running. Per-frame updates and posted functions are not
    // considered.
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& timer : timers_) {
        if (timer->removed || timer->paused)
            continue;
        const double due = timer->waitingForDelay ? timer->delay : timer->interval;
        // Subtracts the same tolerance that advance allows, so the reported time matches when the
        // timer will fire. An interval of 0 gives 0.
        soonest = std::min(soonest, std::max(0.0, due - timer->elapsed - kTimeEpsilon));
    }
    return soonest;
}

// Runs the callback at most once per update. With interval 0.5, 0.45 s counted and a step of 0.1,
// the callback receives 0.55 and 0.05 stays for the next period.
void Scheduler::advance(Timer& timer, float dt) {
    timer.elapsed += dt;
    const double due = timer.waitingForDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeEpsilon < due)
        return;

    const auto sinceLast = static_cast<float>(timer.elapsed);
    // Keep the surplus so the period does not drift; after a stall drop whole missed periods.
    timer.elapsed = std::max(0.0, timer.elapsed - due);
    // With 1.7 s counted against 0.5 s, the remaining 1.2 s still exceeds a period, so the count
    // restarts at 0 after one call instead of firing again on the next frames.
    if (timer.interval > 0 && timer.elapsed >= timer.interval)
        timer.elapsed = 0;
    // An interval of 0 runs on every update; without the reset the count would pile up and each
    // callback would receive more than its own step.
    if (timer.interval <= 0)
        timer.elapsed = 0;
    timer.waitingForDelay = false;

    // Decide before calling: the callback may reschedule its own key.
    if (timer.repeat == 0) {
        // Marked before the last call, so the key is free inside the callback and scheduling it
        // there creates a new timer. The Timer object, and with it the running callback, lives on
        // until mergePending.
        timer.removed = true;
    } else if (timer.repeat != REPEAT_FOREVER) {
        --timer.repeat;
    }
    timer.callback(sinceLast);
}

void Scheduler::mergePending() {
    std::erase_if(updates_, [](const auto& e) { return e->removed; });
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
    for (auto& entry : pendingUpdates_) {
        if (entry->removed)
            continue;
        // Repeats the sorted insertion of scheduleUpdate, so deferred entries also follow earlier
        // ones of equal priority.
        auto at = std::upper_bound(updates_.begin(), updates_.end(), entry->priority,
                                   [](int p, const auto& e) { return p < e->priority; });
        updates_.insert(at, std::move(entry));
    }
    pendingUpdates_.clear();
    for (auto& timer : pendingTimers_) {
        if (!timer->removed)
            timers_.push_back(std::move(timer));
    }
    // What is left are moved-from pointers and removed timers.
    pendingTimers_.clear();
}

}  // namespace vt
