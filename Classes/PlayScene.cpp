#include "PlayScene.h"
#include "FrameClass.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "CellPalette.h"
#include "GameEngine.h"
#include "GameUtil.h"
#include "Layers/LayoutPlacement.h"
#include "Layers/PlayCoreLayer.h"
#include "Layers/PlayKeyboard.h"
#include "Layers/PlayMenuLayer.h"
#include "Layers/PlayRateLayer.h"
#include "Layers/ResultScreen.h"
#include "NetLogTool.h"
#include "PlayBestScene.h"
#include "PlayFinishScene.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "bridge/JniBridge.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "particle/ParticleSystem.h"
#include "resource/FileUtils.h"
#include "resource/SpriteFrameCache.h"
#include "resource/TextureCache.h"
#include "scene/Button.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"
#include "storage/UserDefault.h"

using namespace vt;

namespace {

// The next value of a counter from the settings store, which a damaged file may have left at the
// int limit: it stays there rather than wrap.
int nextCount(int count) {
    return count < INT_MAX ? count + 1 : count;
}

constexpr const char* kParticleFiles[PlayScene::POOL_COUNT] = {
    "res/images/particle_texture1.plist", "res/images/particle_texture2.plist",
    "res/images/particle_texture3.plist", "res/images/particle_texture4.plist"};

// Source one, destination destination-alpha: the tinted bursts brighten what lies below.
constexpr BlendFunc kBurstBlend{blend::ONE, blend::DST_ALPHA};
// The pools' draw order: the two glow pools together, so that their particles go to the renderer
// as one batch, then the stars, then the pieces. On the opaque frame (its alpha is 1 under every
// burst) the bursts' blend adds with saturation, which gives the same pixels in any order; the
// pieces blend over what is below and stay last. Pools of one depth draw in the order they were
// added, and the update order stays the order of adding.
constexpr int kPoolDepth[PlayScene::POOL_COUNT] = {50, 51, 50, 52};

}  // namespace

