/*
 * Builds the new-best screen in a single pass of init(): the layer comes from the layout for the
 * current frame class, and both scores are read from the engine, which must still hold the
 * finished game's values.
 */
#include "PlayBestScene.h"
#include "FrameClass.h"

#include "GameEngine.h"
#include "GameUtil.h"
#include "Layers/LayoutPlacement.h"
#include "Layers/PlayBestLayer.h"
#include "Layers/ResultScreen.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "resource/SpriteFrameCache.h"

using namespace vt;

PlayBestScene* PlayBestScene::create() {
    auto* scene = new PlayBestScene();
    // Not autoreleased yet, so a scene that failed to set up is deleted here directly.
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool PlayBestScene::init() {
    if (!Scene::init())
        return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/plist/game.plist");
    const char* file =
        currentFrameClass() == FrameClass::Tall ? "res/ccbi/bestLayer_x.ccbi" : "res/ccbi/bestLayer.ccbi";
    // The cast gives null when the layout's root is of another class, so that case takes the
    // fallback below too.
    layer = dynamic_cast<PlayBestLayer*>(GameUtil::getInstance()->getNodeFromCCB(file, nullptr));
    fitScreenLayout(layer, true);
    if (!layer) {
        log("PlayBestScene: %s did not give a new-best layer", file);
        layer = PlayBestLayer::create();
    }
    addChild(layer, 50);
    layer->updateUI();
    ResultScreen::playEntrance(layer, "bestCome");
    GameEngine* engine = GameEngine::getInstance();
    ResultScreen::showScore(layer->getLabel("BestLayerHighScore"), engine->_scoreBest);
    ResultScreen::showScore(layer->getLabel("BestLayerCurrentScore"), engine->_score);
    engine->playEffect("res/sounds/best.mp3");
    return true;
}
