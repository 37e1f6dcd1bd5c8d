/*
 * Shows the splash with a progress bar and hands over to the play scene. Setup builds the nodes,
 * registers a listener for the finish event and schedules the updates; each update adds one
 * percent, and at 100 the scene sends itself that event. The handler stops the updates, hides the
 * bar and plays the splash's closing timeline, whose end replaces the scene and starts the game.
 * The progress counts frames and does not measure any loading work.
 */
#include "LoadingScene.h"
#include "FrameClass.h"

#include <cstdio>

#include "GameEngine.h"
#include "GameUtil.h"
#include "Layers/LayoutPlacement.h"
#include "Layers/PlayBaseLayer.h"
#include "PlayScene.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "bridge/JniBridge.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "layout/TimelineManager.h"
#include "resource/SpriteFrameCache.h"
#include "scene/Director.h"
#include "scene/GLView.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

using namespace vt;

namespace {
constexpr const char* kLoadingFinish = "event_loading_finish";
}  // namespace

LoadingScene* LoadingScene::create() {
    auto* scene = new LoadingScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool LoadingScene::init() {
    if (!Scene::init())
        return false;
    // The sheets are registered before the sprites below ask for their frames by name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/plist/game.plist");
    // The background from the sheet that the play screen draws it from: one copy of it is kept.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/images/backdrop.plist");
    progress = 0;

    // The splash layout and its opening timeline.
    const char* layout = currentFrameClass() == FrameClass::Tall ? "res/ccbi/loadingLayer_x.ccbi"
                                                                 : "res/ccbi/loadingLayer.ccbi";
    splashLayer = dynamic_cast<PlayBaseLayer*>(GameUtil::getInstance()->getNodeFromCCB(layout, nullptr));
    fitScreenLayout(splashLayer, false);
    if (splashLayer) {
        addChild(splashLayer, 0);
        splashLayer->startAnimation("in", nullptr);
    } else {
        log("LoadingScene: %s did not give a layout layer; loading goes on without the splash", layout);
    }

    Size visible = Director::getInstance()->getVisibleSize();
    // The visible area may not start at x = 0: with an origin of 40 and a width of 640 the centre
    // is 360, not 320.
    float centreX = visible.width / 2 + Director::getInstance()->getVisibleOrigin().x;

    Sprite* barBackground = Sprite::createWithSpriteFrameName("loadingBar_bg.png");
    barBackground->setTag(TAG_BAR_BACKGROUND);
    barBackground->setPosition(Vec2(centreX, 314.5f));
    addChild(barBackground, 1);

    progressBar = ProgressTimer::create(Sprite::createWithSpriteFrameName("loadingBar.png"));
    progressBar->setType(ProgressTimer::Type::BAR);
    // Midpoint x = 0 with a change rate of (1, 0) makes the bar grow from its left edge, in width
    // only.
    progressBar->setMidpoint(Vec2(0, 0.5f));
    progressBar->setBarChangeRate(Vec2(1, 0));
    progressBar->setTag(TAG_PROGRESS_BAR);
    progressBar->setPercentage(progress);
    progressBar->setPosition(Vec2(centreX + 2, 315));
    addChild(progressBar, 2);

    Sprite* caption = Sprite::createWithSpriteFrameName("loading.png");
    caption->setPosition(Vec2(centreX, 265));
    caption->setTag(TAG_CAPTION);
    addChild(caption, 1);

    percentageLabel = Label::createWithBMFont("res/plist/percentage-export.fnt", "", TextHAlignment::LEFT);
    percentageLabel->setPosition(Vec2(centreX, 365));
    percentageLabel->setTag(TAG_PERCENTAGE);
    percentageLabel->setString("0");
    addChild(percentageLabel, 1);

    // Kept in a member because onExit() needs it to remove the listener, whose callback holds a
    // bare pointer to this scene.
    finishListener = getEventDispatcher()->addCustomEventListener(
        kLoadingFinish, [this](EventCustom* event) { onEventLoadingFinish(event); });

    GameEngine::getInstance()->playEffect("res/sounds/loading.mp3");
    scheduleUpdate();
    return true;
}

void LoadingScene::update(float) {
    // The elapsed time is ignored, so a lower frame rate makes the splash last longer: 100 updates
    // take about 1.7 seconds at 60 frames a second and 3.3 at 30.
    progress += 1;
    progressBar->setPercentage(progress);
    if (progress >= 100) {
        getEventDispatcher()->dispatchCustomEvent(kLoadingFinish, nullptr);
    }
    // "%g" writes whole numbers without a decimal point: 1%, 2%, ... 100%.
    char text[32];
    std::snprintf(text, sizeof text, "%g%%", static_cast<double>(progress));
    percentageLabel->setString(text);
}

// Covers a scene that leaves before loading has finished as well as one that has handed over.
// Clearing the pointer keeps a second exit from removing the listener again.
void LoadingScene::onExit() {
    // The listener has a fixed priority, so the dispatcher does not tie it to this scene.
    if (finishListener) {
        getEventDispatcher()->removeEventListener(finishListener);
        finishListener = nullptr;
    }
    Scene::onExit();
}

void LoadingScene::onEventLoadingFinish(EventCustom*) {
    // Stopped first, because the closing timeline runs on over further frames: progress would pass
    // 100 and each update would send the finish event again, starting another hand-over.
    unscheduleUpdate();
    hideProgessBar();
    TimelineManager* timelines = splashLayer ? splashLayer->defaultAnimationManager() : nullptr;
    if (timelines && timelines->hasTimeline("pop")) {
        splashLayer->startAnimation("pop", [this] { enterPlaySence(); });
    } else {
        // Without the splash's closing timeline there is nothing to wait for.
        log("LoadingScene: no \"pop\" timeline; handing over at once");
        enterPlaySence();
    }
}

void LoadingScene::hideProgessBar() {
    // The loop relies on the tags lying close together. Tag 101 is given to none of the nodes made
    // in init(), hence the null test.
    for (int tag = TAG_BAR_BACKGROUND; tag <= TAG_PERCENTAGE; ++tag) {
        if (Node* child = getChildByTag(tag))
            child->setVisible(false);
    }
}

void LoadingScene::enterPlaySence() {
    // The play scene is created before gameFirstStart(), so its setup has run by the time the game
    // starts.
    Director::getInstance()->replaceScene(PlayScene::create());
    GameEngine::getInstance()->gameFirstStart();
    startLoadingAd();
}
