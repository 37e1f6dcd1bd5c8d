#include "Layers/PlayBestLayer.h"

#include "GameEngine.h"
#include "Layers/ResultScreen.h"
#include "PlayScene.h"
#include "scene/Director.h"
#include "scene/Label.h"

using namespace vt;

PlayBestLayer* PlayBestLayer::create() {
    auto* layer = new PlayBestLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ControlHandler PlayBestLayer::resolveControlCallback(Ref* target, const std::string& name) {
    if (ControlHandler base = PlayBaseLayer::resolveControlCallback(target, name))
        return base;
    if (target != this)
        return {};
    using Handler = void (PlayBestLayer::*)(Ref*, ControlEvent);
    static const std::pair<const char*, Handler> kHandlers[] = {
        {"bestShareClicked", &PlayBestLayer::shareClicked},
        {"bestRankClicked", &PlayBestLayer::rankClicked},
        {"bestRateClicked", &PlayBestLayer::rateClicked},
        {"bestRestartClicked", &PlayBestLayer::restartClicked}};
    for (const auto& [callbackName, handler] : kHandlers) {
        if (name == callbackName) {
            return [this, h = handler](Ref* sender, ControlEvent event) { (this->*h)(sender, event); };
        }
    }
    return {};
}

// The game-over layer's labels, when the new-best layout has them; its own labels are filled by
// the scene.
void PlayBestLayer::updateUI() {
    GameEngine* engine = GameEngine::getInstance();
    if (!bestScoreLabel)
        bestScoreLabel = getLabel("FinishBestScoreLabel");
    ResultScreen::showScore(bestScoreLabel, engine->_scoreBest);
    if (!currentScoreLabel)
        currentScoreLabel = getLabel("FinishCurrentScoreLabel");
    ResultScreen::showScore(currentScoreLabel, engine->_score);
}

void PlayBestLayer::shareClicked(Ref*, ControlEvent) {
    ResultScreen::share();
}
void PlayBestLayer::rankClicked(Ref*, ControlEvent) {
    ResultScreen::rank();
}
void PlayBestLayer::rateClicked(Ref*, ControlEvent) {
    ResultScreen::rate();
}

void PlayBestLayer::restartClicked(Ref*, ControlEvent) {
    // A second press while the closing timeline plays would reset the game and the music again.
    if (restarting)
        return;
    restarting = true;
    resetGameData();
    ResultScreen::playTimelineThen(this, "bestPop", [this] {
        restartGame();
        GameEngine::getInstance()->gameRestart();
    });
}

void PlayBestLayer::resetGameData() {
    ResultScreen::resetGameData();
}

void PlayBestLayer::restartGame() {
    PlayScene* next = PlayScene::create();
    Director::getInstance()->replaceScene(next);
    if (next)
        next->showRateLayer();
}
