#pragma once
// SteppedFrames: frames of exactly 1/60 s run back to back by hand, so that tests and tools get
// repeatable time whichever runtime they drive (headless, phone, browser). Stepping stops at the
// first frame after the game asked to end, as a real run loop would.
namespace vt {

class SteppedFrames {
public:
    static constexpr float SECONDS = 1.0f / 60.0f;

    // Calls runFrame(SECONDS) up to `frames` times, none once the director was asked to end;
    // returns how many ran.
    template <class RunFrame>
    static unsigned run(unsigned frames, RunFrame&& runFrame) {
        unsigned ran = 0;
        while (ran < frames && !endRequested()) {
            runFrame(SECONDS);
            ++ran;
        }
        return ran;
    }

private:
    static bool endRequested();
};

}  // namespace vt
