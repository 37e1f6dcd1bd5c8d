// The power buffer: the meter, the 20-second bonus mode and the cells' wobble.
#include "GameEngine.h"

#include "BlockUnit.h"
#include "Layers/PlayCoreLayer.h"
#include "Timing.h"
#include "action/FadeIn.h"
#include "action/FadeOut.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "scene/Sprite.h"

namespace {
// The buffer's sounds are played with their own pan.
constexpr float kBufferPan = 0.0f;

// Stops a cell's wobble (and, with its picture, anything the picture runs) and stands it up.
void restCell(BlockUnit* cell, bool withPicture) {
    if (!cell)
        return;
    cell->stopAllActions();
    if (withPicture && cell->mainSprite)
        cell->mainSprite->stopAllActions();
    cell->setScale(1.0f);
    cell->setRotation(0);
}
}  // namespace

void GameEngine::addPower(int amount) {
    if (bufferOn)
        return;
    power = std::min(power + amount, 100);
    setMeterPercentage(static_cast<float>(power));
    if (power < 100)
        return;

    playEffect("res/sounds/buffer_start.mp3", false, kBufferPan);
    playEffect("res/sounds/buffer_middle.mp3", true, kBufferPan);
    bufferOn = true;
    power = 100;
    for (BlockUnit* cell : boardUnits) {
        if (!cell)
            continue;
        cell->setScale(0.93f);
        cell->runAction(getActionFloat());
    }
}

void GameEngine::setMute(bool muted) {
    if (muted == mute)
        return;
    mute = muted;
    if (mute) {
        vt::AudioEngine::getInstance()->stopAllEffects();
    } else if (bufferOn) {
        playEffect("res/sounds/buffer_middle.mp3", true, kBufferPan);
    }
}

void GameEngine::updateBuffer(float dt) {
    // The tutorial's buffer does not count down.
    if (!bufferOn || state < Play || !layer)
        return;
    bufferTime -= dt;
    // Whole percent, with the timer's drift allowed: 19.8 s left is 99 %, not 98 %.
    power = static_cast<int>((bufferTime + Timing::TOLERANCE) / 20 * 100);
    setMeterPercentage(static_cast<float>(power));
    if (!Timing::hasRunOut(bufferTime))
        return;

    if (!mute) {
        vt::AudioEngine::getInstance()->stopAllEffects();
        playEffect("res/sounds/buffer_end.mp3", false, kBufferPan);
    }
    bufferTime = 20;
    bufferOn = false;
    power = 0;
    // The meter shows the drained value of the last step; it reads 0 now.
    setMeterPercentage(0);
    for (BlockUnit* cell : boardUnits) restCell(cell, true);
    restCell(layer->dragUnit, true);
}

void GameEngine::restCells() {
    for (BlockUnit* cell : boardUnits) restCell(cell, false);
}

vt::Action* GameEngine::getActionFloat() {
    const float sign = vt::Random::intInRange(-100, 100) < 0 ? -1.0f : 1.0f;
    const float angle = 2.0f * sign;
    return vt::RepeatForever::create(vt::Sequence::create(vt::RotateBy::create(0.05f, -angle),
                                                          vt::RotateBy::create(0.1f, 2 * angle),
                                                          vt::RotateBy::create(0.05f, -angle), nullptr));
}
