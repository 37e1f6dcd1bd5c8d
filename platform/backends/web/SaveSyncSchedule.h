#pragma once
// SaveSyncSchedule: when the page copies its saved files to the browser's lasting storage. The
// files live in memory (written at once, no worker thread); a copy to IndexedDB is asynchronous
// and slow, so writes that come in a burst (a placement saves several times) share one copy.
//
// Rules: a copy starts at most DELAY seconds after the first write it has not yet taken; a page
// that goes out of sight copies at once; one copy runs at a time, and writes made while it runs
// make one more copy after it. A failed copy is not repeated on its own: the next write or
// going out of sight tries again (they copy everything unsaved, the failed part included).
//
// Pure arithmetic on the times handed in (seconds, any origin), so tests run it on a fake clock.
// Main thread.
#include <optional>

namespace vt {

class SaveSyncSchedule {
public:
    // Short enough that a save is lasting well within a second, long enough to gather a burst.
    static constexpr double DELAY = 0.25;

    // A file in the saved folder was written at `now`.
    void fileWritten(double now);
    // The page went out of sight (or is about to go): copy as soon as nothing runs.
    void pageHidden(double now);

    // When the next copy should start, if one waits (earlier than `now` is due at once).
    std::optional<double> nextStart() const;
    // True, and the copy counts as running, when one is due at `now` and none runs.
    bool startIfDue(double now);
    // The running copy ended; a write made while it ran is due from now.
    void finished(bool succeeded, double now);

    bool isRunning() const { return running_; }
    // Nothing unsaved and nothing running: what is in memory is lasting (unless the last copy failed).
    bool isIdle() const { return !running_ && !due_; }
    // The last copy that ended failed (and none has succeeded since).
    bool isFailing() const { return failing_; }

private:
    std::optional<double> due_;  // when the next copy is due; none: nothing unsaved
    bool running_ = false;
    bool failing_ = false;
};

}  // namespace vt
