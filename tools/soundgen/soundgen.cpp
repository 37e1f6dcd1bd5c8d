// soundgen: synthesises the game's sound effects and its background music as 16-bit WAV files,
// normalised to one loudness, and normalises other WAV files (the spoken voices) the same way.
//   soundgen synth OUT_DIR [CHIME_DIR]  every synthesised sound, as OUT_DIR/<name>.wav, and the
//                                      chimes under the praise voices as CHIME_DIR/praise<2-4>.wav
//   soundgen normalise IN.wav OUT.wav
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
using Track = std::vector<float>;

// ---- files

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::uint32_t bytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(kRate);
    u32(kRate * channels * 2);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (float s : interleaved) {
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        std::fwrite(&v, 2, 1, f);
    }
    bool ok = std::fclose(f) == 0;
    if (!ok)
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
    return ok;
}

// Reads a 16-bit PCM WAV (any channel count, folded to mono) at any rate; returns false if not one.
bool readWav(const std::string& path, Track& out, int& rate) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> d;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0;
    for (size_t p = 12; p + 8 <= d.size();) {
        std::uint32_t len;
        std::memcpy(&len, d.data() + p + 4, 4);
        const unsigned char* body = d.data() + p + 8;
        if (std::memcmp(d.data() + p, "fmt ", 4) == 0 && len >= 16) {
            std::uint16_t ch, bps;
            std::uint32_t r;
            std::memcpy(&ch, body + 2, 2);
            std::memcpy(&r, body + 4, 4);
            std::memcpy(&bps, body + 14, 2);
            channels = ch;
            rate = static_cast<int>(r);
            bits = bps;
        } else if (std::memcmp(d.data() + p, "data", 4) == 0 && channels > 0 && bits == 16) {
            size_t avail = std::min<size_t>(len, d.size() - (p + 8));
            size_t frames = avail / (2 * channels);
            out.assign(frames, 0.0f);
            for (size_t i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c) {
                    std::int16_t v;
                    std::memcpy(&v, body + (i * channels + c) * 2, 2);
                    out[i] += v / 32768.0f / channels;
                }
            return true;
        }
        p += 8 + len + (len & 1);
    }
    return false;
}

// ---- loudness: the loudest 50 ms window reaches one level, unless that would take the peak
// above kPeakCeiling: short, bright sounds (a click) then stay quieter rather than clip. The
// ceiling leaves room for the MP3 encoder's overshoot and for two effects sounding at once.

constexpr float kPeakCeiling = 0.6f;  // about -4.4 dBFS

void normalise(std::vector<float>& x, int channels, float targetRms) {
    const size_t win = kRate / 20 * channels;
    double best = 0, sum = 0;
    float peak = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sum += double(x[i]) * x[i];
        if (i >= win)
            sum -= double(x[i - win]) * x[i - win];
        best = std::max(best, sum);
        peak = std::max(peak, std::fabs(x[i]));
    }
    float rms = static_cast<float>(std::sqrt(best / std::min(win, std::max<size_t>(1, x.size()))));
    if (rms <= 1e-6f)
        return;
    float g = std::min(targetRms / rms, kPeakCeiling / peak);
    for (float& s : x) s *= g;
}

constexpr float kEffectLevel = 0.22f;  // about -13 dBFS in the loudest 50 ms
constexpr float kMusicLevel = 0.16f;   // music sits below the effects

// ---- building blocks

double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Track silence(double seconds) {
    return Track(static_cast<size_t>(seconds * kRate), 0.0f);
}

float env(double t, double attack, double decay) {
    if (t < 0)
        return 0;
    if (t < attack)
        return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

// Adds a tone whose frequency glides from f0 to f1 with an exponential curve.
void addTone(Track& out, double start, double len, double f0, double f1, float amp, double attack,
             double decay, const std::function<double(double)>& wave) {
    double phase = 0;
    size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        double t = double(i) / kRate, u = t / len;
        double f = f0 * std::pow(f1 / f0, u);
        phase += f / kRate;
        float fade = static_cast<float>(std::min(1.0, (len - t) * 200.0));  // no click at the cut
        out[s0 + i] += amp * env(t, attack, decay) * fade * static_cast<float>(wave(phase));
    }
}

