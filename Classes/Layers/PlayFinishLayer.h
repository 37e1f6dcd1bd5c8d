#pragma once
// PlayFinishLayer: the game-over panel, loaded from "overLayer.ccbi": best and final score,
// share, leaderboard, rate and restart. Main thread only.
#include "Layers/PlayBaseLayer.h"

class PlayFinishLayer : public PlayBaseLayer {
public:
    static PlayFinishLayer* create();

    vt::ControlHandler resolveControlCallback(vt::Ref* target, const std::string& name) override;

    void updateUI();
    void shareClicked(vt::Ref* sender, vt::ControlEvent event);
    void rankClicked(vt::Ref* sender, vt::ControlEvent event);
    void rateClicked(vt::Ref* sender, vt::ControlEvent event);
    void restartClicked(vt::Ref* sender, vt::ControlEvent event);
    void resetGameData();
    void restartGame();

protected:
    PlayFinishLayer() = default;

private:
    vt::Label* bestScoreLabel = nullptr;
    vt::Label* currentScoreLabel = nullptr;
    bool restarting = false;
};
