/*
 * Builds the game-over screen: init() loads the layer for the current frame class, starts its
 * entrance and, unless the game is muted, leaves the jingle to a timer that calls playVideo()
 * later.
 */
#include "PlayFinishScene.h"
#include "FrameClass.h"

#include "GameEngine.h"
#include "GameUtil.h"
#include "Layers/LayoutPlacement.h"
#include "Layers/PlayFinishLayer.h"
#include "Layers/ResultScreen.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "resource/SpriteFrameCache.h"

using namespace vt;

PlayFinishScene* PlayFinishScene::create() {
    auto* scene = new PlayFinishScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool PlayFinishScene::init() {
    if (!Scene::init())
        return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/plist/game.plist");
    const char* file =
        currentFrameClass() == FrameClass::Tall ? "res/ccbi/overLayer_x.ccbi" : "res/ccbi/overLayer.ccbi";
    layer = dynamic_cast<PlayFinishLayer*>(GameUtil::getInstance()->getNodeFromCCB(file, nullptr));
    fitScreenLayout(layer, true);
    if (!layer) {
        // The layout ships with the game; without it the scene still shows and saves nothing wrong.
        log("PlayFinishScene: %s did not give a game-over layer", file);
        // Stands in for the layout's layer, so that addChild() and updateUI() below have one to
        // work on.
        layer = PlayFinishLayer::create();
    }
    addChild(layer, 50);
    layer->updateUI();
    ResultScreen::playEntrance(layer, "overCome");
    // Mute is read here, while the scene is being made, and playVideo() does not look at it again
    // when the timer fires half a second later.
    if (!GameEngine::getInstance()->mute) {
        scheduleOnce([this](float elapsed) { playVideo(elapsed); }, 0.5f, "playVideo");
    }
    return true;
}

void PlayFinishScene::playVideo(float) {
    GameEngine::getInstance()->playEffect("res/sounds/finishLayer.mp3");
}