double sine(double p) {
    return std::sin(2 * kPi * p);
}
double soft(double p) {  // a few odd harmonics: a mellow square
    return std::sin(2 * kPi * p) + std::sin(6 * kPi * p) / 5 + std::sin(10 * kPi * p) / 12;
}
double bellWave(double p) {
    return std::sin(2 * kPi * p + 1.6 * std::sin(2 * kPi * p * 3.5));
}

void addBell(Track& out, double start, int midi, float amp, double decay = 0.5) {
    double f = noteHz(midi);
    addTone(out, start, decay * 5, f, f, amp, 0.003, decay, bellWave);
    addTone(out, start, decay * 3, f * 2, f * 2, amp * 0.3f, 0.002, decay * 0.5, sine);
}

void addPluck(Track& out, double start, int midi, float amp, double decay = 0.25) {
    double f = noteHz(midi);
    addTone(out, start, decay * 6, f, f, amp, 0.004, decay, soft);
}

// Filtered noise burst (one-pole low-pass), for whooshes and thuds.
void addNoise(Track& out, double start, double len, float amp, double cutoff0, double cutoff1, double attack,
              double decay, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
    float lp = 0, lp2 = 0;
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        double t = double(i) / kRate;
        double fc = cutoff0 * std::pow(cutoff1 / cutoff0, t / len);
        float k = static_cast<float>(1 - std::exp(-2 * kPi * fc / kRate));
        lp += k * (u(rng) - lp);
        lp2 += k * (lp - lp2);
        float fade = static_cast<float>(std::min(1.0, (len - t) * 200.0));
        out[s0 + i] += amp * env(t, attack, decay) * fade * lp2 * 3.0f;
    }
}

// A small room: parallel combs into series all-passes. `wet` mixes it in.
void reverb(Track& x, float wet, float room = 0.78f) {
    const int combs[] = {1557, 1617, 1491, 1422, 1277, 1356};
    const int alls[] = {556, 441, 341};
    Track out(x.size(), 0.0f);
    for (int len : combs) {
        std::vector<float> buf(len, 0.0f);
        float damp = 0;
        for (size_t i = 0, p = 0; i < x.size(); ++i, p = (p + 1) % len) {
            float y = buf[p];
            damp = y * 0.7f + damp * 0.3f;
            buf[p] = x[i] + damp * room;
            out[i] += y / 6;
        }
    }
    for (int len : alls) {
        std::vector<float> buf(len, 0.0f);
        for (size_t i = 0, p = 0; i < out.size(); ++i, p = (p + 1) % len) {
            float b = buf[p];
            float y = -out[i] + b;
            buf[p] = out[i] + b * 0.5f;
            out[i] = y;
        }
    }
    for (size_t i = 0; i < x.size(); ++i) x[i] = x[i] * (1 - wet * 0.5f) + out[i] * wet;
}

void trimTail(Track& x, double seconds) {
    size_t n = static_cast<size_t>(seconds * kRate);
    if (x.size() > n)
        x.resize(n);
    size_t fade = std::min<size_t>(x.size(), kRate / 50);
    for (size_t i = 0; i < fade; ++i) x[x.size() - 1 - i] *= float(i) / fade;
}

// ---- the effects

Track blockUp() {
    Track t = silence(0.25);
    addTone(t, 0, 0.16, 420, 880, 0.6f, 0.004, 0.06, sine);
    addNoise(t, 0, 0.08, 0.2f, 3000, 6000, 0.002, 0.03, 1);
    return t;
}

