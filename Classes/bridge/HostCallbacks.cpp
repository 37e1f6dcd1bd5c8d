#include "bridge/HostCallbacks.h"

#include <mutex>

#include "NetLogTool.h"
#include "base/Log.h"
#include "scene/Director.h"
#include "schedule/Scheduler.h"
#include "storage/UserDefault.h"

namespace {

std::mutex gQueryMutex;
std::function<bool()> gLaunchedQuery;

bool launched() {
    std::function<bool()> query;
    {
        std::lock_guard lock(gQueryMutex);
        query = gLaunchedQuery;
    }
    return query && query();
}

void onMainThread(std::function<void()> work) {
    vt::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

int parameter(int (NetLogTool::*getter)() const) {
    // Answered from the atomics; before the telemetry client exists nothing has arrived yet.
    const NetLogTool* tool = NetLogTool::getExistingInstance();
    return tool ? (tool->*getter)() : 0;
}

}  // namespace

void HostCallbacks::adShowed() {
    onMainThread([] { NetLogTool::getInstance()->updateAdShowTime(); });
}

void HostCallbacks::adClicked() {
    onMainThread([] { NetLogTool::getInstance()->clickAdTime(); });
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
    onMainThread([] {
        if (launched())
            NetLogTool::getInstance()->updateLogGameTime(true);
    });
}

void HostCallbacks::rewardUser() {
    onMainThread([] {
        vt::UserDefault* settings = vt::UserDefault::getInstance();
        const int earned = settings->getIntegerForKey(kRewardKey, 0) + 1;
        vt::log("rewardUser: %s = %d", kRewardKey, earned);
        settings->setIntegerForKey(kRewardKey, earned);
        // A reward the player watched a video for must survive the app being killed.
        settings->flush();
    });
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
