#pragma once
// PlayBestLayer: the new-best panel, loaded from "bestLayer.ccbi": best and final score,
// share, leaderboard, rate and restart. Main thread only.
#include "Layers/PlayBaseLayer.h"

class PlayBestLayer : public PlayBaseLayer {
public:
    static PlayBestLayer* create();

    vt::ControlHandler resolveControlCallback(vt::Ref* target, const std::string& name) override;

    void updateUI();
    void shareClicked(vt::Ref* sender, vt::ControlEvent event);
    void rankClicked(vt::Ref* sender, vt::ControlEvent event);
    void rateClicked(vt::Ref* sender, vt::ControlEvent event);
    void restartClicked(vt::Ref* sender, vt::ControlEvent event);
    void resetGameData();
    void restartGame();

protected:
    PlayBestLayer() = default;

private:
    vt::Label* bestScoreLabel = nullptr;
    vt::Label* currentScoreLabel = nullptr;
    bool restarting = false;
};