Track blockDown() {
    Track t = silence(0.3);
    addTone(t, 0, 0.2, 240, 150, 0.9f, 0.002, 0.05, sine);
    addTone(t, 0, 0.08, 900, 600, 0.25f, 0.001, 0.015, sine);
    addNoise(t, 0, 0.06, 0.5f, 1800, 500, 0.001, 0.02, 2);
    reverb(t, 0.15f);
    return t;
}

Track blockBack() {
    Track t = silence(0.3);
    addTone(t, 0, 0.2, 760, 380, 0.5f, 0.004, 0.07, soft);
    addNoise(t, 0, 0.15, 0.15f, 4000, 800, 0.01, 0.05, 3);
    return t;
}

Track blockAppear() {
    Track t = silence(0.6);
    int notes[] = {84, 88, 91};
    for (int i = 0; i < 3; ++i) addPluck(t, i * 0.05, notes[i], 0.35f, 0.08);
    reverb(t, 0.3f);
    return t;
}

// Clears: a bright chord that climbs with the combo, one pentatonic step a level.
Track removeSound(int combo) {
    Track t = silence(1.0);
    const int roots[] = {72, 74, 76, 79, 81, 84};
    int r = roots[combo - 1];
    addBell(t, 0.0, r, 0.45f, 0.22);
    addBell(t, 0.06, r + 4, 0.35f, 0.22);
    addBell(t, 0.12, r + 7, 0.32f, 0.3);
    if (combo >= 3)
        addBell(t, 0.18, r + 12, 0.25f, 0.3);
    addNoise(t, 0, 0.25, 0.12f, 6000, 9000, 0.003, 0.06, 10 + combo);
    reverb(t, 0.35f);
    trimTail(t, 0.9);
    return t;
}

Track bufferStart() {
    Track t = silence(1.1);
    addTone(t, 0, 0.9, 180, 720, 0.4f, 0.3, 2.0, soft);
    addTone(t, 0, 0.9, 270, 1080, 0.25f, 0.3, 2.0, sine);
    addNoise(t, 0, 0.9, 0.2f, 500, 8000, 0.5, 0.3, 20);
    addBell(t, 0.75, 84, 0.35f, 0.2);
    addBell(t, 0.8, 91, 0.3f, 0.2);
    reverb(t, 0.3f);
    trimTail(t, 1.1);
    return t;
}

// A loop of exactly 2 s: every frequency and modulation completes whole cycles, so the end meets
// the start without a step.
Track bufferMiddle() {
    const double len = 2.0;
    Track t = silence(len);
    const double freqs[] = {220, 330, 440, 554};  // whole cycles in 2 s at 44.1 kHz: f * 2 is an integer
    for (size_t i = 0; i < t.size(); ++i) {
        double s = double(i) / kRate;
        // 8 pulses a loop, each falling to silence, so the loop point sits in a trough: a player
        // that leaves a short gap between turns makes no click.
        double pulse = 0.5 - 0.5 * std::cos(2 * kPi * 4.0 * s);
        double shimmer = 0.5 + 0.5 * std::sin(2 * kPi * 0.5 * s);
        double v = 0;
        for (int k = 0; k < 4; ++k)
            v += std::sin(2 * kPi * freqs[k] * s + k) * (k == 3 ? 0.3 * shimmer : 0.5);
        v += 0.15 * std::sin(2 * kPi * 1320.0 * s) * shimmer;
        t[i] = static_cast<float>(0.25 * pulse * v);
    }
    return t;
}

Track bufferEnd() {
    Track t = silence(0.9);
    addTone(t, 0, 0.7, 720, 160, 0.45f, 0.01, 0.4, soft);
    addNoise(t, 0, 0.6, 0.18f, 6000, 400, 0.01, 0.25, 21);
    reverb(t, 0.3f);
    trimTail(t, 0.9);
    return t;
}

