#pragma once
// Timing: how the game's timers compare with their marks. Timers add each frame's dt in single
// precision and drift from the true sum (about 2e-4 s over 20 s of 60 Hz frames), so a mark that
// falls on a frame boundary (0.3 s is 18 frames) would be passed a frame early or late. Every
// comparison allows this tolerance, well above the drift and well under a tenth of a frame (the
// durations of the game are whole frames or lie at least a tenth of a frame away from one).
class Timing {
public:
    static constexpr float TOLERANCE = 5e-4f;

    // `elapsed` is more than `mark`.
    static constexpr bool isPast(float elapsed, float mark) { return elapsed > mark + TOLERANCE; }
    // A countdown with `remaining` seconds left has run out (0 or less).
    static constexpr bool hasRunOut(float remaining) { return remaining <= TOLERANCE; }
};
