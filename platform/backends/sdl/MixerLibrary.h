#pragma once
// MixerLibrary: the SDL2_mixer functions the audio engine calls, from SDL2_mixer loaded with
// dlopen when the sound device is opened. A run that plays no sound (headless, a test, a bench)
// never loads the mixer and the decoders under it (MP3, FLAC, Ogg, Opus, MIDI and their own
// libraries: a sixth of the libraries of a start).
//
// Thread safety: get() may be called from any thread; the table never changes once made.
#include <SDL2/SDL_mixer.h>

namespace vt {

struct MixerLibrary {
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_SetPostMix) SetPostMix = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_SetPanning) SetPanning = nullptr;

    // The table; null when SDL2_mixer cannot be loaded or lacks one of the functions (said once
    // in the log).
    static const MixerLibrary* get();
};

}  // namespace vt
