#pragma once
// PlayBestScene: the new-best screen, shown when a game ends on or above the best score.
#include "scene/Scene.h"

class PlayBestLayer;

class PlayBestScene : public vt::Scene {
public:
    static PlayBestScene* create();
    bool init() override;

    PlayBestLayer* getLayer() const { return layer; }

private:
    PlayBestScene() = default;
    PlayBestLayer* layer = nullptr;
};