PlayScene* PlayScene::create() {
    auto* scene = new PlayScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool PlayScene::init() {
    if (!Scene::init())
        return false;
    GameEngine* engine = GameEngine::getInstance();

    // Pictures and sounds of the play screen.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/plist/game.plist");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/images/wipes.plist");
    // Before the layout: its buttons and the power bar's ground then draw from one texture, and
    // so do the pictures that blur together while the board shakes.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/images/play.plist");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/images/backdrop.plist");
    CellPalette::loadBoardSheet();
    // Before the pools: a clear's blocks of every colour draw from one texture.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/images/shards.plist");
    AudioEngine* audio = AudioEngine::getInstance();
    audio->preloadBackgroundMusic("res/sounds/background.mp3");
    for (const char* effect :
         {"res/sounds/good.mp3", "res/sounds/great.mp3", "res/sounds/loading.mp3", "res/sounds/remove1.mp3",
          "res/sounds/remove2.mp3", "res/sounds/remove3.mp3", "res/sounds/remove4.mp3",
          "res/sounds/remove5.mp3", "res/sounds/remove6.mp3", "res/sounds/replay.mp3", "res/sounds/score.mp3",
          "res/sounds/unbelievable.mp3"}) {
        engine->preloadEffect(effect);
    }

    Size visible = Director::getInstance()->getVisibleSize();
    offsetX = visible.width > 640 ? (visible.width - 640) / 2 : 0.0f;
    float extraOffset = visible.width > 640 ? 60.0f : 0.0f;

    // The board layer from the play layout.
    const char* layout =
        currentFrameClass() == FrameClass::Tall ? "res/ccbi/gameLayer_x.ccbi" : "res/ccbi/gameLayer.ccbi";
    coreLayer = dynamic_cast<PlayCoreLayer*>(GameUtil::getInstance()->getNodeFromCCB(layout, nullptr));
    if (!coreLayer) {
        // Without a board there is no game to show; an empty board layer keeps the game playable.
        log("PlayScene: %s did not give a board layer; using a bare one", layout);
        coreLayer = PlayCoreLayer::create();
        if (!coreLayer)
            return false;
    }
    addChild(coreLayer, 10);
    // The layout draws the standard board.
    if (CellPalette::current() != CellPalette::Standard)
        CellPalette::refresh(coreLayer);
    coreLayer->startAnimation("gamePush", nullptr);

    menuLayer = PlayMenuLayer::create();
    if (menuLayer) {
        menuLayer->setVisible(false);
        menuLayer->setCoveredGate(&coreLayer->gate());
        addChild(menuLayer, 40);
    }

    engine->setLayer(coreLayer);
    addPauseButton(extraOffset);
    addHintButton();
    keyboard = PlayKeyboard::create(coreLayer, menuLayer, pauseButton);
    if (keyboard) {
        keyboard->setHintButton(hintButton);
        addChild(keyboard);
    }
    scheduleUpdate();

    if (!engine->mute) {
        engine->playEffect("res/sounds/gameStart.mp3");
        // After Play Again the result screen has just started the music from its beginning.
        if (!audio->isBackgroundMusicPlaying())
            audio->playBackgroundMusic("res/sounds/background.mp3", true);
    }
    registerEventListeners();
    buildParticlePools();
    cacheBurstTextures();

    engine->gameOverCount = getGameOverCount();
    showBMView(engine->gameOverCount);
    return true;
}

void PlayScene::addPauseButton(float extraOffset) {
    pauseButton = Button::create("res/images/button_pause.png", "res/images/button_pause_down.png",
                                 "res/images/button_pause.png");
    const FrameClass fc = currentFrameClass();
    float y = fc == FrameClass::Tall ? 1219.0f : fc == FrameClass::WideTall ? 1129.0f : 1059.0f;
    pauseButton->setPosition(Vec2(offsetX + 566 + extraOffset, y));
    pauseButton->addTouchEventListener([this](Ref*, Button::TouchEventType type) {
        if (type == Button::TouchEventType::ENDED)
            onPausePressed();
    });
    coreLayer->addChild(pauseButton, 1);
}

void PlayScene::addHintButton() {
    hintButton = Button::create("res/images/button_hint.png", "res/images/button_hint_down.png",
                                "res/images/button_hint_off.png");
    if (!hintButton) {
        log("PlayScene: the hint button's pictures are missing; no hints");
        return;
    }
    // Below the middle tray slot, under its pick-up area, on every frame class.
    hintButton->setPosition(Vec2(offsetX + 320, GameEngine::traySlotY() - 138));
    hintButton->addTouchEventListener([this](Ref*, Button::TouchEventType type) {
        if (type == Button::TouchEventType::ENDED)
            onHintPressed();
    });
    hintButton->setVisible(hintShowsIn(GameEngine::getInstance()->getGameState()));
    coreLayer->addChild(hintButton, 1);
    hintCountLabel = Label::createWithBMFont("res/plist/textFont.fnt", "", TextHAlignment::CENTER);
    if (hintCountLabel) {
        const Size size = hintButton->getContentSize();
        hintCountLabel->setAnchorPoint({0.5f, 0.5f});
        hintCountLabel->setPosition(size.width * 0.72f, size.height * 0.5f);
        hintButton->addChild(hintCountLabel, 5);
    }
    updateHintButton();
}

void PlayScene::updateHintButton() {
    const int left = GameEngine::getInstance()->hintsLeft;
    if (!hintButton || left == shownHints)
        return;
    shownHints = left;
    if (hintCountLabel)
        hintCountLabel->setString(std::to_string(left));
    // Used up: the dimmed picture, and a press is refused.
    const bool used = left <= 0;
    hintButton->loadTextures(used ? "res/images/button_hint_off.png" : "res/images/button_hint.png",
                             used ? "res/images/button_hint_off.png" : "res/images/button_hint_down.png",
                             "res/images/button_hint_off.png");
}

bool PlayScene::hintShowsIn(int state) {
    return state >= GameEngine::Play && state < GameEngine::CannotDrop;
}

void PlayScene::onHintPressed() {
    GameEngine* engine = GameEngine::getInstance();
    if (!hintShowsIn(engine->getGameState()))
        return;
    if (engine->hintsLeft <= 0) {
        // No sound: the dimmed button already says why.
        log("PlayScene: no hints left in this game");
        return;
    }
    // The shadow already shows this board's best drop: a tap more must not spend another hint.
    if (coreLayer->showsPlacementHint())
        return;
    // Only a board at rest gets a hint: not in a clear, a deal or a drag, nor under the menu.
    if (engine->getGameState() != GameEngine::Play || engine->paused ||
        !coreLayer->showPlacementHint(HINT_SECONDS))
        return;
    engine->playEffect("res/sounds/button.mp3");
    --engine->hintsLeft;
    log("PlayScene: hint: the piece of slot %d at %d; %d left", coreLayer->placementHintSlot(),
        coreLayer->placementHintIndex(), engine->hintsLeft);
    // Saved at once, so a kill cannot give the hint back.
    engine->saveGameConfig();
    updateHintButton();
}

bool PlayScene::pauseWorksIn(int state) {
    switch (state) {
        case GameEngine::Guide1:
        case GameEngine::Guide2:
        case GameEngine::Guide3:
        case GameEngine::Guide1Elimination:
        case GameEngine::Guide2Elimination:
        case GameEngine::Guide3Elimination:
            return false;
        default:
            return true;
    }
}

void PlayScene::onPausePressed() {
    GameEngine* engine = GameEngine::getInstance();
    if (!pauseWorksIn(engine->getGameState()))
        return;
    GameEngine::getInstance()->playEffect("res/sounds/button.mp3");
    engine->paused = !engine->paused;
    if (menuLayer)
        menuLayer->showMenuLayer(engine->paused);
    showPauseAd();
}

void PlayScene::registerEventListeners() {
    EventDispatcher* dispatcher = getEventDispatcher();
    eventListeners = {dispatcher->addCustomEventListener("event_play_finish",
                                                         [this](EventCustom* e) { onEventPlayFinish(e); }),
                      dispatcher->addCustomEventListener("event_play_shake",
                                                         [this](EventCustom* e) { onEventPlayShake(e); }),
                      dispatcher->addCustomEventListener(
                          "event_play_elimination", [this](EventCustom* e) { onEventPlayElimination(e); }),
                      dispatcher->addCustomEventListener("event_hide_pause_button",
                                                         [this](EventCustom* e) { hidePauseButton(e); })};
}

void PlayScene::removeEventListeners() {
    // Fixed-priority listeners are not tied to the scene: they must not outlive it.
    for (EventListenerCustom*& listener : eventListeners) {
        if (listener)
            getEventDispatcher()->removeEventListener(listener);
        listener = nullptr;
    }
}

void PlayScene::update(float dt) {
    GameEngine* engine = GameEngine::getInstance();
    engine->doUpdate(dt);
    // The button shows where it works: not in the first lessons, whose banner it would peek out
    // beside on wide screens; from CannotDrop on it stays hidden.
    if (pauseButton && engine->getGameState() < GameEngine::CannotDrop)
        pauseButton->setVisible(pauseWorksIn(engine->getGameState()));
    if (hintButton && engine->getGameState() < GameEngine::CannotDrop) {
        hintButton->setVisible(hintShowsIn(engine->getGameState()));
        updateHintButton();
    }
}

double PlayScene::secondsUntilDue() const {
    if (keyboard && keyboard->isWaiting())
        return 0;
    for (const auto& pool : particlePools) {
        for (const vt::ParticleSystem* particles : pool)
            if (particles && !particles->isIdle())
                return 0;
    }
    return GameEngine::getInstance()->getSecondsUntilDue();
}

void PlayScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->setQuietTimeSource([this] { return secondsUntilDue(); });
}

