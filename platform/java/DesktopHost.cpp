#include "java/DesktopHost.h"

#include <random>

#include "app/Version.h"
#include "base/Log.h"
#include "java/UrlLauncher.h"
#include "resource/FileUtils.h"
#include "storage/UserDefault.h"

namespace vt {

namespace {

bool isHexId(const std::string& s) {
    if (s.size() != 32)
        return false;
    for (const char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string newHexId() {
    std::random_device rd;
    static const char* const digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 8; ++i) {
        unsigned v = rd();
        for (int k = 0; k < 4; ++k, v >>= 4) id += digits[v & 0xF];
    }
    return id;
}

JavaResult text(std::string s) {
    return {true, false, std::move(s)};
}
JavaResult done() {
    return {true, false, {}};
}

}  // namespace

DesktopHost& DesktopHost::getInstance() {
    static DesktopHost host;
    return host;
}

void DesktopHost::reset() {
    deviceId_.clear();
    firstLaunch_.reset();
}

std::string DesktopHost::deviceId() {
    if (!deviceId_.empty())
        return deviceId_;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kDeviceIdFile;
    if (files->isFileExist(path)) {
        std::string stored = files->getStringFromFile(path);
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
        if (isHexId(stored))
            return deviceId_ = stored;
        log("DesktopHost: %s does not hold a device identifier; making a new one", path.c_str());
    }
    deviceId_ = newHexId();
    if (!files->writeStringToFile(deviceId_ + "\n", path)) {
        log("DesktopHost: could not keep the device identifier in %s; it lasts for this run only",
            path.c_str());
    }
    return deviceId_;
}

JavaResult DesktopHost::callStatic(const JavaCall& call, JavaReturn result) {
    const std::string& m = call.method;
    switch (result) {
        case JavaReturn::String:
            if (m == "getAppVersionName" && call.args.empty())
                return text(buildVersion());
            if (m == "getDeviceID" && call.args.empty())
                return text(deviceId());
            // The desktop has no advertising identifier; it sends none.
            if (m == "getIdfa" && call.args.empty())
                return text("");
            if (m == "getText" && call.args.size() == 1) {
                return text(std::get<std::string>(call.args[0]) == "rateText" ? kRateText : "");
            }
            return {};
        case JavaReturn::Boolean:
            if (m == "isFirstLaunch" && call.args.empty()) {
                const bool first = firstLaunch_ ? *firstLaunch_ : UserDefault::getInstance()->isFirstRun();
                return {true, first, {}};
            }
            return {};
        case JavaReturn::Int:
            return {};  // the desktop answers no int method
        case JavaReturn::Void:
            break;
    }
    if (m == "openURL" && call.args.size() == 1) {
        const std::string& url = std::get<std::string>(call.args[0]);
        log("desktop host: opening %s", url.c_str());
        UrlLauncher::open(url);
        return done();
    }
    static const char* const kLogged[] = {"share",
                                          "showLeaderboards",
                                          "submitScoreToLeaderBoards",
                                          "startLoadingAd",
                                          "startOverAd",
                                          "startBackgroundAd",
                                          "setBMEnable",
                                          "showBMForRadio",
                                          "registerAdEvent",
                                          "reportOverBestScoreForAppsFlyer"};
    for (const char* name : kLogged) {
        if (m == name) {
            debug("desktop host: %s%s", m.c_str(), call.argsJson().c_str());
            return done();
        }
    }
    return {};
}

}  // namespace vt
