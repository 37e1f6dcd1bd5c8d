#include "bridge/HostCallbacks.h"

#include <climits>
#include <mutex>

#include "NetLogTool.h"
#include "base/Log.h"
#include "bridge/HostEventQueue.h"
#include "resource/FileUtils.h"
#include "scene/Director.h"
#include "schedule/Scheduler.h"
#include "storage/UserDefault.h"

namespace {

using Event = HostEventQueue::Event;

std::mutex gQueryMutex;
std::function<bool()> gLaunchedQuery;

HostEventQueue& queue() {
    static HostEventQueue instance;
    return instance;
}

bool launched() {
    std::function<bool()> query;
    {
        std::lock_guard lock(gQueryMutex);
        query = gLaunchedQuery;
    }
    return query && query();
}

void deliverPending();

void arrangeDrain(bool needed) {
    if (needed)
        vt::Director::getInstance()->getScheduler()->performFunctionInMainThread(deliverPending);
}

// Any thread. The store's lock spans the read, the write and the flush; a thread that finds
// the count already taken waited for the write that holds its reward.
void commitRewards() {
    vt::UserDefault* settings = vt::UserDefault::getInstance();
    const auto held = settings->lock();
    const long long rewards = queue().takeRewards();
    if (rewards == 0)
        return;
    const long long sum = settings->getIntegerForKey(HostCallbacks::kRewardKey, 0) + rewards;
    const int earned = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
    if (rewards == 1)
        vt::debug("rewardUser: %s = %d", HostCallbacks::kRewardKey, earned);
    else
        vt::debug("rewardUser: %s = %d (%lld rewards)", HostCallbacks::kRewardKey, earned, rewards);
    settings->setIntegerForKey(HostCallbacks::kRewardKey, earned);
    // A reward the player watched a video for must survive the app being killed.
    settings->flush();
}

void deliver(Event event) {
    switch (event) {
        case Event::AdShowed:
            NetLogTool::getInstance()->updateAdShowTime();
            break;
        case Event::AdClicked:
            NetLogTool::getInstance()->clickAdTime();
            break;
        case Event::Foreground:
            if (launched())
                NetLogTool::getInstance()->updateLogGameTime(true);
            break;
    }
}

// Main thread, once a frame while anything is pending: a bounded amount of work.
void deliverPending() {
    commitRewards();
    const HostEventQueue::Batch batch = queue().take();
    if (batch.dropped > 0) {
        vt::log("host callbacks: %zu dropped, %zu were already waiting for the main thread", batch.dropped,
                HostEventQueue::CAPACITY);
    }
    for (std::size_t i = 0; i < batch.count; ++i) deliver(batch.events[i]);
    arrangeDrain(batch.more);
}

int parameter(int (NetLogTool::*getter)() const) {
    // Answered from the atomics; before the telemetry client exists nothing has arrived yet.
    const NetLogTool* tool = NetLogTool::getExistingInstance();
    return tool ? (tool->*getter)() : 0;
}

}  // namespace

void HostCallbacks::adShowed() {
    arrangeDrain(queue().push(Event::AdShowed));
}

void HostCallbacks::adClicked() {
    arrangeDrain(queue().push(Event::AdClicked));
}

int HostCallbacks::getLMB() {
    return parameter(&NetLogTool::getLBM);
}
int HostCallbacks::getGBM() {
    return parameter(&NetLogTool::getGBM);
}
int HostCallbacks::getBBM() {
    return parameter(&NetLogTool::getBBM);
}

void HostCallbacks::foreground() {
    arrangeDrain(queue().push(Event::Foreground));
}

void HostCallbacks::rewardUser() {
    // Until a runtime has set the writable folder the store would land in a stand-in folder
    // and be dropped when the real one is set; the main thread writes it on its next frame.
    const bool placed = vt::FileUtils::getInstance()->hasWritablePath();
    arrangeDrain(queue().addReward(!placed));
    if (placed)
        commitRewards();
}

bool HostCallbacks::run(const std::string& name) {
    if (name == "adShowedToJni") {
        adShowed();
    } else if (name == "adClickedToJni") {
        adClicked();
    } else if (name == "getLMB") {
        vt::log("getLMB = %d", getLMB());
    } else if (name == "getGBM") {
        vt::log("getGBM = %d", getGBM());
    } else if (name == "getBBM") {
        vt::log("getBBM = %d", getBBM());
    } else if (name == "foreground" || name == "foregroundToJni") {
        foreground();
    } else if (name == "rewardUser") {
        rewardUser();
    } else {
        return false;
    }
    return true;
}

void HostCallbacks::setLaunchedQuery(std::function<bool()> query) {
    std::lock_guard lock(gQueryMutex);
    gLaunchedQuery = std::move(query);
}

void HostCallbacks::gameLaunched() {
    if (const std::size_t early = queue().discard(Event::Foreground))
        vt::log("host callbacks: %zu foreground notifications from before start-up ignored", early);
}
