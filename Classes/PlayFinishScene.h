#pragma once
// PlayFinishScene: the game-over screen, shown when a game ends below the best score.
#include "scene/Scene.h"

class PlayFinishLayer;

class PlayFinishScene : public vt::Scene {
public:
    static PlayFinishScene* create();
    bool init() override;
    // Plays the game-over jingle; scheduled half a second after the scene is made.
    void playVideo(float elapsed);

    PlayFinishLayer* getLayer() const { return layer; }

private:
    PlayFinishScene() = default;
    PlayFinishLayer* layer = nullptr;
};
