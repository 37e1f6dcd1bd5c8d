#pragma once
// PlayCoreLayer: the board layer of the play screen. The rules engine is attached to it and puts
// its pieces, cells and labels on it; the layer owns the power meter (a bar-type progress timer
// over its background picture) and the engine's shadow cell, and sends a dragged piece home when
// the game is interrupted. The drag gestures themselves come with the play screen.
// Main thread only.
#include "Layers/PlayBaseLayer.h"

namespace vt {
class ProgressTimer;
class Sprite;
}  // namespace vt

class Block;
class BlockUnit;

class PlayCoreLayer : public PlayBaseLayer {
public:
    static PlayCoreLayer* create();
    bool init() override;
    ~PlayCoreLayer() override;

    // Sends a piece that is being dragged back to its tray slot.
    void beInterrupted();

    vt::ProgressTimer* loadingBar = nullptr;
    vt::Sprite* loadingBarBg = nullptr;
    BlockUnit* dragUnit = nullptr;
    Block* dragBlock = nullptr;
    Block* hintBlock = nullptr;
    int targetIndex = -1;
    bool isDropable = false;
    float offsetX = 0;
    bool touchActive = false;

protected:
    PlayCoreLayer() = default;

private:
    void initPowerMeter();
    void initShadowUnit();
};
