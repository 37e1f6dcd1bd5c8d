/*
 * Gives the shared result layer this panel's names and overrides the restart: a new PlayScene
 * replaces the running scene first, and only then is it told to show its rate layer.
 */
#include "Layers/PlayBestLayer.h"

#include "PlayScene.h"
#include "scene/Director.h"

namespace {
const PlayResultLayer::Names kNames{"bestShareClicked",   "bestRankClicked", "bestRateClicked",
                                    "bestRestartClicked", "bestPop",         "bestStatsClicked"};
}

PlayBestLayer::PlayBestLayer() : PlayResultLayer(kNames) {}

PlayBestLayer* PlayBestLayer::create() {
    auto* layer = new PlayBestLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void PlayBestLayer::restartGame() {
    PlayScene* next = PlayScene::create();
    vt::Director::getInstance()->replaceScene(next);
    if (next)
        next->showRateLayer();
}
