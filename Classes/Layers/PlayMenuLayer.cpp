/*
 * Builds the pause menu, a dimmer under a column of four buttons, and runs its opening and
 * closing. Touches beside the buttons and the replay, sound and palette handlers go through
 * showMenuLayer, while the statistics handler lays a page over the open menu. The menu's own gate
 * is held from init until the opening slide ends, and again once closing starts; the covered
 * screen's gate is held from the start of opening to the end of closing. The engine's paused flag
 * is left to the callers of showMenuLayer.
 */
#include "Layers/PlayMenuLayer.h"
#include "FrameClass.h"

#include "CellPalette.h"
#include "GameEngine.h"
#include "Layers/PlayStatsLayer.h"
#include "action/CallFunc.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/MoveTo.h"
#include "action/Sequence.h"
#include "audio/AudioEngine.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "scene/Button.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

using namespace vt;

namespace {

// The night blue of the game's art, so the dimmed board keeps its colours' mood.
constexpr Color4B kDimColour{8, 10, 36, 0};
constexpr float kDimInTime = 0.2f;
// As long as the closing slide of the buttons (0.05 + 0.05 + 0.2 s), so the dimmer has faded out
// when the layer is hidden.
constexpr float kDimOutTime = 0.3f;

// Goes straight to the audio engine without reading the mute flag, so the caller decides: onReplay
// asks first, switchSound uses it for the click that follows muting.
void playEffect(const char* file) {
    AudioEngine::getInstance()->playEffect(file, false, 1.0f, 1.0f, 1.0f);
}

void soundImages(Button* button, bool muted) {
    if (muted) {
        button->loadTextures("res/images/button_sound_off.png", "res/images/button_sound_off.png",
                             "res/images/button_sound_off.png");
    } else {
        button->loadTextures("res/images/button_sound_on.png", "res/images/button_sound_on_down.png",
                             "res/images/button_sound_on.png");
    }
}

}  // namespace