Track gameOver() {
    Track t = silence(2.0);
    int notes[] = {67, 64, 60, 55};
    for (int i = 0; i < 4; ++i) addPluck(t, i * 0.22, notes[i], 0.4f, i == 3 ? 0.6 : 0.25);
    addTone(t, 0.66, 1.2, noteHz(48), noteHz(48), 0.3f, 0.05, 0.5, sine);
    reverb(t, 0.4f);
    trimTail(t, 2.0);
    return t;
}

Track gameStart() {
    Track t = silence(1.3);
    int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) addPluck(t, i * 0.09, notes[i], 0.38f, i == 3 ? 0.4 : 0.15);
    addBell(t, 0.27, 88, 0.2f, 0.35);
    reverb(t, 0.35f);
    trimTail(t, 1.3);
    return t;
}

Track loading() {
    Track t = silence(1.2);
    addNoise(t, 0, 0.7, 0.25f, 400, 5000, 0.35, 0.2, 30);
    addBell(t, 0.45, 79, 0.35f, 0.3);
    addBell(t, 0.55, 84, 0.3f, 0.35);
    reverb(t, 0.4f);
    trimTail(t, 1.2);
    return t;
}

Track replay() {
    Track t = silence(0.6);
    addNoise(t, 0, 0.25, 0.3f, 800, 7000, 0.08, 0.1, 40);
    addTone(t, 0.12, 0.25, 520, 1040, 0.35f, 0.005, 0.08, sine);
    addPluck(t, 0.2, 84, 0.3f, 0.12);
    reverb(t, 0.25f);
    trimTail(t, 0.6);
    return t;
}

Track button() {
    Track t = silence(0.12);
    addTone(t, 0, 0.06, 1500, 1100, 0.5f, 0.001, 0.012, sine);
    addNoise(t, 0, 0.02, 0.2f, 5000, 3000, 0.0005, 0.006, 50);
    return t;
}

Track finishLayer() {
    Track t = silence(1.4);
    addNoise(t, 0, 0.35, 0.3f, 600, 4000, 0.15, 0.1, 60);
    addTone(t, 0.25, 0.4, 160, 90, 0.6f, 0.003, 0.1, sine);
    for (int n : {60, 64, 67}) addPluck(t, 0.3, n, 0.22f, 0.5);
    reverb(t, 0.4f);
    trimTail(t, 1.4);
    return t;
}

Track best() {
    Track t = silence(2.4);
    int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) addPluck(t, i * 0.12, notes[i], 0.35f, 0.18);
    for (int n : {72, 76, 79, 84, 88}) addPluck(t, 0.5, n, 0.2f, 0.8);
    for (int i = 0; i < 6; ++i) addBell(t, 0.55 + i * 0.08, 91 + (i % 3) * 5, 0.12f, 0.2);
    reverb(t, 0.45f);
    trimTail(t, 2.4);
    return t;
}

Track score() {
    Track t = silence(0.35);
    addBell(t, 0, 88, 0.4f, 0.08);
    addBell(t, 0.05, 95, 0.3f, 0.1);
    reverb(t, 0.2f);
    trimTail(t, 0.35);
    return t;
}

// A bright run under a praise voice; more notes for higher praise (level 2 to 4).
Track praiseChime(int level) {
    Track t = silence(1.6);
    const int runs[3][5] = {{79, 84, 0, 0, 0}, {76, 81, 84, 88, 0}, {72, 76, 79, 84, 91}};
    const int* run = runs[level - 2];
    for (int i = 0; i < 5 && run[i] != 0; ++i) addBell(t, 0.04 + i * 0.07, run[i], 0.3f, 0.25);
    addNoise(t, 0, 0.5, 0.08f, 5000, 12000, 0.05, 0.2, 70 + level);
    reverb(t, 0.4f);
    trimTail(t, 1.6);
    return t;
}

// ---- the music: a calm loop in C major, four chords of two bars, played three times with the
// arpeggio and a bell melody joining in; the tails wrap round so the loop is seamless.

