#pragma once
// PlayResultLayer: what the game-over and new-best panels share. Both show the best and the final
// score and offer share, leaderboard, rate and restart; they differ in their layout's callback
// names, their closing timeline and what follows the restart. On the desktop, Escape closes the
// statistics page over the screen (a tap on its close button), and Enter or Space plays again.
// Main thread only.
#include "Layers/PlayBaseLayer.h"
#include "event/EventKeyboard.h"

class PlayResultLayer : public PlayBaseLayer {
public:
    // The layout file's names for the buttons and the closing timeline.
    struct Names {
        const char* share;
        const char* rank;
        const char* rate;
        const char* restart;
        const char* closingTimeline;
        const char* stats;
    };

    vt::ControlHandler resolveControlCallback(vt::Ref* target, const std::string& name) override;
    // Starts hearing the keys, once: a scene-graph listener hears them only while the screen runs.
    void onEnter() override;

    // Writes the scores into "FinishBestScoreLabel" and "FinishCurrentScoreLabel", where the
    // layout has them (looked up once).
    void updateUI();
    void shareClicked(vt::Ref* sender, vt::ControlEvent event);
    void rankClicked(vt::Ref* sender, vt::ControlEvent event);
    void rateClicked(vt::Ref* sender, vt::ControlEvent event);
    // Resets the game, plays the closing timeline, then restartGame() and the engine's restart.
    void restartClicked(vt::Ref* sender, vt::ControlEvent event);
    // Opens the statistics page over this screen, which takes no tap while it shows.
    void statsClicked(vt::Ref* sender, vt::ControlEvent event);
    void resetGameData();
    // Replaces the running scene by a new play scene.
    virtual void restartGame() = 0;

protected:
    explicit PlayResultLayer(const Names& names) : names(names) {}

private:
    void onKeyPressed(vt::EventKeyboard::KeyCode key, bool repeat);

    const Names& names;
    bool hearsKeys = false;
    vt::Label* bestScoreLabel = nullptr;
    vt::Label* currentScoreLabel = nullptr;
};
