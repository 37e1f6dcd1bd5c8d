/*
 * Carries a window's position, size and full-screen flag from one run to the next through the
 * settings store. load() takes the stored numbers as they are, so clampedTo() has to fit them to
 * the present screens before a window is made from them.
 */
#include "backends/sdl/WindowPlacement.h"

#include <algorithm>

#include "storage/UserDefault.h"

namespace vt {

namespace {

// Both spans are tested before multiplying, since two negative gaps would give a positive area.
long long overlap(const WindowPlacement& w, const WindowPlacement::Area& a) {
    long long across = std::min(w.x + w.width, a.x + a.width) - std::max(w.x, a.x);
    long long down = std::min(w.y + w.height, a.y + a.height) - std::max(w.y, a.y);
    return across > 0 && down > 0 ? across * down : 0;
}

// Right and bottom edges are excluded, so a point on the seam of two adjoining screens belongs to
// one.
bool holds(const WindowPlacement::Area& a, long long x, long long y) {
    return x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
}

}  // namespace

WindowPlacement WindowPlacement::clampedTo(const std::vector<Area>& screens) const {
    if (screens.empty() || !isKnown())
        return *this;
    // The screen the window belongs to.
    const Area* home = &screens.front();
    // The screen holding the window's centre wins at once; failing that, the one with the largest
    // overlap, and with no overlap the first in the list.
    long long centreX = x + (long long)width / 2, centreY = y + (long long)height / 2, best = 0;
    for (const Area& a : screens) {
        if (holds(a, centreX, centreY)) {
            home = &a;
            break;
        }
        if (long long o = overlap(*this, a); o > best) {
            best = o;
            home = &a;
        }
    }
    WindowPlacement placed = *this;
    // Taking the smaller of minimum and screen keeps the lower bound within the upper on a tiny
    // screen. Size comes before position, whose limit depends on it: x 1800 and width 600 on a
    // screen spanning 0 to 1920 gives x 1320.
    placed.width = std::clamp(width, std::min(MIN_WIDTH, home->width), std::max(1, home->width));
    placed.height = std::clamp(height, std::min(MIN_HEIGHT, home->height), std::max(1, home->height));
    placed.x = std::clamp(x, home->x, home->x + home->width - placed.width);
    placed.y = std::clamp(y, home->y, home->y + home->height - placed.height);
    return placed;
}

WindowPlacement WindowPlacement::load() {
    UserDefault* settings = UserDefault::getInstance();
    WindowPlacement p;
    p.x = settings->getIntegerForKey("windowX");
    p.y = settings->getIntegerForKey("windowY");
    p.width = settings->getIntegerForKey("windowWidth");
    p.height = settings->getIntegerForKey("windowHeight");
    p.fullScreen = settings->getIntegerForKey("windowFullScreen") != 0;
    return p;
}

void WindowPlacement::save() const {
    UserDefault* settings = UserDefault::getInstance();
    auto held = settings->lock();
    // load() reads these same keys, so a renamed key must change in both.
    settings->setIntegerForKey("windowX", x);
    settings->setIntegerForKey("windowY", y);
    settings->setIntegerForKey("windowWidth", width);
    settings->setIntegerForKey("windowHeight", height);
    settings->setIntegerForKey("windowFullScreen", fullScreen ? 1 : 0);
    settings->flush();
}

}  // namespace vt