PlayMenuLayer* PlayMenuLayer::create() {
    auto* layer = new PlayMenuLayer();
    // A layer whose init failed is not yet in the autorelease pool, so it has to be deleted by
    // hand.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The three numbers are replay, sound and hidden. In each case replay stands one PITCH (84) above
// sound, and hidden 85 above replay; for a tall frame, sound at 1050 puts statistics at 966 and
// the palette at 882.
PlayMenuLayer::Rows PlayMenuLayer::rowsForFrame(Size frame) {
    switch (frameClassOf(frame)) {
        case FrameClass::Tall:
            return {1134, 1050, 1219};
        case FrameClass::WideTall:
            return {1044, 960, 1129};
        case FrameClass::Other:
            break;
    }
    return {974, 890, 1059};
}

bool PlayMenuLayer::init() {
    if (!Layer::init())
        return false;
    const Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    // Centres the 640-wide design in a wider view and moves the buttons 60 further out: a width of
    // 800 gives x = 80 + 566 + 60 = 706, a width of 640 or less gives 566.
    offsetX = visible.width > 640 ? (visible.width - 640) / 2 : 0.0f;
    extraOffset = visible.width > 640 ? 60.0f : 0.0f;
    if (GLView* view = director->getOpenGLView())
        rows = rowsForFrame(view->getFrameSize());
    float x = offsetX + 566 + extraOffset;

    // Below the buttons, over the whole visible area (side bars included).
    dimmer = LayerColor::create(kDimColour, visible.width, visible.height);
    dimmer->setPosition(director->getVisibleOrigin());
    addChild(dimmer, 1);

    // Each button reacts to the end of a touch on it.
    auto addButton = [this, x](const std::string& picture, const char* pressed, float y,
                               void (PlayMenuLayer::*onEnd)()) {
        Button* button = Button::create(picture, pressed, picture);
        button->setPosition(Vec2(x, y));
        button->addTouchEventListener([this, onEnd](Ref*, Button::TouchEventType type) {
            if (type == Button::TouchEventType::ENDED)
                (this->*onEnd)();
        });
        addChild(button, 2);
        return button;
    };
    replayButton = addButton("res/images/button_replay.png", "res/images/button_replay_down.png",
                             rows.replayShown, &PlayMenuLayer::onReplay);
    soundButton = addButton("res/images/button_sound_on.png", "res/images/button_sound_on_down.png",
                            rows.soundShown, &PlayMenuLayer::onSound);
    // The button is created with the sound-on pictures; this corrects them when the game is
    // already muted.
    soundImages(soundButton, GameEngine::getInstance()->mute);
    statsButton = addButton("res/images/button_menu_stats.png", "res/images/button_menu_stats_down.png",
                            rows.statsShown(), &PlayMenuLayer::onStats);
    paletteButton = addButton("res/images/button_palette.png", "res/images/button_palette_down.png",
                              rows.paletteShown(), &PlayMenuLayer::onPalette);
    gate.hold();  // closed
    return true;
}

// Keeps hold and release of the covered gate in pairs, so opening twice holds it once. The state
// is noted even with no gate set, so a gate has to be set while the menu is closed, or it would be
// released without having been held.
void PlayMenuLayer::coverScreenBelow(bool cover) {
    if (cover == covering)
        return;
    covering = cover;
    if (!coveredGate)
        return;
    if (cover)
        coveredGate->hold();
    else
        coveredGate->release();
}

void PlayMenuLayer::installTouchListener() {
    // Opening twice must not leave the first listener behind, swallowing touches for ever.
    if (touchListener)
        getEventDispatcher()->removeEventListener(touchListener);
    touchTickets.clear();
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    // Every touch is claimed, so the board below gets none; only one that began and ends while
    // the menu is settled closes it.
    touchListener->onTouchBegan = [this](Touch* touch, Event*) {
        touchTickets[touch->getID()] = gate.ticket();
        return true;
    };
    touchListener->onTouchEnded = [this](Touch* touch, Event*) {
        auto it = touchTickets.find(touch->getID());
        const unsigned ticket = it != touchTickets.end() ? it->second : 0;
        // The entry goes before the gate is asked, so a refused touch leaves no ticket behind.
        if (it != touchTickets.end())
            touchTickets.erase(it);
        if (!gate.honours(ticket))
            return;
        GameEngine* engine = GameEngine::getInstance();
        engine->paused = !engine->paused;
        showMenuLayer(engine->paused);
    };
    touchListener->onTouchCancelled = [this](Touch* touch, Event*) { touchTickets.erase(touch->getID()); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
}

void PlayMenuLayer::showMenuLayer(bool show) {
    float x = replayButton->getPositionX();
    if (show) {
        coverScreenBelow(true);
        setVisible(true);
        installTouchListener();
        dimmer->stopAllActions();
        dimmer->runAction(FadeTo::create(kDimInTime, DIM_OPACITY));
        for (auto [button, shownY] : {std::pair{replayButton, rows.replayShown},
                                      {soundButton, rows.soundShown},
                                      {statsButton, rows.statsShown()},
                                      {paletteButton, rows.paletteShown()}}) {
            // Also drops the end callback of a closing slide cut short, which would otherwise hide
            // the layer and release the board's gate under the opening menu.
            button->stopAllActions();
            button->setPosition(Vec2(x, rows.hidden));
            // Reaches the resting place in 0.2 s, then bounces up 10 and back, so the opening
            // takes 0.4 s in all.
            FiniteTimeAction* slide =
                Sequence::create(MoveTo::create(0.2f, Vec2(x, shownY)), MoveBy::create(0.1f, Vec2(0, 10)),
                                 MoveBy::create(0.1f, Vec2(0, -10)), nullptr);
            // Both buttons land together: the menu is settled when the sound button is.
            if (button == soundButton)
                slide = Sequence::create(slide, CallFunc::create([this] { gate.release(); }), nullptr);
            button->runAction(slide);
        }
        return;
    }
    // A statistics page opened from the menu goes with it (it holds the menu's gate).
    if (PlayStatsLayer* page = PlayStatsLayer::findOpen(getParent()); page && page->covers(&gate))
        page->dismiss();
    // A menu closed while still sliding in already holds its gate, and the release waiting at the
    // end of that slide is dropped by stopAllActions below. Holding again here would put holds and
    // releases out of step.
    if (gate.isSettled())
        gate.hold();
    // isOpen turns false here, as closing starts; the board stays covered until the slide has
    // ended.
    if (touchListener) {
        getEventDispatcher()->removeEventListener(touchListener);
        touchListener = nullptr;
    }
    dimmer->stopAllActions();
    dimmer->runAction(FadeTo::create(kDimOutTime, 0));
    for (auto [button, shownY] : {std::pair{replayButton, rows.replayShown},
                                  {soundButton, rows.soundShown},
                                  {statsButton, rows.statsShown()},
                                  {paletteButton, rows.paletteShown()}}) {
        button->stopAllActions();
        button->setPosition(Vec2(x, shownY));
        FiniteTimeAction* slide =
            Sequence::create(MoveBy::create(0.05f, Vec2(0, -5)), MoveBy::create(0.05f, Vec2(0, 5)),
                             MoveTo::create(0.2f, Vec2(x, rows.hidden)), nullptr);
        // One button carries the callback so that it runs once, not four times; the four slides
        // are equally long. The layer is hidden before the board's gate is released.
        if (button == soundButton) {
            slide = Sequence::create(slide, CallFunc::create([this] {
                                         setVisible(false);
                                         coverScreenBelow(false);
                                     }),
                                     nullptr);
        }
        button->runAction(slide);
    }
}

void PlayMenuLayer::onReplay() {
    GameEngine* engine = GameEngine::getInstance();
    showMenuLayer(false);
    // Stopping first makes the track begin anew with the new game. While muted, the music is left
    // alone; switchSound brings it back later.
    if (!engine->mute) {
        playEffect("res/sounds/replay.mp3");
        AudioEngine::getInstance()->stopBackgroundMusic();
        AudioEngine::getInstance()->playBackgroundMusic("res/sounds/background.mp3", true);
    }
    engine->gameRestartWithoutAnimation();
    engine->paused = false;
}

void PlayMenuLayer::onSound() {
    switchSound();
    GameEngine::getInstance()->paused = false;
    showMenuLayer(false);
}

void PlayMenuLayer::onStats() {
    // The page holds the menu's gate while it shows; the menu stays open beneath it.
    if (!gate.isSettled() || !getParent())
        return;
    GameEngine::getInstance()->playEffect("res/sounds/button.mp3");
    PlayStatsLayer::open(getParent(), &gate);
}

void PlayMenuLayer::onPalette() {
    GameEngine* engine = GameEngine::getInstance();
    engine->playEffect("res/sounds/button.mp3");
    // A tap goes one palette on and then closes the menu, so stepping over several takes an
    // opening for each.
    CellPalette::choose(CellPalette::next(CellPalette::current()),
                        Director::getInstance()->getRunningScene());
    engine->paused = false;
    showMenuLayer(false);
}

void PlayMenuLayer::switchSound() {
    GameEngine* engine = GameEngine::getInstance();
    AudioEngine* audio = AudioEngine::getInstance();
    const bool muting = !engine->mute;
    // Muting silences every effect at once (a looping one too); its click is heard after that.
    engine->setMute(muting);
    if (muting)
        playEffect("res/sounds/button.mp3");
    showSoundState();
    // The music is paused, not stopped, so it can go on from where it was. If nothing plays after
    // the resume, for instance because the track was never begun, it is started from the top.
    if (engine->mute) {
        audio->pauseBackgroundMusic();
    } else {
        audio->resumeBackgroundMusic();
        if (!audio->isBackgroundMusicPlaying())
            audio->playBackgroundMusic("res/sounds/background.mp3", true);
    }
}

// Reads the flag from the engine, so it has to run after setMute, as it does in switchSound.
void PlayMenuLayer::showSoundState() {
    soundImages(soundButton, GameEngine::getInstance()->mute);
}
