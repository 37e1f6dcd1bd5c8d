#include "audio/AudioEngine.h"

#include "audio/RecordingAudioEngine.h"

namespace vt {

namespace {

AudioEngine* gInstalled = nullptr;

// Silent until a backend installs itself, so nothing ever has to check for a missing engine.
AudioEngine& defaultEngine() {
    static RecordingAudioEngine engine;
    return engine;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    return gInstalled ? gInstalled : &defaultEngine();
}

void AudioEngine::setInstance(AudioEngine* engine) {
    gInstalled = engine;
}

}  // namespace vt
