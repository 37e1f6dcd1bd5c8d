/*
 * Supplies the game-over panel with its set of names for the shared base class, a factory that
 * returns null when init() fails, and a restart that replaces the running scene with a new
 * PlayScene.
 */
#include "Layers/PlayFinishLayer.h"

#include "PlayScene.h"
#include "scene/Director.h"

namespace {
const PlayResultLayer::Names kNames{"shareClicked",   "rankClicked", "rateClicked",
                                    "restartClicked", "overPop",     "statsClicked"};
}

PlayFinishLayer::PlayFinishLayer() : PlayResultLayer(kNames) {}

PlayFinishLayer* PlayFinishLayer::create() {
    auto* layer = new PlayFinishLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void PlayFinishLayer::restartGame() {
    vt::Director::getInstance()->replaceScene(PlayScene::create());
}
