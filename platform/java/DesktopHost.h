#pragma once
// The Java host's answers for the desktop build, which has no Java VM: the same method names,
// answered in C++. Version from the build, a device identifier made once and kept in the
// writable directory, first launch when the settings store had no file yet, a rate text; ads are
// logged; "openURL" hands the address to the opener the desktop executable sets. Sharing puts a short score
// text on the clipboard, leaderboards show this installation's best scores (kept in the settings), each with
// a line on screen through the handlers the desktop executable sets. Methods it does not know are "missing",
// exactly as on a Java host that lacks them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "java/JavaHost.h"

namespace vt {

class DesktopHost : public JavaHost {
public:
    static DesktopHost& getInstance();

    JavaResult callStatic(const JavaCall& call, JavaReturn result) override;

    // Forces the first-launch answer (the desktop's --first-launch); nullopt: ask the settings.
    void setFirstLaunchOverride(std::optional<bool> firstLaunch) { firstLaunch_ = firstLaunch; }

    // The identifier of this installation: read from "device_id" in the writable directory,
    // or made (32 hex digits from the system's random source) and written there.
    std::string deviceId();
    // Forgets the cached identifier and the handlers (tests that change the writable directory).
    void reset();

    // Main thread. Puts text on the system clipboard; true when it took it. Unset: no clipboard.
    void setClipboard(std::function<bool(const std::string&)> clipboard) {
        clipboard_ = std::move(clipboard);
    }
    // Main thread. Shows a short line to the player for a moment. Unset: the line is only logged.
    void setNotice(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }
    bool hasNotice() const { return static_cast<bool>(notice_); }
    // Main thread. Opens a web address for the player (the desktop's browser); false when it could
    // not. Unset: "openURL" is only logged.
    void setUrlOpener(std::function<bool(const std::string&)> opener) { urlOpener_ = std::move(opener); }
    // The project's page, named in the shared text.
    void setProjectPage(std::string url) { projectPage_ = std::move(url); }

    // The best scores submitted on this installation, highest first (at most kLocalBestCount).
    std::vector<int> localBestScores();
    // The text that share puts on the clipboard.
    std::string shareText(int score) const;

    static constexpr const char* kDeviceIdFile = "device_id";
    static constexpr const char* kRateText = "If you like the game, a few stars in the store help us a lot!";
    static constexpr int kLocalBestCount = 5;
    static constexpr const char* kLocalBestKey = "localBest";  // localBest1 ... localBest5

private:
    DesktopHost() = default;
    void share(int score);
    void submitScore(int score);
    void showLeaderboards();
    void tell(const std::string& line);

    std::optional<bool> firstLaunch_;
    std::function<bool(const std::string&)> urlOpener_;
    std::string deviceId_;
    std::function<bool(const std::string&)> clipboard_;
    std::function<void(const std::string&)> notice_;
    std::string projectPage_;
};

}  // namespace vt