void PlayScene::onExit() {
    Director::getInstance()->setQuietTimeSource(nullptr);
    removeEventListeners();
    Scene::onExit();
    for (auto& pool : particlePools) pool.clear();
}

// --- counters in the settings store --------------------------------------------------------

int PlayScene::getGameOverCount() {
    return UserDefault::getInstance()->getIntegerForKey("gameOverCount", 0);
}

int PlayScene::getRecordCount() {
    return UserDefault::getInstance()->getIntegerForKey("recordCount", 0);
}

void PlayScene::saveGameOverCount() {
    UserDefault::getInstance()->setIntegerForKey("gameOverCount", GameEngine::getInstance()->gameOverCount);
    UserDefault::getInstance()->flush();
}

void PlayScene::saveRecordCount() {
    // Flushed with the game-over count: a kill cannot leave one counted without the other.
    UserDefault::getInstance()->setIntegerForKey("recordCount", GameEngine::getInstance()->recordCount);
}

// --- events --------------------------------------------------------------------------------

void PlayScene::onEventPlayShake(EventCustom* event) {
    const char* text = static_cast<const char*>(event->getUserData());
    GameEngine::getInstance()->makeShakingEffect(text ? std::atoi(text) : 0);
}

void PlayScene::hidePauseButton(EventCustom*) {
    if (pauseButton)
        pauseButton->setVisible(false);
    if (hintButton)
        hintButton->setVisible(false);
    coreLayer->clearPlacementHint();
    // The end of the game has begun: the board takes no more gestures (a piece in the hand goes
    // home) and a menu left open closes, so its replay cannot restart a game that is ending.
    coreLayer->gate().hold();
    closeMenu();
}

void PlayScene::closeMenu() {
    GameEngine* engine = GameEngine::getInstance();
    if (!engine->paused)
        return;
    engine->paused = false;
    if (menuLayer)
        menuLayer->showMenuLayer(false);
}

