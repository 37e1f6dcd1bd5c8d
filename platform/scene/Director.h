#pragma once
// Director: the process-wide owner of the running scene, the frame loop and the per-frame
// services (scheduler, action manager, event dispatcher).
//
// Ownership: the director retains the running scene, the scene waiting to replace it and the
// GL view; it owns its scheduler, action manager and event dispatcher. The renderer is not owned
// (the runtime that made it keeps it alive).
// Main thread only.
#include <functional>

#include "base/Types.h"
#include "render/FrameRecorder.h"

namespace vt {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    // The first scene; like replaceScene it becomes the running scene at the next frame.
    void runWithScene(Scene* scene);
    // No transition. The switch happens at the next safe point (the start of the next frame's
    // drawing): the old scene gets onExit and cleanup, then is released.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    // Called after a new scene became the running scene (the headless trace records it).
    void setSceneChangeObserver(std::function<void(Scene*)> observer);

    // One frame: scheduler (which steps the actions), pending scene switch, drawing, then the
    // autorelease pool drains. Does nothing while the animation is stopped. Returns whether the
    // renderer was given the frame.
    bool mainLoop(float dt);
    // A window or a phone's surface keeps showing the last frame drawn: skipping still frames
    // there, a frame that would submit exactly what is on screen is not handed to the renderer
    // (the update runs all the same). Off by default: headless runs hand over every frame.
    void setSkipsStillFrames(bool skips);
    bool skipsStillFrames() const { return skipsStillFrames_; }
    // The next frame is drawn even if it is still (a new surface, an uncovered window).
    void setNeedsRedraw() { needsRedraw_ = true; }
    // A frame in two steps, for hosts that draw only on request: updateFrame runs the frame's
    // update and answers whether the result must be drawn; drawFrame draws the scene as it is.
    bool updateFrame(float dt);
    void drawFrame();
    // How long, in seconds, from now no frame may change anything unless input comes: the
    // game's own answer for its per-frame updates, bounded by the next keyed timer; 0 while an
    // action runs, a redraw or a scene switch waits, or the game gave no answer.
    double getSecondsUntilDue() const;
    // `source` answers for the per-frame updates (infinity: nothing until input); empty: none.
    void setQuietTimeSource(std::function<double()> source) { quietSource_ = std::move(source); }
    // A frame's update alone, for a frame slept over in which nothing was due.
    void updateWithoutDrawing(float dt);
    // Frames handed to the renderer since the last reset.
    unsigned getDrawnFrames() const { return drawnFrames_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animationStopped_ = true; }
    void startAnimation() { animationStopped_ = false; }
    bool isAnimationStopped() const { return animationStopped_; }
    // Asks the run loop to quit after this frame.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }
    unsigned getTotalFrames() const { return totalFrames_; }

    // Retains the view.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    // Without a view these fall back to a 640 x 1136 design.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    // The renderer gets the director's clear colour, so a renderer made later (a new GL
    // context on a phone) clears like the one it replaces.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }
    // The colour of the frame where no picture covers it; kept across renderers.
    void setClearColor(Color4F color);
    Color4F getClearColor() const { return clearColor_; }

    // Back to the start-up state (tests): the scenes exit and are released, schedules, actions
    // and listeners are cleared, the pool drains, the view and renderer are dropped.
    void reset();

private:
    Director();
    ~Director();
    void switchToNextScene();
    void update(float dt);
    void drawScene();
    // Visits the scene into the recorder; true when it differs from the frame last drawn.
    bool recordScene();
    void replayScene();

    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    std::function<void(Scene*)> sceneObserver_;
    std::function<double()> quietSource_;
    GLView* view_ = nullptr;
    Renderer* renderer_ = nullptr;
    Color4F clearColor_{0, 0, 0, 1};
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    double animationInterval_ = 1.0 / 60;
    bool animationStopped_ = false;
    bool skipsStillFrames_ = false;
    bool needsRedraw_ = true;
    FrameRecorder recorder_;
    unsigned drawnFrames_ = 0;
    bool endRequested_ = false;
    unsigned totalFrames_ = 0;
    float contentScaleFactor_ = 1;
};

}  // namespace vt
