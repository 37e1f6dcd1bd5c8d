#pragma once
// PlayMenuLayer: the pause overlay of the play scene, with replay, sound, statistics and
// cell-palette buttons that slide down when it opens and back up when it closes, over a dimmed
// board. While open it takes every touch. Its controls are live only once it is fully open; from the moment
// it starts opening until it has finished closing it holds the gate of the screen it covers, so neither
// screen takes a tap while the buttons move. Main thread only.
#include <map>

#include "Layers/ScreenGate.h"
#include "base/Types.h"
#include "scene/Layer.h"

namespace vt {
class Button;
class EventListenerTouchOneByOne;
class LayerColor;
}  // namespace vt

class PlayMenuLayer : public vt::Layer {
public:
    // How far the dimmer darkens the board while the menu is open (of 255).
    static constexpr int DIM_OPACITY = 150;

    static PlayMenuLayer* create();
    bool init() override;

    // true opens the menu, false closes it, each with its animation.
    void showMenuLayer(bool show);

    // The gate of the screen under the menu (the board); the menu holds it while it is not
    // fully closed. Not owned; may be null.
    void setCoveredGate(ScreenGate* covered) { coveredGate = covered; }

    // Sound on or off as the sound button does it, without opening or closing the menu (the
    // keyboard's M while the menu is closed).
    void switchSound();

    vt::Button* getReplayButton() const { return replayButton; }
    vt::Button* getSoundButton() const { return soundButton; }
    vt::Button* getStatsButton() const { return statsButton; }
    vt::Button* getPaletteButton() const { return paletteButton; }
    vt::LayerColor* getDimmer() const { return dimmer; }
    bool isOpen() const { return touchListener != nullptr; }
    // Fully open, the buttons in place: the menu takes taps.
    bool isSettled() const { return gate.isSettled(); }

    // Shown and hidden y of the buttons for the running frame size; the column goes on down
    // from the sound button at one pitch.
    struct Rows {
        float replayShown, soundShown, hidden;
        static constexpr float PITCH = 84;
        float statsShown() const { return soundShown - PITCH; }
        float paletteShown() const { return soundShown - 2 * PITCH; }
    };
    static Rows rowsForFrame(vt::Size frame);

private:
    PlayMenuLayer() = default;
    void onReplay();
    void onSound();
    void onStats();
    void onPalette();
    void showSoundState();
    void coverScreenBelow(bool cover);
    void installTouchListener();

    vt::EventListenerTouchOneByOne* touchListener = nullptr;
    vt::Button* soundButton = nullptr;
    vt::Button* replayButton = nullptr;
    vt::Button* statsButton = nullptr;
    vt::Button* paletteButton = nullptr;
    vt::LayerColor* dimmer = nullptr;
    float offsetX = 0;
    float extraOffset = 0;
    Rows rows{974, 890, 1059};
    // Held from the creation on: the closed menu takes no taps.
    ScreenGate gate{this};
    ScreenGate* coveredGate = nullptr;
    bool covering = false;
    // The ticket of each finger on the menu's own listener, by touch id.
    std::map<int, unsigned> touchTickets;
};
