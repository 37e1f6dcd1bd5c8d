#pragma once
// WebHost: the answers to the game's host calls in a browser. Sharing uses the Web Share API
// where the browser has it, else puts the score text on the clipboard, else logs it; "openURL"
// (the rate button) opens the address in a new tab. Everything else is answered as on the
// desktop (DesktopHost): version, device identifier, first launch, this installation's best
// scores for the leaderboards, ads logged. No call fails the game.
//
// Links the JavaScript library WebHost.js. Main thread.
#include <functional>
#include <string>

#include "java/JavaHost.h"

namespace vt {

class WebHost : public JavaHost {
public:
    static WebHost& getInstance();

    // Answers the game's calls from now on, and opens DesktopHost's addresses in new tabs.
    void install();
    JavaResult callStatic(const JavaCall& call, JavaReturn result) override;

    // Main thread. Shows a short line to the player (also given to DesktopHost). Unset: logged only.
    void setNotice(std::function<void(const std::string&)> notice);

private:
    WebHost() = default;
    void share(int score);
    static void shareEnded(int outcome);
    static bool openInNewTab(const std::string& url);
    void tell(const std::string& line);

    std::function<void(const std::string&)> notice_;
    std::string sharing_;  // the text of a share under way, for the log
};

}  // namespace vt
