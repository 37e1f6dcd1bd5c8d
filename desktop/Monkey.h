#pragma once
// Monkey: random input for soak runs. Sends touches (down, moves, up, cancel, now and then with
// a second finger), taps on the buttons of the running scene (pause, menu, result screens, rate
// prompt: settled, moving, hidden or dead alike) and life-cycle notifications (background,
// foreground), with a few frames between them, mostly over the tray and the board, and now and
// then a piece dragged to a place where it fits, so games really happen and end. A button tap, a change of
// scene, of the engine's state or of the pause menu starts a burst: quick button taps a few frames apart,
// which land at random moments of the transition just begun. Repeatable for a seed (its own random source).
//
// Two modes. Recorded leaves the hint and palette buttons alone and presses no keys, so a seed
// plays the game it always has (recorded replays depend on it). Everything reaches every control:
// those two buttons too, the game's keys (now and then held with repeats), and quick double taps
// of a button, in bursts as well as in ordinary play.
// Main thread.
#include <cstdint>
#include <functional>
#include <random>

#include "base/Types.h"
#include "event/EventKeyboard.h"

namespace vt {
class HeadlessRuntime;
}

class Monkey {
public:
    // Steps one frame; false ends the run.
    using StepFrame = std::function<bool()>;
    enum class Mode { Recorded, Everything };

    // `runtime` must outlive the monkey.
    Monkey(vt::HeadlessRuntime& runtime, std::uint64_t seed, StepFrame step, Mode mode = Mode::Recorded);

    // Sends `events` events; false when the run ended first.
    bool run(long events);

    long eventsSent() const { return events_; }
    long framesStepped() const { return frames_; }
    long buttonTaps() const { return buttonTaps_; }
    long keysPressed() const { return keys_; }
    // Transitions seen begin (scene, engine state, menu, rate prompt), each followed by a burst.
    long transitionsSeen() const { return transitions_; }

private:
    enum class Kind { Down, Move, Up, Cancel, Background, Foreground, TapButton, PlacePiece, Key, DoubleTap };
    Kind chooseKind();
    Kind chooseAnyKind();
    vt::Vec2 choosePoint();
    // False when the run ended.
    bool send(Kind kind);
    // A tap inside a button of the running scene; `times` taps at one point, 0 or 1 frame apart.
    bool tapButton(int times = 1);
    // Presses and lets go one of the game's keys.
    bool pressKey();
    void sendKey(vt::EventKeyboard::KeyCode key, bool pressed, bool repeat = false, bool shift = false);
    // At the end of a run: what the keyboard lifted goes back.
    void putBackKeyboardHold();
    // Drags a tray piece to a random place where it fits.
    bool placePiece();
    bool stepFrame();
    // What the player sees settle or move: a change starts a burst.
    std::uint64_t screenSignature() const;
    int randomInt(int lo, int hi);

    vt::HeadlessRuntime& runtime_;
    StepFrame step_;
    Mode mode_;
    std::mt19937_64 random_;
    long events_ = 0;
    long frames_ = 0;
    long buttonTaps_ = 0;
    long keys_ = 0;
    long transitions_ = 0;
    int burst_ = 0;  // events left in the current burst
    std::uint64_t signature_ = 0;
    vt::Vec2 finger_;
    bool fingerDown_ = false;
    int fingerId_ = 1;
};