struct Music {
    size_t length;
    Track left, right;
    explicit Music(size_t n) : length(n), left(n, 0.0f), right(n, 0.0f) {}
    void add(size_t i, float l, float r) {
        left[i % length] += l;
        right[i % length] += r;
    }
};

void musicNote(Music& m, double start, double len, int midi, float amp, double attack, double release,
               const std::function<double(double)>& wave, float pan, double detuneCents = 0) {
    double f = noteHz(midi) * std::pow(2.0, detuneCents / 1200.0);
    size_t s0 = static_cast<size_t>(start * kRate);
    size_t n = static_cast<size_t>((len + release * 5) * kRate);
    double phase = 0;
    float pl = std::sqrt(0.5f * (1 - pan)), pr = std::sqrt(0.5f * (1 + pan));
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        float e;
        if (t < attack)
            e = static_cast<float>(t / attack);
        else if (t < len)
            e = 1.0f;
        else
            e = static_cast<float>(std::exp(-(t - len) / release));
        phase += f / kRate;
        float v = amp * e * static_cast<float>(wave(phase));
        m.add(s0 + i, v * pl, v * pr);
    }
}

Music music() {
    const double bpm = 84, beat = 60.0 / bpm, bar = 4 * beat;
    const int cycles = 3, barsPerCycle = 8;
    const double total = cycles * barsPerCycle * bar;  // about 68.6 s
    Music m(static_cast<size_t>(std::lround(total * kRate)));
    // Chords (MIDI): Cmaj7, Am7, Fmaj7, G6sus.
    const int chords[4][4] = {{48, 55, 64, 71}, {45, 52, 60, 67}, {41, 53, 57, 64}, {43, 50, 59, 64}};
    const int roots[4] = {36, 33, 29, 31};
    const double padWave = 0;
    (void)padWave;
    auto pad = [](double p) {
        return std::sin(2 * kPi * p) * 0.7 + std::sin(4 * kPi * p) * 0.2 + std::sin(6 * kPi * p) * 0.08;
    };
    const int melody[] = {76, 79, 81, 79, 76, 74, 72, 74, 76, 72, 69, 72, 74, 71, 67, 71};
    for (int cyc = 0; cyc < cycles; ++cyc)
        for (int c = 0; c < 4; ++c) {
            double t0 = (cyc * barsPerCycle + c * 2) * bar;
            // Pad: the chord held for two bars, two slightly detuned voices spread left and right.
            for (int k = 0; k < 4; ++k) {
                musicNote(m, t0, 2 * bar, chords[c][k] + 12, 0.05f, 0.8, 0.9, pad, -0.4f, -6);
                musicNote(m, t0, 2 * bar, chords[c][k] + 12, 0.05f, 0.8, 0.9, pad, 0.4f, 6);
            }
            // Bass: root on beats 1 and 3.
            for (int b = 0; b < 8; b += 2)
                musicNote(m, t0 + b * beat, beat * 1.6, roots[c] + 12, 0.16f, 0.02, 0.25, sine, 0.0f);
            // Arpeggio in eighths from the second time round, gently panned.
            if (cyc >= 1 || c >= 2) {
                const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
                for (int e = 0; e < 16; ++e) {
                    int note = chords[c][order[e % 8]] + 24;
                    float amp = (e % 2 == 0) ? 0.07f : 0.05f;
                    musicNote(m, t0 + e * beat / 2, beat * 0.25, note, amp, 0.005, 0.18, soft,
                              (e % 4 < 2) ? -0.5f : 0.5f);
                }
            }
            // A slow bell melody on the third time round.
            if (cyc == 2)
                for (int q = 0; q < 4; ++q) {
                    int note = melody[c * 4 + q] + 12;
                    musicNote(m, t0 + q * 2 * beat, beat * 0.4, note, 0.06f, 0.003, 0.6, bellWave, 0.2f);
                }
        }
    // The phrase breathes out at the loop point: a soft dip in level there, so a player that
    // leaves a short gap between turns is hardly heard.
    const double dip = 1.2;
    for (size_t i = 0; i < m.length; ++i) {
        double t = double(i) / kRate;
        double d = std::min(t, total - t);
        if (d < dip) {
            float g = static_cast<float>(1.0 - 0.65 * (0.5 + 0.5 * std::cos(kPi * d / dip)));
            m.left[i] *= g;
            m.right[i] *= g;
        }
    }
    // Reverb over two turns of the loop, keeping the second, so its tail wraps round too.
    for (Track* ch : {&m.left, &m.right}) {
        Track two(ch->size() * 2);
        std::copy(ch->begin(), ch->end(), two.begin());
        std::copy(ch->begin(), ch->end(), two.begin() + ch->size());
        reverb(two, 0.45f, 0.84f);
        std::copy(two.begin() + ch->size(), two.end(), ch->begin());
    }
    return m;
}

