#pragma once
// MixLimiter: keeps the final interleaved S16 mix below full scale. Samples under the threshold
// (about -1 dBFS) pass bit-for-bit while the gain rests at 1. Above it the gain falls just far
// enough for the loudest frame to sit at the threshold, reaching that value by the frame itself
// (a short ramp inside the block where there is room, at once where there is not), and rises back
// to 1 linearly over the release time. Allocation-free; runs on SDL_mixer's mixing thread.
#include <cstddef>
#include <cstdint>

namespace vt {

class MixLimiter {
public:
    static constexpr std::int16_t THRESHOLD = 29204;     // -1 dBFS of 32767
    static constexpr int ATTACK_FRAMES = 64;             // about 1.5 ms at 44.1 kHz
    static constexpr double RELEASE_SECONDS = 0.1;       // the gain climbs from 0 to 1 in this time
    static constexpr std::size_t SEGMENT_FRAMES = 2048;  // look-ahead span and scratch size

    // A rate or channel count that makes no sense falls back to 44100 Hz stereo.
    MixLimiter(int sampleRate, int channels);

    // Limits `sampleCount` interleaved samples in place.
    void process(std::int16_t* samples, std::size_t sampleCount);

    float gain() const { return gain_; }
    int channels() const { return channels_; }

private:
    void processSegment(std::int16_t* samples, std::size_t frames);

    int channels_;
    float releaseStep_;  // gain added per frame while releasing
    float gain_ = 1.0f;
    float limit_[SEGMENT_FRAMES];  // the highest gain each frame may have
};

}  // namespace vt
