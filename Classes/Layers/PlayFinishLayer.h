#pragma once
// PlayFinishLayer: the game-over panel, loaded from "overLayer.ccbi": best and final score,
// share, leaderboard, rate and restart. Main thread only.
#include "Layers/PlayResultLayer.h"

class PlayFinishLayer : public PlayResultLayer {
public:
    static PlayFinishLayer* create();
    void restartGame() override;

protected:
    PlayFinishLayer();
};
