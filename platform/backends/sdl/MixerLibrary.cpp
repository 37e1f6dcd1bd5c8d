#include "backends/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include "base/Log.h"

namespace vt {

namespace {

template <typename F>
bool resolve(void* handle, const char* name, F& into) {
    into = reinterpret_cast<F>(dlsym(handle, name));
    if (!into)
        log("MixerLibrary: %s is missing from %s; the game runs silently", name, VANTREL_MIXER_LIBRARY);
    return into != nullptr;
}

bool load(MixerLibrary& m) {
    // Kept open for the life of the process: the mixer's own thread runs inside it.
    void* handle = dlopen(VANTREL_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        log("MixerLibrary: cannot load %s (%s); the game runs silently", VANTREL_MIXER_LIBRARY, dlerror());
        return false;
    }
    return resolve(handle, "Mix_Init", m.Init) && resolve(handle, "Mix_Quit", m.Quit) &&
           resolve(handle, "Mix_OpenAudio", m.OpenAudio) && resolve(handle, "Mix_CloseAudio", m.CloseAudio) &&
           resolve(handle, "Mix_AllocateChannels", m.AllocateChannels) &&
           resolve(handle, "Mix_MasterVolume", m.MasterVolume) &&
           resolve(handle, "Mix_VolumeMusic", m.VolumeMusic) &&
           resolve(handle, "Mix_QuerySpec", m.QuerySpec) && resolve(handle, "Mix_SetPostMix", m.SetPostMix) &&
           resolve(handle, "Mix_HaltChannel", m.HaltChannel) &&
           resolve(handle, "Mix_HaltMusic", m.HaltMusic) && resolve(handle, "Mix_FreeChunk", m.FreeChunk) &&
           resolve(handle, "Mix_FreeMusic", m.FreeMusic) && resolve(handle, "Mix_LoadWAV", m.LoadWAV) &&
           resolve(handle, "Mix_LoadMUS", m.LoadMUS) && resolve(handle, "Mix_PlayMusic", m.PlayMusic) &&
           resolve(handle, "Mix_PauseMusic", m.PauseMusic) &&
           resolve(handle, "Mix_ResumeMusic", m.ResumeMusic) &&
           resolve(handle, "Mix_PlayingMusic", m.PlayingMusic) &&
           resolve(handle, "Mix_PlayChannel", m.PlayChannel) && resolve(handle, "Mix_Volume", m.Volume) &&
           resolve(handle, "Mix_QuickLoad_RAW", m.QuickLoad_RAW) &&
           resolve(handle, "Mix_Playing", m.Playing) && resolve(handle, "Mix_SetPanning", m.SetPanning);
}

}  // namespace

const MixerLibrary* MixerLibrary::get() {
    // Made once, by whichever thread comes first; the others wait for it.
    static const MixerLibrary* const library = []() -> const MixerLibrary* {
        static MixerLibrary table;
        if (!load(table))
            return nullptr;
        return &table;
    }();
    return library;
}

}  // namespace vt
