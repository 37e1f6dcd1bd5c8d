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

protected:
    PlayRateLayer() = default;

private:
    vt::Label* contentLabel = nullptr;
};
