// The limiter on the final mix: quiet mixes pass bit-for-bit, four loud effects summed (and
// clamped, as SDL_mixer sums them) come out below full scale with no sample jump the signal did
// not have, and the gain returns to 1 after the burst.
#include "backends/sdl/MixLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vt {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Stereo frames of a sum of sines, each of `amplitude` (of full scale), clamped to S16 as the
// mixer's sum is; silent before `startFrame`.
std::vector<std::int16_t> sines(std::size_t frames, std::vector<double> hz, double amplitude,
                                std::size_t startFrame = 0) {
    std::vector<std::int16_t> out(frames * 2, 0);
    for (std::size_t f = startFrame; f < frames; ++f) {
        double v = 0;
        for (std::size_t k = 0; k < hz.size(); ++k)
            v += amplitude * std::sin(2 * kPi * hz[k] * double(f) / kRate + double(k));
        auto s = std::int16_t(std::lround(std::clamp(v * 32767, -32768.0, 32767.0)));
        out[2 * f] = s;
        out[2 * f + 1] = std::int16_t(-s / 2);
    }
    return out;
}

// Feeds `buffer` through in device-sized blocks.
void run(MixLimiter& limiter, std::vector<std::int16_t>& buffer, std::size_t blockFrames) {
    for (std::size_t at = 0; at < buffer.size(); at += blockFrames * 2)
        limiter.process(buffer.data() + at, std::min(blockFrames * 2, buffer.size() - at));
}

int peakOf(const std::vector<std::int16_t>& b) {
    int peak = 0;
    for (auto s : b) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// The largest change between neighbouring samples of one channel.
int largestStep(const std::vector<std::int16_t>& b) {
    int step = 0;
    for (std::size_t i = 2; i < b.size(); ++i) step = std::max(step, std::abs(int(b[i]) - int(b[i - 2])));
    return step;
}

TEST(MixLimiter, QuietMixesPassBitForBit) {
    struct Case {
        const char* name;
        std::vector<double> hz;
        double amplitude;
    } cases[] = {
        {"one effect at its level", {440}, 0.58},
        {"two effects just under the threshold", {440, 660}, 0.44},
        {"silence", {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = sines(kRate / 2, c.hz, c.amplitude);
        ASSERT_LE(peakOf(in), MixLimiter::THRESHOLD);
        for (std::size_t block : {1024u, 300u, 4096u}) {
            MixLimiter limiter(kRate, 2);
            auto out = in;
            run(limiter, out, block);
            EXPECT_EQ(out, in) << "block " << block;
            EXPECT_EQ(limiter.gain(), 1.0f);
        }
    }
}

TEST(MixLimiter, FourLoudEffectsStayBelowFullScaleWithoutClicks) {
    struct Case {
        const char* name;
        std::size_t startFrame;  // where in the device blocks the burst begins
        std::size_t block;
    } cases[] = {
        {"burst mid-block", 1024 * 3 + 500, 1024},
        {"burst late in a block", 1024 * 2 + 1000, 1024},
        {"small blocks", 4000, 256},
        {"blocks longer than the look-ahead", 5000, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A quiet bed, then four 0.65 effects together: their sum hits the S16 clamp.
        auto in = sines(kRate / 2, {330}, 0.2);
        auto burst = sines(kRate / 2, {440, 554, 659, 880}, 0.65, c.startFrame);
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = std::int16_t(std::clamp(int(in[i]) + int(burst[i]), -32768, 32767));
        ASSERT_GE(peakOf(in), 32767);
        MixLimiter limiter(kRate, 2);
        auto out = in;
        run(limiter, out, c.block);
        EXPECT_LE(peakOf(out), MixLimiter::THRESHOLD);
        EXPECT_LT(limiter.gain(), 1.0f);
        // Frames before the attack ramp are untouched.
        std::size_t ramp = std::size_t(MixLimiter::ATTACK_FRAMES) * 2;
        std::size_t beforeRamp = c.startFrame * 2 > ramp ? c.startFrame * 2 - ramp : 0;
        if (c.startFrame % c.block >= std::size_t(MixLimiter::ATTACK_FRAMES)) {
            EXPECT_TRUE(std::equal(in.begin(), in.begin() + long(beforeRamp), out.begin()));
        }
        // The gain moves by at most 1/64 of full scale a frame, on top of the signal's own steps.
        EXPECT_LE(largestStep(out), largestStep(in) + 32767 / MixLimiter::ATTACK_FRAMES + 1);
    }
}

TEST(MixLimiter, GainRecoversSmoothlyAfterTheBurst) {
    MixLimiter limiter(kRate, 2);
    auto burst = sines(4096, {440, 554, 659, 880}, 0.65);
    run(limiter, burst, 1024);
    const float low = limiter.gain();
    ASSERT_LT(low, 0.95f);  // the clamped sum peaks at full scale, so about -1 dB
    // Quiet afterwards: the gain climbs back without jumps, reaches 1 within the release time,
    // and from then on the quiet signal is untouched again.
    auto quiet = sines(std::size_t(kRate * MixLimiter::RELEASE_SECONDS) + 2048, {330}, 0.5);
    auto out = quiet;
    float previous = low;
    for (std::size_t at = 0; at < out.size(); at += 2 * 512) {
        limiter.process(out.data() + at, std::min<std::size_t>(1024, out.size() - at));
        EXPECT_GE(limiter.gain(), previous);
        EXPECT_LE(limiter.gain() - previous, 512.0f / (kRate * float(MixLimiter::RELEASE_SECONDS)) + 1e-4f);
        previous = limiter.gain();
    }
    EXPECT_EQ(limiter.gain(), 1.0f);
    const std::size_t tail = 2 * 1024;
    EXPECT_TRUE(std::equal(quiet.end() - long(tail), quiet.end(), out.end() - long(tail)));
    EXPECT_NE(out, quiet) << "the release starts below unity";
}

TEST(MixLimiter, NonsenseDeviceFiguresFallBackToStereo) {
    MixLimiter limiter(0, 0);
    EXPECT_EQ(limiter.channels(), 2);
    limiter.process(nullptr, 100);  // no crash
    std::int16_t odd[3] = {32767, 32767, 32767};
    limiter.process(odd, 3);  // the half frame is left alone
    EXPECT_LE(odd[0], MixLimiter::THRESHOLD);
    EXPECT_EQ(odd[2], 32767);
}

}  // namespace
}  // namespace vt
