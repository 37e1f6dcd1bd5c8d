#pragma once
// PlayBestLayer: the new-best panel, loaded from "bestLayer.ccbi": best and final score,
// share, leaderboard, rate and restart; after the restart the new play scene is asked for the
// rate prompt. Main thread only.
#include "Layers/PlayResultLayer.h"

class PlayBestLayer : public PlayResultLayer {
public:
    static PlayBestLayer* create();
    void restartGame() override;

protected:
    PlayBestLayer();
};
