#pragma once
// PlayRateLayer: the prompt that asks the player to rate the game, laid over the play scene.
// Main thread only.
#include "Layers/PlayBaseLayer.h"

class PlayRateLayer : public PlayBaseLayer {
public:
    static PlayRateLayer* create();

    vt::ControlHandler resolveControlCallback(vt::Ref* target, const std::string& name) override;

    // Puts the host's rate text into "RateContentLabel".
    void updateUI();
    void closeRateClicked(vt::Ref* sender, vt::ControlEvent event);
    void startRateClicked(vt::Ref* sender, vt::ControlEvent event);

    // Width of the panel's text well, in design units.
    static constexpr float TEXT_WIDTH = 430;

protected:
    PlayRateLayer() = default;

private:
    void fitText(const std::string& text);

    vt::Label* contentLabel = nullptr;
    float layoutScale = 1;
};
