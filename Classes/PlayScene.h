#pragma once
// PlayScene: the scene in which a game is played. It loads the play layout (the board layer),
// attaches the rules engine and drives it once per frame, owns the pause button, the pause menu,
// the rate prompt and the pools of clearing effects, and runs the game-over flow.
// Main thread only.
#include <array>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "resource/SpriteFrame.h"
#include "resource/Texture2D.h"
#include "resource/Value.h"
#include "scene/Scene.h"

namespace vt {
class Button;
class EventCustom;
class EventListenerCustom;
class Label;
class ParticleSystem;
}  // namespace vt

class PlayCoreLayer;
class PlayKeyboard;
class PlayMenuLayer;
class PlayRateLayer;

class PlayScene : public vt::Scene {
public:
    static constexpr int POOL_COUNT = 4;
    static constexpr int POOL_SIZE = 40;

    static PlayScene* create();
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    static int getGameOverCount();
    static int getRecordCount();
    // Writes the game-over count and flushes the store.
    static void saveGameOverCount();
    // Writes the record count; the game-over count's flush takes it to the disk.
    static void saveRecordCount();

    void enterPlayFinishSence();
    void enterPlayBestScence();
    void showRateLayer();
    void closeRateLayer(bool animated);

    void onEventPlayFinish(vt::EventCustom* event);
    void onEventPlayShake(vt::EventCustom* event);
    void onEventPlayElimination(vt::EventCustom* event);
    void hidePauseButton(vt::EventCustom* event);
    // Counts the finished game in the counters and the statistics unless its serial was counted
    // already (it ended before a kill that came ahead of its last save); false then.
    static bool countFinishedGame(bool newBest);

    // The burst of one "event_play_elimination": colour (1..7; others read as 1) and place.
    struct Burst {
        int colour = 1;
        vt::Vec2 position;
    };
    static Burst parseEliminationData(const char* userData);
    static vt::Color3B burstTint(int colour);
    // The pause button does nothing in the first three lessons and their clears.
    static bool pauseWorksIn(int engineState);
    // The hint button shows from the end of the tutorial until the game starts to end.
    static bool hintShowsIn(int engineState);
    // How long the hint's shadow stays.
    static constexpr float HINT_SECONDS = 2.0f;
    // The hint button's press (and the H key's): shows the planner's drop and counts it, when the
    // board is at rest in play, not paused, and hints are left; otherwise nothing happens.
    void onHintPressed();

    PlayCoreLayer* coreLayer = nullptr;
    PlayRateLayer* rateLayer = nullptr;
    PlayMenuLayer* menuLayer = nullptr;
    vt::Button* pauseButton = nullptr;
    vt::Button* hintButton = nullptr;
    vt::Label* hintCountLabel = nullptr;
    PlayKeyboard* keyboard = nullptr;
    std::vector<vt::ValueMap> particleConfigs;
    std::vector<vt::ParticleSystem*> particlePools[POOL_COUNT];
    float offsetX = 0;

    // Looks up the clearing effects' particle textures of the current cell palette.
    void cacheBurstTextures();

private:
    void removeEventListeners();
    PlayScene() = default;
    void addPauseButton(float extraOffset);
    void addHintButton();
    // The count and the look of the hint button follow the engine's count (a new game resets it).
    void updateHintButton();
    void onPausePressed();
    void closeMenu();
    void registerEventListeners();
    void buildParticlePools();
    vt::ParticleSystem* firstIdle(int pool) const;
    // What the director asks before the desktop sleeps over frames.
    double secondsUntilDue() const;

    std::array<vt::EventListenerCustom*, 4> eventListeners{};
    int shownHints = -1;  // the count the hint button shows
    // The particle texture of each colour (index 0 stands for colour 1), held from set-up on, and
    // the frame of it that a sheet gives the colour's picture (null: the whole texture).
    vt::RefPtr<vt::Texture2D> burstTextures[8];
    vt::RefPtr<vt::SpriteFrame> burstFrames[8];
};