bool saveMono(const std::string& dir, const std::string& name, Track t) {
    normalise(t, 1, kEffectLevel);
    return writeWav(dir + "/" + name + ".wav", t, 1);
}

int synth(const std::string& dir, const std::string& chimeDir) {
    bool ok = saveMono(dir, "block_up", blockUp()) && saveMono(dir, "block_down", blockDown()) &&
              saveMono(dir, "block_back", blockBack()) && saveMono(dir, "block_appear", blockAppear());
    for (int c = 1; c <= 6; ++c) ok = ok && saveMono(dir, "remove" + std::to_string(c), removeSound(c));
    ok = ok && saveMono(dir, "buffer_start", bufferStart()) &&
         saveMono(dir, "buffer_middle", bufferMiddle()) && saveMono(dir, "buffer_end", bufferEnd()) &&
         saveMono(dir, "gameOver", gameOver()) && saveMono(dir, "gameStart", gameStart()) &&
         saveMono(dir, "loading", loading()) && saveMono(dir, "replay", replay()) &&
         saveMono(dir, "button", button()) && saveMono(dir, "finishLayer", finishLayer()) &&
         saveMono(dir, "best", best()) && saveMono(dir, "score", score());
    Music m = music();
    std::vector<float> st(m.length * 2);
    for (size_t i = 0; i < m.length; ++i) {
        st[2 * i] = m.left[i];
        st[2 * i + 1] = m.right[i];
    }
    // The music is judged by its average level, not its loudest moment.
    double sum = 0;
    for (float s : st) sum += double(s) * s;
    float rms = static_cast<float>(std::sqrt(sum / st.size()));
    for (float& s : st) s *= kMusicLevel / std::max(rms, 1e-6f) * 0.6f;
    ok = ok && writeWav(dir + "/background.wav", st, 2);
    for (int level = 2; level <= 4 && !chimeDir.empty(); ++level) {
        Track c = praiseChime(level);
        normalise(c, 1, kEffectLevel * 0.5f);  // under the voice
        ok = ok && writeWav(chimeDir + "/praise" + std::to_string(level) + ".wav", c, 1);
    }
    return ok ? 0 : 1;
}

int normaliseFile(const std::string& in, const std::string& out) {
    Track t;
    int rate = 0;
    if (!readWav(in, t, rate) || rate != kRate) {
        std::fprintf(stderr, "soundgen: %s is not a 16-bit WAV at %d Hz\n", in.c_str(), kRate);
        return 1;
    }
    normalise(t, 1, kEffectLevel);
    return writeWav(out, t, 1) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "synth")
        return synth(argv[2], argc == 4 ? argv[3] : "");
    if (argc == 4 && std::string(argv[1]) == "normalise")
        return normaliseFile(argv[2], argv[3]);
    std::fprintf(stderr, "usage: soundgen synth OUT_DIR [CHIME_DIR] | soundgen normalise IN.wav OUT.wav\n");
    return 2;
}
