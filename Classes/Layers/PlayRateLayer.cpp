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
    if (!contentLabel) {
        contentLabel = getLabel("RateContentLabel");
        if (contentLabel)
            layoutScale = contentLabel->getScale();
    }
    const char* text = getRateContent();
    if (contentLabel)
        fitText(text ? text : "");
}

// The host's text may be of any length: it is broken into two centred lines at the space nearest
// the middle when one line does not fit the panel's text well, and scaled down when two do not.
void PlayRateLayer::fitText(const std::string& text) {
    contentLabel->setAlignment(TextHAlignment::CENTER);
    contentLabel->setScale(layoutScale);
    contentLabel->setString(text);
    if (contentLabel->getContentSize().width * layoutScale <= TEXT_WIDTH)
        return;

    std::size_t best = std::string::npos;
    for (std::size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1)) {
        auto distance = [&](std::size_t at) {
            return at > text.size() / 2 ? at - text.size() / 2 : text.size() / 2 - at;
        };
        if (best == std::string::npos || distance(i) < distance(best))
            best = i;
    }
    if (best != std::string::npos)
        contentLabel->setString(text.substr(0, best) + "\n" + text.substr(best + 1));
    const float width = contentLabel->getContentSize().width * layoutScale;
    if (width > TEXT_WIDTH)
        contentLabel->setScale(layoutScale * TEXT_WIDTH / width);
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
    GameEngine::getInstance()->playEffect("res/sounds/block_down.mp3");
}
