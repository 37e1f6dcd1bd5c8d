/*
 * Calls arrive in callStatic, which first splits on the result kind and then compares the method
 * name and argument count with those it can answer; the class name plays no part. Scores live in
 * the settings store and are read back on each use, while the device identifier is cached here
 * after its first lookup. Whatever the player should see goes through tell, which logs the line
 * and passes it to the notice handler when one is set.
 */
#include "java/DesktopHost.h"

#include <algorithm>
#include <random>

#include "base/Log.h"
#include "base/Version.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "storage/UserDefault.h"

namespace vt {

namespace {

// Accepts just what newHexId produces: 32 characters, lowercase. An identifier with uppercase
// digits is refused, and deviceId then replaces it.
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
    // Eight draws of four digits each give the 32 that isHexId demands. Each draw is used from its
    // low end: one ending in 0x1a2f adds "f2a1".
    for (int i = 0; i < 8; ++i) {
        unsigned v = rd();
        for (int k = 0; k < 4; ++k, v >>= 4) id += digits[v & 0xF];
    }
    return id;
}

// Marks the answer as found even when the text is empty, which callers must be able to tell from
// the {} of an unknown method.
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
    // The stored scores and the device identifier file stay as they are; the next deviceId call
    // reads the file again.
    deviceId_.clear();
    firstLaunch_.reset();
    clipboard_ = {};
    notice_ = {};
    urlOpener_ = {};
    projectPage_.clear();
}

std::string DesktopHost::shareText(int score) const {
    std::string text = "I scored " + std::to_string(score) + " in Vantrel!";
    if (!projectPage_.empty())
        text += " " + projectPage_;
    return text;
}

void DesktopHost::tell(const std::string& line) {
    // On screen already; the terminal stays quiet.
    debug("desktop host: %s", line.c_str());
    if (notice_)
        notice_(line);
}

void DesktopHost::share(int score) {
    const std::string text = shareText(score);
    // An unset clipboard and one that refuses the text end in the same notice.
    if (clipboard_ && clipboard_(text))
        tell("Score copied to the clipboard");
    else
        tell("No clipboard to copy the score to");
}

std::vector<int> DesktopHost::localBestScores() {
    std::vector<int> scores;
    UserDefault* settings = UserDefault::getInstance();
    for (int i = 1; i <= kLocalBestCount; ++i) {
        // The default of -1 marks an empty slot, so a stored 0 still counts as a score.
        const int s = settings->getIntegerForKey(kLocalBestKey + std::to_string(i), -1);
        if (s >= 0)
            scores.push_back(s);
    }
    // Sorting through reverse iterators puts the highest first, whatever order the slots were
    // stored in.
    std::sort(scores.rbegin(), scores.rend());
    return scores;
}

void DesktopHost::submitScore(int score) {
    if (score <= 0)
        return;
    // With 90, 70, 50, 40, 30 stored, a score of 60 gives 90, 70, 60, 50, 40 and the 30 falls off.
    // A score already in the list returns early, so it takes no second slot and nothing is
    // written.
    std::vector<int> scores = localBestScores();
    if (std::find(scores.begin(), scores.end(), score) != scores.end())
        return;
    scores.push_back(score);
    std::sort(scores.rbegin(), scores.rend());
    scores.resize(std::min<std::size_t>(scores.size(), kLocalBestCount));
    UserDefault* settings = UserDefault::getInstance();
    // Slots are numbered from 1, as localBestScores reads them, hence the i + 1.
    for (std::size_t i = 0; i < scores.size(); ++i)
        settings->setIntegerForKey(kLocalBestKey + std::to_string(i + 1), scores[i]);
    settings->flush();
}

void DesktopHost::showLeaderboards() {
    const std::vector<int> scores = localBestScores();
    if (scores.empty()) {
        tell("No best scores yet");
        return;
    }
    std::string line = "Best scores:";
    for (std::size_t i = 0; i < scores.size(); ++i) line += (i ? ", " : " ") + std::to_string(scores[i]);
    tell(line);
}

// Tries the cached value, then the file, then makes a new one. The cache is filled before the
// write is queued, so later calls in this run agree even if the file cannot be written.
std::string DesktopHost::deviceId() {
    if (!deviceId_.empty())
        return deviceId_;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kDeviceIdFile;
    if (files->isFileExist(path)) {
        // The file is written with a trailing newline, which would otherwise make the length 33
        // and fail isHexId.
        std::string stored = files->getStringFromFile(path);
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
        if (isHexId(stored))
            return deviceId_ = stored;
        log("DesktopHost: %s does not hold a device identifier; making a new one", path.c_str());
    }
    deviceId_ = newHexId();
    // Through the save writer: the first start does not wait for the disk.
    FileWriter::getInstance()->write(
        path, deviceId_ + "\n", FileWriter::Mode::Replace, [](const std::string& file, bool written) {
            if (!written)
                log("DesktopHost: could not keep the device identifier in %s; it "
                    "lasts for this run only",
                    file.c_str());
        });
    return deviceId_;
}

JavaResult DesktopHost::callStatic(const JavaCall& call, JavaReturn result) {
    const std::string& m = call.method;
    // The kinds that return a value are settled inside the switch; only Void leaves it for the
    // name checks below.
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
                // A set override wins even when it holds false; the settings are asked only when
                // it is empty.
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
        if (urlOpener_)
            urlOpener_(url);
        return done();
    }
    // The debug line first, as for the logged methods: the call itself, then what it did.
    if (m == "share" && call.args.size() == 1 && std::holds_alternative<int>(call.args[0])) {
        debug("desktop host: %s%s", m.c_str(), call.argsJson().c_str());
        share(std::get<int>(call.args[0]));
        return done();
    }
    if (m == "submitScoreToLeaderBoards" && call.args.size() == 1 &&
        std::holds_alternative<int>(call.args[0])) {
        debug("desktop host: %s%s", m.c_str(), call.argsJson().c_str());
        submitScore(std::get<int>(call.args[0]));
        return done();
    }
    if (m == "showLeaderboards" && call.args.empty()) {
        debug("desktop host: %s%s", m.c_str(), call.argsJson().c_str());
        showLeaderboards();
        return done();
    }
    // Matched by name alone, with any arguments, and reported as done so that JavaCaller does not
    // log them as failed.
    static const char* const kLogged[] = {"startLoadingAd",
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
