/*
 * Plays one music track and a pool of effects through the SDL2_mixer function table. open() starts
 * SDL audio, then the mixer and its device, then hooks a limiter onto the final mix. File names
 * are resolved to full paths, which key the caches of decoded effects, music and resampled copies;
 * these last until the destructor, which stops playback before freeing them. Each started effect
 * gets an id, stored against its channel, and later queries and stops search for the channel by
 * that id.
 */
#include "backends/sdl/SdlAudioEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "audio/RecordingAudioEngine.h"
#include "backends/sdl/MixLimiter.h"
#include "backends/sdl/MixerLibrary.h"
#include "base/Log.h"
#include "resource/FileUtils.h"

namespace vt {

namespace {

// The mixer's functions; reached only once open() has loaded them.
const MixerLibrary& mix() {
    return *MixerLibrary::get();
}

// Stereo position as a gentle balance: the far side drops to half at the extremes, never to
// silence, so a sound panned hard to one side is still heard on headphones.
void setPan(int channel, float pan) {
    // std::clamp lets NaN through, and converting NaN to Uint8 is undefined, so a non-finite pan
    // becomes centre first.
    float p = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    // A pan of 0.5 gives left 191 and right 255; a pan of -1 gives left 255 and right 127.
    auto left = Uint8(255 * (p > 0 ? 1 - 0.5f * p : 1));
    auto right = Uint8(255 * (p < 0 ? 1 + 0.5f * p : 1));
    mix().SetPanning(channel, left, right);
}

// Pitch in hundredths, within what still sounds like the same effect.
int pitchStep(float pitch) {
    float p = std::isfinite(pitch) ? pitch : 1.0f;
    // The whole number is both the cache key and the playback rate: 1.234 becomes 123, and 3.0 is
    // clamped to 200.
    return int(std::lround(std::clamp(p, 0.5f, 2.0f) * 100));
}

// Linear interpolation of interleaved 16-bit frames, `step` source frames per output frame.
std::vector<std::uint8_t> resample(const Mix_Chunk& source, int channels, double step) {
    const auto* in = reinterpret_cast<const Sint16*>(source.abuf);
    const std::size_t frames = source.alen / (sizeof(Sint16) * std::size_t(channels));
    // Interpolation needs a following frame; on an empty result atPitch() plays the source
    // instead.
    if (frames < 2)
        return {};
    // Stopping short of the last frame keeps in[i + 1] inside the source. With 101 frames and step
    // 2 there are 50 output frames, and the last reads frames 98 and 99.
    const auto outFrames = std::size_t(double(frames - 1) / step);
    std::vector<std::uint8_t> bytes(outFrames * std::size_t(channels) * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(bytes.data());
    for (std::size_t j = 0; j < outFrames; ++j) {
        double at = double(j) * step;
        auto i = std::size_t(at);
        double t = at - double(i);
        for (int c = 0; c < channels; ++c) {
            double a = in[i * std::size_t(channels) + std::size_t(c)];
            double b = in[(i + 1) * std::size_t(channels) + std::size_t(c)];
            // The value lies between a and b, so it always fits 16 bits: a = 100, b = 200, t =
            // 0.25 gives 125.
            out[j * std::size_t(channels) + std::size_t(c)] = Sint16(std::lround(a + (b - a) * t));
        }
    }
    return bytes;
}

// Post-mix hook, run by the mixer on its audio thread. It is installed only for AUDIO_S16SYS,
// which makes the cast valid. len counts bytes, so 4096 bytes are passed on as 2048 samples, all
// channels together.
void SDLCALL limitMix(void* limiter, Uint8* stream, int len) {
    if (len > 0)
        static_cast<MixLimiter*>(limiter)->process(reinterpret_cast<std::int16_t*>(stream),
                                                   std::size_t(len) / sizeof(std::int16_t));
}

int volumeOf(float gain) {
    // A non-finite gain counts as full volume; 0.5 gives 64 of 128.
    float g = std::clamp(std::isfinite(gain) ? gain : 1.0f, 0.0f, 1.0f);
    return int(std::lround(g * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open() {
    // Must come first, because mix() dereferences the table without a check.
    if (!MixerLibrary::get())
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("SdlAudioEngine: no audio: %s", SDL_GetError());
        return nullptr;
    }
    if ((mix().Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log("SdlAudioEngine: no MP3 decoder (%s); music and effects will not load", Mix_GetError());
    if (mix().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log("SdlAudioEngine: no sound device: %s", Mix_GetError());
        // No engine exists yet whose destructor would undo the earlier steps, so they are undone
        // here.
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    mix().AllocateChannels(CHANNELS);
    // 0 marks a channel that has not played yet; real ids start at 1.
    engine->channelEffect_.assign(CHANNELS, 0);
    // SDL_mixer clamps while it sums, before the limiter sees the mix; a fixed -0.93 dB on effects
    // and music leaves room for overlapping sounds without a single one sounding quieter.
    mix().MasterVolume(MIX_LEVEL);
    mix().VolumeMusic(MIX_LEVEL);
    // The device may run at another rate or channel count than was asked for, so the limiter is
    // set up from what the mixer reports.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (mix().QuerySpec(&frequency, &format, &channels) && format == AUDIO_S16SYS) {
        engine->limiter_ = std::make_unique<MixLimiter>(frequency, channels);
        mix().SetPostMix(limitMix, engine->limiter_.get());
    } else {
        log("SdlAudioEngine: the device's sample format is not 16-bit; the mix plays unlimited");
    }
    return engine;
}

std::unique_ptr<AudioEngine> SdlAudioEngine::openOrSilent() {
    if (auto engine = open())
        return engine;
    static bool announced = false;
    if (!announced) {
        announced = true;
        log("SdlAudioEngine: no sound device; the game runs silently");
    }
    return std::make_unique<RecordingAudioEngine>();
}

SdlAudioEngine::~SdlAudioEngine() {
    // Nothing may still play a sample that is about to be freed.
    mix().HaltChannel(-1);
    mix().HaltMusic();
    // Unhooked before limiter_ is destroyed, or the audio thread could still call into it.
    mix().SetPostMix(nullptr, nullptr);
    // These chunks do not own their samples; the buffers go with pitched_ after this body, once no
    // chunk refers to them.
    for (auto& [key, copy] : pitched_)
        if (copy.chunk)
            mix().FreeChunk(copy.chunk);
    for (auto& [path, chunk] : effects_)
        if (chunk)
            mix().FreeChunk(chunk);
    for (auto& [path, music] : musics_)
        if (music)
            mix().FreeMusic(music);
    mix().CloseAudio();
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioEngine::resolve(const std::string& file, const char* what) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
        log("SdlAudioEngine: %s %s not found", what, file.c_str());
    return path;
}

Mix_Chunk* SdlAudioEngine::effect(const std::string& file) {
    std::string path = resolve(file, "effect");
    if (path.empty())
        return nullptr;
    // A null entry is a hit as well and means that an earlier load failed.
    auto it = effects_.find(path);
    if (it != effects_.end())
        return it->second;
    Mix_Chunk* chunk = mix().LoadWAV(path.c_str());
    if (!chunk)
        log("SdlAudioEngine: cannot decode effect %s: %s", file.c_str(), Mix_GetError());
    // A failure is cached too, so a broken file is reported once, not at every play.
    effects_.emplace(path, chunk);
    return chunk;
}

Mix_Music* SdlAudioEngine::music(const std::string& file) {
    std::string path = resolve(file, "music");
    if (path.empty())
        return nullptr;
    auto it = musics_.find(path);
    if (it != musics_.end())
        return it->second;
    Mix_Music* music = mix().LoadMUS(path.c_str());
    if (!music)
        log("SdlAudioEngine: cannot decode music %s: %s", file.c_str(), Mix_GetError());
    // Null is stored too, so a track that failed is not decoded again.
    musics_.emplace(path, music);
    return music;
}

// --- music -------------------------------------------------------------------------------------

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* track = music(file);
    // The old track stops even when the new one could not be loaded, so a failed request leaves
    // silence.
    mix().HaltMusic();
    musicOn_ = false;
    musicPaused_ = false;
    if (!track)
        return;
    // The mixer takes -1 as endless and 1 as a single play.
    if (mix().PlayMusic(track, loop ? -1 : 1) != 0) {
        log("SdlAudioEngine: cannot play music %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    musicOn_ = true;
    musicLooping_ = loop;
}

void SdlAudioEngine::stopBackgroundMusic() {
    mix().HaltMusic();
    musicOn_ = false;
    musicPaused_ = false;
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (!musicOn_)
        return;
    mix().PauseMusic();
    musicPaused_ = true;
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (!musicOn_)
        return;
    mix().ResumeMusic();
    musicPaused_ = false;
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    // musicOn_ stays true when a track ends by itself, so for music played once the mixer is
    // asked.
    return musicOn_ && !musicPaused_ && (musicLooping_ || mix().PlayingMusic());
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) {
    music(file);
}

// --- effects -----------------------------------------------------------------------------------

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* chunk = effect(file);
    if (!chunk)
        return 0;
    // Compared in hundredths, so a pitch of 1.004 plays the source without a copy.
    if (pitchStep(pitch) != 100)
        chunk = atPitch(FileUtils::getInstance()->fullPathForFilename(file), chunk, pitch);
    // Channel -1 asks for a free one. Here the last argument counts extra repeats, so 0 plays
    // once, unlike PlayMusic.
    int channel = mix().PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= int(channelEffect_.size())) {
        log("SdlAudioEngine: no free channel for %s: %s", file.c_str(), Mix_GetError());
        return 0;
    }
    // Set at every play, because a reused channel keeps the volume of the sound before it.
    mix().Volume(channel, volumeOf(gain));
    setPan(channel, pan);
    unsigned id = nextEffectId_++;
    // Replaces the id of the effect that had this channel before, which then no longer matches in
    // channelOf().
    channelEffect_[std::size_t(channel)] = id;
    return id;
}

Mix_Chunk* SdlAudioEngine::atPitch(const std::string& path, Mix_Chunk* source, float pitch) {
    const int step = pitchStep(pitch);
    auto key = std::make_pair(path, step);
    auto it = pitched_.find(key);
    if (it != pitched_.end())
        return it->second.chunk ? it->second.chunk : source;
    // The entry is made before anything can fail, so a failure is remembered and later plays go
    // straight to the source. Map entries do not move, which keeps copy.samples in place for the
    // chunk that plays from it.
    Resampled& copy = pitched_[key];
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!mix().QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS || channels <= 0) {
        log("SdlAudioEngine: the device's sample format cannot be resampled; pitch %.2f plays as 1", pitch);
        return source;
    }
    // LoadWAV has already converted the source to the device's format, so channels describes it
    // too. Step 150 reads 1.5 source frames per output frame and makes the sound two thirds as
    // long.
    copy.samples = resample(*source, channels, step / 100.0);
    if (!copy.samples.empty())
        copy.chunk = mix().QuickLoad_RAW(copy.samples.data(), Uint32(copy.samples.size()));
    return copy.chunk ? copy.chunk : source;
}

int SdlAudioEngine::channelOf(unsigned id) const {
    if (id == 0)
        return -1;
    // An id stays recorded after its sound ends, so the channel must also be playing to count.
    for (std::size_t channel = 0; channel < channelEffect_.size(); ++channel)
        if (channelEffect_[channel] == id && mix().Playing(int(channel)))
            return int(channel);
    return -1;
}

bool SdlAudioEngine::isEffectPlaying(unsigned id) const {
    return channelOf(id) >= 0;
}

void SdlAudioEngine::stopEffect(unsigned id) {
    // An effect that has ended yields -1, so a stale id cannot halt a newer sound on the same
    // channel.
    int channel = channelOf(id);
    if (channel >= 0)
        mix().HaltChannel(channel);
}

void SdlAudioEngine::stopAllEffects() {
    mix().HaltChannel(-1);
}

void SdlAudioEngine::preloadEffect(const std::string& file) {
    // Caches the sound at its own pitch only; a resampled copy is still made at the first play
    // that needs it.
    effect(file);
}

}  // namespace vt