void PlayScene::onEventPlayFinish(EventCustom*) {
    GameEngine* engine = GameEngine::getInstance();
    // A clear that ends the game may finish while the menu is open: close it properly, or the
    // next game would start paused and its first press of pause would close an unseen menu.
    closeMenu();
    // The tray pieces leave with their slots as the closing timeline slides the tray away.
    coreLayer->carryTrayPiecesWithTray();
    // The finished board takes no more input and the engine is no longer driven.
    unscheduleUpdate();
    getEventDispatcher()->removeAllEventListeners();
    for (EventListenerCustom*& listener : eventListeners) listener = nullptr;  // released just now
    engine->setLayer(nullptr);

    // A play layout without "gamePop" must not leave the finished board on screen for ever.
    const bool newBest = engine->_score >= engine->_scoreBest;
    if (newBest) {
        ResultScreen::playTimelineThen(coreLayer, "gamePop", [this] {
            enterPlayBestScence();
            startOverAd(1.7f);
        });
    } else {
        ResultScreen::playTimelineThen(coreLayer, "gamePop", [this] {
            enterPlayFinishSence();
            startOverAd(1.0f);
        });
    }
    engine->roundEndTime = static_cast<int>(std::time(nullptr));
    const int best = std::max(engine->_scoreBest, engine->_score);
    // The counters and the statistics reach the disk in one flush, before the save that ends the
    // game. A kill between the two leaves a save of the game still in play: it is resumed and ends
    // again, and its serial says it has been counted.
    const bool counted = countFinishedGame(newBest);
    showBMView(engine->gameOverCount);
    if (counted && engine->gameOverCount == 1)
        reportOverBestScoreForAppsFlyer(best);
    engine->saveGameConfig();
    if (counted)
        NetLogTool::getInstance()->logDie(engine->_score, engine->roundEndTime - engine->roundStartTime);
    reportHighScoreToGameCenter(best);
}

bool PlayScene::countFinishedGame(bool newBest) {
    GameEngine* engine = GameEngine::getInstance();
    if (engine->stats.hasCounted(engine->gameSerial)) {
        log("PlayScene: game %d was counted when it ended before; not counted again", engine->gameSerial);
        return false;
    }
    if (newBest) {
        engine->recordCount = nextCount(getRecordCount());
        saveRecordCount();
    }
    engine->stats.recordGame(engine->_score, engine->_scoreBest, engine->gameSerial);
    engine->gameOverCount = nextCount(getGameOverCount());
    saveGameOverCount();
    return true;
}

void PlayScene::enterPlayFinishSence() {
    Director::getInstance()->replaceScene(PlayFinishScene::create());
}

void PlayScene::enterPlayBestScence() {
    Director::getInstance()->replaceScene(PlayBestScene::create());
}

// --- rate prompt ---------------------------------------------------------------------------

void PlayScene::showRateLayer() {
    GameEngine* engine = GameEngine::getInstance();
    if (engine->recordCount < 3 || engine->recordCount % 3 != 0 || rateLayer)
        return;
    const char* layout =
        currentFrameClass() == FrameClass::Tall ? "res/ccbi/rateLayer_x.ccbi" : "res/ccbi/rateLayer.ccbi";
    rateLayer = dynamic_cast<PlayRateLayer*>(GameUtil::getInstance()->getNodeFromCCB(layout, nullptr));
    fitScreenLayout(rateLayer, true);
    if (!rateLayer) {
        log("PlayScene: %s did not give a rate prompt", layout);
        return;
    }
    addChild(rateLayer, 200);
    // Its buttons are live once the prompt is in place.
    rateLayer->gate().hold();
    ResultScreen::playTimelineThen(rateLayer, "ratePush", [prompt = rateLayer] { prompt->gate().release(); });
    rateLayer->addSwallowTouch({}, {}, false);
    rateLayer->updateUI();
}

void PlayScene::closeRateLayer(bool animated) {
    if (!rateLayer)
        return;
    // Closing is the prompt's exit: nothing on it takes a tap any more.
    rateLayer->gate().hold();
    if (animated) {
        PlayRateLayer* closing = rateLayer;
        ResultScreen::playTimelineThen(rateLayer, "ratePop", [this, closing] {
            // Freed on the next turn of the loop: the timeline that calls us runs on the layer.
            closing->retain();
            closing->removeFromParent();
            closing->autorelease();
            if (rateLayer == closing)
                rateLayer = nullptr;
        });
    } else {
        rateLayer->removeFromParent();
        rateLayer = nullptr;
    }
}

// --- clearing effects ----------------------------------------------------------------------

