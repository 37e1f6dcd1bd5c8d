#include "backends/web/SaveSyncSchedule.h"

#include <algorithm>

namespace vt {

void SaveSyncSchedule::fileWritten(double now) {
    // A later write never postpones a copy already due: a steady stream of saves still lands.
    const double at = now + DELAY;
    due_ = due_ ? std::min(*due_, at) : at;
}

void SaveSyncSchedule::pageHidden(double now) {
    due_ = due_ ? std::min(*due_, now) : now;
}

std::optional<double> SaveSyncSchedule::nextStart() const {
    if (running_)
        return std::nullopt;
    return due_;
}

bool SaveSyncSchedule::startIfDue(double now) {
    if (running_ || !due_ || *due_ > now)
        return false;
    due_.reset();
    running_ = true;
    return true;
}

void SaveSyncSchedule::finished(bool succeeded, double now) {
    running_ = false;
    failing_ = !succeeded;
    // What was written while the copy ran waited long enough already.
    if (due_)
        due_ = std::min(*due_, now);
}

}  // namespace vt
