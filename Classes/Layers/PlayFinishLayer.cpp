#include "Layers/PlayFinishLayer.h"

#include "GameEngine.h"
#include "Layers/ResultScreen.h"
#include "PlayScene.h"
#include "scene/Director.h"
#include "scene/Label.h"

using namespace vt;

PlayFinishLayer* PlayFinishLayer::create() {
    auto* layer = new PlayFinishLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ControlHandler PlayFinishLayer::resolveControlCallback(Ref* target, const std::string& name) {
    if (ControlHandler base = PlayBaseLayer::resolveControlCallback(target, name))
        return base;
    if (target != this)
        return {};
    using Handler = void (PlayFinishLayer::*)(Ref*, ControlEvent);
    static const std::pair<const char*, Handler> kHandlers[] = {
        {"shareClicked", &PlayFinishLayer::shareClicked},
        {"rankClicked", &PlayFinishLayer::rankClicked},
        {"rateClicked", &PlayFinishLayer::rateClicked},
        {"restartClicked", &PlayFinishLayer::restartClicked}};
    for (const auto& [callbackName, handler] : kHandlers) {
        if (name == callbackName) {
            return [this, h = handler](Ref* sender, ControlEvent event) { (this->*h)(sender, event); };
        }
    }
    return {};
}

void PlayFinishLayer::updateUI() {
    GameEngine* engine = GameEngine::getInstance();
    if (!bestScoreLabel)
        bestScoreLabel = getLabel("FinishBestScoreLabel");
    ResultScreen::showScore(bestScoreLabel, engine->_scoreBest);
    if (!currentScoreLabel)
        currentScoreLabel = getLabel("FinishCurrentScoreLabel");
    ResultScreen::showScore(currentScoreLabel, engine->_score);
}

void PlayFinishLayer::shareClicked(Ref*, ControlEvent) {
    ResultScreen::share();
}
void PlayFinishLayer::rankClicked(Ref*, ControlEvent) {
    ResultScreen::rank();
}
void PlayFinishLayer::rateClicked(Ref*, ControlEvent) {
    ResultScreen::rate();
}

void PlayFinishLayer::restartClicked(Ref*, ControlEvent) {
    // A second press while the closing timeline plays would reset the game and the music again.
    if (restarting)
        return;
    restarting = true;
    resetGameData();
    ResultScreen::playTimelineThen(this, "overPop", [this] {
        restartGame();
        GameEngine::getInstance()->gameRestart();
    });
}

void PlayFinishLayer::resetGameData() {
    ResultScreen::resetGameData();
}

void PlayFinishLayer::restartGame() {
    Director::getInstance()->replaceScene(PlayScene::create());
}