void PlayScene::buildParticlePools() {
    particleConfigs.clear();
    for (int k = 0; k < POOL_COUNT; ++k) {
        particleConfigs.push_back(FileUtils::getInstance()->getValueMapFromFile(kParticleFiles[k]));
        const std::string directory = "res/images/";
        particlePools[k].clear();
        particlePools[k].reserve(POOL_SIZE);
        for (int i = 0; i < POOL_SIZE; ++i) {
            ParticleSystem* system = ParticleSystem::createWithDictionary(particleConfigs[k], directory);
            if (!system)
                continue;
            system->setAutoRemoveOnFinish(false);
            system->stopSystem();
            particlePools[k].push_back(system);
            addChild(system, kPoolDepth[k]);
        }
    }
}

void PlayScene::cacheBurstTextures() {
    // Looked up once here: a burst must not search the cache (and build path texts) mid-clear.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (int colour = 1; colour <= 7; ++colour) {
        const std::string path = CellPalette::particleTexturePath(colour);
        // A loaded sheet's frame first, so that the blocks of every colour are one batch.
        SpriteFrame* frame = frames->hasSpriteFrame(path) ? frames->getSpriteFrameByName(path) : nullptr;
        if (frame && (!frame->getTexture() || frame->isRotated()))
            frame = nullptr;
        burstFrames[colour] = frame;
        burstTextures[colour] = frame ? frame->getTexture() : TextureCache::getInstance()->addImage(path);
    }
    burstFrames[0] = burstFrames[1];
    burstTextures[0] = burstTextures[1];
}

ParticleSystem* PlayScene::firstIdle(int pool) const {
    for (ParticleSystem* system : particlePools[pool]) {
        if (system->isIdle())
            return system;
    }
    return nullptr;
}

PlayScene::Burst PlayScene::parseEliminationData(const char* userData) {
    // Parsed in place: this runs for every vanishing cell, so it must not allocate.
    Burst burst;
    const char* text = userData ? userData : "";
    const char* sep = std::strchr(text, '_');
    long colour = std::strtol(text, nullptr, 10);
    long long code = sep ? std::strtoll(sep + 1, nullptr, 10) : 0;
    if (code < 0)
        code = 0;
    burst.colour = colour >= 1 && colour <= 7 ? static_cast<int>(colour) : 1;
    burst.position = Vec2(static_cast<float>(code % 1000), static_cast<float>((code / 1000) % 10000));
    // The position after the code, where the cell sends it, holds on frames of any width.
    char* end = nullptr;
    const char* x = sep ? std::strchr(sep + 1, '_') : nullptr;
    const char* y = x ? std::strchr(x + 1, '_') : nullptr;
    if (y) {
        const long px = std::strtol(x + 1, &end, 10);
        const bool xRead = end == y;
        const long py = std::strtol(y + 1, &end, 10);
        if (xRead && end != y + 1 && *end == '\0')
            burst.position = Vec2(static_cast<float>(px), static_cast<float>(py));
    }
    return burst;
}

Color3B PlayScene::burstTint(int colour) {
    static constexpr Color3B kTints[8] = {{225, 167, 246}, {225, 167, 246}, {156, 125, 252}, {147, 215, 242},
                                          {250, 50, 50},   {255, 214, 90},  {115, 149, 255}, {139, 224, 98}};
    return kTints[colour >= 1 && colour <= 7 ? colour : 1];
}

void PlayScene::onEventPlayElimination(EventCustom* event) {
    Burst burst = parseEliminationData(static_cast<const char*>(event->getUserData()));
    Color3B t = burstTint(burst.colour);
    Color4F tint{t.r / 255.0f, t.g / 255.0f, t.b / 255.0f, 1.0f};
    if (ParticleSystem* s = firstIdle(0)) {
        s->setPosition(burst.position);
        s->setStartColor(tint);
        s->setEndColor(tint);
        s->setBlendFunc(kBurstBlend);
        s->resetSystem();
    }
    if (ParticleSystem* s = firstIdle(1)) {
        s->setStartColor(tint);
        s->setBlendFunc(kBurstBlend);
        s->setPosition(burst.position);
        s->resetSystem();
    }
    if (ParticleSystem* s = firstIdle(2)) {
        s->setStartColor(tint);
        s->setEndColor(tint);
        s->setBlendFunc(kBurstBlend);
        s->setPosition(burst.position);
        s->resetSystem();
    }
    if (ParticleSystem* s = firstIdle(3)) {
        if (const SpriteFrame* frame = burstFrames[burst.colour].get())
            s->setTexture(burstTextures[burst.colour].get(), frame->getRect());
        else
            s->setTexture(burstTextures[burst.colour].get());
        s->setPosition(burst.position);
        s->resetSystem();
    }
}
