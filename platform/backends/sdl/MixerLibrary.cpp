/*
 * Builds one process-wide table of SDL2_mixer entry points, each looked up by name in a library
 * opened at run time. The first get() call fills the table through load(); later calls return the
 * same pointer, or null if the load was incomplete.
 */
#include "backends/sdl/MixerLibrary.h"

#include "base/SharedLibrary.h"

namespace vt {

namespace {

bool load(MixerLibrary& m) {
    // Static, so the library object outlives this call: the pointers found through it are used
    // long after load() returns.
    static SharedLibrary library(VANTREL_MIXER_LIBRARY, "the game runs silently");
    library.find("Mix_Init", m.Init);
    library.find("Mix_Quit", m.Quit);
    library.find("Mix_OpenAudio", m.OpenAudio);
    library.find("Mix_CloseAudio", m.CloseAudio);
    library.find("Mix_AllocateChannels", m.AllocateChannels);
    library.find("Mix_MasterVolume", m.MasterVolume);
    library.find("Mix_VolumeMusic", m.VolumeMusic);
    library.find("Mix_QuerySpec", m.QuerySpec);
    library.find("Mix_SetPostMix", m.SetPostMix);
    library.find("Mix_HaltChannel", m.HaltChannel);
    library.find("Mix_HaltMusic", m.HaltMusic);
    library.find("Mix_FreeChunk", m.FreeChunk);
    library.find("Mix_FreeMusic", m.FreeMusic);
    library.find("Mix_LoadWAV", m.LoadWAV);
    library.find("Mix_LoadMUS", m.LoadMUS);
    library.find("Mix_PlayMusic", m.PlayMusic);
    library.find("Mix_PauseMusic", m.PauseMusic);
    library.find("Mix_ResumeMusic", m.ResumeMusic);
    library.find("Mix_PlayingMusic", m.PlayingMusic);
    library.find("Mix_PlayChannel", m.PlayChannel);
    library.find("Mix_Volume", m.Volume);
    library.find("Mix_QuickLoad_RAW", m.QuickLoad_RAW);
    library.find("Mix_Playing", m.Playing);
    library.find("Mix_SetPanning", m.SetPanning);
    return library.isComplete();
}

}  // namespace

const MixerLibrary* MixerLibrary::get() {
    static MixerLibrary table;
    // Loaded once, by whichever thread comes first; the others wait for it.
    static const bool loaded = load(table);
    // A failed load is remembered too: later calls return null without trying again, even if some
    // of the pointers were filled in.
    return loaded ? &table : nullptr;
}

}  // namespace vt
