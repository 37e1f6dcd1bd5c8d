#pragma once
// PlayMenuLayer: the pause overlay of the play scene, with replay and sound buttons that slide
// down when it opens and back up when it closes. While open it takes every touch.
// Main thread only.
#include "base/Types.h"
#include "scene/Layer.h"

namespace vt {
class Button;
class EventListenerTouchOneByOne;
}  // namespace vt

class PlayMenuLayer : public vt::Layer {
public:
    static PlayMenuLayer* create();
    bool init() override;

    // true opens the menu, false closes it, each with its animation.
    void showMenuLayer(bool show);

    vt::Button* getReplayButton() const { return replayButton; }
    vt::Button* getSoundButton() const { return soundButton; }
    bool isOpen() const { return touchListener != nullptr; }

    // Shown and hidden y of the two buttons for the running frame size.
    struct Rows {
        float replayShown, soundShown, hidden;
    };
    static Rows rowsForFrame(vt::Size frame);

private:
    PlayMenuLayer() = default;
    void onReplay();
    void onSound();
    void showSoundState();

    vt::EventListenerTouchOneByOne* touchListener = nullptr;
    vt::Button* soundButton = nullptr;
    vt::Button* replayButton = nullptr;
    float offsetX = 0;
    float extraOffset = 0;
    Rows rows{974, 890, 1059};
};
