#pragma once
// LoadingScene: the first scene. A splash layout with a progress bar that fills in 100 frames,
// then the hand-over to the play scene, which starts the game. Main thread only.
#include "scene/Scene.h"

namespace vt {
class EventCustom;
class EventListenerCustom;
class Label;
class ProgressTimer;
}  // namespace vt

class PlayBaseLayer;

class LoadingScene : public vt::Scene {
public:
    static LoadingScene* create();
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    void onEventLoadingFinish(vt::EventCustom* event);
    void hideProgessBar();
    void enterPlaySence();

    float getProgress() const { return progress; }

    static constexpr int TAG_BAR_BACKGROUND = 100;
    static constexpr int TAG_PROGRESS_BAR = 102;
    static constexpr int TAG_CAPTION = 103;
    static constexpr int TAG_PERCENTAGE = 104;

private:
    LoadingScene() = default;

    vt::ProgressTimer* progressBar = nullptr;
    float progress = 0;
    vt::Label* percentageLabel = nullptr;
    PlayBaseLayer* splashLayer = nullptr;
    vt::EventListenerCustom* finishListener = nullptr;
};
