#pragma once
// WindowPlacement: where the desktop window was (position and size in screen points, and
// whether it was full screen), kept in the settings store from one run to the next. Restoring
// clamps it to the screens of this run: a screen unplugged since, or one smaller now, never
// leaves the window out of sight or larger than the screen.
//
// A value type; the settings store is only touched by load() and save().
#include <vector>

namespace vt {

class WindowPlacement {
public:
    // Screen points; the usable area of a screen (without the desktop's panels).
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The smallest window kept: below it the board is too small to play.
    static constexpr int MIN_WIDTH = 180, MIN_HEIGHT = 320;

    int x = 0, y = 0, width = 0, height = 0;
    bool fullScreen = false;

    // A window size was saved.
    bool isKnown() const { return width > 0 && height > 0; }
    // Moved onto the screen that holds the window's centre (else the one it overlaps most, else
    // the first), shrunk to fit that screen's usable area and moved inside it. An empty list of
    // screens changes nothing.
    WindowPlacement clampedTo(const std::vector<Area>& screens) const;

    // The settings store's "windowX", "windowY", "windowWidth", "windowHeight",
    // "windowFullScreen"; save() flushes the store.
    static WindowPlacement load();
    void save() const;
};

}  // namespace vt
