#include "backends/sdl/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vt {

namespace {
constexpr float kAttackStep = 1.0f / float(MixLimiter::ATTACK_FRAMES);
}

MixLimiter::MixLimiter(int sampleRate, int channels)
    : channels_(channels >= 1 && channels <= 8 ? channels : 2),
      releaseStep_(float(
          1.0 / (RELEASE_SECONDS * (sampleRate >= 8000 && sampleRate <= 384000 ? sampleRate : 44100)))) {}

void MixLimiter::process(std::int16_t* samples, std::size_t sampleCount) {
    if (!samples)
        return;
    std::size_t frames = sampleCount / std::size_t(channels_);
    while (frames > 0) {
        std::size_t n = std::min(frames, SEGMENT_FRAMES);
        processSegment(samples, n);
        samples += n * std::size_t(channels_);
        frames -= n;
    }
}

void MixLimiter::processSegment(std::int16_t* samples, std::size_t frames) {
    const auto ch = std::size_t(channels_);
    bool loud = false;
    for (std::size_t f = 0; f < frames; ++f) {
        int peak = 0;
        for (std::size_t c = 0; c < ch; ++c) peak = std::max(peak, std::abs(int(samples[f * ch + c])));
        limit_[f] = peak > THRESHOLD ? float(THRESHOLD) / float(peak) : 1.0f;
        loud = loud || peak > THRESHOLD;
    }
    // The common case: nothing loud and the gain at rest, so the mix is left as it is.
    if (!loud && gain_ >= 1.0f)
        return;
    // Backwards: each frame's gain may be at most one attack step above the next frame's, so the
    // gain has already come down when a loud frame arrives.
    for (std::size_t f = frames - 1; f-- > 0;) limit_[f] = std::min(limit_[f], limit_[f + 1] + kAttackStep);
    float g = gain_;
    for (std::size_t f = 0; f < frames; ++f) {
        g = std::min(g + releaseStep_, std::min(limit_[f], 1.0f));
        if (g >= 1.0f)
            continue;  // unity: the frame stays bit-for-bit
        for (std::size_t c = 0; c < ch; ++c) {
            float v = float(samples[f * ch + c]) * g;
            samples[f * ch + c] =
                std::int16_t(std::lround(std::clamp(v, -float(THRESHOLD), float(THRESHOLD))));
        }
    }
    gain_ = g;
}

}  // namespace vt
