#include "Layers/PlayResultLayer.h"

#include "GameEngine.h"
#include "Layers/PlayKeyboard.h"
#include "Layers/PlayStatsLayer.h"
#include "Layers/ResultScreen.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerKeyboard.h"

using namespace vt;

ControlHandler PlayResultLayer::resolveControlCallback(Ref* target, const std::string& name) {
    if (ControlHandler base = PlayBaseLayer::resolveControlCallback(target, name))
        return base;
    if (target != this)
        return {};
    using Handler = void (PlayResultLayer::*)(Ref*, ControlEvent);
    const std::pair<const char*, Handler> handlers[] = {{names.share, &PlayResultLayer::shareClicked},
                                                        {names.rank, &PlayResultLayer::rankClicked},
                                                        {names.rate, &PlayResultLayer::rateClicked},
                                                        {names.restart, &PlayResultLayer::restartClicked},
                                                        {names.stats, &PlayResultLayer::statsClicked}};
    for (const auto& [callbackName, handler] : handlers) {
        if (name == callbackName) {
            return [this, h = handler](Ref* sender, ControlEvent event) { (this->*h)(sender, event); };
        }
    }
    return {};
}

void PlayResultLayer::onEnter() {
    PlayBaseLayer::onEnter();
    if (hearsKeys)
        return;
    hearsKeys = true;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
        onKeyPressed(key, static_cast<EventKeyboard*>(event)->isRepeat());
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void PlayResultLayer::onKeyPressed(EventKeyboard::KeyCode key, bool repeat) {
    using Key = EventKeyboard::KeyCode;
    if (repeat)
        return;
    PlayStatsLayer* page = PlayStatsLayer::findOpen(getParent());
    if (key == Key::ESCAPE && page) {
        // As a finger on the close button: a page still coming or already going takes no tap.
        page->tapCloseButton(PlayKeyboard::TOUCH_ID);
    } else if ((key == Key::ENTER || key == Key::SPACE) && !page) {
        // Play again, so a game played from the keyboard goes on from the keyboard; the restart's
        // own gate refuses it while the screen comes or goes.
        restartClicked(this, ControlEvent::TouchUpInside);
    }
}

void PlayResultLayer::updateUI() {
    GameEngine* engine = GameEngine::getInstance();
    if (!bestScoreLabel)
        bestScoreLabel = getLabel("FinishBestScoreLabel");
    ResultScreen::showScore(bestScoreLabel, engine->_scoreBest);
    if (!currentScoreLabel)
        currentScoreLabel = getLabel("FinishCurrentScoreLabel");
    ResultScreen::showScore(currentScoreLabel, engine->_score);
}

void PlayResultLayer::shareClicked(Ref*, ControlEvent) {
    ResultScreen::share();
}

void PlayResultLayer::rankClicked(Ref*, ControlEvent) {
    ResultScreen::rank();
}

void PlayResultLayer::rateClicked(Ref*, ControlEvent) {
    ResultScreen::rate();
}

void PlayResultLayer::restartClicked(Ref*, ControlEvent) {
    // The restart is the screen's exit: from here on no button of it takes a tap, so a second
    // press cannot reset the game and the music again.
    if (!gate().isSettled())
        return;
    gate().hold();
    resetGameData();
    ResultScreen::playTimelineThen(this, names.closingTimeline, [this] {
        restartGame();
        GameEngine::getInstance()->gameRestart();
    });
}

void PlayResultLayer::statsClicked(Ref*, ControlEvent) {
    // The page holds this screen's gate from here on: a second tap opens no second page.
    if (!gate().isSettled() || !getParent())
        return;
    GameEngine::getInstance()->playEffect("res/sounds/block_down.mp3");
    PlayStatsLayer::open(getParent(), &gate());
}

void PlayResultLayer::resetGameData() {
    ResultScreen::resetGameData();
}
