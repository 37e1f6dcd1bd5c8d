#pragma once
// A short line shown over the running scene for a moment (what the desktop did for a share or a
// leaderboard press), drawn with the game's text font. Main thread.
#include <string>

class ScreenNotice {
public:
    // Replaces any line still showing; nothing when no scene runs yet.
    static void show(const std::string& text);

    static constexpr const char* kNodeName = "desktopNotice";
    static constexpr float kSeconds = 2.5f;  // shown, then faded out over half a second
};
