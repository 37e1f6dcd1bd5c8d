#pragma once
// Scheduler: the per-frame clock. Each update() runs, in this order: functions posted from other
// threads, the action step, per-frame updates of targets (by priority, lower first, equal
// priorities in order of scheduling), then keyed timers in order of scheduling.
//
// It knows its targets only as addresses and callbacks, so the scene graph can sit above it.
// Ownership: targets are not retained; a node unschedules itself in cleanup() and on
// destruction. Re-entrancy: a callback may schedule or unschedule anything, itself included;
// an unscheduled entry never runs again, even later in the same update, and a new entry first
// runs in the next update.
// Threading: performFunctionInMainThread may be called from any thread; everything else is
// main thread only.
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vt {

class Scheduler {
public:
    // A timer with this repeat count runs until unscheduled.
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Steps the running actions each update(), before the per-frame updates (the director hands
    // in its action manager's step); empty: none.
    void setActionStep(std::function<void(float)> step) { actionStep_ = std::move(step); }

    // Calls `update(dt)` every frame for `target`. Scheduling an already scheduled target changes
    // its priority (it becomes the last of its new priority) and keeps its paused state.
    void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> update);
    void unscheduleUpdate(void* target);

    // Runs `callback` after `delay` seconds, then every `interval` seconds (every frame when
    // interval is 0), `repeat` + 1 times in all (REPEAT_FOREVER: until unscheduled). The callback
    // gets the seconds since its previous run (or since it was scheduled). The time left over in
    // a frame counts towards the next run, so periods do not drift; after a stall of more than a
    // whole period the timer runs once and skips the missed runs rather than bursting.
    // `key` is unique per target: scheduling an existing key only changes its interval.
    void schedule(std::function<void(float)> callback, void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Timers and the per-frame update of `target`.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Seconds until the next keyed timer of an unpaused target runs (0: at the next update);
    // infinity when none is waiting. Per-frame updates are not counted.
    double getSecondsUntilNextTimer() const;

    // Pauses/resumes the timers and the per-frame update of `target` (not its actions).
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Any thread: `function` runs on the main thread at the start of the next update().
    void performFunctionInMainThread(std::function<void()> function);

    // One frame of `dt` seconds. A nested call (from inside a callback) logs and does nothing.
    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;

    void runPostedFunctions();
    void runUpdates(float dt);
    void runTimers(float dt);
    void advance(Timer& timer, float dt);
    void mergePending();
    Timer* findTimer(const std::string& key, const void* target) const;

    std::function<void(float)> actionStep_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by priority, then arrival
    std::vector<std::unique_ptr<Timer>> timers_;
    // Added during update(); they join after it so running loops never see them.
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
    std::vector<std::unique_ptr<Timer>> pendingTimers_;
    bool updating_ = false;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace vt
