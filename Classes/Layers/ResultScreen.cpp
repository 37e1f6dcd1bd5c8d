/*
 * Gives the result panels their common actions: score texts, calls to the host, the reset before a
 * new game, and timelines whose end triggers the next step. The functions keep no state of their
 * own and work on the engine singletons and the layer passed in.
 */
#include "Layers/ResultScreen.h"

#include "GameEngine.h"
#include "Layers/PlayBaseLayer.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "bridge/JniBridge.h"
#include "layout/TimelineManager.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"

using namespace vt;

namespace ResultScreen {

namespace {
void clickSound() {
    GameEngine::getInstance()->playEffect("res/sounds/block_down.mp3");
}
}  // namespace

std::string scoreText(int score) {
    return std::to_string(score);
}

void showScore(Label* label, int score) {
    if (label)
        label->setString(scoreText(score));
}

void share() {
    showAppshare(static_cast<float>(GameEngine::getInstance()->_score));
    clickSound();
}

void rank() {
    showAppRank();
    clickSound();
}

void rate() {
    showAppRate();
    clickSound();
}

void resetGameData() {
    AudioEngine* audio = AudioEngine::getInstance();
    GameEngine* engine = GameEngine::getInstance();
    // Effects are stopped first; done later, this would cut off the replay sound too.
    audio->stopAllEffects();
    if (!engine->mute) {
        engine->playEffect("res/sounds/replay.mp3");
        audio->stopBackgroundMusic();
        audio->playBackgroundMusic("res/sounds/background.mp3", true);
    }
    engine->cleanGame();
}

void playTimelineThen(PlayBaseLayer* layer, const std::string& name, std::function<void()> done) {
    TimelineManager* timelines = layer ? layer->defaultAnimationManager() : nullptr;
    if (timelines && timelines->hasTimeline(name)) {
        layer->startAnimation(name, std::move(done));
        return;
    }
    log("no \"%s\" timeline in the layout; going on without it", name.c_str());
    if (done)
        done();
}

void playEntrance(PlayBaseLayer* layer, const std::string& name) {
    if (!layer)
        return;
    // Held before the timeline starts: when the layout lacks it, the release runs inside
    // playTimelineThen(), and a release that came before its hold would be ignored, leaving the
    // gate shut.
    layer->gate().hold();
    playTimelineThen(layer, name, [layer] { layer->gate().release(); });
}

}  // namespace ResultScreen
