#include "Layers/PlayRateLayer.h"

#include "GameEngine.h"
#include "PlayScene.h"
#include "audio/AudioEngine.h"
#include "base/RefPtr.h"
#include "bridge/JniBridge.h"
#include "scene/Label.h"

using namespace vt;

PlayRateLayer* PlayRateLayer::create() {
    auto* layer = new PlayRateLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ControlHandler PlayRateLayer::resolveControlCallback(Ref* target, const std::string& name) {
    if (ControlHandler base = PlayBaseLayer::resolveControlCallback(target, name))
        return base;
    if (target != this)
        return {};
    if (name == "closeRate")
        return [this](Ref* s, ControlEvent e) { closeRateClicked(s, e); };
    if (name == "startRate")
        return [this](Ref* s, ControlEvent e) { startRateClicked(s, e); };
    return {};
}

void PlayRateLayer::updateUI() {
    if (!contentLabel)
        contentLabel = getLabel("RateContentLabel");
    const char* text = getRateContent();
    if (contentLabel)
        contentLabel->setString(text ? text : "");
}

void PlayRateLayer::closeRateClicked(Ref*, ControlEvent) {
    // Without the closing timeline the prompt goes at once, while this handler still runs on it.
    RefPtr<PlayRateLayer> self(this);
    if (auto* scene = dynamic_cast<PlayScene*>(getParent()))
        scene->closeRateLayer(true);
}

void PlayRateLayer::startRateClicked(Ref*, ControlEvent) {
    // Keep the layer alive through its own removal: this handler is still running on it.
    RefPtr<PlayRateLayer> self(this);
    if (auto* scene = dynamic_cast<PlayScene*>(getParent()))
        scene->closeRateLayer(false);
    showAppRate();
    if (!GameEngine::getInstance()->mute) {
        AudioEngine::getInstance()->playEffect("res/sounds/block_down.mp3", false, 1.0f, 1.0f, 1.0f);
    }
}
